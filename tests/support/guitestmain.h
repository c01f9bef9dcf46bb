#pragma once

// The main of a Qt Test window test: offscreen unless a platform is set, 96 DPI, a pinned
// locale, so layouts and texts do not depend on the machine. A test that shows a browser view
// takes KIRUMEO_BROWSER_TEST_MAIN, which also prepares the browser engine before the
// QApplication exists, as the program does it.
//
//   KIRUMEO_GUI_TEST_MAIN(TestMainWindow)
//   KIRUMEO_BROWSER_TEST_MAIN(TestResultWindow)

#include <QApplication>
#include <QTest>

enum class BrowserEngine { Unused, Used };

// Everything a window test sets before its QApplication exists.
void PrepareWindowTest(BrowserEngine engine);

#define KIRUMEO_WINDOW_TEST_MAIN(TestClass, engine)                                                \
    int main(int argc, char** argv) {                                                              \
        PrepareWindowTest(engine);                                                                 \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
#define KIRUMEO_GUI_TEST_MAIN(TestClass) KIRUMEO_WINDOW_TEST_MAIN(TestClass, BrowserEngine::Unused)
#define KIRUMEO_BROWSER_TEST_MAIN(TestClass)                                                       \
    KIRUMEO_WINDOW_TEST_MAIN(TestClass, BrowserEngine::Used)
