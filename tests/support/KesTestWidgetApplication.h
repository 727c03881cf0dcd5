#pragma once
// The one widget application of a test process (offscreen under CTest),
// made on first use and kept for the process; tests that show widgets call
// it before making any.

#include <QtWidgets/QApplication>

inline QApplication &KesTestWidgetApplication()
{
    static int argc = 1;
    static char name[] = "tirra-test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}
