#pragma once
// A menu entry of its own class whose enabling passes straight to the
// action: one place to stop at while following who enables or disables an
// entry (validation runs every time a menu opens).

#include <QtGui/QAction>

class KesTestMenuItem : public QAction {
public:
    using QAction::QAction;
    // Hides QAction's slot on purpose: calls through this class land here.
    void setEnabled(bool enabled) { QAction::setEnabled(enabled); }
};
