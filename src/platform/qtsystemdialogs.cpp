#include "platform/qtsystemdialogs.h"

#include "platform/getclrdlg.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace kirumeo::platform {
namespace {

constexpr int kIconInformation = 64;

QString FilterText(const QString& description, const QString& pattern) {
    // QFileDialog reads the patterns from the last parentheses of a filter; a description that
    // already shows its pattern, such as "Text (*.txt)", is taken as it is.
    return description.endsWith(u'(' + pattern + u')')
               ? description
               : description + QStringLiteral(" (") + pattern + u')';
}

} // namespace

QColor ToQColor(ColorValue value) {
    return QColor(value & 255, (value >> 8) & 255, (value >> 16) & 255);
}

ColorValue FromQColor(const QColor& color) {
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

bool QtSystemDialogs::chooseColor(QWidget* owner, ColorValue& color, std::int32_t flags,
                                  std::array<ColorValue, 16>& customColors) {
    // The custom colours are process-wide in QColorDialog: set them from the caller's array
    // before the dialog opens, and hand them back only when the user confirms, so a cancelled
    // dialog's edits are dropped (the next dialog starts from the caller's array again).
    // Qt's dialog always shows its custom colours, so GetClrDlg::CC_FULLOPEN needs nothing.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQColor(customColors[static_cast<std::size_t>(i)]));
    QColorDialog dialog(owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (flags & GetClrDlg::CC_RGBINIT)
        dialog.setCurrentColor(ToQColor(color));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color = FromQColor(dialog.selectedColor());
    for (int i = 0; i < 16; ++i)
        customColors[static_cast<std::size_t>(i)] = FromQColor(QColorDialog::customColor(i));
    return true;
}

std::optional<QString> QtSystemDialogs::chooseSaveFile(QWidget* owner,
                                                       const SaveFileDialogOptions& options) {
    QFileDialog dialog(owner, options.title, options.initialDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < options.filters.size(); i += 2)
        filters << FilterText(options.filters[i], options.filters[i + 1]);
    dialog.setNameFilters(filters);
    if (options.selectedFilter >= 0 && options.selectedFilter < filters.size())
        dialog.selectNameFilter(filters[options.selectedFilter]);
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtSystemDialogs::showMessage(QWidget* owner, const QString& text, const QString& title,
                                  int style) {
    QMessageBox box(style & kIconInformation ? QMessageBox::Information : QMessageBox::NoIcon,
                    title, text, QMessageBox::Ok, owner);
    box.exec();
}

bool QtSystemDialogs::openUrl(const QString& target) {
    return QDesktopServices::openUrl(QUrl(target));
}

} // namespace kirumeo::platform
