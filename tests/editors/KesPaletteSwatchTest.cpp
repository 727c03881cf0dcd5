// The palette's swatches: the growth under the pointer and the shrink from
// wherever it had reached (on the layers' manual clock), swatches that are on,
// clicks that end inside and outside, and the two palette actions with and
// without a delegate that answers them.
#include "editors/KesPaletteSwatch.h"

#include "values/KesColor.h"

#include "../controls/KesControlsEventScript.h"

namespace {

// Answers the palette actions with fixed colours.
class KesAnsweringPalette final : public KesActionTarget, public KesPaletteSwatchDelegate {
public:
    cg::Color getCurrentColorForIndex(std::int64_t index) override
    {
        asked.push_back(index);
        return KesColor::red()->CGColor();
    }
    cg::Color getDefaultColorForIndex(std::int64_t index) override
    {
        asked.push_back(index);
        return KesColor::blue()->CGColor();
    }
    std::vector<std::int64_t> asked;
};

class KesPaletteSwatchTest : public KesControlsEventTest {
protected:
    void SetUp() override
    {
        KesControlsEventTest::SetUp();
        window.resize(200, 200);
        swatch = new KesPaletteSwatch(&window);
        swatch->setGeometry(40, 40, 30, 30); // at rest 24 × 24
        swatch->setColor(KesColor::green()->CGColor());
        swatch->setTarget(target);
        swatch->setAction(QStringLiteral("changeColorWithSwatch:"));
        window.show();
        pointerAt({-20, -20});
    }
    // Moves the pointer to the point of the swatch and lets the swatch hear of it.
    void pointerAt(cg::Point point)
    {
        input->setPointerLocation(swatch->convertPointToScreen(point));
        swatch->updateTrackingAreas();
    }
    cg::Rect shownBounds() const { return *swatch->swatchLayer()->presentationValueForKeyPath(QStringLiteral("bounds")).get<cg::Rect>(); }
    static void expectRect(const cg::Rect &actual, const cg::Rect &expected)
    {
        EXPECT_NEAR(actual.minX(), expected.minX(), 1e-6);
        EXPECT_NEAR(actual.minY(), expected.minY(), 1e-6);
        EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
        EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
    }
    QWidget window;
    KesPaletteSwatch *swatch = nullptr;
    const cg::Rect rest{0, 0, 24, 24};
    const cg::Rect grown{-3, -3, 30, 30};
};

} // namespace

TEST_F(KesPaletteSwatchTest, HoverGrowsByThreePointsAndLeavingShrinksFromWhereTheGrowthWas)
{
    expectRect(swatch->restLayerBounds(), rest);
    expectRect(shownBounds(), rest);
    pointerAt({15, 15});
    clock->advance(0.25);
    expectRect(shownBounds(), grown);
    const ca::Animation *grow = swatch->swatchLayer()->animationForKey(QStringLiteral("bounds"));
    ASSERT_TRUE(grow);
    EXPECT_DOUBLE_EQ(grow->duration, 0.25);
    EXPECT_EQ(grow->timingFunction, ca::MediaTimingFunction::easeOut());

    // Leaving half-way through a new growth: the shrink starts where it had reached.
    pointerAt({-20, -20});
    clock->advance(0.5);
    pointerAt({15, 15});
    clock->advance(0.1);
    const cg::Rect reached = shownBounds();
    EXPECT_GT(reached.width(), 24);
    EXPECT_LT(reached.width(), 30);
    pointerAt({-20, -20});
    expectRect(shownBounds(), reached);
    const ca::Animation *shrink = swatch->swatchLayer()->animationForKey(QStringLiteral("bounds"));
    ASSERT_TRUE(shrink);
    EXPECT_DOUBLE_EQ(shrink->duration, 0.4);
    clock->advance(0.4);
    expectRect(shownBounds(), rest);
}

TEST_F(KesPaletteSwatchTest, AnOnSwatchIgnoresThePointerAndTurningOffRestsAtOnce)
{
    swatch->setState(1);
    clock->advance(0.3);
    expectRect(shownBounds(), grown);
    pointerAt({15, 15});
    pointerAt({-20, -20});
    clock->advance(0.5);
    expectRect(shownBounds(), grown); // no shrink while on

    // Hovered and growing, then off: back to rest without the shrink.
    swatch->setState(0);
    pointerAt({15, 15});
    clock->advance(0.1);
    swatch->setState(0);
    EXPECT_EQ(swatch->swatchLayer()->animationForKey(QStringLiteral("bounds")), nullptr);
    expectRect(shownBounds(), rest);
}

TEST_F(KesPaletteSwatchTest, OnlyAReleaseOverTheSwatchSendsTheAction)
{
    swatch->mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, *swatch, {15, 15}));
    swatch->mouseUp(eventAt(KesPlatformEventType_LeftMouseUp, *swatch, {60, 15}));
    EXPECT_TRUE(target->actions.empty());
    swatch->mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, *swatch, {15, 15}));
    swatch->mouseUp(eventAt(KesPlatformEventType_LeftMouseUp, *swatch, {16, 14}));
    ASSERT_EQ(target->actions.size(), 1u);
    EXPECT_EQ(target->actions[0], QStringLiteral("changeColorWithSwatch:"));
    EXPECT_EQ(target->senders[0], swatch);
}

TEST_F(KesPaletteSwatchTest, ThePaletteActionsNeedADelegateThatAnswersThem)
{
    swatch->setTag(4);
    swatch->setDelegate(target); // an action target that answers no palette action
    swatch->setToCustomColor();
    swatch->resetToDefaultColor();
    EXPECT_TRUE(KesColor::colorWithNSColor(swatch->color())->isEqualForAnimationTo(KesColor::green().get()));

    const auto palette = std::make_shared<KesAnsweringPalette>();
    swatch->setDelegate(palette);
    swatch->setToCustomColor();
    EXPECT_TRUE(KesColor::colorWithNSColor(swatch->color())->isEqualForAnimationTo(KesColor::red().get()));
    EXPECT_TRUE(KesColor::colorWithNSColor(swatch->swatchLayer()->color())->isEqualForAnimationTo(KesColor::red().get()));
    swatch->resetToDefaultColor();
    EXPECT_TRUE(KesColor::colorWithNSColor(swatch->color())->isEqualForAnimationTo(KesColor::blue().get()));
    EXPECT_EQ(palette->asked, (std::vector<std::int64_t>{4, 4}));
}
