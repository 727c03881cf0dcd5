#pragma once
// The inspector's buttons in their states on one dark panel, for the
// screenshot and the contact sheet: the segmented control with its middle
// segment selected; check boxes off, on, mixed and held; the corner picker
// with the top-left and bottom-right corners on and the top-right mixed;
// section headers closed, held and open. kesPoseInspectorButtonsPanel sets
// the states once the panel is shown (showing sets the hover look by the
// real pointer), then moves the manual clock given past the arrows' and
// boxes' motions, so two pictures of it agree.

#include "controls/buttons/KesCheckBox.h"
#include "controls/buttons/KesRoundedCornerButton.h"
#include "controls/buttons/KesSectionButton.h"
#include "controls/buttons/KesSegmentedControl.h"
#include "controls/containers/KesFlippedView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtGui/QPalette>
#include <memory>
#include <vector>

inline constexpr int kesInspectorButtonsPanelWidth = 280, kesInspectorButtonsPanelHeight = 170;

// A text alignment glyph of the artwork as the text inspector hands it to the segmented control.
inline ns::ImagePtr kesInspectorButtonsGlyph(void (*draw)(KesArtContext &))
{
    return ns::Image::imageWithSize(cg::Size(20, 20), false, [draw](cg::Context &context, const cg::Rect &) {
        KesArtContext art(context, false);
        draw(art);
        return true;
    });
}

inline std::unique_ptr<KesFlippedView> kesMakeInspectorButtonsPanel()
{
    auto panel = std::make_unique<KesFlippedView>();
    panel->setWindowFlags(Qt::FramelessWindowHint);
    panel->resize(kesInspectorButtonsPanelWidth, kesInspectorButtonsPanelHeight);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    panel->setPalette(dark);
    panel->setAutoFillBackground(true);

    auto *segments = new KesSegmentedControl(panel.get());
    segments->setFrame(cg::Rect(10, 10, 130, 20));
    segments->setSegmentCount(3);
    for (int i = 0; i < 3; ++i) segments->setWidth(40, i);
    segments->setImageForSegmentsWithImages({kesInspectorButtonsGlyph(&KesInspectorArtSheet::drawTextAlignLeft),
                                             kesInspectorButtonsGlyph(&KesInspectorArtSheet::drawTextAlignCenter),
                                             kesInspectorButtonsGlyph(&KesInspectorArtSheet::drawTextAlignRight)});

    for (int row = 0; row < 4; ++row) {
        auto *box = new KesCheckBox(panel.get());
        box->setFrame(cg::Rect(10, 40 + 30 * row, 130, 30));
        box->setTitle(QStringLiteral("Shadow"));
        box->setAlternateTitle(QStringLiteral("Shadow"));
        box->setAction(QStringLiteral("toggleShadow:"));
        box->awakeFromNib();
    }

    auto *corners = new KesRoundedCornerButton(panel.get());
    corners->setFrame(cg::Rect(160, 9, 39, 23));
    corners->awakeFromNib();

    for (int row = 0; row < 3; ++row) {
        auto *header = new KesSectionButton(panel.get());
        header->setFrame(cg::Rect(150, 45 + 35 * row, 120, 28));
        header->setTitle(QStringLiteral("Section"));
        header->setAction(QStringLiteral("toggleSection:"));
        header->awakeFromNib();
    }
    return panel;
}

// The clock must be the main run loop's.
inline void kesPoseInspectorButtonsPanel(KesPlatformView &panel, KesManualTimeSource &clock)
{
    // The controls have no meta-objects of their own: found by their C++ class.
    std::vector<KesCheckBox *> boxes;
    std::vector<KesSectionButton *> headers;
    for (QObject *child : panel.children()) {
        if (auto *segments = dynamic_cast<KesSegmentedControl *>(child)) segments->setSelectedSegment(1);
        if (auto *corners = dynamic_cast<KesRoundedCornerButton *>(child)) {
            corners->setCorners(KesRoundedCornerTopLeft | KesRoundedCornerBottomRight);
            corners->setMultipleCorners(KesRoundedCornerTopRight);
        }
        if (auto *box = dynamic_cast<KesCheckBox *>(child)) boxes.push_back(box);
        if (auto *header = dynamic_cast<KesSectionButton *>(child)) headers.push_back(header);
    }
    ca::TransactionRun(false, [] {}); // the layers are on screen from here, so their motions animate
    const KesPlatformEvent crossing;
    for (KesCheckBox *box : boxes) box->mouseExited(crossing, 0);
    boxes[1]->setState(1);
    boxes[2]->setState(-1);
    boxes[3]->setState(1);
    boxes[3]->checkBoxLayer()->setHighlight(true);
    for (KesSectionButton *header : headers) header->mouseExited(crossing, 0);
    headers[1]->arrowLayer()->setHighlight(true);
    headers[2]->setState(1);
    // The layers draw their new states now, so their cross-fades run with the motions.
    panel.grab();
    // Past every motion; the hover looks they end with are the pointer's (away from the panel).
    clock.advance(1);
    KesRunLoop::main().runUntilIdle();
    panel.update();
}
