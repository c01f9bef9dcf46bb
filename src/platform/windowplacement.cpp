#include "platform/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kirumeo::platform::window {
namespace {

constexpr int kGrabWidth = 40;
constexpr int kGrabHeight = 16;

} // namespace

bool IsReachable(const QRect& frame) {
    const QRect topEdge(frame.left(), frame.top(), frame.width(),
                        std::min(frame.height(), 2 * kGrabHeight));
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        const QRect onScreen = topEdge.intersected(screen->availableGeometry());
        if (onScreen.width() >= kGrabWidth && onScreen.height() >= kGrabHeight)
            return true;
    }
    return false;
}

void CentreOnScreen(QWidget& window, QScreen* screen) {
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = window.frameGeometry().size();
    window.move(area.x() + (area.width() - outer.width()) / 2,
                area.y() + (area.height() - outer.height()) / 2);
}

} // namespace kirumeo::platform::window
