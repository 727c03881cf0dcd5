#pragma once
// The transport controls in their states on one dark panel, for the
// screenshot and the contact sheet: rows of play, loop and record buttons
// off, hovered, on and pressed, then the thin slider, the timeline slider
// while hovered and the zoom slider. The states are set by
// kesPoseTransportPanel once the panel is shown (showing sets the hover look
// by the real pointer); the animations then stand at a fixed moment of the
// manual clock given (the loop's spin over, the record pulse half-way), so
// two pictures of it agree.

#include "controls/transport/KesLoopButton.h"
#include "controls/transport/KesPlayButton.h"
#include "controls/transport/KesRecordButton.h"
#include "controls/transport/KesSlider.h"
#include "controls/transport/KesSliderTimeline.h"
#include "controls/transport/KesZoomSlider.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QPoint>
#include <QtGui/QPalette>
#include <memory>
#include <vector>

inline constexpr int kesTransportPanelWidth = 200, kesTransportPanelHeight = 230;
// Where, in the panel's Qt coordinates, the timeline slider's value is 7.
inline const QPoint kesTransportPanelTimelinePointer(133, 184);

inline std::unique_ptr<KesPlatformView> kesMakeTransportPanel()
{
    auto panel = std::make_unique<KesPlatformView>();
    panel->setWindowFlags(Qt::FramelessWindowHint);
    panel->resize(kesTransportPanelWidth, kesTransportPanelHeight);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    panel->setPalette(dark);
    panel->setAutoFillBackground(true);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            KesTransportButton *button = row == 0   ? static_cast<KesTransportButton *>(new KesPlayButton(panel.get()))
                                         : row == 1 ? static_cast<KesTransportButton *>(new KesLoopButton(panel.get()))
                                                    : static_cast<KesTransportButton *>(new KesRecordButton(panel.get()));
            // y up from the panel's bottom: the play row on top.
            button->setFrame(cg::Rect(10 + 45 * column, kesTransportPanelHeight - 50 - 45 * row, 40, 40));
            button->awakeFromNib();
        }
    auto *slider = new KesSlider(panel.get());
    slider->setFrame(cg::Rect(10, 60, 180, 21));
    slider->setEnableTwoColorBar(true);
    slider->setDoubleValue(0.4);
    auto *timeline = new KesSliderTimeline(panel.get());
    timeline->setFrame(cg::Rect(10, 35, 180, 21));
    timeline->setMaxValue(10);
    timeline->setDoubleValue(3);
    timeline->awakeFromNib();
    auto *zoom = new KesZoomSlider(panel.get());
    zoom->setFrame(cg::Rect(10, 8, 180, 21));
    zoom->setMinValue(-1);
    zoom->setMaxValue(1);
    zoom->awakeFromNib();
    return panel;
}

// The clock must be the main run loop's.
inline void kesPoseTransportPanel(KesPlatformView &panel, KesManualTimeSource &clock)
{
    const KesPlatformEvent crossing;
    // The controls have no meta-objects of their own: found by their C++ class.
    std::vector<KesTransportButton *> buttons;
    KesSliderTimeline *timeline = nullptr;
    for (QObject *child : panel.children()) {
        if (auto *button = dynamic_cast<KesTransportButton *>(child)) buttons.push_back(button);
        if (auto *slider = dynamic_cast<KesSliderTimeline *>(child)) timeline = slider;
    }
    for (int i = 0; i < int(buttons.size()); ++i) {
        const int column = i % 4;
        buttons[i]->mouseExited(crossing, 0);
        if (column == 1) buttons[i]->mouseEntered(crossing, 0);
        if (column == 2) buttons[i]->setState(1);
        if (column == 3) buttons[i]->setHighlighted(true);
    }
    timeline->mouseEntered(crossing, 0); // the ghost at 3
    timeline->setDoubleValue(7);         // the pointer's time
    // The spin has ended; the pulse stands half-way through a beat.
    clock.advance(10.5);
    panel.update();
}
