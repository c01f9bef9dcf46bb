#pragma once

#include <QByteArray>
#include <QString>

class QWebEnginePage;

// What the program left outside its windows, read back by a test.

// The bytes of the file at `path`; "(no file)" when it cannot be read.
QByteArray ReadFile(const QString& path);

// The clipboard's text.
QString ClipboardText();

// The text the browser rendered, read back through the engine (page scripts may be off; this
// runs outside them); "(no answer)" when the engine gives none within a minute.
QString RenderedText(QWebEnginePage* page);
