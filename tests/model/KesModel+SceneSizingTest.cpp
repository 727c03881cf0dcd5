/*
 * Checks that scenes joined by transitions keep one common size. When a scene list or event list
 * is replaced, the model picks a dominant scene for each group, works out which point of its frame
 * stayed put, and resizes the partners about the same relative point. The static steps, anchor,
 * resize and choice of the dominant scene, are tested on their own; the other tests watch them
 * work together through replacingScenes, replacingEvents and modelWithScenes.
 */
#include "model/KesModel.h"

#include "KesTestInteractionEvents.h"
#include "KesTestSupport.h"
#include "values/KesNumber.h"
#include "KesTestNear.h"

namespace {
KesScenePtr scene(const char *name, cg::Rect frame) { return KesScene::sceneWithName(QString::fromUtf8(name), frame, {}); }

// The frame is set through the root layer's left, top, width and height attributes. The result is
// a new version of the same scene, which lets the model compare it with the old one; a scene made
// afresh would count as a newcomer.
KesScenePtr resized(const KesScenePtr &s, cg::Rect frame)
{
    const auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesNumber::numberWithValue(frame.origin.x), QStringLiteral("left"));
    changes->setObject(KesNumber::numberWithValue(frame.origin.y), QStringLiteral("top"));
    changes->setObject(KesNumber::numberWithValue(frame.size.width), QStringLiteral("width"));
    changes->setObject(KesNumber::numberWithValue(frame.size.height), QStringLiteral("height"));
    return s->replacingRootLayer(s->rootLayer()->changingAttributes(changes));
}

// Compares with a tolerance, since partner frames come out of floating-point arithmetic, and names
// the scene in a failure.
void expectFrame(const KesScenePtr &s, cg::Rect frame)
{
    SCOPED_TRACE(s->name().toStdString());
    EXPECT_TRUE(kesNear(s->frameWithoutContext(), frame));
}

// A, B and C linked A -> B -> C, each 100 by 200, 300 apart.
KesModelPtr threeLinkedScenes()
{
    return KesModel::modelWithScenes({scene("A", cg::Rect(0, 0, 100, 200)), scene("B", cg::Rect(300, 0, 100, 200)), scene("C", cg::Rect(600, 50, 100, 200))},
                                     {kes_test::jumpEvent(QStringLiteral("A"), QStringLiteral("B")),
                                      kes_test::jumpEvent(QStringLiteral("B"), QStringLiteral("C"))});
}
} // namespace

TEST(KesModelSceneSizing, AnchorsAndResizing)
{
    struct Case {
        const char *what;
        cg::Rect from, to;
        double x, y;
    };
    // The anchor is the move of the origin divided by the growth, per axis. About the centre: x
    // goes from 0 to -20 while the width grows by 40, so -20 / 40 = -0.5. An axis whose size does
    // not change gets 0, which avoids a division by zero.
    const Case cases[] = {
        {"right edge dragged", cg::Rect(0, 0, 100, 100), cg::Rect(0, 0, 140, 100), 0, 0},
        {"about the centre", cg::Rect(0, 0, 100, 100), cg::Rect(-20, 0, 140, 100), -0.5, 0},
        {"left and bottom edges", cg::Rect(10, 10, 100, 100), cg::Rect(-30, 10, 140, 150), -1, 0},
        {"moved only: no size change, no anchor", cg::Rect(0, 0, 100, 100), cg::Rect(50, 50, 100, 100), 0, 0},
        {"from the zero rectangle", cg::Rect(0, 0, 0, 0), cg::Rect(50, 100, 100, 100), 0.5, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const KesRelativePoint anchor = KesModel::calculateResizingAnchorFromRect(c.from, c.to);
        EXPECT_DOUBLE_EQ(anchor.x, c.x);
        EXPECT_DOUBLE_EQ(anchor.y, c.y);
    }
    // Applies an anchor the other way round: x is 300 - 0.5 * 40 = 280, and y is 0 - 1 * (100 -
    // 200) = 100, so the bottom edge stays at 200.
    const cg::Rect r = KesModel::resizeRect(cg::Rect(300, 0, 100, 200), cg::Size(140, 100), KesRelativePoint{-0.5, -1});
    EXPECT_DOUBLE_EQ(r.origin.x, 280);
    EXPECT_DOUBLE_EQ(r.origin.y, 100);
    EXPECT_DOUBLE_EQ(r.size.width, 140);
    EXPECT_DOUBLE_EQ(r.size.height, 100);
}

TEST(KesModelSceneSizing, ResizingOneSceneOfAGroupResizesItsPartnersAboutTheSameAnchor)
{
    const KesModelPtr model = threeLinkedScenes();
    const KesSceneArray &s = model->scenes();

    // Right edge: left edges stay.
    const KesModelPtr right = model->replacingScenes({s[0], resized(s[1], cg::Rect(300, 0, 140, 200)), s[2]});
    expectFrame(right->scenes()[0], cg::Rect(0, 0, 140, 200));
    expectFrame(right->scenes()[1], cg::Rect(300, 0, 140, 200));
    expectFrame(right->scenes()[2], cg::Rect(600, 50, 140, 200));

    // About the centre: centres stay.
    const KesModelPtr centre = model->replacingScenes({s[0], resized(s[1], cg::Rect(280, 0, 140, 200)), s[2]});
    expectFrame(centre->scenes()[0], cg::Rect(-20, 0, 140, 200));
    expectFrame(centre->scenes()[2], cg::Rect(580, 50, 140, 200));

    // A scene outside the group keeps its size.
    const KesModelPtr apart = KesModel::modelWithScenes({s[0], s[1], s[2], scene("D", cg::Rect(0, 500, 10, 10))}, model->events());
    const KesModelPtr resizedApart = apart->replacingScenes({apart->scenes()[0], resized(apart->scenes()[1], cg::Rect(300, 0, 140, 200)),
                                                             apart->scenes()[2], apart->scenes()[3]});
    // The same pointer comes back: an unaffected scene is not even copied.
    EXPECT_EQ(resizedApart->scenes()[3], apart->scenes()[3]);
}

TEST(KesModelSceneSizing, VotesAndTies)
{
    const KesScenePtr a = scene("A", cg::Rect(0, 0, 100, 100)), b = scene("B", cg::Rect(200, 0, 50, 80));
    // Maps the scenes before the change by ID; the vote uses it to tell which sizes are new.
    const auto byIDs = KesModel::scenesByIDs({a, b});

    // Unchanged sizes tie: no dominant scene.
    EXPECT_FALSE(KesModel::dominantSceneOrNilForSizeOfTransitionGroup({a, b}, byIDs));
    // A group of one has no tie to break, so its scene is the dominant one.
    EXPECT_EQ(KesModel::dominantSceneOrNilForSizeOfTransitionGroup({a}, byIDs), a);
    // A changed size wins over unchanged ones.
    const KesScenePtr grown = resized(b, cg::Rect(200, 0, 60, 80));
    EXPECT_EQ(KesModel::dominantSceneOrNilForSizeOfTransitionGroup({a, grown}, byIDs), grown);

    // A new transition between two scenes of different sizes: the tie goes to
    // the transition's source, which did not move, so the target keeps its origin.
    const KesModelPtr alone = KesModel::modelWithScenes({a, b}, {});
    // B is the source, so A takes its 50 by 80 and stays at (0, 0).
    const KesModelPtr linked = alone->replacingEvents({kes_test::jumpEvent(QStringLiteral("B"), QStringLiteral("A"))});
    expectFrame(linked->scenes()[0], cg::Rect(0, 0, 50, 80));
    expectFrame(linked->scenes()[1], cg::Rect(200, 0, 50, 80));

    // Sizes within 1e-4 vote apart but are not resized.
    const KesScenePtr almost = scene("C", cg::Rect(300, 0, 100.00005, 100));
    const KesModelPtr close = KesModel::modelWithScenes({a, almost}, {kes_test::jumpEvent(QStringLiteral("A"), QStringLiteral("C"))});
    EXPECT_EQ(close->scenes()[0], a);
    EXPECT_EQ(close->scenes()[1], almost);
    const auto closeIDs = KesModel::scenesByIDs({a, almost});
    EXPECT_FALSE(KesModel::dominantSceneOrNilForSizeOfTransitionGroup({a, almost}, closeIDs));
}

TEST(KesModelSceneSizing, ANewDominantSceneLeavesTheOthersWhereTheyAre)
{
    // Without an old frame the anchor would be origin / size (here 2, 1):
    // the partner would jump by twice its width change.
    const KesScenePtr a = scene("A", cg::Rect(0, 0, 100, 100));
    const KesModelPtr model = KesModel::modelWithScenes({a}, {});
    // This scene has no counterpart in the old model, hence no old frame to compute an anchor
    // from.
    const KesScenePtr newcomer = scene("New", cg::Rect(400, 200, 200, 200));
    // Scenes and events are replaced in one call, so the newcomer is already linked when the sizes
    // are settled. A grows from 100 to 200 with its origin unmoved.
    const KesModelPtr joined = model->replacingScenes({a, newcomer}, {kes_test::jumpEvent(QStringLiteral("New"), QStringLiteral("A"))});
    expectFrame(joined->scenes()[1], cg::Rect(400, 200, 200, 200));
    expectFrame(joined->scenes()[0], cg::Rect(0, 0, 200, 200));
}
