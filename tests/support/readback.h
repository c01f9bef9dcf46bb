#pragma once

#include <QByteArray>
#include <QString>

// What the program left outside its windows, read back by a test.

// The bytes of the file at `path`; "(no file)" when it cannot be read.
QByteArray ReadFile(const QString& path);

// The clipboard's text.
QString ClipboardText();
