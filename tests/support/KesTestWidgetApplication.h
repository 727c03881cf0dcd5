#pragma once
// The one widget application of a test process (offscreen under CTest),
// made on first use and kept for the process; tests that show widgets call
// it before making any. Also a window with a menu button for the tests of
// pop-up menus.

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

inline QApplication &KesTestWidgetApplication()
{
    static int argc = 1;
    static char name[] = "tirra-test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// A shown window holding one push button at (10, 20), 100 × 30, and a
// one-item menu that is not yet the button's.
struct KesTestMenuButton {
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    QWidget window;
    QPushButton button{&window};
    QMenu menu;
    KesTestMenuButton()
    {
        window.setGeometry(40, 50, 300, 200);
        button.setGeometry(10, 20, 100, 30);
        window.show();
        menu.addAction(QStringLiteral("Sync"));
    }
    // Where a menu opened below the button has its top left (9 points under it).
    QPoint belowButton() const { return button.mapToGlobal(QPoint(0, button.height() + 9)); }
};
