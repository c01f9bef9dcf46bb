#pragma once

#include "settings/favourites.h"
#include "settings/gradientsettings.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kirumeo::ui {

class FavouriteDialogs;

// What the options window does with the user's favourites, each step asked and told through
// FavouriteDialogs: keep the current gradient under a name, rename, delete, read favourites in
// from a file and write them out to one. Every change reads the file afresh (kirumeo-cli may have
// changed it meanwhile), makes the change and writes the file whole, or leaves it as it was and
// says why. A file that could not be read as it was is never written; a bad entry among good ones
// is kept as it stood when the others are saved.
class FavouriteActions final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FavouriteActions)
public:
    // `path`: the user's favourites file, nullopt when there is no folder of their own for it;
    // `owner`: the window the dialogs belong to.
    FavouriteActions(std::optional<std::filesystem::path> path, FavouriteDialogs& dialogs,
                     QWidget* owner);

    // Whether there is a file to keep favourites in.
    bool available() const { return m_path.has_value(); }
    // Reads the file again; changed().
    void reload();
    const std::vector<settings::Favourite>& favourites() const;
    const settings::Favourite* find(const QString& name) const;
    // What the last reading could not take, to be shown in the window; empty when all was read.
    QString problems() const;

    // Asks for a name and keeps `gradient` under it, asking before one of that name is replaced.
    // The name kept, or nullopt when nothing was.
    std::optional<QString> add(const settings::GradientSettings& gradient);
    // Asks for a new name for `name`. The new name, or nullopt.
    std::optional<QString> rename(const QString& name);
    // Asks, then deletes `name`; whether it was deleted.
    bool remove(const QString& name);
    // Asks for a file and takes its favourites in beside the user's own, asking before one of
    // the same name is replaced; then says what was taken and what was not.
    void importFile();
    // Asks for a file and writes every favourite into it, whole or not at all.
    void exportFile();

signals:
    void changed();

private:
    // The file read afresh, or nullopt (and the user told) when it may not be written.
    std::optional<settings::FavouritesFile> openForChange();
    // Writes `file`; on failure tells the user. Reads the file again either way.
    bool commit(const settings::FavouritesFile& file);
    // Asks for a name (starting from `name`) until one can be used: valid, not a built-in
    // preset's, and `allowed` by the caller (which says why not itself). nullopt when cancelled.
    std::optional<QString> askName(const QString& title, QString name,
                                   const std::function<bool(const QString&)>& allowed);
    void warn(const QString& text);
    void tell(const QString& text);

    std::optional<std::filesystem::path> m_path;
    FavouriteDialogs& m_dialogs;
    QWidget* m_owner;
    std::optional<settings::FavouritesFile> m_file; // as last read
};

} // namespace kirumeo::ui
