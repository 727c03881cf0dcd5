/*
 * Checks how a model's scene transitions become cables: which sides of the scene frames they use,
 * where the ports sit along a side, how cables between the same two scenes are bundled, and in
 * what order they come out. Most tests build a small model of framed scenes and events, pass it
 * with settings to KesArcPathGizmosForModel and inspect the returned gizmos. The settings can also
 * carry an imaginary event, which adds a cable without a model event. Scene indexes follow the
 * order of the scenes in the model.
 */
#include "handles/KesArcPath+Gizmos.h"

#include "KesEventFixtures.h"
#include "KesTestSupport.h"
#include "navigators/KesModelNavigator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace kes_navigators;

namespace {

// Events between the same two scenes share one transition, as the model requires.
KesEventPtr transition(const char *from, const char *to)
{
    // Lives for the whole process, so tests that use the same names share the transition too. The
    // key is directed: A to B and B to A get separate transitions.
    static std::map<std::pair<std::string, std::string>, KesEffectTransitionPtr> shared;
    // operator[] inserts a null pointer for a new pair, and the reference lets the next line fill
    // that map entry in place.
    KesEffectTransitionPtr &effect = shared[{from, to}];
    if (!effect) effect = snapshot(from, to);
    return event(from, click("Scene Background"), effect);
}

// Without a target the event gets a null name and the cable ends at the point; with one it ends at
// the named scene.
KesModelSettingsPtr imagining(const char *source, const char *target, KesPoint2D point)
{
    return KesModelSettings::modelSettings()->replacingImaginaryEvent(qs(source), target ? qs(target) : QString(), point);
}

void expectPort(const KesCablePort &port, std::size_t scene, KesCablePortSide side, KesPoint2D position)
{
    EXPECT_EQ(port.sceneIndex(), scene) << port.description().toStdString();
    EXPECT_EQ(port.side(), side) << port.description().toStdString();
    // The tolerance is needed for ports at fractions of an edge, such as 200 / 3.
    EXPECT_NEAR(port.position().x, position.x, 1e-9) << port.description().toStdString();
    EXPECT_NEAR(port.position().y, position.y, 1e-9) << port.description().toStdString();
}

} // namespace

TEST(KesArcPathRouting, ConnectionsAreNormalisedScenePairs)
{
    // The lower index comes first. Swapping 3 and 1 also mirrors the side, since Left of one end
    // faces Right of the other.
    EXPECT_TRUE(KesArcPathConnection(3, 1, KesCablePortSide_Left) == KesArcPathConnection(1, 3, KesCablePortSide_Right));
    EXPECT_EQ(KesArcPathConnection(3, 1, KesCablePortSide_Top).startSide(), KesCablePortSide_Bottom);
    EXPECT_EQ(KesArcPathConnection(1, 3, KesCablePortSide_Undecided).connectionByChangingSide(KesCablePortSide_Top).startSide(),
              KesCablePortSide_Top);
    // Equal indexes mirror, so a scene's own connection is found again from its other port.
    EXPECT_EQ(KesArcPathConnection(2, 2, KesCablePortSide_Right).startSide(), KesCablePortSide_Left);
    // Undecided has no opposite and survives the mirroring unchanged.
    EXPECT_EQ(KesArcPathConnection(2, 2, KesCablePortSide_Undecided).startSide(), KesCablePortSide_Undecided);
    // The hash must not depend on the side here, so connections of one scene pair share a hash
    // whichever side they use.
    EXPECT_EQ(KesArcPathConnection(1, 3, KesCablePortSide_Left).hash(), KesArcPathConnection(1, 3, KesCablePortSide_Top).hash());
    EXPECT_TRUE(KesArcPathConnection(1, 3, KesCablePortSide_Left).connectsIndex(3));
    EXPECT_FALSE(KesArcPathConnection(1, 3, KesCablePortSide_Left).connectsIndex(2));
    EXPECT_EQ(KesArcPathConnection(3, 1, KesCablePortSide_Left).description(), QStringLiteral("1 (side: 1) -> 3"));
    EXPECT_EQ(KesArcPathEventKey(5, 2), QStringLiteral("2 - 5"));
    std::vector<KesArcPathConnection> set = {KesArcPathConnection(1, 3, KesCablePortSide_Left), KesArcPathConnection(0, 3, KesCablePortSide_Left)};
    // The arguments may come in either order: 3, 1 removes the stored 1 to 3 and leaves 0 to 3,
    // although that one also touches scene 3.
    KesArcPathRemoveConnectionsBetween(3, 1, set);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].sceneIndex1(), 0u);
}

TEST(KesArcPathRouting, ABundleSharesOnePortPairAndRunsInEventOrder)
{
    const KesModelPtr plain = modelWithEvents({scene("A", {}, cg::Rect(0, 0, 100, 100)), scene("B", {}, cg::Rect(300, 0, 100, 100))},
                                              {transition("A", "B"), transition("A", "B"), transition("B", "A")});
    // Selecting returns another model, so the expectations below compare against its events and
    // not those of the plain one.
    const KesModelPtr model = KesModelNavigator::navigatorWithModel(plain)->selectEvents({plain->events()[1]});
    const std::vector<KesGizmo_SceneTransitionPtr> cables = KesArcPathGizmosForModel(model, KesModelSettings::modelSettings());
    ASSERT_EQ(cables.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cables[i]->multicableIndex(), i);
        EXPECT_EQ(cables[i]->multicableCount(), 3u);
        EXPECT_EQ(cables[i]->eventNavigator()->event(), model->events()[i]);
        EXPECT_EQ(cables[i]->isSelected(), i == 1);
        EXPECT_EQ(cables[i]->startLine(), 13);
        EXPECT_EQ(cables[i]->endLine(), 13);
        // The third event runs from B to A. It stays in the bundle of the other two, so its start
        // and end ports are exchanged while the ports themselves stay put.
        const bool backwards = i == 2;
        EXPECT_EQ(cables[i]->multicableReverse(), backwards);
        // The bundle takes a single port on each frame, so it sits at the middle of the edge, y =
        // 50 of 100, however many cables share it.
        expectPort(backwards ? cables[i]->endPort() : cables[i]->startPort(), 0, KesCablePortSide_Right, {100, 50});
        expectPort(backwards ? cables[i]->startPort() : cables[i]->endPort(), 1, KesCablePortSide_Left, {300, 50});
    }
}

TEST(KesArcPathRouting, SidesFollowHowTheFramesLie)
{
    struct Case {
        const char *name;
        cg::Rect b;
        KesCablePortSide start, end;
    };
    // The expected sides follow the axis with the larger gap. In the 1e-4 case the gaps are
    // 99.99999 across and 100 down, which count as equal, and the tie goes to Left and Right. In
    // the overlapping case they are 50 - 100 = -50 across and 90 - 100 = -10 down, so the vertical
    // pair wins.
    const Case cases[] = {
        {"side by side", cg::Rect(300, 0, 100, 100), KesCablePortSide_Right, KesCablePortSide_Left},
        {"B on the left", cg::Rect(-300, 10, 100, 100), KesCablePortSide_Left, KesCablePortSide_Right},
        {"one above the other", cg::Rect(0, 300, 100, 100), KesCablePortSide_Bottom, KesCablePortSide_Top},
        {"B above", cg::Rect(0, -300, 100, 100), KesCablePortSide_Top, KesCablePortSide_Bottom},
        {"equal gaps within 1e-4", cg::Rect(199.99999, 200, 100, 100), KesCablePortSide_Right, KesCablePortSide_Left},
        {"overlapping, wider apart across", cg::Rect(50, 90, 100, 100), KesCablePortSide_Bottom, KesCablePortSide_Top},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr model =
            modelWithEvents({scene("A", {}, cg::Rect(0, 0, 100, 100)), scene("B", {}, c.b)}, {transition("A", "B")});
        const std::vector<KesGizmo_SceneTransitionPtr> cables = KesArcPathGizmosForModel(model, KesModelSettings::modelSettings());
        ASSERT_EQ(cables.size(), 1u);
        EXPECT_EQ(cables[0]->startPort().sceneIndex(), 0u);
        EXPECT_EQ(cables[0]->startPort().side(), c.start);
        EXPECT_EQ(cables[0]->endPort().side(), c.end);
    }
}

TEST(KesArcPathRouting, PartnersOnOneSidePairInTheOrderTheyLie)
{
    // The scenes of a transition group share one size.
    const KesModelPtr model = modelWithEvents({scene("S", {}, cg::Rect(0, 0, 100, 300)), scene("T1", {}, cg::Rect(1000, -700, 100, 300)),
                                               scene("T2", {}, cg::Rect(1000, 0, 100, 300)), scene("T3", {}, cg::Rect(1000, 700, 100, 300))},
                                              {transition("S", "T3"), transition("S", "T1"), transition("S", "T2")});
    // All three partners lie 900 away across but at most 400 up or down, so every cable leaves S
    // on its right. The events are listed as T3, T1, T2, which shows that the result does not
    // follow event order.
    const std::vector<KesGizmo_SceneTransitionPtr> cables = KesArcPathGizmosForModel(model, KesModelSettings::modelSettings());
    ASSERT_EQ(cables.size(), 3u);
    // Ordered by the Right ports from the top down: T1, T2, T3.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Three ports divide the edge of 300 into four equal parts, giving y = 75, 150 and 225.
        expectPort(cables[i]->startPort(), 0, KesCablePortSide_Right, {100, 75.0 * double(i + 1)});
        // Each target has one port at the middle of its left edge: T1 spans -700 to -400, so its
        // port is at -550, and the next scenes lie 700 lower each time.
        expectPort(cables[i]->endPort(), i + 1, KesCablePortSide_Left, {1000, -550 + 700.0 * double(i)});
        // Bundles form per scene pair, so cables that share only the scene S still count as one
        // each.
        EXPECT_EQ(cables[i]->multicableCount(), 1u);
    }
}

TEST(KesArcPathRouting, OrderAndTheImaginaryCable)
{
    const KesSceneArray scenes = {scene("A", {}, cg::Rect(0, 0, 100, 100)), scene("B", {}, cg::Rect(0, 300, 100, 100)),
                                  scene("C", {}, cg::Rect(300, 0, 100, 100))};
    // The first two events have a drawable target, in the order vertical, horizontal. The last
    // three are a command, an unknown target and an unknown source.
    const KesModelPtr model = modelWithEvents(scenes, {transition("A", "B"), transition("A", "C"), event("A", click("X"), command("X", "go")),
                                                       transition("A", "Missing"), transition("Ghost", "A")});
    const std::vector<KesGizmo_SceneTransitionPtr> cables = KesArcPathGizmosForModel(model, imagining("A", nullptr, {50, 1000}));
    ASSERT_EQ(cables.size(), 3u); // no cable for the command or for the names of no scene
    EXPECT_EQ(cables[0]->eventNavigator()->event(), model->events()[1]); // horizontal first
    EXPECT_EQ(cables[0]->endPort().side(), KesCablePortSide_Left);
    EXPECT_EQ(cables[1]->eventNavigator()->event(), model->events()[0]);
    // The imaginary cable: last, selected, without an event, to a 1 × 1 target at the point.
    EXPECT_EQ(cables[2]->eventNavigator(), nullptr);
    EXPECT_TRUE(cables[2]->isSelected());
    // B and the imaginary target both lie below A, so its bottom edge holds two ports, at 100 / 3
    // and 200 / 3. B's centre at x = 50 comes before the target's at 50.5, which leaves the second
    // port to the imaginary cable.
    expectPort(cables[2]->startPort(), 0, KesCablePortSide_Bottom, {200 / 3.0, 100}); // A's second Bottom port
    // Index 3 is one past the last of the three scenes, the place the imaginary target takes. Its
    // port is the middle of the 1-wide top edge, 50 + 0.5.
    expectPort(cables[2]->endPort(), 3, KesCablePortSide_Top, {50.5, 1000});
    EXPECT_EQ(cables[2]->endPort().rect(), cg::Rect(50, 1000, 1, 1));

    // To a named target scene, the imaginary cable joins that scene's bundle, last.
    const std::vector<KesGizmo_SceneTransitionPtr> toC = KesArcPathGizmosForModel(model, imagining("A", "C", {0, 0}));
    ASSERT_EQ(toC.size(), 3u);
    // It follows the real A to C cable within the bundle, but the whole bundle is horizontal and
    // so still precedes the cable to B.
    EXPECT_EQ(toC[1]->eventNavigator(), nullptr);
    EXPECT_EQ(toC[1]->multicableIndex(), 1u);
    EXPECT_EQ(toC[1]->multicableCount(), 2u);

    // No scenes: no cables, imaginary event or not.
    EXPECT_TRUE(KesArcPathGizmosForModel(KesModel::modelWithScenes({}, {}), imagining("A", nullptr, {0, 0})).empty());
}

// A scene's transition to itself runs from its own port to its opposite one,
// however its frame is shaped (a wider scene pairs its Top and Bottom ports).
TEST(KesArcPathRouting, ATransitionToItselfPairsTheScenesOwnPorts)
{
    struct Case {
        cg::Rect frame;
        KesCablePortSide start, end;
        KesPoint2D startPosition, endPosition;
    };
    // The wide frame uses the middles of its bottom and top edges, x = 800 / 2 = 400; the tall one
    // uses its left and right edges, y = 667 / 2 = 333.5.
    const Case cases[] = {
        {cg::Rect(0, 0, 800, 600), KesCablePortSide_Bottom, KesCablePortSide_Top, {400, 600}, {400, 0}},
        {cg::Rect(0, 0, 375, 667), KesCablePortSide_Left, KesCablePortSide_Right, {0, 333.5}, {375, 333.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame.size.width);
        const KesModelPtr model = modelWithEvents({scene("S", {}, c.frame)}, {transition("S", "S")});
        std::vector<KesGizmo_SceneTransitionPtr> cables;
        // Routing runs inside failureOf so that a failure shows up as text in this comparison; the
        // lambda hands the cables out by reference.
        EXPECT_EQ(failureOf([&] { cables = KesArcPathGizmosForModel(model, KesModelSettings::modelSettings()); }), "no failure");
        const auto own = std::find_if(cables.begin(), cables.end(), [&](const KesGizmo_SceneTransitionPtr &cable) {
            // An imaginary cable has a null navigator, so the pointer is tested before its event
            // is read.
            return cable->eventNavigator() && cable->eventNavigator()->event() == model->events()[0];
        });
        // Must be fatal, because the lines below dereference the iterator.
        ASSERT_NE(own, cables.end());
        // Both ends are scene 0, yet the cable counts as running backwards, which fixes which of
        // the two ports is its start.
        EXPECT_TRUE((*own)->multicableReverse());
        expectPort((*own)->startPort(), 0, c.start, c.startPosition);
        expectPort((*own)->endPort(), 0, c.end, c.endPosition);
        EXPECT_EQ(cables.size(), 1u);
    }
}

// The cable of the event being added ends at the imaginary target even when
// a scene of the model carries the target's reserved name.
TEST(KesArcPathRouting, AScenesNameNeverCapturesTheImaginaryTarget)
{
    const KesModelPtr model = modelWithEvents(
        {scene("A", {}, cg::Rect(0, 0, 100, 100)), scene("#ImaginaryTargetScene", {}, cg::Rect(300, 0, 100, 100))}, {});
    const std::vector<KesGizmo_SceneTransitionPtr> cables = KesArcPathGizmosForModel(model, imagining("A", nullptr, {50, 500}));
    ASSERT_EQ(cables.size(), 1u);
    // Index 2 is the slot after the two real scenes. A lookup by name would have ended at scene 1,
    // whose frame starts at x = 300.
    expectPort(cables[0]->endPort(), 2, KesCablePortSide_Top, {50.5, 500});
    // Nothing else uses A's bottom edge, so the port is at its middle, x = 50.
    expectPort(cables[0]->startPort(), 0, KesCablePortSide_Bottom, {50, 100});
}
