/*
 * Shows the favourites dialogs and turns their outcome into plain values: nullopt for a cancelled
 * name or file, a bool for a question. The name, yes-or-no and import dialogs are Qt objects on
 * the stack, run with exec(), so each call blocks until the user answers. The export dialog and
 * messages are handed to m_system.
 */
#include "ui/favouritedialogs.h"

#include "platform/systemdialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kirumeo::ui {
namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup misses the
// translation and returns the source text.
QString Tr(const char* text) {
    return QCoreApplication::translate("kirumeo::ui::FavouriteDialogs", text);
}

QString JsonFilter() {
    return Tr(QT_TRANSLATE_NOOP("kirumeo::ui::FavouriteDialogs", "お気に入りのファイル (*.json)"));
}

} // namespace

std::optional<QString> QtFavouriteDialogs::askName(QWidget* owner, const QString& title,
                                                   const QString& label, const QString& name) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(name);
    dialog.setOkButtonText(Tr(QT_TRANSLATE_NOOP("kirumeo::ui::FavouriteDialogs", "OK")));
    dialog.setCancelButtonText(
        Tr(QT_TRANSLATE_NOOP("kirumeo::ui::FavouriteDialogs", "キャンセル")));
    // Accepting an empty field gives an empty string, not nullopt; checking the name is left to
    // the caller.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

bool QtFavouriteDialogs::confirm(QWidget* owner, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner);
    QPushButton* yes = box.addButton(
        Tr(QT_TRANSLATE_NOOP("kirumeo::ui::FavouriteDialogs", "はい(&Y)")), QMessageBox::YesRole);
    QPushButton* no = box.addButton(
        Tr(QT_TRANSLATE_NOOP("kirumeo::ui::FavouriteDialogs", "いいえ(&N)")), QMessageBox::NoRole);
    // Enter at the start, Escape and closing the box all mean no, so replacing or deleting takes a
    // deliberate yes.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // Compares the button itself, as both are custom buttons without a standard button code.
    return box.clickedButton() == yes;
}

std::optional<QString> QtFavouriteDialogs::chooseFileToImport(QWidget* owner,
                                                              const QString& title) {
    QFileDialog dialog(
        owner, title, QString(),
        JsonFilter() + QStringLiteral(";;") +
            Tr(QT_TRANSLATE_NOOP("kirumeo::ui::FavouriteDialogs", "すべてのファイル (*)")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Limits the choice to one existing file, so front() below is the whole selection.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> QtFavouriteDialogs::chooseFileToExport(QWidget* owner,
                                                              const QString& title) {
    platform::SaveFileDialogOptions options;
    options.title = title;
    options.filters = {{JsonFilter(), QStringLiteral("*.json")}};
    options.selectedFilter = 0;
    options.defaultSuffix = QStringLiteral("json");
    // FavouriteActions::exportFile() writes to the returned path without a question of its own, so
    // the asking has to happen here.
    options.overwritePrompt = true;
    options.pathMustExist = true;
    return m_system.chooseSaveFile(owner, options);
}

void QtFavouriteDialogs::showMessage(QWidget* owner, const QString& title, const QString& text,
                                     bool warning) {
    // Text and title change places in this call; both are QString, so the compiler would not
    // notice a mix-up.
    m_system.showMessage(owner, text, title,
                         warning ? platform::MessageIcon::Warning
                                 : platform::MessageIcon::Information);
}

} // namespace kirumeo::ui
