#pragma once
// Sample buttons on one dark panel, for the screenshot and the contact
// sheet. Top row: nothing, a colour, a translucent colour over the
// checkerboard, a gradient, a colour with the button on. Bottom row: an
// image, a shadow, a colour with a gradient and nothing, and a mixed
// selection of all four kinds. kesPoseSampleButtonsPanel sets the samples
// and the on state once the panel is shown, then moves the manual clock
// given past the accent's fade, so two pictures of it agree.

#include "controls/containers/KesFlippedView.h"
#include "controls/transport/KesSampleButton.h"

#include "platform/core/NSScalars.h"
#include "platform/runloop/KesRunLoop.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesShadow.h"

#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <memory>
#include <vector>

inline constexpr int kesSampleButtonsPanelWidth = 300, kesSampleButtonsPanelHeight = 86;
inline constexpr int kesSampleButtonWidth = 48, kesSampleButtonHeight = 28;

// The button in column `column` (0 … 4) of row `row` (0, 1), in the panel's flipped space.
inline cg::Rect kesSampleButtonFrame(int column, int row)
{
    return cg::Rect(10 + 58 * column, 10 + 38 * row, kesSampleButtonWidth, kesSampleButtonHeight);
}

// A picture of four coloured quarters over a white cross, wider than tall.
inline KesImagePtr kesSampleButtonsPicture()
{
    QImage picture(60, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 28, 18, QColor(230, 60, 40));
    painter.fillRect(32, 0, 28, 18, QColor(250, 200, 30));
    painter.fillRect(0, 22, 28, 18, QColor(40, 160, 90));
    painter.fillRect(32, 22, 28, 18, QColor(50, 90, 220));
    painter.end();
    return KesImage::imageWithResource(KesImageResource::imageResourceFromCGImage(std::make_shared<cg::Image>(picture), 1));
}

// The samples of each button, in the order the panel holds the buttons.
inline std::vector<KesSampleArray> kesSampleButtonsSamples()
{
    const KesColorPtr orange = KesColor::colorWithRed(0.95, 0.55, 0.1, 1);
    const KesColorPtr translucent = KesColor::colorWithRed(0.1, 0.4, 1, 0.35);
    const KesGradientPtr gradient =
        KesGradient::gradientWithColors({KesColor::colorWithRed(1, 0.2, 0.4, 1), KesColor::colorWithRed(0.2, 0.3, 1, 1)});
    const KesShadowPtr shadow = KesShadow::shadowWithColor(KesColor::colorWithRed(0, 0, 0, 0.5), KesVector2D{0, 2}, 4);
    const KesImagePtr picture = kesSampleButtonsPicture();
    return {
        {},
        {orange},
        {translucent},
        {gradient},
        {orange},
        {picture},
        {shadow},
        {orange, gradient, ns::Null::null()},
        {orange, gradient, picture, shadow},
    };
}

inline std::unique_ptr<KesFlippedView> kesMakeSampleButtonsPanel()
{
    auto panel = std::make_unique<KesFlippedView>();
    panel->setWindowFlags(Qt::FramelessWindowHint);
    panel->resize(kesSampleButtonsPanelWidth, kesSampleButtonsPanelHeight);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    panel->setPalette(dark);
    panel->setAutoFillBackground(true);
    for (int i = 0; i < 9; ++i) {
        auto *button = new KesSampleButton(panel.get());
        button->setFrame(kesSampleButtonFrame(i % 5, i / 5));
        button->awakeFromNib();
    }
    return panel;
}

// The clock must be the main run loop's.
inline void kesPoseSampleButtonsPanel(KesPlatformView &panel, KesManualTimeSource &clock)
{
    std::vector<KesSampleButton *> buttons;
    for (QObject *child : panel.children())
        if (auto *button = dynamic_cast<KesSampleButton *>(child)) buttons.push_back(button);
    const std::vector<KesSampleArray> samples = kesSampleButtonsSamples();
    ca::TransactionRun(false, [] {});
    for (std::size_t i = 0; i < buttons.size() && i < samples.size(); ++i) buttons[i]->setSamples(samples[i]);
    const KesPlatformEvent crossing;
    for (KesSampleButton *button : buttons) button->mouseExited(crossing, kesSampleButtonTrackingTag);
    buttons[4]->setState(1);
    // Past the accent's fade.
    clock.advance(1);
    KesRunLoop::main().runUntilIdle();
    panel.update();
}
