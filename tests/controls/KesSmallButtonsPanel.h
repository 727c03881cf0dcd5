#pragma once
// The small buttons and the timeline's keyframe and driver buttons in their
// states on one dark panel, for the screenshot and the contact sheet:
//   row 1: HUD close plain and hovered; chain plain, pressed and disabled; the coloured button;
//   row 2: plus plain, hovered and on a selected row; a clickable image; the
//          keyframe glyph hovered, and pressed on a selected row;
//   rows 3 and 4: the driver pill with its left part hovered, then its right part.
// kesPoseSmallButtonsPanel sets the states once the panel is shown (showing
// sets the hover looks by the real pointer), then moves the manual clock
// past the pill's cross-fades, so two pictures of it agree.

#include "controls/buttons/KesChainButton.h"
#include "controls/buttons/KesClickableImageView.h"
#include "controls/buttons/KesColoredButton.h"
#include "controls/buttons/KesHUDCloseButton.h"
#include "controls/buttons/KesOutlinePlusButton.h"
#include "controls/buttons/KesOutlinePlusButtonCell.h"
#include "controls/containers/KesFlippedView.h"
#include "controls/transport/KesAddKeyframeButton.h"
#include "controls/transport/KesAddKeyframeButtonCell.h"
#include "controls/transport/KesAddMasterHookButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtGui/QPalette>
#include <memory>

inline constexpr int kesSmallButtonsPanelWidth = 270, kesSmallButtonsPanelHeight = 130;
// Where the two pills stand (their left parts start there).
inline constexpr int kesSmallButtonsPillX = 10, kesSmallButtonsPillTop[2] = {80, 104}, kesSmallButtonsPillHeight = 14;

// The selected row's backdrop the inverted plus and keyframe stand on.
inline QWidget *kesSmallButtonsSelectedRow(QWidget *panel, const QRect &rect)
{
    auto *row = new QWidget(panel);
    row->setGeometry(rect);
    QPalette selected = row->palette();
    const cg::RGBA blue = KesArtSheet::selectionColor()->rgba();
    selected.setColor(QPalette::Window, QColor::fromRgbF(blue.r, blue.g, blue.b));
    row->setPalette(selected);
    row->setAutoFillBackground(true);
    return row;
}

inline std::unique_ptr<KesFlippedView> kesMakeSmallButtonsPanel()
{
    auto panel = std::make_unique<KesFlippedView>();
    panel->setWindowFlags(Qt::FramelessWindowHint);
    panel->resize(kesSmallButtonsPanelWidth, kesSmallButtonsPanelHeight);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    panel->setPalette(dark);
    panel->setAutoFillBackground(true);

    for (int i = 0; i < 2; ++i) (new KesHUDCloseButton(panel.get()))->setFrame(cg::Rect(10 + 26 * i, 10, 20, 20));
    for (int i = 0; i < 3; ++i) (new KesChainButton(panel.get()))->setFrame(cg::Rect(62 + 28 * i, 8, 24, 24));
    auto *colored = new KesColoredButton(panel.get());
    colored->setFrame(cg::Rect(150, 6, 100, 30));
    colored->setTitle(QStringLiteral("Upgrade"));

    for (int i = 0; i < 2; ++i) (new KesOutlinePlusButton(panel.get()))->setFrame(cg::Rect(10 + 24 * i, 48, 16, 16));
    QWidget *plusRow = kesSmallButtonsSelectedRow(panel.get(), QRect(56, 44, 28, 24));
    (new KesOutlinePlusButton(plusRow))->setFrame(cg::Rect(6, 4, 16, 16));
    auto *image = new KesClickableImageView(panel.get());
    image->setFrame(cg::Rect(96, 44, 24, 24));
    image->setImage(ns::Image::imageWithSize(cg::Size(20, 20), false, [](cg::Context &context, const cg::Rect &) {
        KesArtContext art(context, false);
        KesArtSheet::drawChain(art, false, false);
        return true;
    }));
    (new KesAddKeyframeButton(panel.get()))->setFrame(cg::Rect(134, 48, 16, 16));
    QWidget *keyframeRow = kesSmallButtonsSelectedRow(panel.get(), QRect(160, 44, 28, 24));
    (new KesAddKeyframeButton(keyframeRow))->setFrame(cg::Rect(6, 4, 16, 16));

    for (const int top : kesSmallButtonsPillTop) {
        auto *pill = new KesAddMasterHookButton(panel.get());
        pill->setFrame(cg::Rect(kesSmallButtonsPillX, top, 40, kesSmallButtonsPillHeight));
        pill->setTitle(QStringLiteral("LayerName"));
    }
    return panel;
}

// The clock must be the main run loop's.
inline void kesPoseSmallButtonsPanel(KesPlatformView &panel, KesManualTimeSource &clock)
{
    std::vector<KesHUDCloseButton *> closes;
    std::vector<KesChainButton *> chains;
    std::vector<KesOutlinePlusButton *> pluses;
    std::vector<KesAddKeyframeButton *> keyframes;
    std::vector<KesAddMasterHookButton *> pills;
    // The controls have no meta-objects of their own: found by their C++ class.
    for (QObject *child : panel.findChildren<QObject *>()) {
        if (auto *button = dynamic_cast<KesHUDCloseButton *>(child)) closes.push_back(button);
        if (auto *button = dynamic_cast<KesChainButton *>(child)) chains.push_back(button);
        if (auto *button = dynamic_cast<KesOutlinePlusButton *>(child)) pluses.push_back(button);
        if (auto *button = dynamic_cast<KesAddKeyframeButton *>(child)) keyframes.push_back(button);
        if (auto *button = dynamic_cast<KesAddMasterHookButton *>(child)) pills.push_back(button);
    }
    // A first picture delivers the resizes a hidden panel still owes its
    // buttons (each resize replaces the tracking areas and so the hover look).
    panel.grab();
    ca::TransactionRun(false, [] {}); // the pills' layers are on screen from here, so their colours fade
    closes[1]->setIsHovered(true);
    chains[1]->setHighlighted(true);
    chains[2]->setEnabled(false);
    pluses[1]->plusCell()->setIsOver(true);
    KesRowViewSetBackgroundStyle(pluses[2]->parentWidget(), KesRowBackgroundStyle(true, true));
    keyframes[0]->keyframeCell()->setIsOver(true);
    KesRowViewSetBackgroundStyle(keyframes[1]->parentWidget(), KesRowBackgroundStyle(true, true));
    keyframes[1]->keyframeCell()->setIsOver(true);
    keyframes[1]->setHighlighted(true);
    pills[0]->setIsTitleHovered(true);
    pills[1]->setIsAttributeHovered(true);
    // Past the cross-fades.
    clock.advance(1);
    KesRunLoop::main().runUntilIdle();
    panel.update();
    for (QWidget *child : panel.findChildren<QWidget *>()) child->update();
}
