/*
 * Checks how navigators edit and follow a tree of objects that are replaced and not changed in
 * place. A replacement travels from the navigator up through its parents and yields a new root,
 * sharing what lies off that path, while the old navigator keeps its old model. To go on in the
 * new model, a navigator is found again there by the identities along its path. The other tests
 * cover detached navigators, search order, descriptions and the layer path keys.
 */
#include "KesNavigatorFixtures.h"
#include "navigators/KesNavigatorChains.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Home: Button, Card { Title, Inner { Icon } }; Other: Box.
struct Document : ::testing::Test {
    // The second scene gives the tests something outside every edit made in Home: it can be
    // checked for sharing, and it must still be found when Home is deleted.
    KesModelPtr doc = model({scene("Home", {rect("Button"), group("Card", {rect("Title"), group("Inner", {rect("Icon")})})}), scene("Other", {rect("Box")})});
    KesModelNavigatorPtr root = KesModelNavigator::navigatorWithModel(doc);
};

KesLayerPtr renamed(const KesLayerPtr &layer, const char *name) { return layer->replacingName(QString::fromUtf8(name)); }

} // namespace

TEST_F(Document, ReplacingANodeWithItselfAnswersTheSameModelAtEveryLevel)
{
    const KesSceneNavigatorPtr home = root->navigatorToSceneWithName(QStringLiteral("Home"));
    // Comparing the pointers shows that no copy was made. An equal but newly built model would
    // fail here.
    EXPECT_EQ(root->replaceWith(doc), doc);
    EXPECT_EQ(home->replaceWith(home->scene()), doc);
    for (const char *name : {"Scene Background", "Button", "Card", "Inner", "Icon"}) {
        const KesLayerNavigatorPtr navigator = home->navigatorToLayerWithName(QString::fromUtf8(name));
        ASSERT_TRUE(navigator) << name;
        EXPECT_EQ(navigator->replaceWith(navigator->layer()), doc) << name;
    }
}

TEST_F(Document, AReplacementDeepInsideRebuildsOnlyItsAncestors)
{
    const KesLayerNavigatorPtr icon = navigatorTo(doc, "Home", "Icon");
    // The replacement climbs from Icon through Inner, Card, Scene Background and Home to the
    // model, and what comes back is the new root, not the new layer.
    const KesModelPtr edited = modelOf(icon->replaceWith(renamed(icon->layer(), "Glyph")));
    ASSERT_NE(edited, doc);
    EXPECT_EQ(edited->scenes()[1], doc->scenes()[1]);
    // Index 1 is Card, because Button comes first in the fixture. Card itself is a new object
    // here, as it lies on the path to the edited layer.
    const KesLayerPtr card = edited->scenes()[0]->rootLayer()->sublayers()[1];
    EXPECT_EQ(card->sublayers()[0], doc->scenes()[0]->rootLayer()->sublayers()[1]->sublayers()[0]) << "the untouched sibling is shared";
    EXPECT_EQ(card->sublayers()[1]->sublayers()[0]->name(), QStringLiteral("Glyph"));
    EXPECT_EQ(edited->scenes()[0]->rootLayer()->sublayers()[0], doc->scenes()[0]->rootLayer()->sublayers()[0]);
    // The old navigator still points into the old model.
    EXPECT_EQ(icon->layer()->name(), QStringLiteral("Icon"));
}

TEST_F(Document, TheParentMapSeesEveryRebuiltParentWithItsUpdatedChild)
{
    const KesLayerNavigatorPtr icon = navigatorTo(doc, "Home", "Icon");
    std::vector<std::pair<QString, QString>> seen;
    // The map is called once for each parent on the way up, after that parent has received its new
    // child. What it returns is used in place of the parent, so the lock set on Inner is part of
    // the Inner that Card receives.
    const KesParentMap recording = [&](const KesObjectPtr &parentObject, const KesObjectPtr &child) -> KesObjectPtr {
        const auto name = [](const KesObjectPtr &o) {
            if (const auto l = kes_cast<KesLayer>(o)) return l->name();
            if (const auto s = kes_cast<KesScene>(o)) return QStringLiteral("scene ") + s->name();
            return QStringLiteral("model");
        };
        seen.emplace_back(name(parentObject), name(child));
        // A map may change the parent: here it locks every rebuilt layer.
        if (const auto l = kes_cast<KesLayer>(parentObject)) return l->replacingIsLocked(true);
        return parentObject;
    };
    const KesModelPtr edited = modelOf(icon->replaceWith(renamed(icon->layer(), "Glyph"), recording));
    // The order is bottom up, and each pair's child is the parent of the pair before it. Inner is
    // already seen with "Glyph", so the map gets the updated child and not the old Icon.
    const std::vector<std::pair<QString, QString>> expected{{QStringLiteral("Inner"), QStringLiteral("Glyph")},
                                                            {QStringLiteral("Card"), QStringLiteral("Inner")},
                                                            {QStringLiteral("Scene Background"), QStringLiteral("Card")},
                                                            {QStringLiteral("scene Home"), QStringLiteral("Scene Background")},
                                                            {QStringLiteral("model"), QStringLiteral("scene Home")}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(layerNamed(edited, "Inner")->isLocked());
    EXPECT_TRUE(layerNamed(edited, "Scene Background")->isLocked());
    // Glyph only ever reaches the map as a child, never as a parent, so the map does not lock it.
    EXPECT_FALSE(layerNamed(edited, "Glyph")->isLocked());
}

TEST_F(Document, ADetachedNavigatorAnswersTheGivenObjectWithoutMapping)
{
    const KesLayerNavigatorPtr card = navigatorTo(doc, "Home", "Card");
    const KesNavigatorPtr detached = card->equivalentNavigatorWithNewParent(nullptr);
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->parent(), nullptr);
    EXPECT_EQ(detached->navigatedObject(), card->layer());
    bool mapped = false;
    const KesLayerPtr other = rect("Anything");
    // With no parent there is nothing to rebuild: the replacement itself is the new root, even a
    // layer unrelated to Card, and the map is not called.
    EXPECT_EQ(detached->replaceWith(other, [&](const KesObjectPtr &p, const KesObjectPtr &) {
        mapped = true;
        return p;
    }),
              other);
    EXPECT_FALSE(mapped);
}

TEST_F(Document, RefindingInTheSameModelAnswersTheSameNavigatorAtEveryLevel)
{
    const KesLayerNavigatorPtr icon = navigatorTo(doc, "Home", "Icon");
    EXPECT_EQ(icon->equivalentNavigatorWithNewRootObject(doc), icon);
    // Climbs from Icon to the model, whose null parent ends the loop. At that last level the new
    // parent passed in is null as well, and the navigator must still answer itself.
    for (KesNavigatorPtr level = icon; level; level = level->parent()) {
        // Refinding belongs to a separate interface, so a plain navigator pointer has to be cast
        // before it can be asked.
        const auto *refindable = dynamic_cast<const KesNavigatorWithReplacableRootObject *>(level.get());
        ASSERT_TRUE(refindable);
        EXPECT_EQ(refindable->equivalentNavigatorWithNewRootObject(doc), level) << level->className().toStdString();
        EXPECT_EQ(level->equivalentNavigatorWithNewParent(level->parent()), level);
    }
}

TEST_F(Document, RefindingInANewerModelFollowsIdentitiesAlongThePath)
{
    const KesLayerNavigatorPtr icon = navigatorTo(doc, "Home", "Icon");
    const KesLayerNavigatorPtr box = navigatorTo(doc, "Other", "Box");

    // A rename keeps every identity: the navigator's objects are the new model's.
    const KesModelPtr renamedModel = modelOf(icon->replaceWith(renamed(icon->layer(), "Glyph")));
    const auto refound = std::dynamic_pointer_cast<const KesLayerNavigator>(icon->equivalentNavigatorWithNewRootObject(renamedModel));
    ASSERT_TRUE(refound);
    // The layer is now called "Glyph" and is still found, so the search cannot depend on the name.
    EXPECT_EQ(refound->layer(), layerNamed(renamedModel, "Glyph"));
    EXPECT_EQ(KesRootObjectOfNavigator(refound), renamedModel);

    // Deleting the scene: its layers are gone, the other scene's are found.
    const KesModelPtr withoutHome = root->deleteScene(doc->scenes()[0]);
    // A path that no longer exists is an ordinary outcome and gives null, so callers have to check
    // the result.
    EXPECT_EQ(icon->equivalentNavigatorWithNewRootObject(withoutHome), nullptr);
    const auto boxAgain = std::dynamic_pointer_cast<const KesLayerNavigator>(box->equivalentNavigatorWithNewRootObject(withoutHome));
    ASSERT_TRUE(boxAgain);
    // Other has moved from scene index 1 to index 0, which shows that the position of a scene does
    // not decide the match either.
    EXPECT_EQ(boxAgain->layer(), layerNamed(withoutHome, "Box"));

    // A layer moved into another group is not under its old parent any more.
    const KesLayerNavigatorPtr button = navigatorTo(doc, "Home", "Button");
    const KesLayerNavigatorPtr inner = navigatorTo(doc, "Home", "Inner");
    // The moved tree is built from the inside out, since each parent needs its finished child:
    // Inner gets Icon and Button, Card gets Title and the new Inner, and the root layer keeps only
    // Card.
    const KesLayerPtr innerWithButton = inner->layer()->replacingSublayers({inner->layer()->sublayers()[0], button->layer()});
    const KesLayerPtr card = layerNamed(doc, "Card");
    const KesLayerPtr cardWithButton = card->replacingSublayers({card->sublayers()[0], innerWithButton});
    const KesSceneNavigatorPtr home = root->navigatorToSceneWithIndex(0);
    const KesModelPtr moved = modelOf(home->replaceRootLayer(home->scene()->rootLayer()->replacingSublayers({cardWithButton})));
    // Button is still in the model, now below Inner, but the search follows the old path and does
    // not find it directly under the root layer. Inner is found, because it is still in Card,
    // although Card went from index 1 to index 0.
    EXPECT_EQ(button->equivalentNavigatorWithNewRootObject(moved), nullptr);
    EXPECT_TRUE(inner->equivalentNavigatorWithNewRootObject(moved));
}

TEST_F(Document, ASceneNavigatorAloneIsRootedAtItsScene)
{
    const KesScenePtr home = doc->scenes()[0];
    const KesSceneNavigatorPtr alone = KesSceneNavigator::navigatorWithScene(home, nullptr);
    // Without a parent the scene is itself the root, so the new root object passed in is a scene
    // and not a model.
    EXPECT_EQ(alone->equivalentNavigatorWithNewRootObject(home), alone);
    const KesScenePtr other = home->replacingName(QStringLiteral("Elsewhere"));
    const auto moved = std::dynamic_pointer_cast<const KesSceneNavigator>(alone->equivalentNavigatorWithNewRootObject(other));
    ASSERT_TRUE(moved);
    EXPECT_NE(moved, alone);
    EXPECT_EQ(moved->scene(), other);
    // For the same reason a replacement ends at this level and answers the given scene.
    EXPECT_EQ(moved->replaceWith(home), home);
}

TEST_F(Document, NavigatorsCompareByIdentityAndCopyThemselves)
{
    const KesSceneNavigatorPtr a = root->navigatorToSceneWithIndex(0);
    const KesSceneNavigatorPtr b = root->navigatorToSceneWithIndex(0);
    // Each lookup builds a new navigator, so two navigators to one scene are not equal. To ask
    // whether they lead to the same place, compare the navigated objects, as the last check does.
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_TRUE(a->isEqual(a.get()));
    EXPECT_EQ(a->copy(), a);
    EXPECT_EQ(a->navigatedObject(), b->navigatedObject());
}

TEST_F(Document, DescriptionsNameEveryLevel)
{
    // The description runs from the root down to the navigator, the reverse of the order in which
    // the ancestors are listed.
    EXPECT_EQ(navigatorTo(doc, "Home", "Icon")->description(),
              QStringLiteral(">> MODEL >> SCENE Home >> LAYER Scene Background >> LAYER Card >> LAYER Inner >> LAYER Icon"));
}

TEST_F(Document, PredicateSearchVisitsScenesBeforeTheirLayersInOrder)
{
    std::vector<QString> visited;
    // A predicate that is never satisfied makes the search visit the whole tree, so the recorded
    // names show the complete order: each object comes before its children, and Home is finished
    // before Other begins.
    const KesNavigatorPtr none = root->navigatorToObjectThatSatisfiesPredicate([&](const KesObjectPtr &object) {
        if (const auto l = kes_cast<KesLayer>(object)) visited.push_back(l->name());
        else if (const auto s = kes_cast<KesScene>(object)) visited.push_back(QStringLiteral("scene ") + s->name());
        else visited.push_back(QStringLiteral("model"));
        return false;
    });
    EXPECT_EQ(none, nullptr);
    const std::vector<QString> expected{QStringLiteral("model"),  QStringLiteral("scene Home"), QStringLiteral("Scene Background"),
                                        QStringLiteral("Button"), QStringLiteral("Card"),       QStringLiteral("Title"),
                                        QStringLiteral("Inner"),  QStringLiteral("Icon"),       QStringLiteral("scene Other"),
                                        QStringLiteral("Scene Background"), QStringLiteral("Box")};
    EXPECT_EQ(visited, expected);
    const KesNavigatorPtr found = root->navigatorToObjectThatSatisfiesPredicate([](const KesObjectPtr &o) { return kes_isKind<KesScene>(o.get()); });
    ASSERT_TRUE(found);
    // Both scenes satisfy the predicate; the first one in visiting order is answered.
    EXPECT_EQ(found->navigatedObject(), doc->scenes()[0]);
}

TEST_F(Document, LayerPathKeysStartAtTheSceneAndSurviveARenameInOldNavigators)
{
    const KesLayerNavigatorPtr button = navigatorTo(doc, "Home", "Button");
    EXPECT_EQ(button->layerEqualityKey(), QStringLiteral("Home/Scene Background##8/Button##0"));
    // The transition key is the same path without the scene name, so it begins with the slash.
    EXPECT_EQ(button->layerTransitionEqualityKey(), QStringLiteral("/Scene Background##8/Button##0"));
    const KesModelPtr edited = modelOf(button->replaceWith(renamed(button->layer(), "Knob")));
    // The key is read from the navigator's own path, which still leads through the old model. Only
    // the navigator found again in the edited model has "Knob" in its key.
    EXPECT_EQ(button->layerEqualityKey(), QStringLiteral("Home/Scene Background##8/Button##0"));
    const auto refound = std::dynamic_pointer_cast<const KesLayerNavigator>(button->equivalentNavigatorWithNewRootObject(edited));
    ASSERT_TRUE(refound);
    EXPECT_EQ(refound->layerEqualityKey(), QStringLiteral("Home/Scene Background##8/Knob##0"));
}
