#pragma once

// The main of a window test that shows a browser view: as KIRUMEO_GUI_TEST_MAIN, with the
// browser engine prepared before the QApplication exists, as the program does it.
//
//   KIRUMEO_BROWSER_TEST_MAIN(TestResultWindow)

#include "platform/previewview.h"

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
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
