#include "browserreadback.h"

#include "platform/previewview.h"
#include "ui/resultwindow.h"
#include "windowparts.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

QWebEngineView* WebView(kirumeo::ui::ResultWindow& window) {
    return qobject_cast<QWebEngineView*>(previewView(window)->widget());
}

QString RenderedText(QWebEnginePage* page) {
    constexpr int kAnswerTimeout = 60000;
    // The engine may answer after this function gave up: the result outlives it.
    auto result = std::make_shared<std::optional<QString>>();
    page->toPlainText([result](const QString& text) { *result = text; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, kAnswerTimeout))
        return QStringLiteral("(no answer)");
    return **result;
}
