#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace kirumeo::platform {
class SystemDialogs;
} // namespace kirumeo::platform

namespace kirumeo::ui {

// The modal dialogs the favourites of the options window ask through: a name, a yes or no, a
// file to read or to write, a message. QtFavouriteDialogs shows the real ones; tests hand the
// window a double that scripts the answers.
class FavouriteDialogs {
public:
    virtual ~FavouriteDialogs() = default;

    // A name typed into a one-line field that starts with `name`; nullopt when cancelled.
    virtual std::optional<QString> askName(QWidget* owner, const QString& title,
                                           const QString& label, const QString& name) = 0;
    // A question answered はい or いいえ (いいえ chosen at first); true for はい.
    virtual bool confirm(QWidget* owner, const QString& title, const QString& text) = 0;
    // A favourites file to read; nullopt when cancelled.
    virtual std::optional<QString> chooseFileToImport(QWidget* owner, const QString& title) = 0;
    // Where to write the favourites, asking before an existing file is replaced; nullopt when
    // cancelled.
    virtual std::optional<QString> chooseFileToExport(QWidget* owner, const QString& title) = 0;
    // A message with one OK button; `warning` for something that went wrong.
    virtual void showMessage(QWidget* owner, const QString& title, const QString& text,
                             bool warning) = 0;
};

// The real dialogs: Qt's input dialog, message box and file dialogs (Qt's own, not the
// desktop's, as the program's other file dialogs), the save dialog and the message box those of
// `system`.
class QtFavouriteDialogs final : public FavouriteDialogs {
public:
    explicit QtFavouriteDialogs(platform::SystemDialogs& system) : m_system(system) {}

    std::optional<QString> askName(QWidget* owner, const QString& title, const QString& label,
                                   const QString& name) override;
    bool confirm(QWidget* owner, const QString& title, const QString& text) override;
    std::optional<QString> chooseFileToImport(QWidget* owner, const QString& title) override;
    std::optional<QString> chooseFileToExport(QWidget* owner, const QString& title) override;
    void showMessage(QWidget* owner, const QString& title, const QString& text,
                     bool warning) override;

private:
    platform::SystemDialogs& m_system;
};

} // namespace kirumeo::ui
