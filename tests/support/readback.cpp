#include "readback.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QWebEnginePage>
#include <memory>
#include <optional>

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(no file)");
    return file.readAll();
}

QString ClipboardText() {
    return QGuiApplication::clipboard()->text();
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
