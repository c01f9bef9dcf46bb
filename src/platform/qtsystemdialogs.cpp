#include "platform/qtsystemdialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace kirumeo::platform {
namespace {

// Patterns as QFileDialog matches them: separated by blanks, not ";", and "*.*" meaning every
// file, as it does in the filters callers write, not only names with a dot.
QString DialogPatterns(const QString& pattern) {
    QStringList patterns = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString& one : patterns) {
        one = one.trimmed();
        if (one == QStringLiteral("*.*"))
            one = QStringLiteral("*");
    }
    return patterns.join(u' ');
}

QString FilterText(const QString& description, const QString& pattern) {
    // QFileDialog reads the patterns from the last parentheses of a filter, and with
    // HideNameFilterDetails it lists the filter by the text before them. So the patterns always
    // go after the description in parentheses of their own, also when the description already
    // ends with its pattern ("テキストファイル(*.txt)"): the list then shows the description as
    // written, and the dialog still filters by the patterns.
    return description + QStringLiteral(" (") + DialogPatterns(pattern) + u')';
}

// A save dialog that refuses a name in a folder that does not exist and asks before an
// existing file is replaced, both in the program's language (QFileDialog's own question
// speaks the language of whatever Qt translation is loaded, or English).
class SaveFileDialog final : public QFileDialog {
public:
    SaveFileDialog(QWidget* owner, const SaveFileDialogOptions& options)
        : QFileDialog(owner, options.title, options.initialDir), m_options(options) {
        setOption(QFileDialog::DontConfirmOverwrite);
    }

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo chosen(files.constFirst());
            if (!chosen.isDir()) {
                if (m_options.pathMustExist && !chosen.absoluteDir().exists()) {
                    QMessageBox::warning(
                        this, windowTitle(),
                        QDir::toNativeSeparators(chosen.absolutePath()) +
                            QCoreApplication::translate("kirumeo::platform::QtSystemDialogs",
                                                        "\nこのフォルダーは存在しません。"
                                                        "フォルダー名を確かめてください。"));
                    return;
                }
                if (m_options.overwritePrompt && chosen.exists() && !confirmReplace(chosen))
                    return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool confirmReplace(const QFileInfo& file) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QCoreApplication::translate("kirumeo::platform::QtSystemDialogs",
                                                    "%1 は既に存在します。\n上書きしますか?")
                            .arg(file.fileName()),
                        QMessageBox::NoButton, this);
        QPushButton* yes = box.addButton(
            QCoreApplication::translate("kirumeo::platform::QtSystemDialogs", "はい(&Y)"),
            QMessageBox::YesRole);
        QPushButton* no = box.addButton(
            QCoreApplication::translate("kirumeo::platform::QtSystemDialogs", "いいえ(&N)"),
            QMessageBox::NoRole);
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }

    SaveFileDialogOptions m_options;
};

// The sixteen custom colours stand in two rows of eight, entries 0 to 7 on top and 8 to 15
// below; Qt numbers its wells down the columns instead, so entry i goes to well
// (i % 8) * 2 + i / 8.
int CustomWell(std::size_t entry) {
    return static_cast<int>(entry % 8 * 2 + entry / 8);
}

} // namespace

QColor ToQColor(ColorValue value) {
    return QColor(value & 255, (value >> 8) & 255, (value >> 16) & 255);
}

ColorValue FromQColor(const QColor& color) {
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

bool QtSystemDialogs::chooseColor(QWidget* owner, ColorValue& color,
                                  std::array<ColorValue, 16>& customColors) {
    // The custom colours are process-wide in QColorDialog: set them from the caller's array
    // before the dialog opens, and hand them back only when the user confirms, so a cancelled
    // dialog's edits are dropped (the next dialog starts from the caller's array again).
    for (std::size_t i = 0; i < customColors.size(); ++i)
        QColorDialog::setCustomColor(CustomWell(i), ToQColor(customColors[i]));
    QColorDialog dialog(owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(ToQColor(color));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color = FromQColor(dialog.selectedColor());
    for (std::size_t i = 0; i < customColors.size(); ++i)
        customColors[i] = FromQColor(QColorDialog::customColor(CustomWell(i)));
    return true;
}

std::optional<QString> QtSystemDialogs::chooseSaveFile(QWidget* owner,
                                                       const SaveFileDialogOptions& options) {
    SaveFileDialog dialog(owner, options);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Only the descriptions are shown (FilterText).
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (const FileFilter& filter : options.filters)
        filters << FilterText(filter.description, filter.pattern);
    dialog.setNameFilters(filters);
    if (options.selectedFilter >= 0 && options.selectedFilter < filters.size())
        dialog.selectNameFilter(filters[options.selectedFilter]);
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtSystemDialogs::showMessage(QWidget* owner, const QString& text, const QString& title,
                                  MessageIcon icon) {
    const QMessageBox::Icon shown = icon == MessageIcon::Information ? QMessageBox::Information
                                    : icon == MessageIcon::Warning   ? QMessageBox::Warning
                                                                     : QMessageBox::NoIcon;
    QMessageBox box(shown, title, text, QMessageBox::Ok, owner);
    box.exec();
}

bool QtSystemDialogs::openUrl(const QString& target) {
    return QDesktopServices::openUrl(QUrl(target));
}

} // namespace kirumeo::platform
