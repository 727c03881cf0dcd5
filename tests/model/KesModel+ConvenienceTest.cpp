#include "model/KesModel.h"

#include "KesTestEvents.h"
#include "KesTestSupport.h"

namespace {
KesScenePtr scene(const char *name) { return KesScene::sceneWithName(QString::fromUtf8(name), cg::Rect(0, 0, 100, 100), {}); }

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
    const KesScenePtr a = scene("A"), b = scene("B"), c = scene("C"), d = scene("D");
    const KesModelPtr alone = KesModel::modelWithScenes({a, b, c, d}, {});
    EXPECT_EQ(groupNames(alone->sceneTransitionGroups()), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(alone->homeSceneForScene(c), c);

    // C -> B and A -> B join the three; both ways between two scenes is one group.
    const KesModelPtr model = KesModel::modelWithScenes({d, c, a, b}, {KesTestEvent::transition(QStringLiteral("C"), QStringLiteral("B")),
                                                                       KesTestEvent::transition(QStringLiteral("A"), QStringLiteral("B")),
                                                                       KesTestEvent::transition(QStringLiteral("B"), QStringLiteral("A")),
                                                                       KesTestEvent::make(QStringLiteral("D"), KesTestEffect::plain())});
    EXPECT_EQ(groupNames(model->sceneTransitionGroups()), (QStringList{"D", "C A B"}));
    EXPECT_EQ(model->homeSceneForScene(a)->name(), QStringLiteral("C"));
    EXPECT_EQ(model->transitionsFromScene(*b).size(), 1u);
    EXPECT_EQ(model->transitionsToScene(*b).size(), 2u);

    EXPECT_EQ(model->sceneWithName(QStringLiteral("A")), a);
    EXPECT_FALSE(model->sceneWithName(QStringLiteral("a")));
    EXPECT_EQ(model->sceneWithID(b->redovovID()), b);
    EXPECT_EQ(model->eventWithID(model->events()[3]->redovovID()), model->events()[3]);
    EXPECT_EQ(model->allLayers().size(), 4u);
    EXPECT_KES_ASSERTION(KesModel::scenesByName({a, scene("A")}), "mapping[scene.name] == nil");
}
