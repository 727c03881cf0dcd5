// Moving a layer's anchor by its marker and centring the anchors by command.

#include "../KesCommandsTestSupport.h"
#include "KesTestNear.h"

#include "commands/transform/KesAction_MoveAnchorToCenter.h"
#include "commands/transform/KesAction_MoveLayerAnchor.h"
#include "handles/KesGizmo_LayerAnchor.h"

using namespace kes_commands_test;

namespace {

// A spans (100, 100)–(200, 150) and is the layer whose marker the drag tests move. B and C differ
// from it in size and place, so centring all three cannot succeed with one shared offset.
KesModelPtr anchorDocument(std::initializer_list<const char *> selected)
{
    return selecting(model({scene("Home", {rect("A", 100, 100, 100, 50), rect("B", 10, 300, 40, 40), rect("C", 200, 300, 60, 20)})}), "Home",
                     selected);
}

// Where the layer's outline lies in the scene.
cg::Rect outlineOf(const KesModelPtr &model, const char *name)
{
    // Measures what is drawn, with the layer's transform applied. Comparing it before and after is
    // how the tests show that a new anchor has not shifted the layer.
    return navigatorTo(model, "Home", name)->outlinePathInRootParentSpaceInContext(*contextFor(model), 1)->boundingBox();
}

class KesAnchorCommandsTest : public KesCommandTest {
protected:
    // Queues the drags and the release before the press is processed, as the command reads them
    // while it runs. The marker's position is taken from the gizmo; with no drags it is also the
    // release point, which makes the gesture a click.
    void dragAnchor(const KesModelPtr &model, std::vector<KesPoint2D> drags)
    {
        startOn(model, nullptr, {&KesActionClassOf<KesAction_MoveLayerAnchor>()});
        const auto gizmo = KesGizmo_LayerAnchor::gizmoWithLayerNavigator(navigatorTo(model, "Home", "A"));
        const KesPoint3D at = gizmo->positionInModelSpaceInContext(*contextFor(model));
        double t = 0.2;
        for (const KesPoint2D &p : drags) drag(t += 0.1, p.x, p.y);
        release(t + 0.1, drags.empty() ? at.x : drags.back().x, drags.empty() ? at.y : drags.back().y);
        auto press = eventAt(KesSystemEventType_PointerDown, at.x, at.y);
        press->setGizmo(gizmo);
        process(streamOf(press));
    }
};

} // namespace

TEST_F(KesAnchorCommandsTest, DraggingTheAnchorMovesOnlyThePivot)
{
    const KesModelPtr start = anchorDocument({"A"});
    // The marker dragged to the bottom-right corner.
    dragAnchor(start, {{170, 140}, {200, 150}});
    const KesLayerPtr a = navigatorTo(finalModel(), "Home", "A")->layer();
    // The anchor is relative to the layer: (200 - 100) / 100 and (150 - 100) / 50 are both 1. The
    // first drag point, (170, 140), would be (0.7, 0.8) and must leave no trace in the result.
    EXPECT_NEAR(numberOf(a, "anchorX"), 1, 1e-6);
    EXPECT_NEAR(numberOf(a, "anchorY"), 1, 1e-6);
    EXPECT_TRUE(kesNear(outlineOf(finalModel(), "A"), outlineOf(start, "A"), 1e-6));
    EXPECT_EQ(undoTitles(), QStringList{"Move A Anchor"});
    EXPECT_EQ(usageEvents.names, QStringList{"move_layer_anchor"});
    EXPECT_TRUE(finalInterfaces()->empty());
}

TEST_F(KesAnchorCommandsTest, AClickOnTheMarkerReportsButAddsNoVersion)
{
    const KesModelPtr start = anchorDocument({"A"});
    dragAnchor(start, {});
    EXPECT_EQ(finalModel(), start);
    EXPECT_TRUE(bridge->versions.empty());
    // The usage event goes out even though nothing was changed or registered for undo.
    EXPECT_EQ(usageEvents.names, QStringList{"move_layer_anchor"});
}

TEST_F(KesAnchorCommandsTest, CommandTwentyCentresEverySelectedAnchorInOneStep)
{
    // The anchors are first set to 0, so that 0.5 at the end can only come from the command. Each
    // change yields a new model, which is why the navigator and the context are taken from start
    // again in every round.
    KesModelPtr start = anchorDocument({"A"});
    // Every anchor at the top-left first, the layers where they were.
    for (const char *name : {"A", "B", "C"})
        start = modelOf(navigatorTo(start, "Home", name)->setUniversalAnchorWhileKeepingPositionTo({0, 0}, *contextFor(start), 1));
    // The selection is widened only now, to all three layers, because the command works on what is
    // selected.
    start = selecting(start, "Home", {"A", "B", "C"});
    startOn(start);
    process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_MoveAnchorToCenter)));
    for (const char *name : {"A", "B", "C"}) {
        SCOPED_TRACE(name);
        const KesLayerPtr layer = navigatorTo(finalModel(), "Home", name)->layer();
        EXPECT_NEAR(numberOf(layer, "anchorX"), 0.5, 1e-6);
        EXPECT_NEAR(numberOf(layer, "anchorY"), 0.5, 1e-6);
        EXPECT_TRUE(kesNear(outlineOf(finalModel(), name), outlineOf(start, name), 1e-6));
    }
    EXPECT_EQ(undoTitles(), QStringList{"Move Anchor to Center"});
    // Three layers changed but one version was added, so a single undo takes the whole command
    // back.
    EXPECT_EQ(bridge->versions.size(), 1u);
    EXPECT_EQ(usageEvents.names, QStringList{"move_anchor_to_center"});
    // Nothing selected: the command does not run.
    startOn(selecting(start, "Home", {}));
    // Asked directly instead of processing the event, so that the refusal itself is checked and
    // not just the lack of an effect.
    EXPECT_FALSE(KesActionClassOf<KesAction_MoveAnchorToCenter>().canExecuteEventStream(
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_MoveAnchorToCenter)),
        contextFor(selecting(start, "Home", {})).get(), processor()));
}
