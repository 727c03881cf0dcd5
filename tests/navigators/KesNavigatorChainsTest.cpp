/*
 * Checks the free functions that climb from a navigator through its parents: listing ancestors,
 * finding the deepest common one, stepping toward another navigator, trimming the chain and
 * testing containment. The fixture builds one model and keeps navigators to its root and its
 * single scene, from which the tests look layers up by name. Most results are turned back into
 * names, so that a whole chain can be compared in one line; pointer comparisons are used where the
 * identity of a navigator or object matters.
 */
#include "KesNavigatorFixtures.h"
#include "navigators/KesNavigatorChains.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Home: Button, Card { Title, Inner { Icon } }.
struct Chains : ::testing::Test {
    KesModelPtr doc = model({scene("Home", {rect("Button"), group("Card", {rect("Title"), group("Inner", {rect("Icon")})})})});
    KesModelNavigatorPtr root = KesModelNavigator::navigatorWithModel(doc);
    KesSceneNavigatorPtr home = root->navigatorToSceneWithIndex(0);

    KesNavigatorPtr at(const char *name) const
    {
        // The model and the scene are answered before the layer search, which starts at the scene
        // and looks for layers. That lets the case tables below name any level with a plain
        // string.
        if (QString::fromUtf8(name) == QStringLiteral("model")) return root;
        if (QString::fromUtf8(name) == QStringLiteral("Home")) return home;
        return home->navigatorToLayerWithName(QString::fromUtf8(name));
    }
    static QString nameOf(const KesNavigatorPtr &navigator)
    {
        // A missing navigator becomes a text, so a failed lookup shows up as a mismatch of names
        // instead of a null dereference.
        if (!navigator) return QStringLiteral("nil");
        if (const auto l = kes_cast<KesLayer>(navigator->navigatedObject())) return l->name();
        if (const auto s = kes_cast<KesScene>(navigator->navigatedObject())) return s->name();
        return QStringLiteral("model");
    }
};

} // namespace

TEST_F(Chains, AncestorsRunFromTheNavigatorToTheRoot)
{
    std::vector<QString> names;
    for (const KesNavigatorPtr &n : KesNavigatorAncestors(at("Inner"))) names.push_back(nameOf(n));
    // The fixture does not name "Scene Background": it is the scene's root layer and takes a level
    // of its own between "Home" and the layers listed there.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Inner"), QStringLiteral("Card"), QStringLiteral("Scene Background"), QStringLiteral("Home"),
                                           QStringLiteral("model")}));
    EXPECT_TRUE(KesNavigatorAncestors(nullptr).empty());
    EXPECT_EQ(KesRootObjectOfNavigator(at("Icon")), doc);
}

TEST_F(Chains, DeepestCommonAncestorAndStepToward)
{
    struct Case {
        const char *a, *b, *common, *step;
    };
    // The step: B itself for one object, A's child toward B when A is above B, else A's parent.
    const Case cases[] = {
        {"Title", "Inner", "Card", "Card"},
        {"Icon", "Button", "Scene Background", "Inner"},
        {"Card", "Icon", "Card", "Inner"},
        {"Home", "Icon", "Home", "Scene Background"},
        {"model", "Title", "model", "Home"},
        {"Icon", "Icon", "Icon", "Icon"},
    };
    for (const Case &c : cases) {
        const KesNavigatorPtr a = at(c.a), b = at(c.b);
        const KesNavigatorPtr common = KesDeepestCommonAncestorOfNavigators(a, b);
        EXPECT_EQ(nameOf(common), QString::fromUtf8(c.common)) << c.a << " / " << c.b;
        // The name alone cannot tell whose navigator was returned, because A and B each have a
        // chain of their own. Searching A's chain by pointer settles it.
        const KesNavigatorArray chainOfA = KesNavigatorAncestors(a);
        if (common) {
            EXPECT_NE(std::find(chainOfA.begin(), chainOfA.end(), common), chainOfA.end()) << "the common ancestor comes from A's chain";
        }
        EXPECT_EQ(nameOf(KesNavigatorStepTowardNavigator(a, b)), QString::fromUtf8(c.step)) << c.a << " -> " << c.b;
    }
    // Toward itself: the second navigator, not the first.
    const KesNavigatorPtr again = home->navigatorToLayerWithName(QStringLiteral("Icon"));
    EXPECT_EQ(KesNavigatorStepTowardNavigator(at("Icon"), again), again);
    // Chains in different models share no root.
    const KesModelPtr other = model({scene("Home", {rect("Button")})});
    // Both models have a "Home" with a "Button", so a comparison by name would find a common
    // ancestor here. The roots are different objects, and the answer is null.
    EXPECT_EQ(KesDeepestCommonAncestorOfNavigators(at("Button"), navigatorTo(other, "Home", "Button")), nullptr);
}

TEST_F(Chains, TrimmingCutsTheLevelsAboveTheAncestor)
{
    const KesNavigatorPtr icon = at("Icon");
    const KesNavigatorPtr trimmed = KesEquivalentNavigatorTrimmedWithAncestor(icon, layerNamed(doc, "Card"));
    std::vector<QString> names;
    for (const KesNavigatorPtr &n : KesNavigatorAncestors(trimmed)) names.push_back(nameOf(n));
    // The object passed in stays as the new top: Card is kept, while Scene Background, Home and
    // the model are cut.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Icon"), QStringLiteral("Inner"), QStringLiteral("Card")}));
    EXPECT_EQ(trimmed->navigatedObject(), icon->navigatedObject());
    // With its own object: a detached navigator on it.
    const KesNavigatorPtr self = KesEquivalentNavigatorTrimmedWithAncestor(icon, icon->navigatedObject());
    EXPECT_EQ(self->parent(), nullptr);
    EXPECT_EQ(self->navigatedObject(), icon->navigatedObject());
    // Button is in the same model but beside Card, not above Icon, so trimming to it is a failed
    // precondition and not a null result.
    EXPECT_KES_ASSERTION(KesEquivalentNavigatorTrimmedWithAncestor(icon, layerNamed(doc, "Button")), "There is no such ancestor for given navigator");
}

TEST_F(Chains, InsideAnObjectMeansOnTheChainByIdentity)
{
    EXPECT_TRUE(KesNavigatorIsInsideObject(at("Icon"), layerNamed(doc, "Card").get()));
    EXPECT_TRUE(KesNavigatorIsInsideObject(at("Icon"), layerNamed(doc, "Icon").get()));
    EXPECT_TRUE(KesNavigatorIsInsideObject(at("Icon"), doc.get()));
    EXPECT_FALSE(KesNavigatorIsInsideObject(at("Card"), layerNamed(doc, "Icon").get()));
    // The clone comes from a layer that is on the chain, but it is another object, so it does not
    // count.
    EXPECT_FALSE(KesNavigatorIsInsideObject(at("Icon"), layerNamed(doc, "Card")->clone().get()));
}
