// Aligning and distributing the selection by command through the
// application's registry.

#include "../KesCommandsTestSupport.h"

#include "commands/transform/KesAction_AlignLayersSelection.h"
#include "commands/transform/KesAction_DistributeLayersSelection.h"
#include "editor/KesSingleEventStream.h"
#include "model/KesCommand.h"
#include "platform/core/NSScalars.h"

using namespace kes_commands_test;

namespace {

KesSystemEventStreamPtr commandStream(long command, long data)
{
    return KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, ns::Number::numberWithInteger(data)));
}

// The layer's top-left corner.
KesPoint2D cornerOf(const KesModelPtr &model, const char *name)
{
    const KesLayerPtr layer = navigatorTo(model, "Home", name)->layer();
    return {numberOf(layer, "left"), numberOf(layer, "top")};
}

using KesAlignDistributeTest = KesCommandTest;

} // namespace

TEST_F(KesAlignDistributeTest, AlignMovesEachLayerToTheReferenceOnOneAxis)
{
    // A, B and C 20 × 20 at x = 10, 40, 70 and y = 100, 150, 200: their
    // union is (10, 100)–(90, 220).
    const KesModelPtr start = selecting(model({scene("Home", {rect("A", 10, 100, 20, 20), rect("B", 40, 150, 20, 20), rect("C", 70, 200, 20, 20)})}),
                                        "Home", {"A", "B", "C"});
    struct Case {
        long data;
        KesPoint2D a, b, c;
    };
    const Case cases[] = {
        {1, {10, 100}, {10, 150}, {10, 200}}, // left edges
        {2, {70, 100}, {70, 150}, {70, 200}}, // right edges
        {3, {10, 100}, {40, 100}, {70, 100}}, // top edges
        {4, {10, 200}, {40, 200}, {70, 200}}, // bottom edges
        {5, {40, 100}, {40, 150}, {40, 200}}, // horizontal centres: only x
        {6, {10, 150}, {40, 150}, {70, 150}}, // vertical centres: only y
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        SetUp();
        startOn(start);
        process(commandStream(KesCommand_Align, c.data));
        const std::pair<const char *, KesPoint2D> expected[] = {{"A", c.a}, {"B", c.b}, {"C", c.c}};
        for (const auto &[name, corner] : expected) {
            SCOPED_TRACE(name);
            EXPECT_NEAR(cornerOf(finalModel(), name).x, corner.x, 1e-9);
            EXPECT_NEAR(cornerOf(finalModel(), name).y, corner.y, 1e-9);
        }
        EXPECT_EQ(undoTitles(), QStringList{"Align Selected Layers"});
        EXPECT_EQ(usageEvents.names, QStringList{"align_selected_layers"});
    }
}

TEST_F(KesAlignDistributeTest, OneLayerAlignsToItsEnclosingBox)
{
    // Directly in the scene: to the scene's edge. Inside a flat group: to
    // the group's nearest enclosing layer that is not such a group, here
    // the scene again.
    const KesModelPtr start = model({scene("Home", {rect("A", 60, 80, 20, 20), kes_test_document::group("G", {rect("g", 100, 120, 20, 20)})})});
    for (const char *name : {"A", "g"}) {
        SCOPED_TRACE(name);
        SetUp();
        startOn(selecting(start, "Home", {name}));
        process(commandStream(KesCommand_Align, 1));
        EXPECT_NEAR(
            navigatorTo(finalModel(), "Home", name)->outlinePathInRootParentSpaceInContext(*contextFor(finalModel()), 1)->boundingBox().origin.x, 0,
            1e-9);
    }
}

TEST_F(KesAlignDistributeTest, DistributeEvensTheGapsAndKeepsTheOuterLayers)
{
    // 10 wide at x = 0, 20 and 80 (in list order C, A, B to show the order
    // along the axis counts, not the stacking).
    const KesModelPtr three =
        selecting(model({scene("Home", {rect("C", 80, 0, 10, 10), rect("A", 0, 30, 10, 10), rect("B", 20, 60, 10, 10)})}), "Home", {"A", "B", "C"});
    startOn(three);
    process(commandStream(KesCommand_Distribute, KesAxis_X));
    EXPECT_NEAR(cornerOf(finalModel(), "A").x, 0, 1e-9);
    EXPECT_NEAR(cornerOf(finalModel(), "B").x, 40, 1e-9);
    EXPECT_NEAR(cornerOf(finalModel(), "C").x, 80, 1e-9);
    EXPECT_NEAR(cornerOf(finalModel(), "B").y, 60, 1e-9);
    EXPECT_EQ(undoTitles(), QStringList{"Distribute Selected Layers"});
    EXPECT_EQ(usageEvents.names, QStringList{"distribute_selected_layers"});

    // Along y the same rule: A at y 30 lies between C (0) and B (60) already.
    SetUp();
    startOn(three);
    process(commandStream(KesCommand_Distribute, KesAxis_Y));
    EXPECT_NEAR(cornerOf(finalModel(), "A").y, 30, 1e-9);
    EXPECT_NEAR(cornerOf(finalModel(), "A").x, 0, 1e-9);

    // Two layers: nothing moves, no version, the usage event still sent.
    SetUp();
    const KesModelPtr two = selecting(three, "Home", {"A", "B"});
    startOn(two);
    process(commandStream(KesCommand_Distribute, KesAxis_X));
    EXPECT_EQ(cornerOf(finalModel(), "B").x, 20);
    EXPECT_TRUE(bridge->versions.empty());
    EXPECT_EQ(usageEvents.names, QStringList{"distribute_selected_layers"});
}

TEST_F(KesAlignDistributeTest, WithoutASelectedLayerTheCommandsDoNotRun)
{
    const KesModelPtr none = selecting(model({scene("Home", {rect("A", 10, 10)})}), "Home", {});
    startOn(none);
    for (long command : {KesCommand_Align, KesCommand_Distribute}) {
        const KesSystemEventStreamPtr stream = commandStream(command, 1);
        EXPECT_FALSE(KesActionClassOf<KesAction_AlignLayersSelection>().canExecuteEventStream(stream, contextFor(none).get(), processor()));
        EXPECT_FALSE(KesActionClassOf<KesAction_DistributeLayersSelection>().canExecuteEventStream(stream, contextFor(none).get(), processor()));
        process(stream);
    }
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
}
