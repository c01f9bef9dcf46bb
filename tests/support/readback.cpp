#include "readback.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(no file)");
    return file.readAll();
}

QString ClipboardText() {
    return QGuiApplication::clipboard()->text();
}
