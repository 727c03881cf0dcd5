// The tool cursor and the hover feedback through the real processor: what a
// move, a modifier change or a drag's release shows under the pointer.

#include "../KesCommandsTestSupport.h"
#include "KesPathNavigatorFixtures.h"

#include "commands/selection/KesAction_RefreshDefaultCursor.h"
#include "commands/selection/KesAction_RefreshHovers.h"
#include "commands/transform/KesAction_ResizeLayer.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesInterface_Requests.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_BezierSegment.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_LayerResize.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "handles/KesNavigator+Gizmos.h"

using namespace kes_commands_test;

namespace {

// Home: A (10, 10), B (200, 300), the group G (200, 10) holding g1 and g2,
// A selected; Other (400, 0): O (50, 50) in its own space.
KesModelPtr hoverDocument()
{
    // The group holds g1 and g2 side by side, so a point such as (210, 20) on g1 can mean either
    // the group or the layer inside it, depending on click-through.
    const KesLayerPtr g = kes_test_document::group("G", {rect("g1", 200, 10), rect("g2", 260, 10)});
    return selecting(model({scene("Home", {rect("A", 10, 10), rect("B", 200, 300), g}), scene("Other", {rect("O", 50, 50)}, cg::Rect(400, 0, 320, 480))}),
                     "Home", {"A"});
}

// The names of the highlighted layer outlines of the primary colour.
QStringList outlinedNames(const KesInterfaceArrayPtr &interfaces)
{
    QStringList names;
    // A null list counts as an empty one. The conditional yields a temporary vector, which the
    // range-based for keeps alive until the loop ends.
    for (const KesInterfacePtr &i : interfaces ? *interfaces : std::vector<KesInterfacePtr>{}) {
        const auto outline = kes_cast<KesGizmo_LayerOutline>(i);
        // The secondary outline can also be cast to the plain outline type, so it has to be
        // excluded by a cast of its own.
        if (outline && outline->isHighlighted() && !kes_cast<KesGizmo_LayerOutlineSecondary>(i)) names << outline->layerNavigator()->layer()->name();
    }
    return names;
}

// Returns the first interface in list order that has the wanted type, or null. The result shares
// ownership, so it stays valid after the list has been replaced.
template <class Interface>
std::shared_ptr<const Interface> firstOf(const KesInterfaceArrayPtr &interfaces)
{
    for (const KesInterfacePtr &i : interfaces ? *interfaces : std::vector<KesInterfacePtr>{})
        if (const auto found = kes_cast<Interface>(i)) return found;
    return nullptr;
}

// A delegate that keeps the interfaces it is given (for the class operations alone).
class KesHoverRecordingDelegate final : public KesActionDelegate {
public:
    void setModel(const KesModelPtr &) override {}
    // Each call replaces the list before it, and the list is null until an action has set one, so
    // tests check the pointer before they read through it.
    void setInterfaces(const KesInterfaceArrayPtr &interfaces) override { this->interfaces = interfaces; }
    void setSettings(const KesModelSettingsPtr &) override {}
    bool registerUndoWithName(const QString &) override { return false; }
    void makeCurrentModelBaseForUndo() override {}
    // Both overloads give back the stream they were passed, so a returned stream can be compared
    // by pointer with the one put in.
    KesSystemEventStreamPtr updatedEventStream(const KesSystemEventStreamPtr &stream) override { return stream; }
    KesSystemEventStreamPtr updatedEventStream(const KesSystemEventStreamPtr &stream, KesPoint3D) override { return stream; }
    KesInterfaceArrayPtr interfaces;
};

class KesHoverTest : public KesCommandTest {
protected:
    // Only the hover action is registered, so whatever appears in the final interfaces was not
    // added by a cursor or selection action.
    void startHovering(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr)
    {
        startOn(model, std::move(settings), {&KesActionClassOf<KesAction_RefreshHovers>()});
    }
    // The handle under the pointer is supplied by the caller and not looked up from the position,
    // so position and handle have to be chosen to agree. One startHovering can be followed by
    // several calls, which then act on the same run.
    void hover(double x, double y, std::uint64_t modifiers = 0, KesPointerTargetPtr gizmo = nullptr,
               std::uint64_t type = KesSystemEventType_PointerMoved)
    {
        auto event = eventAt(type, x, y, modifiers);
        event->setGizmo(std::move(gizmo));
        process(streamOf(event));
    }
};

} // namespace

TEST_F(KesHoverTest, TheToolCursorJoinsTheInterfacesAndTheWalkGoesOn)
{
    struct Case {
        const char *name;
        KesTool tool;
        std::uint64_t modifiers;
        std::shared_ptr<const KesInterface_Cursor> cursor;
        bool zoomHint;
    };
    const Case cases[] = {
        {"the Select tool", KesTool_Select, 0, KesInterface_Cursor::interfaceWithCursorForTool(KesTool_Select), false},
        {"a creating tool", KesTool_Rectangle, kShift, KesInterface_Cursor::interfaceWithCursorForTool(KesTool_Rectangle), false},
        {"the Zoom tool zooms in", KesTool_Zoom, 0, KesInterface_Cursor::interfaceWithCursorForZoomIn(true), true},
        {"the Zoom tool zooms out with Option", KesTool_Zoom, kOption, KesInterface_Cursor::interfaceWithCursorForZoomIn(false), true},
    };
    // An interface that is already in the context shows whether the action adds to the list or
    // replaces it.
    const KesInterfacePtr earlier = KesInterface_Cursor::interfaceWithCursorArrowLocked();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr doc = hoverDocument();
        const KesContextPtr context = contextFor(doc)->replacingModel(doc, KesModelSettings::modelSettings()->replacingTool(c.tool),
                                                                      std::make_shared<std::vector<KesInterfacePtr>>(std::vector<KesInterfacePtr>{earlier}));
        const KesSystemEventStreamPtr stream = streamOf(eventAt(KesSystemEventType_PointerDown, 20, 20, c.modifiers));
        KesHoverRecordingDelegate delegate;
        ASSERT_TRUE(KesAction_RefreshDefaultCursor::canExecuteEventStream(stream, context.get(), delegate));
        // Getting the very same stream back is what lets the actions after this one still receive
        // the press.
        EXPECT_EQ(KesAction_RefreshDefaultCursor::executeEventStream(stream, context.get(), delegate), stream);
        ASSERT_TRUE(delegate.interfaces);
        const std::vector<KesInterfacePtr> &list = *delegate.interfaces;
        // The list is the earlier interface plus the cursor, and for the Zoom tool a hint between
        // them, which makes three. In a list of two, list[1] is the cursor itself, so the cast to
        // a hint gives null as expected.
        ASSERT_EQ(list.size(), c.zoomHint ? 3u : 2u);
        EXPECT_EQ(list.front(), earlier);
        EXPECT_EQ(kes_cast<KesInterface_Hint>(list[1]) != nullptr, c.zoomHint);
        const auto cursor = kes_cast<KesInterface_Cursor>(list.back());
        ASSERT_TRUE(cursor);
        // The expected cursor is a separate object made for the table, so names are compared and
        // not pointers.
        EXPECT_EQ(cursor->cursor()->name(), c.cursor->cursor()->name());
    }
}

TEST_F(KesHoverTest, MovesReleasesAndModifierChangesAreConsumed)
{
    struct Case {
        std::uint64_t type;
        bool handled;
    };
    const Case cases[] = {
        {KesSystemEventType_PointerMoved, true},     {KesSystemEventType_PointerUp, true},    {KesSystemEventType_FlagsChanged, true},
        {KesSystemEventType_PointerDown, false},     {KesSystemEventType_PointerDragged, false}, {KesSystemEventType_KeyDown, false},
    };
    const KesContextPtr context = contextFor(hoverDocument());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // (210, 310) lies on B, which is not selected, so an event that is handled has something
        // to outline.
        const KesSystemEventStreamPtr stream = streamOf(eventAt(c.type, 210, 310));
        KesHoverRecordingDelegate delegate;
        EXPECT_EQ(KesAction_RefreshHovers::canExecuteEventStream(stream, context.get(), delegate), c.handled);
        if (c.handled) {
            // Null ends the walk: the hover action takes these events for itself.
            EXPECT_EQ(KesAction_RefreshHovers::executeEventStream(stream, context.get(), delegate), nullptr);
            EXPECT_EQ(outlinedNames(delegate.interfaces), QStringList{"B"});
        }
    }
}

TEST_F(KesHoverTest, TheLayerAClickWouldSelectIsOutlined)
{
    struct Case {
        const char *name;
        KesPoint2D at;
        bool clickThrough;
        const char *overScene; // the scene outline under the pointer, if any
        QStringList outlined;
    };
    // Other starts at x = 400, so (460, 60) is (60, 60) in its own space and falls on O at (50,
    // 50). The same point outlines O when the scene's outline is under the pointer and nothing
    // when it is not. (210, 20) lies on g1, which stands for G unless click-through is on.
    const Case cases[] = {
        {"an unselected layer of the edited layer", {210, 310}, false, nullptr, {"B"}},
        {"a group's layer outlines the group", {210, 20}, false, nullptr, {"G"}},
        {"click-through outlines the deepest layer", {210, 20}, true, nullptr, {"g1"}},
        {"the edited scene's area outlines its layer", {210, 310}, false, "Home", {"B"}},
        {"a non-edited scene outlines its top-level layer", {460, 60}, false, "Other", {"O"}},
        {"a layer of another scene without its outline", {460, 60}, false, nullptr, {}},
        {"empty canvas", {150, 250}, false, nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const KesModelPtr doc = hoverDocument();
        startHovering(doc, KesModelSettings::modelSettings()->replacingClickThroughSelection(c.clickThrough));
        KesPointerTargetPtr sceneOutline;
        if (c.overScene)
            sceneOutline = KesGizmo_SceneOutline::gizmoWithSceneNavigator(
                KesModelNavigator::navigatorWithModel(doc)->navigatorToSceneWithName(QString::fromUtf8(c.overScene)), false);
        hover(c.at.x, c.at.y, 0, sceneOutline);
        EXPECT_EQ(outlinedNames(finalInterfaces()), c.outlined);
        // Hovering only publishes interfaces: the model has to remain the same object and no undo
        // step may appear.
        EXPECT_EQ(finalModel(), doc);
        EXPECT_TRUE(undoTitles().isEmpty());
        TearDown();
    }
}

TEST_F(KesHoverTest, TheZoomToolOutlinesOnlyWithShift)
{
    startHovering(hoverDocument(), KesModelSettings::modelSettings()->replacingTool(KesTool_Zoom));
    hover(210, 310);
    EXPECT_EQ(outlinedNames(finalInterfaces()), QStringList{});
    EXPECT_EQ(firstOf<KesInterface_CreationPoint>(finalInterfaces()), nullptr);
    // The pointer stays where it was and only the modifier changes, so pressing Shift alone has to
    // bring the outline up.
    hover(210, 310, kShift, nullptr, KesSystemEventType_FlagsChanged);
    EXPECT_EQ(outlinedNames(finalInterfaces()), QStringList{"B"});
    // Nothing framed on empty canvas, even with Shift.
    hover(150, 250, kShift);
    EXPECT_EQ(outlinedNames(finalInterfaces()), QStringList{});
}

TEST_F(KesHoverTest, CommandTurnsAResizeCornerIntoARotationGripWithoutAMove)
{
    const KesModelPtr doc = selecting(hoverDocument(), "Home", {"B"});
    const KesLayerNavigatorPtr B = navigatorTo(doc, "Home", "B");
    const KesPointerTargetPtr corner = KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(B, {1, 1});
    const KesPointerTargetPtr edge = KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(B, {1, 0.5});
    // The expected cursor comes from the corner handle itself, so the test does not need to know
    // the angle at which the grip is drawn.
    const auto rotation = kes_cast<KesInterface_Cursor>(
        std::dynamic_pointer_cast<const KesGizmo_LayerResize>(corner)->rotationCursorInContext(*contextFor(doc), transformer.get()));
    ASSERT_TRUE(rotation);
    startHovering(doc);
    // All three events on the corner are at (250, 350), and the last two only change modifiers.
    // The rotation cursor therefore has to appear when Command goes down and leave when it is
    // released, without any movement.
    hover(250, 350, 0, corner);
    EXPECT_FALSE(KesShowsCursorLike(finalInterfaces(), rotation));
    hover(250, 350, kCommand, corner, KesSystemEventType_FlagsChanged);
    EXPECT_TRUE(KesShowsCursorLike(finalInterfaces(), rotation));
    hover(250, 350, 0, corner, KesSystemEventType_FlagsChanged);
    EXPECT_FALSE(KesShowsCursorLike(finalInterfaces(), rotation));
    // A side handle stays a resize grip.
    hover(250, 325, kCommand, edge, KesSystemEventType_FlagsChanged);
    EXPECT_FALSE(KesShowsCursorLike(finalInterfaces(), rotation));
}

TEST_F(KesHoverTest, AnExtendedPathPreviewsTheNextPointAndClosesOnItsFirstPoint)
{
    using kes_path_navigators::pt;
    // P: an open contour (0, 0) → (100, 0) → (100, 100), its last point selected, extended.
    const KesPathPtr path = kes_path_navigators::pathOf(
        {kes_path_navigators::contour({pt(0, 0), pt(100, 0), pt(100, 100, KesPathPointSelection_Center)})}, true, true);
    const KesModelPtr base = model({scene("Home", {kes_path_navigators::bezier("P", path, 0, 0), rect("A", 300, 300)})});
    // Puts P in editing with an empty sublayer selection, since extending a path works on its
    // points and not on a selected layer.
    const KesModelPtr doc = modelOf(navigatorTo(base, "Home", "P")->editAllParentsAndSelectSublayers({}));
    const KesPathNavigatorPtr P = navigatorTo(doc, "Home", "P")->navigatorToPath();
    // The cases below depend on the path offering a contour to extend, so the test stops here if
    // it does not.
    ASSERT_TRUE(P->path()->contourForExtension());

    struct Case {
        const char *name;
        KesPoint2D at;
        KesPointerTargetPtr gizmo;
        bool closing;
        KesPoint2D end;
    };
    // Over the first point the pointer is at (1, 1), yet the previewed segment has to end exactly
    // on that point, (0, 0). Away from it there is no handle, and the segment ends at the pointer,
    // (37, 63).
    const Case cases[] = {
        {"over the first point the contour closes", {1, 1}, KesGizmo_BezierControlPoint::gizmoWithPathNavigator(P, 0, 0, KesPathPointType_Center), true,
         {0, 0}},
        {"elsewhere a point is appended", {37, 63}, nullptr, false, {37, 63}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Snap settings of 0 keep the appended point from being pulled elsewhere, so the raw
        // pointer position can be expected to within 1e-9.
        startHovering(doc, KesModelSettings::modelSettings()->replacingSnapSettings(0));
        hover(c.at.x, c.at.y, kCommand, c.gizmo);
        const auto segment = firstOf<KesInterface_BezierSegment>(finalInterfaces());
        ASSERT_TRUE(segment);
        EXPECT_EQ(segment->isClosing(), c.closing);
        // Both previews start at (100, 100), the selected last point of the contour, because that
        // is the end being extended.
        EXPECT_EQ(segment->segment().startPoint.x, 100);
        EXPECT_EQ(segment->segment().startPoint.y, 100);
        EXPECT_NEAR(segment->segment().endPoint.x, c.end.x, 1e-9);
        EXPECT_NEAR(segment->segment().endPoint.y, c.end.y, 1e-9);
        EXPECT_TRUE(KesShowsCursorLike(finalInterfaces(), c.closing ? KesInterface_Cursor::interfaceWithCursorBezierClose()
                                                                    : KesInterface_Cursor::interfaceWithCursorBezierAdd()));
        EXPECT_TRUE(firstOf<KesInterface_Hint>(finalInterfaces()));
        TearDown();
    }
}

TEST_F(KesHoverTest, ACreatingToolShowsTheCreationMarkerInsteadOfOutlines)
{
    startHovering(hoverDocument(), KesModelSettings::modelSettings()->replacingTool(KesTool_Rectangle));
    hover(210, 310);
    // B lies under the pointer and would be outlined with the Select tool; with a creating tool a
    // click would not select it, so no outline may show.
    EXPECT_EQ(outlinedNames(finalInterfaces()), QStringList{});
    const auto marker = firstOf<KesInterface_CreationPoint>(finalInterfaces());
    ASSERT_TRUE(marker);
    // The Select tool creates nothing: no marker.
    SetUp();
    startHovering(hoverDocument());
    hover(210, 310);
    EXPECT_EQ(firstOf<KesInterface_CreationPoint>(finalInterfaces()), nullptr);
}

TEST_F(KesHoverTest, TheReleaseOfADragRefreshesTheHoverAtOnce)
{
    // The application's registry: the resize hands its release on to the last place.
    // Home is the selected and edited scene, as a press inside it leaves it.
    const KesModelPtr base = model({scene("Home", {rect("Box", 100, 100, 100, 50), rect("Other", 300, 100, 50, 50)})});
    const KesModelPtr doc = selecting(KesModelNavigator::navigatorWithModel(base)->selectAndEditScene(base->scenes().front(), false), "Home", {"Box"});
    startOn(doc);
    drag(0.3, 250, 120);
    // The release point lies on the layer Other, which covers x = 300 to 350 and y = 100 to 150.
    // Its outline at the end shows that the release itself refreshed the hover, since no move
    // follows.
    release(0.4, 310, 120);
    auto press = eventAt(KesSystemEventType_PointerDown, 200, 125);
    // The canvas's own handles of each context, as the scene selection and
    // the resize hand the stream on with the handle under the pointer found again.
    class LiveHandles final : public KesSystemEventOrigin {
    public:
        KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_SceneEditor; }
        std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override
        {
            // The handles are worked out from the context passed in each time, so after the resize
            // they match the new frame of Box and not the one at the press.
            return gizmosWithSettings(*KesModelNavigator::navigatorWithModel(context->model()), *context->settings());
        }
    };
    // The event from eventAt is used only for its pointer position. This second event takes that
    // position but has LiveHandles as its origin, which is fixed when the event is made.
    auto event = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, std::make_shared<LiveHandles>(), transformer);
    event->setPointerPosition(press->pointerPosition());
    // The first handle is set by hand: Box spans x = 100 to 200 and y = 100 to 150, so the press
    // at (200, 125) is the middle of its right edge.
    event->setGizmo(KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(navigatorTo(doc, "Home", "Box"), {1, 0}));
    process(streamOf(event));
    EXPECT_EQ(undoTitles(), QStringList{"Resize Box"});
    EXPECT_EQ(outlinedNames(finalInterfaces()), QStringList{"Other"});
}

TEST_F(KesHoverTest, APathInPointEditingShowsItsHintAndAddsPointsWithOption)
{
    using kes_path_navigators::pt;
    // P: an open contour (0, 0) → (100, 0) → (100, 100), edited, not extended.
    const KesPathPtr path = kes_path_navigators::pathOf({kes_path_navigators::contour({pt(0, 0), pt(100, 0), pt(100, 100)})}, true, false);
    const KesModelPtr base = model({scene("Home", {kes_path_navigators::bezier("P", path, 0, 0)})});
    const KesModelPtr doc = modelOf(navigatorTo(base, "Home", "P")->editAllParentsAndSelectSublayers({}));
    const KesPathNavigatorPtr P = navigatorTo(doc, "Home", "P")->navigatorToPath();
    const KesContextPtr context = contextFor(doc);
    // Segment 0 runs from (0, 0) to (100, 0), so the pointer at (50, 1) is one unit off its
    // middle.
    const auto segment = KesGizmo_BezierSegment::gizmoWithPathNavigator(P, P->path()->contours()[0]->segmentAtIndex(0), 0, 0);
    // Taking the angle from the segment's own tangent gives the cursor expected while hovering,
    // without writing the angle into the test.
    const auto along = KesInterface_Cursor::interfaceWithCursorResizeWithAngle(segment->tangentAngleAtPoint({50, 1, 0}, context.get()));

    struct Case {
        const char *name;
        KesPointerTargetPtr gizmo;
        std::uint64_t modifiers;
        bool addCursor, marker, alongCursor;
        double markerY; // the marker snaps onto the hovered segment
    };
    // The pointer is at (50, 1) in every case. With Option and no segment under it the marker
    // stays at y = 1; over the segment it drops onto the line at y = 0. The add cursor replaces
    // the one lying along the curve, so the two are never expected together. In rows without a
    // marker the last number is not read.
    const Case cases[] = {
        {"a move shows the hint alone", nullptr, 0, false, false, false, 0},
        {"Option shows where a point would be added", nullptr, kOption, true, true, false, 1},
        {"over a segment the cursor lies along the curve", segment, 0, false, false, true, 0},
        {"Option over a segment inserts into it", segment, kOption, true, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startHovering(doc);
        hover(50, 1, c.modifiers, c.gizmo);
        EXPECT_TRUE(firstOf<KesInterface_Hint>(finalInterfaces()));
        EXPECT_EQ(KesShowsCursorLike(finalInterfaces(), KesInterface_Cursor::interfaceWithCursorBezierAdd()), c.addCursor);
        EXPECT_EQ(KesShowsCursorLike(finalInterfaces(), along), c.alongCursor);
        const auto marker = firstOf<KesInterface_BezierInsertionPoint>(finalInterfaces());
        // The presence of the marker is settled first, so its position is read only in the two
        // Option cases.
        ASSERT_EQ(marker != nullptr, c.marker);
        if (marker) {
            EXPECT_NEAR(marker->position().x, 50, 1e-9);
            EXPECT_NEAR(marker->position().y, c.markerY, 1e-9);
        }
        TearDown();
    }
}
