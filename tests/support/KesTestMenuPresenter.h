#pragma once
// A menu presenter for one test: it records every menu shown (the menu, the
// item laid at the location, the location and the titles that were on) and
// chooses the item the test names, as a click would, through Qt's trigger.

#include "platform/ui/KesMenuItems.h"

#include <QtWidgets/QMenu>
#include <functional>
#include <vector>

class KesTestMenuPresenter final : public KesMenuPresenter {
public:
    struct Shown {
        QMenu *menu = nullptr;
        QAction *positioningItem = nullptr;
        QPoint location;
    };
    QAction *popUpMenu(QMenu &menu, QAction *positioningItem, QPoint globalLocation) override
    {
        shown.push_back({&menu, positioningItem, globalLocation});
        QAction *chosen = choose ? choose(menu) : nullptr;
        if (chosen) chosen->trigger();
        return chosen;
    }
    std::vector<Shown> shown;
    // Picks the item to choose in the shown menu; none closes it.
    std::function<QAction *(QMenu &)> choose;
};
