/*
 * Plays scripted pointer gestures on a resize handle through the real processor and checks the
 * frame, undo title and usage event that come out. The fixture's one helper queues the drags and
 * the release first and hands over the press last, because processing the press is what reads the
 * queue. The calculations behind the gesture, the change in size per unit of movement and the kept
 * aspect ratio, are also tested directly, without a document. A group takes the same gesture as a
 * plain rectangle, but answers with a scale instead of a new size.
 */
#include "../KesCommandsTestSupport.h"

#include "commands/transform/KesAction_ResizeLayer.h"
#include "handles/KesGizmo_LayerResize.h"

using namespace kes_commands_test;

namespace {

// Box: 100 × 50 at (100, 100), far from the scene's magnets where it ends.
KesModelPtr resizeDocument(bool group = false)
{
    // The child starts at (0, 0) inside the group, and the group itself is placed at (100, 100),
    // so both variants cover the same part of the scene and the same press points fit either.
    const KesLayerPtr box = group ? kes_test_document::group("Box", {rect("Inside", 0, 0, 100, 50)}, {{"left", 100}, {"top", 100}})
                                  : rect("Box", 100, 100, 100, 50);
    return selecting(model({scene("Home", {box, rect("Other", 10, 400, 20, 20)})}), "Home", {"Box"});
}

struct Frame {
    double left, top, width, height;
};

// Reads the stored attributes, not the drawn outline. A scale on the layer does not show up here,
// which is why the group test reads "scale" separately.
Frame frameOf(const KesModelPtr &model, const char *name)
{
    const KesLayerPtr layer = navigatorTo(model, "Home", name)->layer();
    return {numberOf(layer, "left"), numberOf(layer, "top"), numberOf(layer, "width"), numberOf(layer, "height")};
}

class KesResizeLayerTest : public KesCommandTest {
protected:
    // A press on the handle at the rect point of Box's selection, then the drags.
    void resize(const KesModelPtr &model, KesRectPoint rectPoint, KesPoint2D press, std::vector<KesPoint2D> drags, std::uint64_t modifiers = 0)
    {
        // Only this one class is offered to the processor, so no selecting or moving command can
        // take the press instead.
        startOn(model, nullptr, {&KesActionClassOf<KesAction_ResizeLayer>()});
        input->setModifierFlags(modifiers);
        double t = 0.2;
        for (const KesPoint2D &p : drags) drag(t += 0.1, p.x, p.y);
        // Without drags the release falls on the press point, which makes the gesture a click with
        // no movement.
        const KesPoint2D last = drags.empty() ? press : drags.back();
        release(t + 0.1, last.x, last.y);
        auto event = eventAt(KesSystemEventType_PointerDown, press.x, press.y, modifiers);
        // The handle is attached by hand, so no hit test takes part: rectPoint alone says which
        // side is held, and the press point has to be chosen to match it.
        event->setGizmo(KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(navigatorTo(model, "Home", "Box"), rectPoint));
        process(streamOf(event));
    }
};

} // namespace

TEST(KesResizeLayerArithmetic, DifferenceMultiplierAndAspectRatio)
{
    struct Multiplier {
        double anchor, component, expected;
    };
    // The factor is the component divided by the share of the layer between the anchor and the
    // dragged side: with the anchor at 0.25 and the right side held, that share is 0.75 and the
    // factor 1 / 0.75. When the held side lies on the anchor itself, as for {0, -1} and {1, 1},
    // the share is 0 and the result is 0 rather than a division by zero.
    const Multiplier multipliers[] = {{0, 1, 1}, {1, -1, -1}, {0.5, 1, 2}, {0.5, -1, -2}, {0, -1, 0}, {1, 1, 0}, {0.25, 1, 1 / 0.75}};
    for (const Multiplier &m : multipliers)
        EXPECT_DOUBLE_EQ(KesAction_ResizeLayer::differenceMultiplierForResizingAnchor(m.anchor, m.component), m.expected) << m.anchor << " " << m.component;

    struct Ratio {
        KesSize2D size;
        KesRectPoint point;
        KesSize2D expected;
    };
    // The ratio passed below is 2, width over height. The driving side is raised to 0.1 before the
    // other is derived from it, so {5, 0.01} at a corner becomes height 0.1 and width 0.2. The
    // derived side may end up below 0.1, as the height of 0.05 shows.
    const Ratio ratios[] = {
        {{120, 10}, {1, 0}, {120, 60}},   // an edge follows the width
        {{10, 80}, {0, 1}, {160, 80}},    // the top or bottom follows the height
        {{300, 80}, {1, 1}, {160, 80}},   // a corner follows the height
        {{0, 0}, {1, 0}, {0.1, 0.05}},    // the driving side at least 0.1
        {{5, 0.01}, {-1, -1}, {0.2, 0.1}},
    };
    for (const Ratio &r : ratios) {
        const KesSize2D size = KesAction_ResizeLayer::recalculateSize(r.size, 2, r.point);
        EXPECT_DOUBLE_EQ(size.width, r.expected.width);
        EXPECT_DOUBLE_EQ(size.height, r.expected.height);
    }
}

TEST_F(KesResizeLayerTest, HandlesResizeAboutTheOppositeSideOrTheCentre)
{
    struct Case {
        const char *name;
        KesRectPoint rectPoint;
        KesPoint2D press, to;
        std::uint64_t modifiers;
        Frame expected;
    };
    // Box spans (100, 100)–(200, 150). A pull of 20 at the right edge gives width 120, but about
    // the centre both sides move, so the width becomes 140 and left goes back to 80. The pull to
    // 20300 would give 20200 and is cut to 10000; the one to -100 would give -200 and ends at 0.1.
    const Case cases[] = {
        {"right edge", {1, 0}, {200, 125}, {220, 125}, 0, {100, 100, 120, 50}},
        {"left edge", {-1, 0}, {100, 125}, {80, 125}, 0, {80, 100, 120, 50}},
        {"right edge about the centre", {1, 0}, {200, 125}, {220, 125}, kOption, {80, 100, 140, 50}},
        {"bottom edge never changes the width", {0, 1}, {150, 150}, {170, 170}, 0, {100, 100, 100, 70}},
        {"right edge never changes the height", {1, 0}, {200, 125}, {220, 145}, 0, {100, 100, 120, 50}},
        {"a corner with Shift keeps the ratio", {1, 1}, {200, 150}, {260, 180}, kShift, {100, 100, 160, 80}},
        {"a free corner", {1, 1}, {200, 150}, {260, 170}, 0, {100, 100, 160, 70}},
        {"sizes stay within 10000", {1, 0}, {200, 125}, {20300, 125}, kCommand | kControl, {100, 100, 10000, 50}},
        {"and not below 0 (the layer keeps its smallest width)", {1, 0}, {200, 125}, {-100, 125}, kCommand | kControl, {100, 100, 0.1, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand so that each case starts with empty undo and usage records; the exact
        // one-element lists below would fail otherwise. The framework also makes its own calls
        // around the test body, so SetUp and TearDown both have to bear being run twice in a row.
        SetUp();
        resize(resizeDocument(), c.rectPoint, c.press, {c.to}, c.modifiers);
        const Frame f = frameOf(finalModel(), "Box");
        EXPECT_NEAR(f.left, c.expected.left, 1e-9);
        EXPECT_NEAR(f.top, c.expected.top, 1e-9);
        EXPECT_NEAR(f.width, c.expected.width, 1e-9);
        EXPECT_NEAR(f.height, c.expected.height, 1e-9);
        EXPECT_EQ(undoTitles(), QStringList{"Resize Box"});
        EXPECT_EQ(usageEvents.names, QStringList{"resize_layer"});
        EXPECT_EQ(bridge->current->settings()->runloopType(), 0);
        EXPECT_TRUE(finalInterfaces()->empty()); // the interfaces of the press are back
        TearDown();
    }
}

TEST_F(KesResizeLayerTest, AGroupIsScaledProportionallyAboutItsOrigin)
{
    // The right edge goes from 200 to 220, so the width grows from 100 to 120 and the factor is
    // 1.2. The height follows through the same scale, although an edge handle is held.
    resize(resizeDocument(true), {1, 0}, {200, 125}, {{220, 125}});
    const KesLayerPtr inside = navigatorTo(finalModel(), "Home", "Inside")->layer();
    const Frame box = frameOf(finalModel(), "Box");
    EXPECT_NEAR(box.left, 100, 1e-9);
    EXPECT_NEAR(box.top, 100, 1e-9);
    // Scaled, not resized: 1.2 both ways.
    const double scale = numberOf(navigatorTo(finalModel(), "Home", "Box")->layer(), "scale");
    EXPECT_NEAR(scale, 1.2, 1e-9);
    // The child keeps its own width of 100; had the group passed a resize on to its content, this
    // would be 120.
    EXPECT_NEAR(numberOf(inside, "width"), 100, 1e-9);
    EXPECT_EQ(undoTitles(), QStringList{"Resize Box"});
}

TEST_F(KesResizeLayerTest, APressWithoutMovementAddsNoVersionButReports)
{
    const KesModelPtr start = resizeDocument();
    resize(start, {1, 0}, {200, 125}, {});
    EXPECT_EQ(finalModel(), processor().modelRegisteredForLastUndo());
    EXPECT_TRUE(bridge->versions.empty());
    EXPECT_EQ(usageEvents.names, QStringList{"resize_layer"});
    // The trigger: a resize handle under a press with the Select tool.
    const auto press = eventAt(KesSystemEventType_PointerDown, 200, 125);
    // The three checks differ in one thing each: no handle under the press, then the handle, then
    // the handle with another tool. Both refusals can therefore be put down to a single cause.
    EXPECT_FALSE(KesActionClassOf<KesAction_ResizeLayer>().canExecuteEventStream(streamOf(press), contextFor(start).get(), processor()));
    press->setGizmo(KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(navigatorTo(start, "Home", "Box"), {1, 0}));
    EXPECT_TRUE(KesActionClassOf<KesAction_ResizeLayer>().canExecuteEventStream(streamOf(press), contextFor(start).get(), processor()));
    EXPECT_FALSE(KesActionClassOf<KesAction_ResizeLayer>().canExecuteEventStream(
        streamOf(press), contextFor(start, KesModelSettings::modelSettings()->replacingTool(KesTool_Oval)).get(), processor()));
}
