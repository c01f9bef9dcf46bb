#include "guitestmain.h"

#include "platform/previewview.h"

#include <QLocale>
#include <cstdlib>

void PrepareWindowTest(BrowserEngine engine) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    if (engine == BrowserEngine::Used)
        kirumeo::platform::PrepareBrowserEngine();
}
