// Editing gradients from the canvas handles and by command: dragging points,
// stops and the radius, selecting a stop, adding stops and reversing.

#include "../KesCommandsTestSupport.h"

#include "commands/gradients/KesAction_AddGradientStop.h"
#include "commands/gradients/KesAction_AddGradientStopAtPosition.h"
#include "commands/gradients/KesAction_ChangeGradientRadius.h"
#include "commands/gradients/KesAction_ChangeSelectedGradientStop.h"
#include "commands/gradients/KesAction_MoveGradientPoint.h"
#include "commands/gradients/KesAction_MoveGradientStop.h"
#include "commands/gradients/KesAction_ReverseGradient.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesGizmo_Gradient.h"
#include "handles/KesGizmo_GradientGuide.h"
#include "handles/KesGizmo_GradientPoint.h"
#include "handles/KesGizmo_GradientRadius.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesStroke.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

#include <cmath>

using namespace kes_commands_test;

namespace {

KesValueProviderPtr gradientNumber(double v) { return KesNumber::numberWithValue(v); }

// Takes at most four locations, as the palette has four colours and is cut to the number of
// locations. The first three hues differ, so up to three stops can be told apart; a fourth would
// be red like the first.
KesGradientPtr gradientStops(std::vector<double> locations)
{
    const KesColorArray palette = {KesColor::red(), KesColor::green(), KesColor::blue(), KesColor::red()};
    return KesGradient::gradientWithColors(KesColorArray(palette.begin(), palette.begin() + static_cast<long>(locations.size())), locations);
}

// Left middle to right middle of the shape.
KesPaintPtr axialPaint(std::vector<double> locations, const char *prefix = "fill_")
{
    // Start and end are given as fractions of the layer's bounds, (0, 0.5) and (1, 0.5). On the
    // 200 × 100 rectangle at (100, 100) that is an axis from (100, 150) to (300, 150).
    return KesPaintGradientAxial::paintGradientAxialWithGradient(gradientStops(std::move(locations)), gradientNumber(0), gradientNumber(0.5),
                                                                 gradientNumber(1), gradientNumber(0.5), prefix);
}

// An axis shrunk to a point: no canvas point has a place on it.
KesPaintPtr pointAxisPaint()
{
    // Start and end are both the centre, so the axis has no length and no direction along which a
    // location could be measured.
    return KesPaintGradientAxial::paintGradientAxialWithGradient(gradientStops({0, 1}), gradientNumber(0.5), gradientNumber(0.5),
                                                                 gradientNumber(0.5), gradientNumber(0.5), "fill_");
}

// A 200 × 100 rectangle "G" at (100, 100) in "Home" filled with the paint,
// selected; beside it "Other".
// A scale of 0 leaves the layer no plane a ray could meet.
KesModelPtr gradientDocument(const KesPaintPtr &fill, const KesPaintPtr &stroke = nullptr, double scale = 1)
{
    KesLayerPtr g = kes_test_document::layer(KesLayerKind_Rectangle, "G",
                                             {{"left", 100}, {"top", 100}, {"width", 200}, {"height", 100}, {"scale", scale}})
                        ->replacingFill(KesFill::fillWithPaint(fill, true, "fill_"));
    // The stroke is optional: tests that look only at the fill pass none, and the layer then keeps
    // whatever stroke it was built with.
    if (stroke) {
        KesStroke::Parts parts;
        parts.paint = stroke;
        parts.width = gradientNumber(4);
        parts.miterLimit = gradientNumber(10);
        parts.isVisible = true;
        g = g->replacingStroke(KesStroke::strokeWithPaint(parts));
    }
    // "Other" starts at (400, 400), clear of the drags in these tests, which stay left of x = 400
    // and above y = 400.
    return selecting(model({scene("Home", {g, rect("Other", 400, 400)}, cg::Rect(0, 0, 600, 600))}), "Home", {"G"});
}

// Reads the attribute as the model resolves it, with the prefix choosing the paint: "fill_" gives
// "fill_gradient" and "stroke_" gives "stroke_gradient". The result is null when the value is not
// a gradient.
KesGradientPtr gradientOf(const KesModelPtr &model, const char *prefix = "fill_")
{
    return kes_cast<KesGradient>(
        navigatorTo(model, "Home", "G")->valueForAttribute(QString::fromUtf8(prefix) + "gradient", *contextFor(model)));
}

std::vector<double> locationsOf(const KesGradientPtr &gradient)
{
    std::vector<double> out;
    // The loop condition tests the gradient itself, so a null one yields an empty list. A lost
    // gradient then shows up as a wrong size and not as a crash.
    for (std::size_t i = 0; gradient && i < gradient->count(); ++i) out.push_back(gradient->locationAtIndex(i));
    return out;
}

// The hue of each stop, to follow a stop as it moves.
std::vector<double> huesOf(const KesGradientPtr &gradient)
{
    std::vector<double> out;
    // Hues are counted in thirds of the circle and rounded: red 0, green 1, blue 2. Whole numbers
    // can be compared exactly, without a tolerance.
    for (std::size_t i = 0; gradient && i < gradient->count(); ++i) out.push_back(std::round(gradient->colors()[i]->hue() * 3));
    return out;
}

// Tests build a document, take a handle for layer "G" from it and pass both to dragHandle, or send
// a command with runCommand. Either way the outcome is read from the shared fixture: the final
// model, the undo titles, the usage names and the settings held by the bridge. Each startOn begins
// a fresh run, so the loops below can expect exactly one title per case.
class KesGradientCommandsTest : public KesCommandTest {
protected:
    // The drag tests edit the paint with the "fill_" prefix, so the Fill popover is the one shown
    // as open.
    KesModelSettingsPtr fillOpen() const { return KesModelSettings::modelSettings()->replacingVisiblePopover(KesVisiblePopover_Fill); }

    // A press on the handle at `at` (model space), the drags, and a release at the last one.
    void dragHandle(const KesModelPtr &model, const KesPointerTargetPtr &handle, KesPoint2D from, std::vector<KesPoint2D> drags,
                    std::uint64_t modifiers = 0, KesModelSettingsPtr settings = nullptr)
    {
        // The gradient drags alone: in the whole registry the scene commands see the
        // press first and hand it on with the handle found again in the canvas's list.
        startOn(model, settings ? settings : fillOpen(),
                {&KesActionClassOf<KesAction_MoveGradientPoint>(), &KesActionClassOf<KesAction_MoveGradientStop>(),
                 &KesActionClassOf<KesAction_ChangeGradientRadius>()});
        // The modifiers go into the input state as well as into the press and each drag event, so
        // an action sees the same keys whichever of these it consults.
        input->setModifierFlags(modifiers);
        // Event times must increase. The first drag comes at 0.3, the next at 0.4 and so on, and
        // the release follows 0.1 after the last one.
        double t = 0.2;
        for (const KesPoint2D &p : drags) {
            KesPlatformEvent e = kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, screen(p.x, p.y));
            e.modifierFlags = modifiers;
            source->addEvent(at(t += 0.1), e);
        }
        // Without drags the release falls on the press point, which makes the gesture a click. The
        // drags and the release are queued before the press is processed, so they are already
        // waiting when the action starts to follow the pointer.
        release(t + 0.1, drags.empty() ? from.x : drags.back().x, drags.empty() ? from.y : drags.back().y);
        auto press = eventAt(KesSystemEventType_PointerDown, from.x, from.y, modifiers);
        // The handle is set on the press directly, so the test decides what was grabbed and
        // doesn't depend on what lies under the pointer.
        press->setGizmo(handle);
        process(streamOf(press));
    }
    // Needs a startOn before it. Null data suits commands that need no argument, such as
    // reversing.
    void runCommand(long command, const KesObjectPtr &data = nullptr)
    {
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, data)));
    }
    // The selected stop is an index kept in the settings and not in the model, so it can change
    // while the model stays the same object.
    std::uint64_t selectedStop() const { return bridge->current->settings()->selectedGradientStop(); }
};

} // namespace

TEST_F(KesGradientCommandsTest, AStopDragReinsertsTheStopFromThePressAndTheSelectionFollows)
{
    // Stops at 0, 0.5 and 0.8 along x = 100 … 300 at y = 150: the middle one (green) at x = 200.
    const KesModelPtr start = gradientDocument(axialPaint({0, 0.5, 0.8}));
    // One handle stands for all stops of the gradient; the place of the press decides which stop
    // is dragged.
    const auto stops = KesGizmo_Gradient::gizmoWithLayerNavigator(navigatorTo(start, "Home", "G"), "fill_");
    // A location is (x - 100) / 200, so x = 280 gives 0.9 and x = 220 gives 0.6, while x = 360
    // would give 1.3 and is held at 1. Blue stays at 0.8 throughout: once green passes it, the
    // hues read 0, 2, 1 and green has index 2. Coming back restores the order, because each step
    // starts from the gradient at the press.
    const struct {
        const char *name;
        std::vector<KesPoint2D> drags;
        std::vector<double> locations, hues;
        std::uint64_t selected;
    } cases[] = {
        {"past the last stop", {{250, 150}, {280, 150}}, {0, 0.8, 0.9}, {0, 2, 1}, 2},
        {"past it and back", {{280, 150}, {220, 150}}, {0, 0.6, 0.8}, {0, 1, 2}, 1},
        {"beyond the end point", {{280, 150}, {360, 150}}, {0, 0.8, 1}, {0, 2, 1}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dragHandle(start, stops, {200, 150}, c.drags);
        const KesGradientPtr after = gradientOf(finalModel());
        // The size has to be right before the loop below reads three entries.
        ASSERT_EQ(after->count(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(locationsOf(after)[i], c.locations[i], 1e-9) << i;
        EXPECT_EQ(huesOf(after), c.hues);
        EXPECT_EQ(selectedStop(), c.selected);
        EXPECT_EQ(undoTitles(), QStringList{"Edit Gradient"});
        EXPECT_EQ(usageEvents.names, QStringList{"move_gradient_stop"});
    }
    // During the drag the dragged stop is highlighted under the pointer at its new index.
    dragHandle(start, stops, {200, 150}, {{250, 150}, {280, 150}, {280, 160}});
    // Index 2 can only be the dragged stop after it has passed blue, since it started at index 1.
    // Any published list may hold the handle, so all of them are searched.
    bool highlighted = false;
    for (const KesInterfaceArrayPtr &shown : publishedInterfaces())
        for (const KesInterfacePtr &i : *shown)
            if (const auto g = kes_cast<KesGizmo_Gradient>(i); g && g->highlightedIndex() == 2) highlighted = true;
    EXPECT_TRUE(highlighted);

    // A click selects the stop, changes nothing and adds no version, and still reports.
    dragHandle(start, stops, {200, 150}, {});
    // Compares with the very model the run started on: a click must not even produce an equal
    // copy.
    EXPECT_EQ(finalModel(), start);
    EXPECT_EQ(selectedStop(), 1u);
    EXPECT_TRUE(bridge->versions.empty());
    EXPECT_EQ(usageEvents.names, QStringList{"move_gradient_stop"});
}

TEST_F(KesGradientCommandsTest, AnAngularStopSnapsToFortyFiveDegreesOnlyWithShift)
{
    // The centre (0.5, 0.5) lies at (200, 150) in model space, and the stop at 0.5 stands half a
    // turn round from the start.
    const KesModelPtr start = gradientDocument(
        KesPaintGradientAngular::paintGradientAngularWithGradient(gradientStops({0, 0.5, 1}), gradientNumber(0.5), gradientNumber(0.5), "fill_"));
    const auto stops = KesGizmo_Gradient::gizmoWithLayerNavigator(navigatorTo(start, "Home", "G"), "fill_");
    // The position is asked of the handle, so the test needs no knowledge of how far from the
    // centre the stops are drawn.
    const KesPoint2D middle = stops->positionOfColorStopInModelSpace(1, contextFor(start).get());
    // The pointer turned 60° about the centre from the stop: between two 45° directions, the nearest not the stop's.
    const double turn = M_PI / 3, dx = middle.x - 200, dy = middle.y - 150;
    // A plain rotation of the offset (dx, dy) about the centre, which keeps the pointer at the
    // same distance.
    const KesPoint2D to{200 + dx * std::cos(turn) - dy * std::sin(turn), 150 + dx * std::sin(turn) + dy * std::cos(turn)};
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        // The pointer first goes to the middle of the straight line between the two places and
        // then to the target, so the drag has an interim step.
        dragHandle(start, stops, middle, {{(middle.x + to.x) / 2, (middle.y + to.y) / 2}, to}, shift ? kShift : 0);
        const double location = gradientOf(finalModel())->locationAtIndex(1);
        // 45° is an eighth of a turn, so a snapped location times 8 is a whole number. Turning by
        // 60°, a sixth, takes 0.5 to about 0.667 or 0.333, which is 5.33 or 2.67 eighths and not
        // whole; snapping brings it to 5 or 3.
        const double eighths = location * 8;
        EXPECT_EQ(std::abs(eighths - std::round(eighths)) < 1e-6, shift) << location;
        // Guards the check above, which an unmoved stop would pass with Shift, as 0.5 × 8 = 4 is
        // whole. A snap to the neighbouring direction moves the stop by 0.125, just over the 0.1
        // asked for.
        EXPECT_GT(std::abs(location - 0.5), 0.1) << location;
    }
}

TEST_F(KesGradientCommandsTest, APointDragStoresRelativeCoordinatesAndSelectsTheStopOnIt)
{
    const KesModelPtr start = gradientDocument(axialPaint({0, 0.5, 1}));
    // On this axis the end point sits at (300, 150), the same place as the stop at location 1.
    const auto end = KesGizmo_GradientPoint::gizmoWithLayerNavigator(navigatorTo(start, "Home", "G"), KesGradientPointType_End, "fill_");
    // The end point (300, 150) outside the layer: x = 1.3 of the 200-wide bounds, y = 0.7 of the 100-high ones.
    // Command keeps guides off, so the point follows the pointer exactly.
    dragHandle(start, end, {300, 150}, {{330, 160}, {360, 170}}, kCommand);
    const KesLayerPtr g = navigatorTo(finalModel(), "Home", "G")->layer();
    // The pointer ends at (360, 170): (360 - 100) / 200 = 1.3 and (170 - 100) / 100 = 0.7. Values
    // beyond 1 are kept, unlike a stop's location, because a gradient may reach outside its layer.
    EXPECT_NEAR(numberOf(g, "fill_gradientEndPointX"), 1.3, 1e-9);
    EXPECT_NEAR(numberOf(g, "fill_gradientEndPointY"), 0.7, 1e-9);
    // Dragging one end must leave the other where it was.
    EXPECT_NEAR(numberOf(g, "fill_gradientStartPointX"), 0, 1e-9);
    // The press on the end point carrying the last stop selected it.
    EXPECT_EQ(selectedStop(), 2u);
    EXPECT_EQ(undoTitles(), QStringList{"Edit Gradient"});
    EXPECT_EQ(usageEvents.names, QStringList{"move_gradient_point"});
    // While dragging: the highlighted point and the closed hand, no guides with Command.
    const KesInterfaceArrayPtr during = publishedInterfaces().at(publishedInterfaces().size() - 2);
    // The list looked at is the last but one, since the last is published when the drag is over
    // and no longer shows its state.
    bool point = false;
    for (const KesInterfacePtr &i : *during)
        if (const auto p = kes_cast<KesGizmo_GradientPoint>(i); p && p->pointType() == KesGradientPointType_End) point = true;
    EXPECT_TRUE(point);
    EXPECT_TRUE(KesShowsCursorLike(during, KesInterface_Cursor::interfaceWithCursorClosedHand()));
    // The drag answers the stream, so no layer command takes the press after it.
    EXPECT_EQ(selectionNamesOf(finalModel(), "Home"), QStringList{"G"});
}

TEST_F(KesGradientCommandsTest, TheRadiusFollowsTheGrabbedCirclePointAndSkipsAMissedPlane)
{
    // The radius is a fraction of the layer's larger side: 0.25 × 200 = 50.
    const auto paint = KesPaintGradientRadial::paintGradientRadialWithGradient(gradientStops({0, 1}), gradientNumber(0.5), gradientNumber(0.5),
                                                                              gradientNumber(0.25), "fill_");
    const KesModelPtr start = gradientDocument(paint);
    const auto radius = KesGizmo_GradientRadius::gizmoWithLayerNavigator(navigatorTo(start, "Home", "G"), "fill_");
    // Circle about (200, 150) of radius 50; pressed 2 outside it, 30° from the knob.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // The press is 52 from the centre, so the grabbed point is the one at the same angle on the
    // circle itself, 50 from the centre. Those 2 units must not make the radius jump.
    const KesPoint2D press{200 + 52 * c, 150 + 52 * s};
    // Two steps of 10 make 20 in all; adding up the distances from the press instead would give
    // 30.
    dragHandle(start, radius, press, {{press.x + 10, press.y}, {press.x + 20, press.y}});
    // The grabbed circle point moved by (20, 0), over the larger side 200.
    const double expected = std::hypot(50 * c + 20, 50 * s) / 200;
    // The expected value is about 0.340. Measuring from the pointer itself would give about 0.350,
    // so a tolerance of 0.001 still tells the two apart.
    EXPECT_NEAR(numberOf(navigatorTo(finalModel(), "Home", "G")->layer(), "fill_gradientRadius"), expected, 1e-3);
    EXPECT_EQ(undoTitles(), QStringList{"Edit Gradient"});
    EXPECT_EQ(usageEvents.names, QStringList{"change_gradient_radius"});

    // Every step misses the layer's plane: no radius is written.
    const KesModelPtr flat = gradientDocument(paint, nullptr, 0);
    // The same gesture runs on a layer scaled to 0, where no pointer position can be turned into a
    // point on the layer.
    dragHandle(flat, KesGizmo_GradientRadius::gizmoWithLayerNavigator(navigatorTo(flat, "Home", "G"), "fill_"), {200, 150},
               {{210, 150}, {230, 150}});
    EXPECT_EQ(finalModel(), flat);
    EXPECT_TRUE(bridge->versions.empty());
}

TEST_F(KesGradientCommandsTest, AStopPressThatMissesTheLayersPlaneStartsNothing)
{
    const KesModelPtr flat = gradientDocument(axialPaint({0, 0.5, 1}), nullptr, 0);
    // On an unscaled layer this press would grab the middle stop, as (200, 150) is halfway along
    // the axis.
    dragHandle(flat, KesGizmo_Gradient::gizmoWithLayerNavigator(navigatorTo(flat, "Home", "G"), "fill_"), {200, 150}, {{230, 150}});
    EXPECT_EQ(finalModel(), flat);
    EXPECT_EQ(selectedStop(), 0u); // the middle stop under the press was not selected
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

TEST_F(KesGradientCommandsTest, CommandOneHundredTwoSelectsAnyStopWithoutAStep)
{
    const KesModelPtr start = gradientDocument(axialPaint({0, 0.5, 1}));
    startOn(start);
    // The gradient has stops 0 to 2, yet 7 is stored as given: the command does not hold the index
    // against the number of stops.
    runCommand(KesCommand_ChangeSelectedGradientStop, ns::Number::numberWithInteger(7));
    EXPECT_EQ(selectedStop(), 7u);
    // Selecting touches only the settings, so the model stays the same object and there is nothing
    // to undo, though the usage is still reported.
    EXPECT_EQ(finalModel(), start);
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_EQ(usageEvents.names, QStringList{"change_selected_gradient_stop"});
    // Data that is no number: not taken.
    EXPECT_FALSE(KesActionClassOf<KesAction_ChangeSelectedGradientStop>().canExecuteEventStream(
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ChangeSelectedGradientStop, ns::String::string("7"))),
        contextFor(start).get(), processor()));
}

TEST_F(KesGradientCommandsTest, ADoubleClickOnTheGuideAddsAStopWhereItLies)
{
    const KesModelPtr start = gradientDocument(axialPaint({0, 1}));
    const KesModelPtr pointAxis = gradientDocument(pointAxisPaint());
    // Only the action under test is registered, so no other one can take the press. The release is
    // queued before the press is processed, as in dragHandle.
    const auto doubleClick = [&](const KesModelPtr &on, KesPoint3D at, std::uint64_t count) {
        const auto guide = KesGizmo_GradientGuide::gizmoWithLayerNavigator(navigatorTo(on, "Home", "G"), "fill_");
        startOn(on, fillOpen(), {&KesActionClassOf<KesAction_AddGradientStop>()});
        release(0.3, 150, 150);
        auto press = eventAt(KesSystemEventType_PointerDown, at.x, at.y);
        // Replaces the position eventAt derived from x and y with the full model space point,
        // including z.
        press->setPointerPosition(at);
        press->setPointerPressCount(count);
        press->setGizmo(guide);
        process(streamOf(press));
    };
    // x = 150 is a quarter of the way from 100 to 300, so the new stop lands at 0.25, between the
    // two that were there.
    doubleClick(start, {150, 150, 0}, 2);
    std::vector<double> locations = locationsOf(gradientOf(finalModel()));
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_NEAR(locations[1], 0.25, 1e-9);
    EXPECT_EQ(undoTitles(), QStringList{"Add Gradient Color Stop"});
    EXPECT_EQ(usageEvents.names, QStringList{"add_gradient_stop_in_scene_editor"});
    // A single press is not a double click; a point without a place on the axis adds nothing.
    for (const auto &[on, count] : {std::pair{start, 1ull}, std::pair{pointAxis, 2ull}}) {
        doubleClick(on, {150, 150, 0}, count);
        // Both documents start with two stops, so a count of 2 means none was added.
        EXPECT_EQ(gradientOf(finalModel())->count(), 2u);
        EXPECT_TRUE(undoTitles().isEmpty());
        // Only this one name is ruled out; the check makes no demand on other usage names.
        EXPECT_FALSE(usageEvents.names.contains("add_gradient_stop_in_scene_editor"));
    }
}

TEST_F(KesGradientCommandsTest, AddingAtAPositionAndReversingEditTheOpenPopoversGradientPaintOnly)
{
    // The fill ends at 0.2 and the stroke at 0.3, so the locations alone show which of the two
    // paints was edited.
    const KesModelPtr both = gradientDocument(axialPaint({0, 0.2}), axialPaint({0, 0.3}, "stroke_"));
    // This fill is a colour and has no stops, so both commands should find nothing to work on even
    // with the Fill popover open.
    const KesModelPtr colourFill = selecting(
        model({scene("Home", {rect("G", 100, 100, 200, 100)->replacingFill(KesFill::defaultFill())}, cg::Rect(0, 0, 600, 600))}), "Home", {"G"});
    const KesModelPtr nothingSelected = selecting(both, "Home", {});
    // "Other", selected last, stands after "G" in the sublayers.
    const KesModelPtr twoSelected = selecting(both, "Home", {"Other", "G"});
    // The point lies at (250 - 100) / 200 = 0.75 on the axis, beyond the last stop of either
    // paint, so the new stop is appended in both.
    const ns::ValuePtr at = kes::valueWithKesPoint3D({250, 150, 0});
    // Reversing turns each location l into 1 - l and flips the order, so {0, 0.2} becomes {0.8, 1}
    // and {0, 0.3} becomes {0.7, 1}. A case without a title is one where the command must do
    // nothing, and its other expectations are then left unused.
    const struct {
        const char *name;
        KesModelPtr start;
        KesVisiblePopover popover;
        long command;
        KesObjectPtr data;
        std::vector<double> fill, stroke; // afterwards; empty: no change expected
        const char *title, *usage;
    } cases[] = {
        {"reverse, Stroke open", both, KesVisiblePopover_Stroke, KesCommand_ReverseGradient, nullptr, {0, 0.2}, {0.7, 1}, "Reverse Gradient",
         "reverse_gradient"},
        {"reverse, Fill open", both, KesVisiblePopover_Fill, KesCommand_ReverseGradient, nullptr, {0.8, 1}, {0, 0.3}, "Reverse Gradient", "reverse_gradient"},
        {"add, Fill open", both, KesVisiblePopover_Fill, KesCommand_AddGradientStopAtPosition, at, {0, 0.2, 0.75}, {0, 0.3},
         "Add Gradient Color Stop", "add_gradient_stop_with_command"},
        {"add, Stroke open", both, KesVisiblePopover_Stroke, KesCommand_AddGradientStopAtPosition, at, {0, 0.2}, {0, 0.3, 0.75},
         "Add Gradient Color Stop", "add_gradient_stop_with_command"},
        {"reverse, two selected", twoSelected, KesVisiblePopover_Fill, KesCommand_ReverseGradient, nullptr, {0.8, 1}, {0, 0.3}, "Reverse Gradient",
         "reverse_gradient"},
        {"reverse, no popover", both, KesVisiblePopover_None, KesCommand_ReverseGradient, nullptr, {}, {}, nullptr, nullptr},
        {"add, no selected layer", nothingSelected, KesVisiblePopover_Fill, KesCommand_AddGradientStopAtPosition, at, {}, {}, nullptr, nullptr},
        {"add on an axis shrunk to a point", gradientDocument(pointAxisPaint()), KesVisiblePopover_Fill, KesCommand_AddGradientStopAtPosition, at,
         {}, {}, nullptr, nullptr},
        {"reverse a colour fill", colourFill, KesVisiblePopover_Fill, KesCommand_ReverseGradient, nullptr, {}, {}, nullptr, nullptr},
        {"add to a colour fill", colourFill, KesVisiblePopover_Fill, KesCommand_AddGradientStopAtPosition, at, {}, {}, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The open popover is the only setting that varies, and it alone picks the fill or the
        // stroke. No action list is passed, unlike for the drags.
        startOn(c.start, KesModelSettings::modelSettings()->replacingVisiblePopover(c.popover));
        runCommand(c.command, c.data);
        // These cases stop here, since some of their documents have no gradient to read locations
        // from. The model must be the same object as at the start.
        if (!c.title) {
            EXPECT_EQ(finalModel(), c.start);
            EXPECT_TRUE(undoTitles().isEmpty());
            EXPECT_TRUE(usageEvents.names.isEmpty());
            continue;
        }
        // Both paints are read in every case, because the one whose popover is closed has to keep
        // its stops.
        const std::vector<double> fill = locationsOf(gradientOf(finalModel())), stroke = locationsOf(gradientOf(finalModel(), "stroke_"));
        // The sizes are settled first, as the loops below index the expected values by the actual
        // count.
        ASSERT_EQ(fill.size(), c.fill.size());
        ASSERT_EQ(stroke.size(), c.stroke.size());
        for (std::size_t i = 0; i < fill.size(); ++i) EXPECT_NEAR(fill[i], c.fill[i], 1e-9) << i;
        for (std::size_t i = 0; i < stroke.size(); ++i) EXPECT_NEAR(stroke[i], c.stroke[i], 1e-9) << i;
        EXPECT_EQ(undoTitles(), QStringList{c.title});
        EXPECT_EQ(usageEvents.names, QStringList{c.usage});
    }
}
