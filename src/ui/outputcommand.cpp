#include "ui/outputcommand.h"

#include "core/gradient.h"
#include "platform/checkbox.h"
#include "platform/systemdialogs.h"
#include "ui/application.h"
#include "ui/frmmain.h"
#include "ui/frmresult.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <optional>
#include <string>

namespace kirumeo::ui {
namespace {

constexpr int kInformationOk = 64; // one OK button with the information icon

std::u16string Text(const QLineEdit& field) {
    return field.text().toStdU16String();
}

} // namespace

void RunOutputCommand(frmMain& window, Application& app) {
    // The size only while "leave the size out" is unchecked (0; checked and grayed leave it
    // out); the face unless the list is on its first entry, "(指定無し)".
    std::optional<std::u16string> sizeText;
    if (window.chkValSize->value() == 0)
        sizeText = Text(*window.txtFontSize);
    std::optional<std::u16string> faceName;
    if (const int face = window.cmbFontFace->currentIndex(); face > 0)
        faceName = window.cmbFontFace->itemText(face).toStdU16String();
    const QString markup = QString::fromStdU16String(core::BuildGradientMarkup(
        Text(*window.txtSrc), Text(*window.txtColor[0]), Text(*window.txtColor[1]), sizeText,
        faceName, Text(*window.txtOther)));

    const settings::Settings& settings = app.settings();
    if (window.chkOClp->value() == 1) {
        QGuiApplication::clipboard()->setText(markup);
        if (settings.HideResultDialog == 0)
            app.dialogs().showMessage(
                &window,
                QStringLiteral("クリップボードへ出力しました。\r\n"
                               "このままテキストに「貼り付け」をしてください。"),
                QStringLiteral("完了"), kInformationOk);
    } else {
        // The page is written and loaded whatever tab the window is on, so source and preview
        // both show the new markup.
        frmResult& result = app.result();
        result.setSourceText(markup);
        result.MakeVEWFile();
        result.navigate(
            QFile::decodeName(QByteArray::fromStdString(app.previewPagePath().native())));
        result.showResult();
    }

    if (settings.ClearSourceAfterOutput == 1)
        window.txtSrc->clear();
}

} // namespace kirumeo::ui
