#pragma once

// Shared by the two programs that bench/startup starts: once the window is shown and the event
// loop has nothing left to do, one byte goes down file descriptor 3 (a pipe from the bench),
// which takes the time then.

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <unistd.h>

namespace kirumeo::bench {

inline constexpr int kReadyDescriptor = 3;

inline int ShowAndReport(QWidget& window) {
    window.show();
    // Exposed, then every pending event (the first paint among them) handled.
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const char ready = 1;
    const bool reported = write(kReadyDescriptor, &ready, 1) == 1;
    return reported ? 0 : 1;
}

} // namespace kirumeo::bench
