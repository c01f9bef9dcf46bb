#pragma once

// The main of a Qt Test window test: offscreen unless a platform is set, 96 DPI, a pinned
// locale, so layouts and texts do not depend on the machine.
//
//   KIRUMEO_GUI_TEST_MAIN(TestMainWindow)

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <cstdlib>

#define KIRUMEO_GUI_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char** argv) {                                                              \
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)                                             \
            setenv("QT_QPA_PLATFORM", "offscreen", 1);                                             \
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));                           \
        QApplication::setAttribute(Qt::AA_Use96Dpi);                                               \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
