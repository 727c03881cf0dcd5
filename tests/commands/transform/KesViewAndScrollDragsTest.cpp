// The Zoom tool, the drags of a Scroll layer's content handles and knob, and
// the vanishing point, through the real processor.
#include "../KesCommandsTestSupport.h"
#include "KesTestNear.h"

#include "commands/transform/KesAction_MoveLayerScrollOffset.h"
#include "commands/transform/KesAction_MoveVanishingPoint.h"
#include "commands/transform/KesAction_ResizeScrollLayerContent.h"
#include "commands/transform/KesAction_ZoomWithTool.h"
#include "editor/KesInterface_Overlays.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryScrollRect.h"
#include "handles/KesGizmo_LayerScroll.h"
#include "handles/KesGizmo_Perspective.h"
#include "model/KesTool.h"
#include "navigators/KesSceneNavigator.h"
#include "values/KesNumber.h"

#include <cmath>
#include <limits>

using namespace kes_commands_test;

namespace {

// Stands for a pointer position that cannot be placed in the scene; the vanishing point test uses
// it for a drag and for a press.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns the first interface of the given type, or null if there is none, so the tests can use
// the result both as a presence check and to read the interface's values.
template <class Interface>
std::shared_ptr<const Interface> findInterface(const KesInterfaceArrayPtr &interfaces)
{
    for (const KesInterfacePtr &i : *interfaces)
        if (auto found = kes_cast<Interface>(i)) return found;
    return nullptr;
}

// Two scenes; Home holds the layer L at (10, 10), 50 × 50.
KesModelPtr zoomDocument()
{
    // The two scenes together span (0, 0)–(500, 480), with a gap from x 320 to 400. The zoom cases
    // rely on this: (20, 20) hits L, (200, 300) only Home, and (350, 600) neither scene.
    return model({scene("Home", {rect("L", 10, 10, 50, 50)}, cg::Rect(0, 0, 320, 480)), scene("Other", {}, cg::Rect(400, 0, 100, 100))});
}

// A Scroll layer of 200 × 100 at (100, 100) in Home, scrolling along the axes given.
KesModelPtr scrollDocument(std::optional<double> contentWidth, std::optional<double> contentHeight, double offsetX = 0)
{
    const auto number = [](double value) { return KesNumber::numberWithValue(value); };
    // An axis scrolls exactly when a content size is given for it. The sizes themselves are set
    // afterwards as attributes, and only for those axes.
    const KesLayerPtr plain = kes_test_document::layer(KesLayerKind_Scroll, "Scroll")->replacingGeometry(KesGeometryFactories::geometryScrollRect(
        number(100), number(100), number(200), number(100), contentWidth.has_value(), contentHeight.has_value()));
    auto changes = ns::MutableDictionary::dictionary();
    // offsetX takes effect only together with a content width; without one it is ignored.
    if (contentWidth) {
        changes->setObject(number(*contentWidth), QStringLiteral("scrollWidth"));
        changes->setObject(number(offsetX), QStringLiteral("scrollOffsetX"));
    }
    if (contentHeight) changes->setObject(number(*contentHeight), QStringLiteral("scrollHeight"));
    return selecting(model({scene("Home", {plain->changingAttributes(changes)})}), "Home", {"Scroll"});
}

// A Scroll layer of 100 × 100 at (0, 0) paging horizontally over five pages.
KesModelPtr pagingDocument()
{
    using Layout = KesAxisSizableLayout_AnchoredLeading;
    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    // The layer is 100 wide, so five pages make 500 of content and one unit of knob movement
    // stands for 5 units of offset.
    const KesAxisScrollPtr pages = KesAxisScrollWithPaging::scrollWithHorizontalPageCount(5, n(1));
    const auto geometry = std::make_shared<KesGeometryScrollRect>(Layout::layoutForX(n(0), n(100)), Layout::layoutForY(n(0), n(100)), n(0), n(0),
                                                                  n(0), n(0), n(1), pages, nullptr);
    const KesLayerPtr layer = KesLayer::layerForKind(KesLayerKind_Scroll, QStringLiteral("Scroll"))->replacingGeometry(geometry);
    return selecting(model({scene("Home", {layer})}), "Home", {"Scroll"});
}

class KesViewAndScrollDragsTest : public KesCommandTest {
protected:
    // Every case of a table starts with a source of its own, so events a
    // case left unread never reach the next one.
    void SetUp() override
    {
        source = std::make_shared<KesScriptedEventSource>(input);
        KesCommandTest::SetUp();
    }
    // Releases with the click count given (0: the release of a drag).
    void releaseWithClicks(double t, double x, double y, long clicks, KesPlatformEventType type = KesPlatformEventType_LeftMouseUp)
    {
        // Click count and button are passed on as given because the Zoom tool depends on them:
        // after a secondary press a release with count 1 zooms out, while one with count 0 ends a
        // drag and does nothing.
        source->addEvent(at(t), kesPlatformEvent(type, screen(x, y), clicks));
    }
    // Reads from the final model, so it is of use only after the gesture has been processed. The
    // attribute must hold a KesNumber, as the cast result is used directly.
    double number(const char *attribute) const
    {
        return kes_cast<KesNumber>(navigatorTo(finalModel(), "Home", "Scroll")->layer()->valueForAttribute(QString::fromUtf8(attribute), *contextFor(finalModel())))
            ->doubleValue();
    }
};

} // namespace

TEST(KesZoomRect, AnyTwoCornersSpanARectangleOfPositiveSize)
{
    // The third coordinate plays no part: the 5 here changes nothing. The origin is the smaller
    // value on each axis and the size the absolute difference, so all three pairs of corners give
    // (10, 20) with 20 × 30.
    EXPECT_TRUE(kesNear(KesAction_ZoomWithTool::rectFromPoint({10, 20, 5}, {30, 50, 0}), cg::Rect(10, 20, 20, 30)));
    EXPECT_TRUE(kesNear(KesAction_ZoomWithTool::rectFromPoint({30, 50, 0}, {10, 20, 0}), cg::Rect(10, 20, 20, 30)));
    EXPECT_TRUE(kesNear(KesAction_ZoomWithTool::rectFromPoint({30, 20, 0}, {10, 50, 0}), cg::Rect(10, 20, 20, 30)));
}

TEST_F(KesViewAndScrollDragsTest, TheZoomToolClicksAndDrags)
{
    const KesModelPtr document = zoomDocument();
    const KesModelSettingsPtr zoomTool = KesModelSettings::modelSettings()->replacingTool(KesTool_Zoom);
    // The one camera request a case expects. None means that none of the three interfaces may be
    // present at the end.
    enum class Camera { None, In, Out, Focus };
    struct Release {
        double x, y;
        long clicks;
        KesPlatformEventType type;
    };
    // The button of the press and the type of the release are given separately, so each row has to
    // keep them in step. focus is compared only when a focus rectangle was found.
    struct Case {
        const char *name;
        KesPoint2D press;
        std::uint64_t modifiers;
        bool secondary;
        std::vector<KesPoint2D> drags;
        Release release;
        Camera camera;
        cg::Rect focus;
        KesSystemEventOriginKind origin;
    };
    constexpr auto up = KesPlatformEventType_LeftMouseUp;
    constexpr auto up2 = KesPlatformEventType_RightMouseUp;
    constexpr auto editor = KesSystemEventOriginKind_SceneEditor;
    // A drag's band runs from the press to the last drag point: (100, 100) to (180, 160) gives 80
    // × 60. Both sides have to reach a unit; the band of 50 × 0.5 is wide enough but too low, so
    // it does not zoom.
    const Case cases[] = {
        {"a click zooms in", {100, 100}, 0, false, {}, {100, 100, 1, up}, Camera::In, {}, editor},
        {"an Option-click zooms out", {100, 100}, kOption, false, {}, {100, 100, 1, up}, Camera::Out, {}, editor},
        {"a secondary click zooms out", {100, 100}, 0, true, {}, {100, 100, 1, up2}, Camera::Out, {}, editor},
        {"a secondary release after a drag does not zoom", {100, 100}, 0, true, {}, {100, 100, 0, up2}, Camera::None, {}, editor},
        {"a Shift-click on a layer frames the layer", {20, 20}, kShift, false, {}, {20, 20, 1, up}, Camera::Focus, cg::Rect(10, 10, 50, 50), editor},
        {"on a scene's empty area the scene", {200, 300}, kShift, false, {}, {200, 300, 1, up}, Camera::Focus, cg::Rect(0, 0, 320, 480), editor},
        {"outside every scene all scenes", {350, 600}, kShift, false, {}, {350, 600, 1, up}, Camera::Focus, cg::Rect(0, 0, 500, 480), editor},
        {"a drag frames its band", {100, 100}, 0, false, {{150, 130}, {180, 160}}, {180, 160, 0, up}, Camera::Focus, cg::Rect(100, 100, 80, 60), editor},
        {"a drag up and left too", {100, 100}, 0, false, {{50, 40}}, {50, 40, 0, up}, Camera::Focus, cg::Rect(50, 40, 50, 60), editor},
        {"Option during the drag cancels", {100, 100}, kOption, false, {{150, 130}}, {150, 130, 0, up}, Camera::None, {}, editor},
        {"a band under a unit does not zoom", {100, 100}, 0, false, {{150, 100.5}}, {150, 100.5, 0, up}, Camera::None, {}, editor},
        {"the transition editor zooms too", {100, 100}, 0, false, {}, {100, 100, 1, up}, Camera::In, {}, KesSystemEventOriginKind_SceneTransitionEditor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Set before the processor is started and the press is built, so that the whole case runs
        // with the editor it names.
        origin = std::make_shared<KesTestOrigin>(c.origin);
        startOn(document, zoomTool, {&KesActionClassOf<KesAction_ZoomWithTool>()});
        input->setModifierFlags(c.modifiers);
        double t = 0.2;
        for (const KesPoint2D &p : c.drags) drag(t += 0.1, p.x, p.y);
        releaseWithClicks(t + 0.1, c.release.x, c.release.y, c.release.clicks, c.release.type);
        // A click after the gesture, which a loop still waiting would take as a zoom.
        releaseWithClicks(t + 0.2, c.release.x, c.release.y, 1, up);
        const auto press =
            eventAt(c.secondary ? KesSystemEventType_SecondaryPointerDown : KesSystemEventType_PointerDown, c.press.x, c.press.y, c.modifiers);
        // Asked apart from the processing, so that a press the command refuses is not mistaken for
        // a zoom that went wrong.
        EXPECT_TRUE(KesActionClassOf<KesAction_ZoomWithTool>().canExecuteEventStream(streamOf(press), contextFor(document, zoomTool).get(), processor()));
        process(streamOf(press));
        ASSERT_EQ(ran.back(), "KesAction_ZoomWithTool");
        // The command returns no model. Its result is an interface that asks the camera to move,
        // which is why the document, the undo list and the usage events are all expected untouched
        // below.
        EXPECT_EQ(returned.back(), nullptr);
        const KesInterfaceArrayPtr interfaces = finalInterfaces();
        // Each of the three camera interfaces is checked for presence and for absence, so a case
        // that produced two of them at once would fail too.
        EXPECT_EQ(findInterface<KesInterface_CameraZoomIn>(interfaces) != nullptr, c.camera == Camera::In);
        EXPECT_EQ(findInterface<KesInterface_CameraZoomOut>(interfaces) != nullptr, c.camera == Camera::Out);
        const auto focus = findInterface<KesInterface_CameraFocusRect>(interfaces);
        EXPECT_EQ(focus != nullptr, c.camera == Camera::Focus);
        if (focus) {
            EXPECT_TRUE(kesNear(focus->rect(), c.focus));
            EXPECT_FALSE(focus->onlyIfNeeded());
        }
        EXPECT_EQ(findInterface<KesInterface_SelectionRectangle>(interfaces), nullptr);
        // The band must be gone at the end, but it has to have been published at some point during
        // the drag. Drags with Option are left out, since they are cancelled.
        if (!c.drags.empty() && !(c.modifiers & kOption)) {
            bool band = false;
            for (const KesInterfaceArrayPtr &published : publishedInterfaces()) band = band || findInterface<KesInterface_SelectionRectangle>(published);
            EXPECT_TRUE(band);
        }
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_TRUE(usageEvents.names.isEmpty());
        EXPECT_EQ(finalModel(), document);
        TearDown();
    }
    // Only the Zoom tool zooms.
    const auto press = eventAt(KesSystemEventType_PointerDown, 100, 100);
    EXPECT_FALSE(KesActionClassOf<KesAction_ZoomWithTool>().canExecuteEventStream(streamOf(press), contextFor(document).get(), processor()));

    // Through the application's registry the Zoom tool takes the press before
    // any selecting command sees it.
    SetUp();
    // A default origin replaces the transition editor's, which the last case of the table had set.
    origin = std::make_shared<KesTestOrigin>();
    // No list of classes is passed this time, so the Zoom tool has to win against the other
    // registered commands.
    startOn(document, zoomTool);
    releaseWithClicks(0.3, 100, 100, 1);
    process(streamOf(eventAt(KesSystemEventType_PointerDown, 100, 100)));
    EXPECT_TRUE(findInterface<KesInterface_CameraZoomIn>(finalInterfaces()));
    EXPECT_TRUE(ran.contains("KesAction_ZoomWithTool"));
    EXPECT_FALSE(ran.contains("KesAction_SelectScene"));
    EXPECT_FALSE(ran.contains("KesAction_SelectLayer"));
    EXPECT_EQ(finalModel(), document);
}

TEST_F(KesViewAndScrollDragsTest, ContentHandlesResizeAlongTheirAxesFromTheStartingModel)
{
    struct Case {
        const char *name;
        KesModelPtr document;
        KesPoint2D press;
        std::vector<KesPoint2D> drags;
        // For an axis that does not scroll this is the layer's own size, hence the height of 100
        // for the horizontal document.
        double width, height; // the content's size after the drag
    };
    // Horizontal content 400 wide: its right edge at x 500; both axes: 400 × 300, a corner at (500, 400).
    const KesModelPtr horizontal = scrollDocument(400, std::nullopt);
    const KesModelPtr both = scrollDocument(400, 300);
    // The total movement counts from the press, not step by step: with drags to 520 and 530 the
    // width grows by 30 to 430, where adding up both distances would give 450. Returning to the
    // press therefore restores 400 exactly.
    const Case cases[] = {
        {"the right edge changes only the width", horizontal, {500, 150}, {{520, 160}, {530, 170}}, 430, 100},
        {"back at the press the model is the starting one", horizontal, {500, 150}, {{560, 190}, {500, 150}}, 400, 100},
        {"a corner changes both", both, {500, 400}, {{520, 430}}, 420, 330},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startOn(c.document, nullptr, {&KesActionClassOf<KesAction_ResizeScrollLayerContent>()});
        double t = 0.2;
        for (const KesPoint2D &p : c.drags) drag(t += 0.1, p.x, p.y);
        release(t + 0.1, c.drags.back().x, c.drags.back().y);
        auto event = eventAt(KesSystemEventType_PointerDown, c.press.x, c.press.y);
        // The gizmo is the same for every case and does not name a side, so the press point
        // decides whether the right edge or the corner is held.
        event->setGizmo(KesGizmo_LayerScrollContent::gizmoWithLayerNavigator(navigatorTo(c.document, "Home", "Scroll")));
        process(streamOf(event));
        const KesSize2D content = navigatorTo(finalModel(), "Home", "Scroll")->layer()->scrollSizeInContext(*contextFor(finalModel()));
        EXPECT_NEAR(content.width, c.width, 1e-9);
        EXPECT_NEAR(content.height, c.height, 1e-9);
        // False only for the second case, where the horizontal content is 400 wide again. No undo
        // step is expected there, but the usage event still is.
        const bool changed = c.width != 400 || c.document != horizontal;
        EXPECT_EQ(undoTitles(), changed ? QStringList{"Resize Scroll Content"} : QStringList{});
        EXPECT_EQ(usageEvents.names, QStringList{"resize_scroll_layer_content"});
        EXPECT_TRUE(finalInterfaces()->empty());
        TearDown();
    }
}

TEST_F(KesViewAndScrollDragsTest, TheKnobMovesTheOffsetAlongItsBar)
{
    struct Case {
        const char *name;
        KesModelPtr document;
        bool horizontalBar;
        KesPoint2D to; // from (150, 190)
        const char *attribute;
        double expected;
    };
    // Content of 400 in a layer of 200, so the offset can run from 0 to 200; it starts at 50.
    const KesModelPtr twice = scrollDocument(400, std::nullopt, 50);
    // The knob's movement is multiplied by content size over layer size and added to the starting
    // offset. A move of 10 gives 50 + 10 × 2 = 70, and on the vertical bar 10 × 3 = 30. A move of
    // 250 would give 550 and stops at 200; one of -50 would give -50 and stops at 0. Pages count
    // from 1 and the nearest is taken: 150 / 100 rounds up to 2, which is page 3, while 1.49
    // rounds down to page 2.
    const Case cases[] = {
        {"content twice the layer moves twice the knob", twice, true, {160, 190}, "scrollOffsetX", 70},
        {"a diagonal drag changes only the bar's axis", scrollDocument(400, 300, 50), true, {160, 230}, "scrollOffsetY", 0},
        {"past the end of the track the end of the range", twice, true, {400, 190}, "scrollOffsetX", 200},
        {"before the start 0", twice, true, {100, 190}, "scrollOffsetX", 0},
        {"a vertical bar takes the vertical movement", scrollDocument(std::nullopt, 300), false, {170, 200}, "scrollOffsetY", 30},
        // Five pages of 100: the knob moved by 30 is an offset of 150, page 3; by 29.8 an offset of 149, page 2.
        {"paging: 150 is page 3", pagingDocument(), true, {180, 190}, "scrollPageX", 3},
        {"paging: 149 is page 2", pagingDocument(), true, {179.8, 190}, "scrollPageX", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startOn(c.document, nullptr, {&KesActionClassOf<KesAction_MoveLayerScrollOffset>()});
        // A halfway step comes first. If the steps were added up instead of measured from the
        // press, the first case would give 50 + (5 + 10) × 2 = 80 and not 70.
        drag(0.3, (150 + c.to.x) / 2, (190 + c.to.y) / 2);
        drag(0.4, c.to.x, c.to.y);
        release(0.5, c.to.x, c.to.y);
        auto event = eventAt(KesSystemEventType_PointerDown, 150, 190);
        event->setGizmo(KesGizmo_LayerScroll::gizmoWithLayerNavigator(navigatorTo(c.document, "Home", "Scroll"), c.horizontalBar));
        process(streamOf(event));
        EXPECT_NEAR(number(c.attribute), c.expected, 1e-9);
        // Holds only for the diagonal drag: its table row checks that y stayed at 0, and this adds
        // that x did move, so a command that did nothing cannot pass.
        if (c.horizontalBar && std::string(c.attribute) == "scrollOffsetY") {
            EXPECT_NEAR(number("scrollOffsetX"), 70, 1e-9);
        }
        EXPECT_EQ(undoTitles(), QStringList{"Move Scroll Offset"});
        EXPECT_EQ(usageEvents.names, QStringList{"move_layer_scroll_offset"});
        EXPECT_TRUE(finalInterfaces()->empty());
        TearDown();
    }
}

TEST_F(KesViewAndScrollDragsTest, TheVanishingPointFollowsThePointer)
{
    // Home is 200 × 100: a movement of (37, 23) moves the relative point by (0.185, 0.23).
    const KesModelPtr document = model({scene("Home", {}, cg::Rect(0, 0, 200, 100))});
    const KesLayerNavigatorPtr root = rootOf(document, "Home");
    // The starting point is read from the model and not assumed, so the expectations hold whatever
    // the default vanishing point is.
    const KesScale2D before = root->layer()->vanishingPointInContext(*contextFor(document));
    const auto run = [&](std::vector<KesPoint2D> drags, KesPoint2D press) {
        startOn(document, nullptr, {&KesActionClassOf<KesAction_MoveVanishingPoint>()});
        double t = 0.2;
        for (const KesPoint2D &p : drags) drag(t += 0.1, p.x, p.y);
        // The release is at (0, 0), far from the last drag. The expected point still matches the
        // drag, so the release position must not move the vanishing point.
        release(t + 0.1, 0, 0);
        auto event = eventAt(KesSystemEventType_PointerDown, press.x, press.y);
        event->setGizmo(KesGizmo_Perspective::gizmoWithLayerNavigator(root));
        process(streamOf(event));
    };
    // Turns the relative point into scene coordinates with Home's size of 200 × 100. Pressing
    // exactly there makes the pointer's movement equal to the movement of the point.
    const KesPoint2D center{before.x * 200, before.y * 100};
    run({{center.x + 20, center.y + 10}, {center.x + 37, center.y + 23}}, center);
    const KesScale2D after = rootOf(finalModel(), "Home")->layer()->vanishingPointInContext(*contextFor(finalModel()));
    EXPECT_NEAR(after.x, before.x + 0.185, 1e-9);
    EXPECT_NEAR(after.y, before.y + 0.23, 1e-9);
    EXPECT_EQ(undoTitles(), QStringList{"Move Vanishing Point"});
    EXPECT_EQ(usageEvents.names, QStringList{"move_vanishing_point"});
    // Here a changed model is returned, in contrast to the press further down that cannot be
    // placed, which returns null.
    EXPECT_NE(returned.back(), nullptr);
    EXPECT_TRUE(finalInterfaces()->empty());

    // A step whose point cannot be placed leaves the last placed one.
    SetUp();
    // The valid drag comes first and the NaN one last, so a command that simply took the latest
    // step would lose the point it had already placed.
    run({{center.x + 37, center.y + 23}, {kNaN, kNaN}}, center);
    const KesScale2D kept = rootOf(finalModel(), "Home")->layer()->vanishingPointInContext(*contextFor(finalModel()));
    EXPECT_NEAR(kept.x, before.x + 0.185, 1e-9);
    EXPECT_NEAR(kept.y, before.y + 0.23, 1e-9);

    // A press that cannot be placed does nothing and records nothing.
    SetUp();
    // The drag that follows is a valid one, so the press alone is the reason nothing moves.
    run({{center.x + 37, center.y + 23}}, {kNaN, kNaN});
    EXPECT_EQ(finalModel(), document);
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
    EXPECT_EQ(returned.back(), nullptr);
}

TEST(KesVanishingPointMagnets, GuidesOnlyAndCommandTurnsThemOff)
{
    EXPECT_EQ(KesAction_MoveVanishingPoint::magnetSettingsWithModifierKeys(0), KesMagnetSettings{1});
    // Shift, Control and Option together leave the setting at 1; of the four keys only Command
    // changes it, to 0.
    EXPECT_EQ(KesAction_MoveVanishingPoint::magnetSettingsWithModifierKeys(kShift | kControl | kOption), KesMagnetSettings{1});
    EXPECT_EQ(KesAction_MoveVanishingPoint::magnetSettingsWithModifierKeys(kCommand), KesMagnetSettings{0});
}
