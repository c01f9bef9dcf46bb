// Starts as the desktop program does, as far as plugins go (the plugin folders limited, then
// the application object made), and then writes and reads a PNG image in the folder given as
// its argument, which loads whatever image format plugin claims PNG. Exits 0 when the image
// came back.
#include "platform/pluginfolders.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char** argv) {
    kirumeo::platform::UseTrustedPluginFolders();
    QApplication app(argc, argv);
    kirumeo::platform::UseTrustedPluginFolders();
    if (argc != 2) {
        std::fputs("usage: pluginprobe FOLDER\n", stderr);
        return 2;
    }
    const QString file = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("p.png"));
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    if (!image.save(file)) {
        std::fputs("pluginprobe: the image was not written\n", stderr);
        return 1;
    }
    QImageReader reader(file);
    if (reader.read().pixel(0, 0) != QColor(Qt::red).rgb()) {
        std::fprintf(stderr, "pluginprobe: the image was not read: %s\n",
                     qPrintable(reader.errorString()));
        return 1;
    }
    return 0;
}
