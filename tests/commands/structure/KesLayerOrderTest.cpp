// The four stacking-order commands through the application's registry: the
// order they leave, their titles by the number selected and their usage events.

#include "../KesCommandsTestSupport.h"

#include "editor/KesSingleEventStream.h"
#include "model/KesCommand.h"

using namespace kes_commands_test;

namespace {

// Home holds A, B, C and D, back to front.
KesModelPtr orderDocument(std::initializer_list<const char *> selected)
{
    // The list order of a scene's sublayers is its stacking order, so D, the last one, is
    // frontmost. An empty selection still leaves Home as the edited scene, which the unselected
    // cases rely on.
    return selecting(model({scene("Home", {rect("A", 0, 0), rect("B", 60, 0), rect("C", 120, 0), rect("D", 180, 0)})}), "Home", selected);
}

QStringList stackOf(const KesModelPtr &model) { return kes_navigators::namesOf(rootOf(model, "Home")->layer()->sublayers()); }

class KesLayerOrderTest : public KesCommandTest {
protected:
    void send(long command) { process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command))); }
};

} // namespace

// Bring Forward keeps its plural title even for B alone, while the other three titles turn
// singular for one layer. The usage event names stay plural for each number selected.
TEST_F(KesLayerOrderTest, EachCommandRestacksTheSelectionWithItsTitle)
{
    struct Case {
        const char *name;
        long command;
        // The list does not own its strings' array, which lives as long as the braced cases array
        // below. A Case copied out of that array would be left pointing at nothing.
        std::initializer_list<const char *> selected;
        QStringList stack;
        QString title, usageEvent;
    };
    const QString forward = "bring_layers_forward", toBack = "send_layers_to_back", backward = "send_layers_backwards",
                  toFront = "bring_layers_to_front";
    // Several layers move as one block: A and B brought forward pass C and give C, A, B, D, while
    // C and D sent backward pass B and give A, C, D, B.
    const Case cases[] = {
        {"forward: one step", KesCommand_BringForward, {"B"}, {"A", "C", "B", "D"}, "Bring Layers Forward", forward},
        {"forward: several move past the next one together",
         KesCommand_BringForward,
         {"A", "B"},
         {"C", "A", "B", "D"},
         "Bring Layers Forward",
         forward},
        {"forward: the frontmost stays frontmost", KesCommand_BringForward, {"D"}, {"A", "B", "C", "D"}, "Bring Layers Forward", forward},
        {"to back: one layer", KesCommand_SendToBack, {"C"}, {"C", "A", "B", "D"}, "Send Layer to Back", toBack},
        {"to back: two apart keep their order", KesCommand_SendToBack, {"B", "D"}, {"B", "D", "A", "C"}, "Send Layers to Back", toBack},
        {"backward: one step", KesCommand_SendBackward, {"C"}, {"A", "C", "B", "D"}, "Send Layer Backward", backward},
        {"backward: several", KesCommand_SendBackward, {"C", "D"}, {"A", "C", "D", "B"}, "Send Layers Backward", backward},
        {"to front: one layer", KesCommand_BringToFront, {"A"}, {"B", "C", "D", "A"}, "Bring Layer to Front", toFront},
        {"to front: two apart keep their order", KesCommand_BringToFront, {"A", "C"}, {"B", "D", "A", "C"}, "Bring Layers to Front", toFront},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has called SetUp once for the whole test already. It runs again for each row
        // because the exact titles, versions and usage events expected below leave no room for
        // records of the row before.
        SetUp();
        startOn(orderDocument(c.selected));
        send(c.command);
        EXPECT_EQ(stackOf(finalModel()), c.stack);
        // An unchanged order adds no version (and the processor asks for none).
        const bool changed = c.stack != stackOf(orderDocument({}));
        // Bringing D forward leaves A, B, C, D, so the title in that row is not expected in the
        // undo list, while its usage event still is.
        EXPECT_EQ(undoTitles(), changed ? QStringList{c.title} : QStringList{});
        EXPECT_EQ(bridge->versions.size(), changed ? 1u : 0u);
        EXPECT_EQ(usageEvents.names, QStringList{c.usageEvent});
        // The moved layers stay selected.
        EXPECT_EQ(selectionNamesOf(finalModel(), "Home").size(), c.selected.size());
    }
}

TEST_F(KesLayerOrderTest, NothingSelectedOrNoEditedSceneLeavesTheOrder)
{
    for (long command : {KesCommand_BringForward, KesCommand_SendToBack, KesCommand_SendBackward, KesCommand_BringToFront}) {
        SCOPED_TRACE(command);
        SetUp();
        // The scene edited, nothing in it selected: no version, the usage event still sent.
        startOn(orderDocument({}));
        send(command);
        EXPECT_EQ(stackOf(finalModel()), stackOf(orderDocument({})));
        EXPECT_TRUE(bridge->versions.empty());
        EXPECT_EQ(usageEvents.names.size(), 1);
        // No scene edited: nothing happens at all.
        const KesModelPtr unedited = KesModelNavigator::navigatorWithModel(orderDocument({}))->selectScenes({});
        // No SetUp comes between the two halves, so the empty usage list below also needs startOn
        // to drop the event recorded by the first send.
        startOn(unedited);
        send(command);
        // This compares pointers, so the very same model object has to be current still, not
        // merely an equal one.
        EXPECT_EQ(finalModel(), unedited);
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_TRUE(usageEvents.names.isEmpty());
    }
}
