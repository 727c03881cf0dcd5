// The commands that turn selected layers into bezier paths, through the real
// processor: union, intersection, difference and the two conversions.

#include "../KesCommandsTestSupport.h"
#include "KesPathNavigatorFixtures.h"

#include "commands/paths/KesAction_ConvertStrokeToBezier.h"
#include "commands/paths/KesAction_ConvertToBezier.h"
#include "commands/paths/KesAction_Difference.h"
#include "commands/paths/KesAction_Intersection.h"
#include "commands/paths/KesAction_Union.h"
#include "paths/KesPath.h"
#include "platform/core/NSCollections.h"

using namespace kes_commands_test;
using kes_path_navigators::bezier;
using kes_path_navigators::contour;
using kes_path_navigators::pathOf;
using kes_path_navigators::pathOfLayer;
using kes_path_navigators::pt;

namespace {

// Only a visible stroke.
KesLayerPtr booleanOutlined(const KesLayerPtr &layer)
{
    // The changes go through the attribute dictionary, so fill and stroke switch in one step and
    // the result is a new layer value to use in place of the argument. A conversion can then find
    // nothing to work on but the stroke.
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(ns::num(false), QStringLiteral("fill_isVisible"));
    changes->setObject(ns::num(true), QStringLiteral("stroke_isVisible"));
    return layer->changingAttributes(changes);
}

// A stroked line from (x0, y0) to (x1, y1).
KesLayerPtr booleanLine(const char *name, double x0, double y0, double x1, double y1)
{
    return booleanOutlined(bezier(name, pathOf({contour({pt(x0, y0), pt(x1, y1)})})));
}

class KesBooleanCommandsTest : public KesCommandTest {
protected:
    // Starts the processor on doc with just the five path commands listed, so no other command can
    // answer, then feeds it a single command event. The null second argument means no settings of
    // the test's own are passed, unlike the drawing and editing tests.
    void send(const KesModelPtr &doc, long command)
    {
        startOn(doc, nullptr,
                {&KesActionClassOf<KesAction_ConvertToBezier>(), &KesActionClassOf<KesAction_ConvertStrokeToBezier>(),
                 &KesActionClassOf<KesAction_Union>(), &KesActionClassOf<KesAction_Intersection>(), &KesActionClassOf<KesAction_Difference>()});
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, nullptr)));
    }
};

} // namespace

TEST_F(KesBooleanCommandsTest, EachCommandMakesBezierLayersOfItsSelection)
{
    // Each row is a whole run: the layers of scene Home, which of them are selected, the command,
    // and what must be left. A row with changes false expects the very model it began with.
    struct Case {
        const char *name;
        KesLayerArray layers;
        // The list's backing array lives as long as the cases array because each Case is
        // aggregate-initialised in place. A Case copied out to outlive that array would hold a
        // dangling list.
        std::initializer_list<const char *> selected;
        long command;
        QStringList namesAfter;         // the scene's layers afterwards
        // Read only when changes is true, so the other rows carry 0 as a filler.
        std::size_t contours;           // of the first layer afterwards, which is a bezier layer
        QString title, usage;           // empty usage: refused, nothing recorded
        bool changes;
    };
    // The counts follow from the geometry. Squares 0..100 and 50..150 share the one square
    // 50..100. Taking x 50..150 away from 0..100 leaves the one strip 0..50. The stroke of a
    // square has an outer and an inner edge, hence 2 contours.
    const Case cases[] = {
        {"two stroked lines unite into one layer of two open lines",
         {booleanLine("A", 0, 0, 100, 0), booleanLine("B", 0, 50, 100, 50)}, {"A", "B"}, KesCommand_Union, {"A"}, 2,
         "Create Layer Union", "create_layer_union", true},
        {"overlapping squares intersect", {rect("A", 0, 0, 100, 100), rect("B", 50, 50, 100, 100)}, {"A", "B"}, KesCommand_Intersection, {"A"}, 1,
         "Create Layer Intersection", "create_layer_intersection", true},
        {"squares apart intersect to the unchanged model", {rect("A", 0, 0, 10, 10), rect("B", 50, 50, 10, 10)}, {"A", "B"},
         KesCommand_Intersection, {"A", "B"}, 0, "Create Layer Intersection", "create_layer_intersection", false},
        {"a square minus another", {rect("A", 0, 0, 100, 100), rect("B", 50, 0, 100, 100)}, {"A", "B"}, KesCommand_Difference, {"A"}, 1,
         "Create Layer Difference", "create_layer_difference", true},
        {"a stroke converts alone", {booleanOutlined(rect("A", 0, 0, 100, 100)), rect("B", 200, 0, 10, 10)}, {"A"},
         KesCommand_ConvertStrokeToBezier, {"A", "B"}, 2, "Convert To Bezier", "convert_to_bezier", true},
        {"a shape converts alone", {rect("A", 0, 0, 100, 100), rect("B", 200, 0, 10, 10)}, {"A"}, KesCommand_ConvertToBezier, {"A", "B"}, 1,
         "Convert To Bezier", "convert_to_bezier", true},
        {"union needs two", {rect("A", 0, 0, 100, 100), rect("B", 50, 50, 100, 100)}, {"A"}, KesCommand_Union, {"A", "B"}, 0, "", "", false},
        {"intersection needs two", {rect("A", 0, 0, 100, 100), rect("B", 50, 50, 100, 100)}, {"A"}, KesCommand_Intersection, {"A", "B"}, 0, "",
         "", false},
        {"difference needs two", {rect("A", 0, 0, 100, 100), rect("B", 50, 50, 100, 100)}, {"B"}, KesCommand_Difference, {"A", "B"}, 0, "", "",
         false},
        {"a conversion needs one", {rect("A", 0, 0, 100, 100)}, {}, KesCommand_ConvertToBezier, {"A"}, 0, "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp for the test, but each row needs a fresh processor and empty
        // records, so the pair is called by hand. When an ASSERT leaves the body early, the
        // closing TearDown is the one gtest runs itself.
        SetUp();
        const KesModelPtr doc = selecting(model({scene("Home", c.layers)}), "Home", c.selected);
        send(doc, c.command);
        const KesLayerArray after = rootOf(finalModel(), "Home")->layer()->sublayers();
        EXPECT_EQ(kes_navigators::namesOf(after), c.namesAfter);
        if (c.changes) {
            EXPECT_EQ(after.front()->kind(), KesLayerKind_Bezier);
            const KesPathPtr path = pathOfLayer(after.front());
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(path->contours().size(), c.contours);
            // The count of 2 would also fit two closed stroke outlines; that the contours are open
            // shows the lines themselves were joined.
            if (c.command == KesCommand_Union) {
                for (const KesPathContourPtr &line : path->contours()) EXPECT_FALSE(line->isClosed());
            }
            EXPECT_EQ(bridge->versions.size(), 1u);
        } else {
            // The pointers are compared, so a rebuilt model with equal content would fail here.
            EXPECT_EQ(finalModel(), doc);
            EXPECT_TRUE(bridge->versions.empty());
        }
        // An unchanged model adds no version; the usage event is still sent.
        EXPECT_EQ(undoTitles(), c.changes ? QStringList{c.title} : QStringList{});
        EXPECT_EQ(usageEvents.names, c.usage.isEmpty() ? QStringList{} : QStringList{c.usage});
        TearDown();
    }
}
