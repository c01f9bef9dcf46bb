#include "ui/outputcommand.h"

#include "core/gradient.h"
#include "platform/checkbox.h"
#include "platform/systemdialogs.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/resultwindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <optional>
#include <string>

namespace kirumeo::ui {
namespace {

std::u16string Text(const QLineEdit& field) {
    return field.text().toStdU16String();
}

} // namespace

void runOutputCommand(MainWindow& window, Application& app) {
    // The size only while "leave the size out" is unchecked (0; checked and grayed leave it
    // out); the face unless the list is on its first entry, "(指定無し)".
    std::optional<std::u16string> sizeText;
    if (window.omitSizeCheck->value() == 0)
        sizeText = Text(*window.sizeEdit);
    std::optional<std::u16string> faceName;
    if (const int face = window.faceCombo->currentIndex(); face > 0)
        faceName = window.faceCombo->itemText(face).toStdU16String();
    const QString markup = QString::fromStdU16String(core::BuildGradientMarkup(
        Text(*window.sourceEdit), Text(*window.colorEdits[0]), Text(*window.colorEdits[1]),
        sizeText, faceName, Text(*window.extraAttributesEdit)));

    const settings::Settings& settings = app.settings();
    if (window.toClipboardCheck->value() == 1) {
        QGuiApplication::clipboard()->setText(markup);
        if (settings.HideResultDialog == 0)
            app.dialogs().showMessage(
                &window,
                QStringLiteral("クリップボードへ出力しました。\r\n"
                               "このままテキストに「貼り付け」をしてください。"),
                QStringLiteral("完了"), platform::MessageIcon::Information);
    } else {
        // The page is written and loaded whatever tab the window is on, so source and preview
        // both show the new markup.
        ResultWindow& result = app.resultWindow();
        result.setSourceText(markup);
        result.writePreviewPage();
        result.loadPreviewPage();
        result.showResult();
    }

    if (settings.ClearSourceAfterOutput == 1)
        window.sourceEdit->clear();
}

} // namespace kirumeo::ui
