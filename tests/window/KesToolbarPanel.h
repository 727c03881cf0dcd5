#pragma once
// One dark panel with the toolbar's parts posed for pictures: the mode
// strip in three modes (2, 4 and 8), one strip per row, and a row of tool
// buttons in their statuses (a creation tool with a viewing tool current,
// the current tool, another tool current, the switches on and off, and a
// pressed button). Shared by the screenshot peer and the offscreen suite.

#include "window/KesToolbarButton.h"
#include "window/KesToolbarView.h"

#include "controls/transport/KesLoopButton.h"
#include "controls/transport/KesMainButton.h"
#include "controls/transport/KesPlayButton.h"
#include "controls/transport/KesRecordButton.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtGui/QPalette>
#include <memory>

inline constexpr int kesToolbarPanelWidth = 320, kesToolbarPanelHeight = 190;
inline constexpr int kesToolbarPanelModes[] = {2, 4, 8};
// The top of the button row, and its buttons' width.
inline constexpr int kesToolbarPanelButtonsTop = 150, kesToolbarPanelButtonWidth = 44;

struct KesToolbarPanelStatus {
    const char *name;
    int state;     // -1: leave the state
    int status;    // -1: leave the status
    bool pressed;
};
inline constexpr KesToolbarPanelStatus kesToolbarPanelStatuses[] = {
    {"Rectangle", -1, 0, false}, {"Rectangle", 1, 1, false}, {"Rectangle", -1, 2, false}, {"Layers", 1, -1, false},
    {"Layers", 0, -1, false},    {"History", 1, -1, false},  {"Oval", -1, 0, true},
};

inline void kesFinishAllAnimations(QWidget &root)
{
    KesViewAnimator::finishAnimations(&root);
    for (QWidget *child : root.findChildren<QWidget *>()) KesViewAnimator::finishAnimations(child);
}

inline std::unique_ptr<QWidget> kesMakeToolbarPanel()
{
    auto panel = std::make_unique<QWidget>();
    panel->setWindowFlags(Qt::FramelessWindowHint);
    panel->setGeometry(0, 0, kesToolbarPanelWidth, kesToolbarPanelHeight);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(60, 60, 60));
    panel->setPalette(dark);
    panel->setAutoFillBackground(true);
    int row = 0;
    for (int mode : kesToolbarPanelModes) {
        auto *strip = new KesToolbarView(panel.get());
        strip->setGeometry(0, 5 + row * 48, 100, 41);
        auto *animation = new KesMainButton(strip);
        auto *transition = new KesMainButton(strip);
        auto *hook = new KesMainButton(strip);
        for (KesMainButton *b : {animation, transition, hook}) b->setGeometry(0, 4, 100, 33);
        auto *play = new KesPlayButton(strip);
        auto *record = new KesRecordButton(strip);
        auto *loop = new KesLoopButton(strip);
        for (KesTransportButton *b : std::initializer_list<KesTransportButton *>{play, record, loop}) {
            b->setGeometry(0, 7, 27, 27);
            b->awakeFromNib();
        }
        strip->setEditorButtons(animation, transition, hook);
        strip->setTransportButtons(play, record, loop);
        strip->awakeFromNib();
        strip->setMode(mode);
        ++row;
    }
    int column = 0;
    for (const KesToolbarPanelStatus &s : kesToolbarPanelStatuses) {
        auto *button = new KesToolbarButton(panel.get());
        button->setGeometry(2 + column * (kesToolbarPanelButtonWidth + 2), kesToolbarPanelButtonsTop, kesToolbarPanelButtonWidth, 32);
        button->setToolName(QString::fromLatin1(s.name));
        button->initialize();
        if (s.state >= 0) button->setState(s.state);
        if (s.status >= 0) button->setStatus(s.status);
        button->setHighlighted(s.pressed);
        ++column;
    }
    kesFinishAllAnimations(*panel);
    return panel;
}
