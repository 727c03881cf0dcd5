// The corner picker: the cells and the cross, clicks that switch a corner
// or only send the action, a press released outside, the corner masks with
// their observers, the mixed and pressed looks and the single-bit rule.
#include "controls/buttons/KesRoundedCornerButton.h"

#include "artwork/KesInspectorArtSheet.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"
#include "KesTestSupport.h"

namespace {

class KesRoundedCornerButtonTest : public KesControlsEventTest {
protected:
    KesRoundedCornerButtonTest()
    {
        button = new KesRoundedCornerButton(&window);
        button->setFrame(cg::Rect(0, 0, 39, 23));
        button->setAction(QStringLiteral("changeCorners:"));
        button->setTarget(target);
        button->awakeFromNib();
        window.resize(60, 40);
        window.show();
    }
    // A click: the press and the release at the points.
    void click(cg::Point press, cg::Point release)
    {
        releaseAt(*button, release);
        pressAt(*button, press);
    }
    QWidget window;
    KesRoundedCornerButton *button;
};

} // namespace

TEST_F(KesRoundedCornerButtonTest, CellsAndCrossAreLaidOutAsTheMaskNamesThem)
{
    struct Case {
        const char *name;
        KesRoundedCornerLayerRef cell;
        unsigned corner;
        cg::Rect frame;
    };
    const Case cases[] = {
        {"top left", button->cornerTL(), 1, {0, 0, 19, 11}},
        {"top right", button->cornerTR(), 2, {20, 0, 19, 11}},
        {"bottom left", button->cornerBL(), 4, {0, 12, 19, 11}},
        {"bottom right", button->cornerBR(), 8, {20, 12, 19, 11}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cell->corner(), c.corner);
        EXPECT_EQ(c.cell->frame(), c.frame);
        EXPECT_EQ(c.cell->cornerRadius(), 1);
    }
    // Added top-left, bottom-left, top-right, bottom-right, the cross last.
    const auto &layers = button->layer()->sublayers();
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[1], button->cornerBL());
    EXPECT_EQ(layers[2], button->cornerTR());
    EXPECT_EQ(layers[4], button->crossLayer());
    double rgba[4];
    ca::ColorGetSRGB(*button->crossLayer()->fillColor(), rgba);
    EXPECT_NEAR(rgba[3], 0.2, 1e-6);
    EXPECT_NEAR(rgba[0], KesInspectorArtSheet::accentColor()->red(), 1e-6);
    // The bars fill the gaps between the cells and nothing of the cells.
    const cg::PathRef cross = button->crossLayer()->path();
    EXPECT_TRUE(cross->containsPoint(cg::Point(19.5, 5), cg::FillRule::Winding));
    EXPECT_TRUE(cross->containsPoint(cg::Point(30, 11.5), cg::FillRule::Winding));
    EXPECT_FALSE(cross->containsPoint(cg::Point(10, 5), cg::FillRule::Winding));
}

TEST_F(KesRoundedCornerButtonTest, ClicksSwitchACornerOrOnlySendTheAction)
{
    struct Case {
        const char *name;
        cg::Point press, release;
        unsigned corners;
        std::size_t actions;
    };
    // Each case starts where the one before ended.
    const Case cases[] = {
        {"top left from nothing", {5, 5}, {5, 5}, 1, 1},
        {"bottom right as well", {30, 20}, {30, 20}, 9, 2},
        {"top left again", {5, 5}, {6, 6}, 8, 3},
        {"on the cross", {19.5, 5}, {19.5, 5}, 8, 4},
        {"released outside", {5, 5}, {80, 30}, 8, 4},
        {"pressed in one cell, released in another", {5, 5}, {30, 5}, 10, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        click(c.press, c.release);
        EXPECT_EQ(button->corners(), c.corners);
        EXPECT_EQ(target->actions.size(), c.actions);
        for (const auto &cell : {button->cornerTL(), button->cornerTR(), button->cornerBL(), button->cornerBR()}) {
            const bool on = c.corners & cell->corner();
            EXPECT_EQ(cell->state(), on ? 1 : 0) << cell->corner();
            EXPECT_FALSE(cell->highlighted());
        }
    }
    // An on cell stands above the cross, an off one back in its place.
    EXPECT_EQ(button->cornerTR()->zPosition(), 999);
    EXPECT_EQ(button->cornerTL()->zPosition(), 0);
}

TEST_F(KesRoundedCornerButtonTest, MasksObserversMixedAndPressedLooks)
{
    int told = 0;
    button->addCornersObserver([&] { ++told; });
    button->setCorners(9);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(button->cornerTL()->state(), 1);
    EXPECT_EQ(button->cornerBR()->state(), 1);
    EXPECT_EQ(button->cornerTR()->state(), 0);
    EXPECT_EQ(button->cornerBL()->state(), 0);
    button->setMultipleCorners(6);
    EXPECT_TRUE(button->cornerTR()->isMultiple());
    EXPECT_TRUE(button->cornerBL()->isMultiple());
    EXPECT_FALSE(button->cornerTL()->isMultiple());
    // Pressed: the cell under the pointer is at 0.8.
    button->highlightCornerAtLocation(cg::Point(25, 15));
    EXPECT_FLOAT_EQ(button->cornerBR()->opacity(), 0.8f);
    EXPECT_FLOAT_EQ(button->cornerTL()->opacity(), 1.0f);
    // A corner is one bit of the mask.
    EXPECT_KES_ASSERTION(button->cornerTL()->setCorner(3), "Use only single corner values.");
    EXPECT_EQ(KesRoundedCornerLayer::make()->corner(), 1u);
}
