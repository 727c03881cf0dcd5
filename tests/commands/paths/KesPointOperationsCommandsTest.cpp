// The point commands of the path-point menu through the real processor:
// making points round, removing or duplicating a point to open the path, and
// selecting the points of one contour.

#include "../KesCommandsTestSupport.h"
#include "KesPathNavigatorFixtures.h"

#include "commands/paths/KesAction_DuplicatePointAndOpenPath.h"
#include "commands/paths/KesAction_MakePointsRound.h"
#include "commands/paths/KesAction_RemovePointAndOpenPath.h"
#include "commands/paths/KesAction_SelectAllControlPointsInContourWithCommand.h"

#include <cmath>

using namespace kes_commands_test;
using kes_path_navigators::bezier;
using kes_path_navigators::contour;
using kes_path_navigators::hp;
using kes_path_navigators::pathOf;
using kes_path_navigators::pathOfLayer;
using kes_path_navigators::pt;
using kes_path_navigators::selectionsOf;

namespace {

// Home: the bezier P of the contours, in point editing unless told otherwise.
KesModelPtr pointOpsDocument(const KesPathContourArray &contours, bool edited = true)
{
    // Editing goes through P's path navigator and yields a whole new model, so the model that
    // comes back already has P in point editing. With edited false, P is only selected as a layer
    // in Home.
    const KesModelPtr plain = model({scene("Home", {bezier("P", pathOf(contours)), rect("R", 300, 300, 50, 50)})});
    return edited ? modelOf(navigatorTo(plain, "Home", "P")->navigatorToPath()->edit()) : selecting(plain, "Home", {"P"});
}

// An open contour of n points along y = 0, 100 apart, the one at selected chosen.
KesPathContourPtr pointOpsLine(std::size_t n, std::size_t selected)
{
    // The third argument of pt is the selection value: pointOpsLine(6, 2) gives x = 0, 100, 200,
    // 300, 400, 500 with 1 at x = 200 and 0 elsewhere.
    KesPathPointArray points;
    for (std::size_t i = 0; i < n; ++i) points.push_back(pt(100.0 * double(i), 0, i == selected ? 1 : 0));
    return contour(points);
}

// Looks P up by name in the model given, so a test reads the path out of the result and not out of
// the document it started from.
KesPathPtr pointOpsPathOfP(const KesModelPtr &model) { return pathOfLayer(navigatorTo(model, "Home", "P")->layer()); }

class KesPointOperationsTest : public KesCommandTest {
protected:
    // Starts a run limited to the four point commands, then feeds it a single command event. The
    // optional data travels with the event; the contour selection uses it to pass a contour index.
    void send(const KesModelPtr &doc, long command, KesObjectPtr data = nullptr)
    {
        startOn(doc, nullptr,
                {&KesActionClassOf<KesAction_SelectAllControlPointsInContourWithCommand>(), &KesActionClassOf<KesAction_MakePointsRound>(),
                 &KesActionClassOf<KesAction_RemovePointAndOpenPath>(), &KesActionClassOf<KesAction_DuplicatePointAndOpenPath>()});
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, std::move(data))));
    }
};

// Sizes come in contour order, so {2, 3} also tells on which side of the removed point each piece
// lies.
std::vector<std::size_t> pointOpsContourSizes(const KesPathPtr &path)
{
    std::vector<std::size_t> sizes;
    for (const KesPathContourPtr &c : path->contours()) sizes.push_back(c->points().size());
    return sizes;
}

} // namespace

TEST_F(KesPointOperationsTest, RemovingOrDuplicatingAPointOpensThePath)
{
    const KesPathContourPtr triangle = contour({pt(0, 0), pt(100, 0, 1), pt(50, 80)}, true);
    const KesPathContourPtr square = contour({pt(0, 0), pt(100, 0, 1), pt(100, 100), pt(0, 100)}, true);
    struct Case {
        const char *name;
        KesPathContourPtr before;
        long command;
        std::vector<std::size_t> sizes;
        bool changes;
        bool endsMeet; // the copy stands where the point stood
    };
    const long remove = KesCommand_RemovePointAndOpenPath, duplicate = KesCommand_DuplicatePointAndOpenPath;
    // Removing point 2 of six leaves points 0 and 1 and points 3 to 5, hence {2, 3}. Removing
    // point 1 would leave point 0 alone on its side, and the contour stays at six. Duplicating the
    // middle of three ends one piece and starts the next at the same place, {2, 2}; in the closed
    // square the copy makes 4 + 1 = 5 points in one open contour.
    const Case cases[] = {
        {"removing point 2 of six splits the contour", pointOpsLine(6, 2), remove, {2, 3}, true, false},
        {"removing point 1 of six is refused", pointOpsLine(6, 1), remove, {6}, false, false},
        {"removing a point of a closed triangle opens it", triangle, remove, {2}, true, false},
        {"a closed contour of two points refuses", contour({pt(0, 0), pt(100, 0, 1)}, true), remove, {2}, false, false},
        {"duplicating the middle of three gives two of two", pointOpsLine(3, 1), duplicate, {2, 2}, true, true},
        {"duplicating a point of a closed square opens it into five", square, duplicate, {5}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fixture of its own through explicit SetUp and TearDown calls.
        // GoogleTest also calls both once around the whole body, so the fixture has to stand
        // repeated calls.
        SetUp();
        const KesModelPtr doc = pointOpsDocument({c.before});
        send(doc, c.command);
        const KesPathPtr path = pointOpsPathOfP(finalModel());
        EXPECT_EQ(pointOpsContourSizes(path), c.sizes);
        if (!c.changes) {
            EXPECT_EQ(path->contours()[0]->isClosed(), c.before->isClosed());
            // This branch leaves the iteration early and so has to do the teardown that otherwise
            // stands at the end of the loop body.
            TearDown();
            continue;
        }
        for (const KesPathContourPtr &open : path->contours()) EXPECT_FALSE(open->isClosed());
        if (c.endsMeet) {
            // With two contours this compares the end of the first with the start of the second.
            // With one contour, front() and back() are the same object, so its own two ends are
            // compared.
            const KesPoint2D last = path->contours().front()->points().back()->position();
            const KesPoint2D first = path->contours().back()->points().front()->position();
            const KesPoint2D copy = c.sizes.size() == 1 ? path->contours()[0]->points().front()->position() : first;
            EXPECT_EQ(last.x, copy.x);
            EXPECT_EQ(last.y, copy.y);
            // Neither the original nor its copy stays selected after a duplication.
            for (std::uint64_t selection : selectionsOf(path)) EXPECT_EQ(selection, 0u);
        }
        EXPECT_EQ(undoTitles(), QStringList{c.command == remove ? "Remove Point And Open Path" : "Duplicate Point And Open Path"});
        EXPECT_EQ(usageEvents.names, QStringList{c.command == remove ? "remove_point_and_open_path" : "duplicate_point_and_open_path"});
        TearDown();
    }
}

TEST_F(KesPointOperationsTest, WithoutAPathInPointEditingOpeningCommandsDoNothing)
{
    const KesModelPtr doc = selecting(model({scene("Home", {rect("R", 300, 300, 50, 50)})}), "Home", {"R"});
    for (const long command : {long(KesCommand_RemovePointAndOpenPath), long(KesCommand_DuplicatePointAndOpenPath)}) {
        SCOPED_TRACE(command);
        SetUp();
        send(doc, command);
        // Comparing the pointers is stricter than comparing contents: a rebuilt but equal model
        // would fail here.
        EXPECT_EQ(finalModel(), doc);
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_TRUE(usageEvents.names.isEmpty());
        TearDown();
    }
}

TEST_F(KesPointOperationsTest, MakingPointsRoundGivesCornersTangentsAlongTheirNeighbours)
{
    const double small = 10 / std::sqrt(2.0);
    struct Case {
        const char *name;
        KesPathContourPtr before;
        KesVector2D entering, exiting; // of point 1
    };
    // Point 1 takes its direction from its neighbours (0, 0) and (100, 100): a quarter of (100,
    // 100) is (25, 25), with the entering handle opposite. In the small square a quarter of (20,
    // 20) is (5, 5), about 7.07 long, so it is lengthened to 10, which is 10 / √2 on each axis. An
    // existing exiting handle of (10, 5) is kept and only its mirror image (-10, -5) is added.
    const Case cases[] = {
        {"a corner gets a quarter of its neighbours' distance",
         contour({pt(0, 0), pt(100, 0, 1), pt(100, 100), pt(0, 100)}, true),
         {-25, -25},
         {25, 25}},
        {"but at least 10", contour({pt(0, 0), pt(20, 0, 1), pt(20, 20), pt(0, 20)}, true), {-small, -small}, {small, small}},
        {"an exiting tangent alone is mirrored", contour({pt(0, 0), hp(100, 0, {0, 0}, {10, 5}, 1), pt(100, 100)}), {-10, -5}, {10, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        send(pointOpsDocument({c.before}), KesCommand_MakePointsRound);
        const KesPathPointArray &points = pointOpsPathOfP(finalModel())->contours()[0]->points();
        EXPECT_NEAR(points[1]->enteringHandle().x, c.entering.x, 1e-6);
        EXPECT_NEAR(points[1]->enteringHandle().y, c.entering.y, 1e-6);
        EXPECT_NEAR(points[1]->exitingHandle().x, c.exiting.x, 1e-6);
        EXPECT_NEAR(points[1]->exitingHandle().y, c.exiting.y, 1e-6);
        // The unselected corners stay sharp.
        EXPECT_EQ(points[0]->exitingHandle().x, 0);
        EXPECT_EQ(points[0]->enteringHandle().y, 0);
        EXPECT_EQ(undoTitles(), QStringList{"Make Points Round"});
        EXPECT_EQ(usageEvents.names, QStringList{"make_points_round"});
        TearDown();
    }
}

TEST_F(KesPointOperationsTest, SelectingAContourDeselectsTheOthersWithoutAStep)
{
    const KesModelPtr doc = pointOpsDocument({pointOpsLine(2, 0), contour({pt(0, 200), pt(100, 200)}), pointOpsLine(3, 2)});
    send(doc, KesCommand_SelectAllPointsInContour, ns::num(1.0));
    // The selections of all contours are read as one flat list of 2 + 2 + 3 points. Index 1 names
    // the middle contour, so entries 2 and 3 become 1, while the points chosen at the start,
    // entries 0 and 6, are cleared.
    EXPECT_EQ(selectionsOf(pointOpsPathOfP(finalModel())), (std::vector<std::uint64_t>{0, 0, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(bridge->versions.empty());
    EXPECT_EQ(usageEvents.names, QStringList{"select_all_control_points_in_contour"});
}
