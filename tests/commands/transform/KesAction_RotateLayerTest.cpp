/*
 * Turns a layer by its rotate handle, or by a resize corner held with Command, and checks the
 * angle, the anchor and what is recorded. The fixture asks the gizmo for its handle and pivot,
 * computes the pointer's path on a circle from them, queues that path and only then processes the
 * press. The angle is expected to run on past 360 degrees, which works because each new pointer
 * angle is placed next to the previous one. Further tests look at the states published during the
 * gesture, at the conditions under which the command accepts a press, and at the anchor that is
 * centred for a Command turn.
 */
#include "../KesCommandsTestSupport.h"

#include "commands/transform/KesAction_RotateLayer.h"
#include "handles/KesGizmo_AddEvent.h"
#include "handles/KesGizmo_LayerResize.h"
#include "handles/KesGizmo_LayerRotate.h"
#include "navigators/KesNavigatorChains.h"

#include <cmath>

using namespace kes_commands_test;

namespace {

KesModelPtr rotateDocument() { return selecting(model({scene("Home", {rect("Box", 100, 100, 100, 50)})}), "Home", {"Box"}); }

class KesRotateLayerTest : public KesCommandTest {
protected:
    // Drags the rotate handle around the pivot by the angles (degrees, from
    // the handle's direction), then releases.
    // With several layers selected, by the handle of the selection.
    void turn(const KesModelPtr &model, std::vector<double> angles, std::uint64_t modifiers = 0, bool multiple = false)
    {
        startOn(model, nullptr, {&KesActionClassOf<KesAction_RotateLayer>()});
        const KesContextPtr context = contextFor(model);
        const KesGizmo_LayerRotatePtr gizmo = multiple ? KesGizmo_LayerRotate_Multiple::gizmoWithParentLayerNavigator(rootOf(model, "Home"))
                                                       : KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(navigatorTo(model, "Home", "Box"));
        // Handle and pivot come from the gizmo itself, so the path fits the handle wherever the
        // gizmo places it, for one layer as for a selection.
        const KesPoint3D handle = gizmo->finalHandleInModelSpace(*context, transformer.get());
        const KesPoint3D pivot = gizmo->anchorInModelSpace(*context, 1);
        input->setModifierFlags(modifiers);
        double t = 0.2;
        // Starts at the handle, so that an empty list of angles releases exactly where the press
        // was.
        KesPoint2D last{handle.x, handle.y};
        for (const double degrees : angles) {
            // Every angle is measured from the handle's starting direction, not from the previous
            // step: {45, 90} ends a quarter turn away, not at 135. The distance to the pivot stays
            // the same; an offset of (0, -50) turned by 90 becomes (50, 0).
            const double r = degrees * M_PI / 180, dx = handle.x - pivot.x, dy = handle.y - pivot.y;
            last = {pivot.x + dx * std::cos(r) - dy * std::sin(r), pivot.y + dx * std::sin(r) + dy * std::cos(r)};
            drag(t += 0.05, last.x, last.y);
        }
        release(t + 0.05, last.x, last.y);
        auto press = eventAt(KesSystemEventType_PointerDown, handle.x, handle.y, modifiers);
        press->setGizmo(gizmo);
        process(streamOf(press));
    }
    // The value is read as stored, without being brought into one turn, so two and a quarter turns
    // show as 810 and not as 90.
    double rotationOf(const KesModelPtr &model) { return numberOf(navigatorTo(model, "Home", "Box")->layer(), "rotationZ"); }
};

} // namespace

TEST(KesRotateLayerArithmetic, TheInfiniteAngleStaysNearTheOldOne)
{
    struct Case {
        double oldAngle, newAngle, expected;
    };
    // The result is the new angle plus the whole turns that bring it closest to the old one. For
    // 725 and -170 the candidates are 550 and 910, which are 175 and 185 away, so 550 wins. For
    // 180 and 0 both 0 and 360 are 180 away, and the lower one is expected.
    const Case cases[] = {{350, 10, 370}, {10, 350, -10}, {725, -170, 550}, {0, 90, 90}, {0, -90, -90}, {-370, 20, -340}, {180, 0, 0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(KesAction_RotateLayer::infiniteAngleForOldAngle(c.oldAngle, c.newAngle), c.expected) << c.oldAngle << " " << c.newAngle;
}

TEST_F(KesRotateLayerTest, TheLayerFollowsThePointerOverSeveralTurns)
{
    struct Case {
        const char *name;
        std::vector<double> angles;
        double magnitude;
    };
    std::vector<double> turns;
    // Steps of 30 degrees stay well under half a turn, so the nearest equal angle is the right one
    // each time. A single jump to 810 would put the pointer at the same place as 90 and could not
    // be told apart from it.
    for (double a = 30; a <= 810; a += 30) turns.push_back(a);
    const Case cases[] = {
        {"a quarter turn", {45, 90}, 90},
        {"two and a quarter turns", turns, 810},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        turn(rotateDocument(), c.angles);
        // Only the size of the turn is compared; the sign is left open.
        EXPECT_NEAR(std::abs(rotationOf(finalModel())), c.magnitude, 1e-6);
        EXPECT_EQ(undoTitles(), QStringList{"Rotate Layer"});
        EXPECT_EQ(usageEvents.names, QStringList{"rotate_layer"});
        EXPECT_TRUE(finalInterfaces()->empty());
        TearDown();
    }
}

TEST_F(KesRotateLayerTest, ASingleLayerHidesItsAddEventButtonWhileItTurns)
{
    struct Case {
        const char *name;
        bool multiple;
    };
    const Case cases[] = {{"one layer", false}, {"several layers: no button", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const KesModelPtr start =
            c.multiple ? selecting(model({scene("Home", {rect("Box", 100, 100, 100, 50), rect("Other", 300, 100)})}), "Home", {"Box", "Other"})
                       : rotateDocument();
        turn(start, {45, 90}, 0, c.multiple);
        // Has to stop the test here: with several layers no button is expected, so a gesture that
        // never ran would otherwise pass the loop below.
        ASSERT_EQ(undoTitles(), QStringList{"Rotate Layer"});
        // Each step's button stands on the layer of that step's model.
        int shown = 0;
        // Looks through every published state, because the interfaces are empty again once the
        // gesture is over.
        for (const auto &published : bridge->published)
            for (const KesInterfacePtr &i : *published->interfaces())
                if (const auto button = kes_cast<KesGizmo_AddEvent>(i)) {
                    EXPECT_TRUE(button->isHidden());
                    // A button carried over from an earlier step would still navigate in that
                    // step's model, and its root would differ from the model published with it.
                    EXPECT_EQ(KesRootObjectOfNavigator(button->layerNavigator()), published->model());
                    EXPECT_EQ(button->layerNavigator()->layer()->name(), QStringLiteral("Box"));
                    ++shown;
                }
        // Checks both directions: a single layer must have shown the button at least once, so the
        // loop cannot pass merely by finding nothing.
        EXPECT_EQ(shown > 0, !c.multiple);
        EXPECT_TRUE(finalInterfaces()->empty());
        TearDown();
    }
}

TEST_F(KesRotateLayerTest, ShiftHoldsTheAngleToMultiplesOf45)
{
    turn(rotateDocument(), {30, 70}, kShift);
    const double rotation = rotationOf(finalModel());
    // std::remainder gives the signed distance to the nearest multiple, so a result a hair below
    // 45 counts as almost 0; std::fmod would return nearly 45 for it.
    EXPECT_NEAR(std::remainder(rotation, 45), 0, 1e-6) << rotation;
    // 0 is a multiple of 45 too, so a layer that never turned has to be ruled out separately.
    EXPECT_NE(rotation, 0);
}

TEST_F(KesRotateLayerTest, AClickWithoutDragChangesNothing)
{
    const KesModelPtr start = rotateDocument();
    turn(start, {});
    EXPECT_EQ(finalModel(), start);
    EXPECT_TRUE(undoTitles().isEmpty());
    // A click on the rotate handle is not reported either, unlike a click on a resize handle,
    // which sends its usage event without adding a version.
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

TEST_F(KesRotateLayerTest, TheTriggerTakesTheRotateHandleOrACommandCorner)
{
    const KesModelPtr start = rotateDocument();
    startOn(start, nullptr, {&KesActionClassOf<KesAction_RotateLayer>()});
    const KesLayerNavigatorPtr box = navigatorTo(start, "Home", "Box");
    struct Case {
        const char *name;
        KesInterfacePtr gizmo;
        std::uint64_t modifiers;
        bool accepted;
    };
    const Case cases[] = {
        {"the rotate handle", KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(box), 0, true},
        {"a corner with Command", KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(box, {1, 1}), kCommand, true},
        {"a corner without Command", KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(box, {1, 1}), 0, false},
        {"an edge with Command", KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(box, {1, 0}), kCommand, false},
    };
    for (const Case &c : cases) {
        // The position is the same for all cases, so only the gizmo and the modifiers can decide
        // the outcome.
        auto press = eventAt(KesSystemEventType_PointerDown, 0, 0, c.modifiers);
        // The table holds the two gizmo types as plain interfaces, while the event wants a pointer
        // target. A failed cast would give null, and the accepted cases would then fail.
        press->setGizmo(std::dynamic_pointer_cast<const KesPointerTarget>(c.gizmo));
        EXPECT_EQ(KesActionClassOf<KesAction_RotateLayer>().canExecuteEventStream(streamOf(press), contextFor(start).get(), processor()), c.accepted)
            << c.name;
    }
}

TEST_F(KesRotateLayerTest, ACommandCornerTurnsAboutTheCentreUnlessTheAnchorIsShown)
{
    // Box's anchor at its top-left, the layer where it was.
    KesModelPtr start = rotateDocument();
    start = modelOf(navigatorTo(start, "Home", "Box")->setUniversalAnchorWhileKeepingPositionTo({0, 0}, *contextFor(start), 1));
    start = selecting(start, "Home", {"Box"});
    // anchor serves twice: it is the value expected for both anchor attributes afterwards, and it
    // selects the pivot around which the pointer is led.
    struct Case {
        const char *name;
        std::uint64_t disclosedSections;
        double degrees;
        double anchor;
        QStringList titles;
    };
    const Case cases[] = {
        {"a turn: the anchor centred first", 0, 90, 0.5, {"Rotate Layer"}},
        {"a click: the anchor goes back, nothing registered", 0, 0, 0, {}},
        {"the Transform section open: the anchor stays", 1u << 1, 90, 0, {"Rotate Layer"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The disclosed sections are the only setting that differs between the cases; with the
        // section open, the anchor at the top-left must survive the turn.
        startOn(start, KesModelSettings::modelSettings()->replacingDisclosedSections(c.disclosedSections), {&KesActionClassOf<KesAction_RotateLayer>()});
        const KesGizmo_LayerResizePtr corner = KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(navigatorTo(start, "Home", "Box"), {1, 1});
        const KesPoint3D handle = corner->positionInRootParentSpaceInContext(*contextFor(start), 1);
        input->setModifierFlags(kCommand);
        if (c.degrees != 0) {
            // Round the pivot the command uses: the centre, or the top-left.
            const KesPoint2D pivot = c.anchor == 0.5 ? KesPoint2D{150, 125} : KesPoint2D{100, 100};
            // From the centre (150, 125) the corner (200, 150) is offset by (50, 25); a quarter
            // turn makes that (-25, 50), so the last drag goes to (125, 175). Leading the pointer
            // about the wrong pivot would give another angle than the one expected.
            const double r = c.degrees * M_PI / 180, dx = handle.x - pivot.x, dy = handle.y - pivot.y;
            drag(0.3, pivot.x + dx * std::cos(r / 2) - dy * std::sin(r / 2), pivot.y + dx * std::sin(r / 2) + dy * std::cos(r / 2));
            drag(0.4, pivot.x + dx * std::cos(r) - dy * std::sin(r), pivot.y + dx * std::sin(r) + dy * std::cos(r));
        }
        // The release is back at the handle and not at the last drag point, yet the full 90
        // degrees are expected: the drags set the angle, the release only ends the gesture.
        release(0.5, handle.x, handle.y);
        auto press = eventAt(KesSystemEventType_PointerDown, handle.x, handle.y, kCommand);
        press->setGizmo(corner);
        process(streamOf(press));
        const KesLayerPtr box = navigatorTo(finalModel(), "Home", "Box")->layer();
        EXPECT_NEAR(numberOf(box, "anchorX"), c.anchor, 1e-6);
        EXPECT_NEAR(numberOf(box, "anchorY"), c.anchor, 1e-6);
        EXPECT_NEAR(std::abs(numberOf(box, "rotationZ")), c.degrees, 1e-6);
        EXPECT_EQ(undoTitles(), c.titles);
        TearDown();
    }
}
