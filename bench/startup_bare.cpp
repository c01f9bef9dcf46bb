// The baseline of bench/startup: a Qt Widgets window with no controls.
#include "startupprobe.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(348, 310);
    return kirumeo::bench::ShowAndReport(window);
}
