/*
 * Asks a model questions that change nothing: which scenes are joined by transitions, where a new
 * scene fits, and in what order selected or pasted scenes go. Small models are built from named
 * scenes and jump events, and the answers are compared by name, by pointer or by coordinate. The
 * order of the scene list matters throughout, since groups, selections and insertion points follow
 * it.
 */
#include "model/KesModel.h"

#include "KesTestSupport.h"
#include "KesTestInteractionEvents.h"

namespace {
KesScenePtr scene(const char *name) { return KesScene::sceneWithName(QString::fromUtf8(name), cg::Rect(0, 0, 100, 100), {}); }

KesEventPtr jump(const char *from, const char *to) { return kes_test::jumpEvent(QString::fromUtf8(from), QString::fromUtf8(to)); }

// Turns each group into one string of names joined by spaces, so a single list comparison checks
// the grouping, the order of the groups and the order inside them.
QStringList groupNames(const KesModel::SceneGroups &groups)
{
    QStringList names;
    for (const auto &group : groups) {
        QStringList members;
        for (const KesScenePtr &s : group) members.append(s->name());
        names.append(members.join(QLatin1Char(' ')));
    }
    return names;
}
} // namespace

TEST(KesModelQueries, TransitionGroupsAndHomeScenes)
{
    // Without events each scene is a group of its own and its own home scene.
    const KesScenePtr a = scene("A"), b = scene("B"), c = scene("C"), d = scene("D");
    const KesModelPtr alone = KesModel::modelWithScenes({a, b, c, d}, {});
    EXPECT_EQ(groupNames(alone->sceneTransitionGroups()), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(alone->homeSceneForScene(c), c);

    // C -> B and A -> B join the three; both ways between two scenes is one group.
    const KesModelPtr model = KesModel::modelWithScenes({d, c, a, b}, {jump("C", "B"), jump("A", "B"), jump("B", "A"),
                                                                       kes_test::beepEvent(QStringLiteral("D"))});
    // The scenes were passed as D, C, A, B, and both the groups and their members keep that order.
    // The beep on D is no transition, so D stays alone.
    EXPECT_EQ(groupNames(model->sceneTransitionGroups()), (QStringList{"D", "C A B"}));
    // The home scene of A is C, the first member of its group.
    EXPECT_EQ(model->homeSceneForScene(a)->name(), QStringLiteral("C"));
    // B is left by the jump to A alone, but entered from both C and A.
    EXPECT_EQ(model->transitionsFromScene(*b).size(), 1u);
    EXPECT_EQ(model->transitionsToScene(*b).size(), 2u);

    EXPECT_EQ(model->sceneWithName(QStringLiteral("A")), a);
    // Looking up a name is case-sensitive.
    EXPECT_FALSE(model->sceneWithName(QStringLiteral("a")));
    EXPECT_EQ(model->sceneWithID(b->redovovID()), b);
    EXPECT_EQ(model->eventWithID(model->events()[3]->redovovID()), model->events()[3]);
    // The scenes were made without layers, so the four counted here are their root layers.
    EXPECT_EQ(model->allLayers().size(), 4u);
    // Two scenes with one name cannot be mapped by name; this is an assertion, not a silent
    // overwrite.
    EXPECT_KES_ASSERTION(KesModel::scenesByName({a, scene("A")}), "mapping[scene.name] == nil");
}

namespace {
KesScenePtr sceneAt(const char *name, cg::Rect frame) { return KesScene::sceneWithName(QString::fromUtf8(name), frame, {}); }
} // namespace

TEST(KesModelQueries, PlacementOfNewScenes)
{
    const KesModelPtr empty = KesModel::empty();
    // Even with no scenes and a null starting rectangle the answer is a usable point.
    const KesPoint2D first = empty->bestPositionForSize(KesSize2D{100, 100}, cg::Rect::null());
    EXPECT_EQ(first.x, 50);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(empty->sizeForNewScene().width, 0);
    EXPECT_EQ(empty->scenesBoundsWithoutContext().size.width, 0);
    EXPECT_EQ(empty->scenesBoundsWithoutContext().origin.x, 0);
    EXPECT_TRUE(empty->selectedScenesBoundsWithoutContext().isNull());

    const KesScenePtr one = sceneAt("One", cg::Rect(0, 0, 100, 100));
    const KesModelPtr single = KesModel::modelWithScenes({one}, {});
    const KesPoint2D touching = single->bestPositionForSize(KesSize2D{100, 100}, one->frameWithoutContext());
    EXPECT_EQ(touching.x, 150); // the grown frame only touches the candidate
    EXPECT_EQ(touching.y, 0);

    // Beside One, the candidate at x 150 would reach 250 and overlap Two, which starts at 200. The
    // next free x is 300 + 50 = 350.
    const KesModelPtr two = KesModel::modelWithScenes({one, sceneAt("Two", cg::Rect(200, 0, 100, 100))}, {});
    const KesPoint2D below = two->bestPositionForSize(KesSize2D{100, 100}, one->frameWithoutContext());
    EXPECT_EQ(below.x, 0); // pushed to (350, 0) along X, so (0, 150) is nearer
    EXPECT_EQ(below.y, 150);
    // Naming an axis rules out the nearer place below, so the farther one along X is the answer.
    EXPECT_EQ(two->bestPositionForSize(KesSize2D{100, 100}, one->frameWithoutContext(), KesAxis_X).x, 350);
}

TEST(KesModelQueries, SelectionOrderAndEquivalentScenes)
{
    KesSceneArray five;
    for (const char *name : {"A", "B", "C", "D", "E"}) five.push_back(scene(name));
    const KesModelPtr model = KesModel::modelWithScenes(five, {});
    // With nothing selected, pasted scenes go to the end: index 5 of five.
    EXPECT_EQ(model->indexForInsertingPastedScenes(), 5u);
    // Selects C and A in reverse order. The ordered selection comes back in model order, and the
    // insertion index is one past the last selected scene, 2 + 1 = 3.
    const KesModelPtr selected = model->replacingSelectedScenes({five[2], five[0]}, five[3], {}, nullptr);
    EXPECT_EQ(selected->indexForInsertingPastedScenes(), 3u);
    EXPECT_EQ(selected->orderedSelectedScenes(), (KesSceneArray{five[0], five[2]}));
    EXPECT_EQ(selected->prioritySceneList().front(), five[3]);
    const auto compare = selected->comparatorForSortingScenes();
    EXPECT_EQ(compare(*five[1], *five[4]), -1);
    EXPECT_EQ(compare(*five[4], *five[4]), 0);

    // The very argument when every match is the object given; else this model's scenes.
    const KesSceneArray asked{five[1]};
    EXPECT_EQ(model->scenesInModelEquivalentToScenes(asked), asked);
    // The renamed scene is still matched to the old B, so equivalence does not rest on the name.
    const KesModelPtr renamed = model->replacingScenes({five[0], five[1]->replacingName(QStringLiteral("B2")), five[2], five[3], five[4]});
    EXPECT_EQ(renamed->scenesInModelEquivalentToScenes(asked), KesSceneArray{renamed->scenes()[1]});

    EXPECT_FALSE(model->acceptsContentObjectOfType(3));
    EXPECT_TRUE(model->acceptsContentObjectOfType(5));
}
