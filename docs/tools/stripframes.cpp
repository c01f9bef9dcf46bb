// Draws the frames of a moving gradient as the options window's live strip plays them, each
// frame a PNG of the strip's own pixels, for the pictures of the documentation:
//   kirumeo-strip-frames FOLDER FRAMES TEXT STOPS
// writes FOLDER/frame-000.png ... (draw-animation.sh makes an animated GIF of them).
#include "core/animation.h"
#include "core/stoplist.h"
#include "ui/livepreviewstrip.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: kirumeo-strip-frames FOLDER FRAMES TEXT STOPS\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const auto count = static_cast<std::uint32_t>(std::stoul(argv[2]));
    const QString text = QString::fromUtf8(argv[3]);
    const kirumeo::core::StopListParse stops =
        kirumeo::core::ParseStopList(QString::fromUtf8(argv[4]).toStdU16String());
    if (!stops.ok()) {
        std::fprintf(stderr, "kirumeo-strip-frames: the stops cannot be read\n");
        return 2;
    }
    kirumeo::core::GradientOptions options;
    options.stops = stops.stops;
    options.space = kirumeo::core::ColorSpace::Oklch;
    std::string error;
    const std::vector<kirumeo::core::GradientOptions> frames =
        kirumeo::core::FrameOptions(options, count, kirumeo::core::FrameMotion::Loop, error);
    if (frames.empty()) {
        std::fprintf(stderr, "kirumeo-strip-frames: %s\n", error.c_str());
        return 2;
    }
    QDir().mkpath(folder);
    kirumeo::ui::LivePreviewStrip strip;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    strip.setTextFont(font,
                      kirumeo::ui::LivePreviewStrip::PixelSizeForHtmlSize(QStringLiteral("6")));
    strip.setDark(true);
    // As wide as the text and its margins.
    QFont measured = font;
    measured.setPixelSize(kirumeo::ui::LivePreviewStrip::PixelSizeForHtmlSize(QStringLiteral("6")));
    strip.resize(QFontMetrics(measured).horizontalAdvance(text) + 40,
                 kirumeo::ui::LivePreviewStrip::BandHeight(font));
    for (std::size_t k = 0; k < frames.size(); ++k) {
        strip.setContent(text, frames[k]);
        const QString name =
            QStringLiteral("%1/frame-%2.png").arg(folder).arg(k, 3, 10, QLatin1Char('0'));
        if (!strip.grab(strip.boxRect()).save(name)) {
            std::fprintf(stderr, "kirumeo-strip-frames: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
