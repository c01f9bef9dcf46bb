// A second yardstick for bench/startup: a window with one line of Japanese text, so the cost
// that any window with text pays (the font configuration read, a face loaded) shows apart
// from what the main window adds.
#include "startupprobe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Kirumeo 色の設定"));
    window.resize(348, 310);
    return kirumeo::bench::ShowAndReport(window);
}
