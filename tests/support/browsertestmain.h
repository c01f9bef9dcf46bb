#pragma once

// The main of a window test that shows a browser view: as KIRUMEO_GUI_TEST_MAIN, with the
// browser engine prepared before the QApplication exists, as the program does it. The test
// links the view's code (kirumeo_preview) and makes the result window use it in place of the
// module the program loads; the scheme registration still happens as in the module, when the
// first view is made.
//
//   KIRUMEO_BROWSER_TEST_MAIN(TestResultWindow)

#include "platform/previewview.h"
#include "preview/webpreviewview.h"

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <cstdlib>

#define KIRUMEO_BROWSER_TEST_MAIN(TestClass)                                                       \
    int main(int argc, char** argv) {                                                              \
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)                                             \
            setenv("QT_QPA_PLATFORM", "offscreen", 1);                                             \
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));                           \
        QApplication::setAttribute(Qt::AA_Use96Dpi);                                               \
        kirumeo::platform::PrepareBrowserEngine();                                                 \
        QApplication app(argc, argv);                                                              \
        kirumeo::platform::UsePreviewViewFactory(&kirumeo::platform::CreateWebPreviewView);        \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
