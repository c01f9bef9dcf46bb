#pragma once

// The main of a Qt Test window test: offscreen unless a platform is set, 96 DPI, a pinned
// locale, so layouts and texts do not depend on the machine. A test that shows a browser view
// takes KIRUMEO_BROWSER_TEST_MAIN, which also prepares the browser engine before the
// QApplication exists, as the program does it, and makes the result window use the view's code
// linked into the test (kirumeo_preview) in place of the module the program loads; the scheme
// registration still happens as in the module, when the first view is made.
//
//   KIRUMEO_GUI_TEST_MAIN(TestMainWindow)
//   KIRUMEO_BROWSER_TEST_MAIN(TestResultWindow)

#include <QApplication>
#include <QTest>

enum class BrowserEngine { Unused, Used };

// Everything a window test sets before its QApplication exists.
void PrepareWindowTest(BrowserEngine engine);

#define KIRUMEO_WINDOW_TEST_MAIN(TestClass, engine, afterApplication)                              \
    int main(int argc, char** argv) {                                                              \
        PrepareWindowTest(engine);                                                                 \
        QApplication app(argc, argv);                                                              \
        afterApplication;                                                                          \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
#define KIRUMEO_GUI_TEST_MAIN(TestClass)                                                           \
    KIRUMEO_WINDOW_TEST_MAIN(TestClass, BrowserEngine::Unused, static_cast<void>(0))
// Only the tests that use it include the view's header, so the others never link the engine.
#define KIRUMEO_BROWSER_TEST_MAIN(TestClass)                                                       \
    KIRUMEO_WINDOW_TEST_MAIN(                                                                      \
        TestClass, BrowserEngine::Used,                                                            \
        kirumeo::platform::UsePreviewViewFactory(&kirumeo::preview::CreateWebPreviewView))
