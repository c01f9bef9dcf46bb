// An image format plugin as another local user would plant it in an imageformats/ folder that
// Qt searches: it claims PNG, so it is loaded for the first PNG image read or written, and
// when loaded it appends a line to the file that KIRUMEO_PLANTED_MARKER names.
#include <QImageIOPlugin>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void PlantedPluginRan() {
    const char* marker = std::getenv("KIRUMEO_PLANTED_MARKER");
    if (marker == nullptr)
        return;
    const int fd = open(marker, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd >= 0) {
        static constexpr char kLine[] = "planted plugin ran\n";
        static_cast<void>(write(fd, kLine, sizeof kLine - 1));
        close(fd);
    }
}

} // namespace

class PlantedImagePlugin final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "plantedimageplugin.json")

public:
    Capabilities capabilities(QIODevice*, const QByteArray&) const override { return {}; }
    QImageIOHandler* create(QIODevice*, const QByteArray&) const override { return nullptr; }
};

#include "plantedimageplugin.moc"
