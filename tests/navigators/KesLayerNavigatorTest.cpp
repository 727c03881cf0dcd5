/*
 * Exercises layer navigators against small immutable documents: the string keys they build, how an
 * edit at one layer is rebuilt up to a new model, and how a navigator made in one model is found
 * again in another. Most tests start from the Document fixture, take a navigator from it, derive a
 * changed model through replaceWith, and then compare the old navigator with the re-found one.
 * Since edits answer new objects, doc.model keeps describing the state before the edit, and later
 * steps must navigate in the model that the edit returned. Many expectations compare pointers,
 * because sharing unchanged objects is part of what is tested. The later tests cover attribute
 * reading under an evaluation context and a round trip through a coder.
 */
#include "KesNavigatorFixtures.h"

#include "model/KesLayerNavigatorProvider.h"
#include "model/KesScene.h"
#include "navigators/KesNavigatorsRegistry.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"

#include <gtest/gtest.h>
#include <map>

using namespace kes_navigators;

namespace {

// Home: root ⟶ Button, Card (Title, Subtitle), Back; Other: root ⟶ Badge.
struct Document {
    KesModelPtr model = modelOf(KesModel::modelWithScenes(
        {scene("Home", {rect("Button", 10, 20), group("Card", {rect("Title", 0, 0), rect("Subtitle", 5, 5)}), rect("Back")}),
         scene("Other", {rect("Badge")})},
        {}));

    // Looks the layer up in the fixture's own model, so after an edit it still answers the
    // unedited tree. Use navigatorTo with the new model to see a change.
    KesLayerNavigatorPtr at(const char *sceneName, const char *layerName) const { return navigatorTo(model, sceneName, layerName); }
};

// Follows the navigator into another root and casts the answer back to a layer navigator. A null
// answer stays null through the cast, so callers can test the result directly for "not found".
KesLayerNavigatorPtr refound(const KesLayerNavigatorPtr &navigator, const KesObjectPtr &root)
{
    return std::dynamic_pointer_cast<const KesLayerNavigator>(navigator->equivalentNavigatorWithNewRootObject(root));
}

// A layer's place under another parent, found through the model's own replacing.
KesModelPtr movedInto(const KesModelPtr &model, const char *layerName, const char *groupName)
{
    // The layer object is taken before anything is removed and the very same object is inserted
    // later, so it keeps its identity and a search by redovovID can still recognise it.
    const KesLayerPtr moving = layerNamed(model, layerName);
    // The old parent is looked up in "Home", as is the new one below, so this helper moves layers
    // within that scene; a move across scenes is spelled out in the test that needs it.
    const KesLayerNavigatorPtr from = navigatorTo(model, "Home", layerName)->navigatorToParentLayer();
    KesLayerArray remaining;
    for (const KesLayerPtr &each : from->layer()->sublayers())
        if (each != moving) remaining.push_back(each);
    // Removal comes first and yields an intermediate model. Inserting first would leave the same
    // layer in two places at once.
    const KesModelPtr without = modelOf(from->replaceWith(from->layer()->replacingSublayers(remaining)));
    // The destination has to be navigated in the intermediate model. A navigator from the original
    // model would rebuild the original ancestors and bring the layer back to its old place as
    // well.
    const KesLayerNavigatorPtr into = navigatorTo(without, "Home", groupName);
    KesLayerArray grown = into->layer()->sublayers();
    // The layer lands at the end of the list: moving Button into Card gives Title, Subtitle,
    // Button.
    grown.push_back(moving);
    return modelOf(into->replaceWith(into->layer()->replacingSublayers(grown)));
}

// Writes objects in order under their keys and hands them back.
class KeyedCoder final : public KesCoder, public KesDecoder {
public:
    // Order is kept because the coding test checks which object was written first. The objects are
    // held by pointer, so decoding hands back the same instances and not copies.
    std::vector<std::pair<QString, KesObjectPtr>> written;
    void encodeObject(const KesObjectPtr &object, const QString &key) override { written.emplace_back(key, object); }
    // Scalars are dropped on writing and read back as zero or false, so this coder can only prove
    // something about objects.
    void encodeDouble(double, const QString &) override {}
    void encodeInteger(std::int64_t, const QString &) override {}
    void encodeBool(bool, const QString &) override {}
    bool containsValueForKey(const QString &key) const override { return find(key) != nullptr; }
    KesObjectPtr decodeObjectForKey(const QString &key) override { return find(key); }
    double decodeDoubleForKey(const QString &) override { return 0; }
    std::int64_t decodeIntegerForKey(const QString &) override { return 0; }
    bool decodeBoolForKey(const QString &) override { return false; }

private:
    // Scans in writing order, so the first entry wins if a key was written twice. An entry holding
    // a null object reads the same as a missing key, also through containsValueForKey.
    KesObjectPtr find(const QString &key) const
    {
        for (const auto &[name, object] : written)
            if (name == key) return object;
        return nullptr;
    }
};

} // namespace

TEST(LayerNavigatorKeys, PathKeysNameEveryLevelAndStayWithTheNavigatorThatMadeThem)
{
    Document doc;
    const KesLayerNavigatorPtr button = doc.at("Home", "Button");
    EXPECT_EQ(button->layerEqualityKey(), QStringLiteral("Home/Scene Background##8/Button##0"));
    // The transition key is the path without the scene name but with its leading slash. Leaving
    // the scene out lets layers at the same path in two scenes produce equal keys, which the Badge
    // key from the other scene below shows as well.
    EXPECT_EQ(button->layerTransitionEqualityKey(), QStringLiteral("/Scene Background##8/Button##0"));
    EXPECT_EQ(doc.at("Home", "Card")->navigatorToSublayerAtIndex(1)->layerEqualityKey(),
              QStringLiteral("Home/Scene Background##8/Card##6/Subtitle##0"));
    EXPECT_EQ(doc.at("Other", "Badge")->layerTransitionEqualityKey(), QStringLiteral("/Scene Background##8/Badge##0"));

    // The edit goes into a new model, while button still holds the layer it was made with. Its key
    // therefore keeps saying "Button", and only the navigator re-found in the new model says "OK".
    const KesModelPtr renamed = modelOf(button->replaceWith(button->layer()->replacingName(QStringLiteral("OK"))));
    EXPECT_EQ(button->layerEqualityKey(), QStringLiteral("Home/Scene Background##8/Button##0"));
    // Being found at all shows that re-finding does not depend on the name, since the layer is
    // called something else by now.
    const KesLayerNavigatorPtr again = refound(button, renamed);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layerEqualityKey(), QStringLiteral("Home/Scene Background##8/OK##0"));
    EXPECT_EQ(again->description(), QStringLiteral(">> MODEL >> SCENE Home >> LAYER Scene Background >> LAYER OK"));
}

TEST(LayerNavigatorKeys, ADetachedNavigatorHasNoKeysNoParentsAndAnswersTheReplacementItself)
{
    const KesLayerPtr card = group("Card", {rect("Title")});
    const KesLayerNavigatorPtr detached = KesLayerNavigator::navigatorWithLayer(card, nullptr);
    // The keys are null strings, not merely empty ones. Having no parent carries down: the
    // sublayer's navigator on a detached layer has no key either, although it does have a parent
    // navigator.
    EXPECT_TRUE(detached->layerEqualityKey().isNull());
    EXPECT_TRUE(detached->layerTransitionEqualityKey().isNull());
    EXPECT_TRUE(detached->navigatorToSublayerAtIndex(0)->layerEqualityKey().isNull());
    EXPECT_FALSE(detached->navigatorToParentLayer());
    EXPECT_FALSE(detached->navigatorToParentScene());
    EXPECT_FALSE(detached->navigatorToParentModel());
    const KesLayerPtr other = rect("Other");
    // With no parent there is nothing to rebuild, so the replacement comes back as it is and not
    // wrapped in a model. Attached navigators answer the new root instead.
    EXPECT_EQ(detached->replaceWith(other), other);
    EXPECT_EQ(detached->description(), QStringLiteral(" >> LAYER Card"));
    // Copying answers the same instance, so holders of a "copy" share one navigator.
    EXPECT_EQ(detached->copy(), detached);
}

// The layer answers the same detached navigator: its class, its layer, no parent.
TEST(LayerNavigatorKeys, ALayersOwnNavigatorIsADetachedLayerNavigator)
{
    const KesLayerPtr card = group("Card", {rect("Title")});
    // Clears the provider for this test before anything is asserted. Without it, a provider
    // installed by an earlier test would make the null check below fail, and the one installed
    // here would remain for later tests.
    const KesInstalled<KesLayerNavigatorProvider>::Override none(nullptr);
    EXPECT_EQ(card->navigator(), nullptr);
    KesInstallLayerNavigatorProvider();
    const auto navigator = kes_cast<KesLayerNavigator>(card->navigator());
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator->className(), KesLayer::navigatorClass());
    EXPECT_EQ(navigator->layer(), card);
    EXPECT_EQ(navigator->parent(), nullptr);
    EXPECT_TRUE(navigator->layerEqualityKey().isNull());
    EXPECT_EQ(navigator->description(), KesLayerNavigator::navigatorWithLayer(card, nullptr)->description());
}

TEST(LayerNavigatorKeys, OnlyLayersCanBeNavigated)
{
    // The argument type accepts a scene, so the mistake shows only at run time, as a failure whose
    // text is searched for the expected message.
    EXPECT_NE(failureOf([] { KesLayerNavigator::navigatorWithLayer(scene("Home"), nullptr); }).find("Can only navigate this class."),
              std::string::npos);
}

TEST(LayerNavigatorRebuild, ReplacingWithTheSameLayerAnswersTheSameModelAndRefindingTheSameNavigators)
{
    Document doc;
    // Index 1 under Card is Subtitle, whatever the variable's name says. Its chain has five
    // levels: Subtitle, Card, Scene Background, Home and the model.
    const KesLayerNavigatorPtr title = doc.at("Home", "Card")->navigatorToSublayerAtIndex(1);
    EXPECT_EQ(title->replaceWith(title->layer()), doc.model);
    // Every level of the chain re-found in its own model is the very same navigator.
    KesNavigatorPtr level = title;
    // Both chains climb one parent per round, and the loop ends once the original chain has passed
    // its root. Comparing pointers at each level proves that no navigator was made anew, not just
    // that the last one matches.
    for (KesNavigatorPtr again = title->equivalentNavigatorWithNewRootObject(doc.model); level; level = level->parent(), again = again->parent())
        EXPECT_EQ(again, level) << level->description().toStdString();
}

TEST(LayerNavigatorRebuild, AnEditRebuildsOnlyTheAncestorsAndLeavesTheOldModelAlone)
{
    Document doc;
    const KesLayerNavigatorPtr title = doc.at("Home", "Card")->navigatorToSublayerAtIndex(0);
    const KesModelPtr edited = modelOf(title->replaceWith(title->layer()->replacingName(QStringLiteral("Heading"))));
    const KesLayerNavigatorPtr again = refound(title, edited);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layer()->name(), QStringLiteral("Heading"));
    // Renaming keeps the redovovID, which is what ties the edited layer to the navigator made
    // before the edit.
    EXPECT_EQ(again->layer()->redovovID(), title->layer()->redovovID());
    // Siblings and other scenes are shared with the old model.
    EXPECT_EQ(again->navigatorToParentLayer()->layer()->sublayers()[1], title->navigatorToParentLayer()->layer()->sublayers()[1]);
    // Compared by pointer: an edit to Title needs new versions of Title, Card, the root layer,
    // Home and the model, while Subtitle and the scene Other are reused as they are.
    EXPECT_EQ(edited->scenes()[1], doc.model->scenes()[1]);
    EXPECT_EQ(doc.at("Home", "Card")->navigatorToSublayerAtIndex(0)->layer()->name(), QStringLiteral("Title"));
}

TEST(LayerNavigatorRebuild, TheAnimationGroupReplacedMustBeTheCurrentOne)
{
    Document doc;
    const KesLayerNavigatorPtr button = doc.at("Home", "Button");
    const KesAnimationGroupPtr current = button->layer()->animationGroup();
    // The current group is named first and its replacement second. Replacing a group by itself
    // answers the very same layer, and the answer is the navigated layer rather than a rebuilt
    // model.
    const auto replaced = kes_cast<KesLayer>(button->navigatedObjectByReplacingAnimationGroup(current, current));
    EXPECT_EQ(replaced, button->layer());
    const KesAnimationGroupPtr stranger = doc.at("Home", "Back")->layer()->animationGroup();
    // The failure can be provoked only if the two layers hold different groups. If both answer the
    // same one, it is no stranger and the call would be valid, so the check is skipped.
    if (stranger != current) {
        EXPECT_NE(failureOf([&] { button->navigatedObjectByReplacingAnimationGroup(stranger, current); })
                      .find("The specified old animation group is not the current animation group"),
                  std::string::npos);
    }
}

TEST(LayerNavigatorRefinding, AMovedLayerIsFoundOnlyByItsIdentityAndADeletedOneNotAtAll)
{
    Document doc;
    const KesLayerNavigatorPtr button = doc.at("Home", "Button");
    const KesModelPtr moved = movedInto(doc.model, "Button", "Card");
    // Two ways of re-finding are set side by side. The equivalent navigator expects the layer
    // under its old parent and gives up once Button sits inside Card; the search by redovovID
    // looks through the whole model and finds it at its new path.
    EXPECT_FALSE(refound(button, moved));
    const KesLayerNavigatorPtr found = button->navigatorToLayerWithTheSameRedovovIDInNewRootObject(moved);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->layerEqualityKey(), QStringLiteral("Home/Scene Background##8/Card##6/Button##0"));

    // Into another scene.
    const KesLayerNavigatorPtr badge = doc.at("Other", "Badge");
    const KesLayerNavigatorPtr otherRoot = badge->navigatorToParentLayer();
    // Badge is taken out of its scene before it is added to Home, so that its identity occurs once
    // in the final model.
    const KesModelPtr emptied = modelOf(otherRoot->replaceWith(otherRoot->layer()->replacingSublayers({})));
    // Starting from the emptied model carries both edits into the result. Starting from doc.model
    // would leave Badge in Other too.
    const KesLayerNavigatorPtr homeRoot = navigatorTo(emptied, "Home", "Scene Background");
    KesLayerArray grown = homeRoot->layer()->sublayers();
    grown.push_back(badge->layer());
    const KesModelPtr across = modelOf(homeRoot->replaceWith(homeRoot->layer()->replacingSublayers(grown)));
    EXPECT_FALSE(refound(badge, across));
    ASSERT_TRUE(badge->navigatorToLayerWithTheSameRedovovIDInNewRootObject(across));
    EXPECT_EQ(badge->navigatorToLayerWithTheSameRedovovIDInNewRootObject(across)->navigatorToParentScene()->scene()->name(), QStringLiteral("Home"));

    // Deleted, or under a deleted parent.
    const KesLayerNavigatorPtr title = doc.at("Home", "Card")->navigatorToSublayerAtIndex(0);
    const KesLayerNavigatorPtr root = doc.at("Home", "Scene Background");
    // The root is left with Button alone, so Card goes and takes Title with it. Title was never
    // removed itself, yet neither way of looking may find it.
    const KesModelPtr withoutCard = modelOf(root->replaceWith(root->layer()->replacingSublayers({layerNamed(doc.model, "Button")})));
    EXPECT_FALSE(refound(title, withoutCard));
    EXPECT_FALSE(title->navigatorToLayerWithTheSameRedovovIDInNewRootObject(withoutCard));
    // A root that is not a model fails with a message, unlike a missing layer, which gives a null
    // answer.
    EXPECT_NE(failureOf([&] { title->navigatorToLayerWithTheSameRedovovIDInNewRootObject(doc.model->scenes()[0]); })
                  .find("Other roots are not supported. Feel free to implement it, since you are here"),
              std::string::npos);
}

// A navigator made from its place among the sublayers looks there first
// when re-found; wherever the siblings went since, it finds its own layer.
TEST(LayerNavigatorRefinding, ALayerIsFoundUnderItsParentWhereverItsSiblingsMoved)
{
    Document doc;
    const KesLayerNavigatorPtr card = doc.at("Home", "Card");
    // The same sublayer is reached by index and through the whole list, since both ways of making
    // a navigator must re-find it equally well.
    const KesLayerNavigatorPtr subtitle = card->navigatorToSublayerAtIndex(1);
    const KesLayerNavigatorPtr fromList = card->navigatorsToSublayers().at(1);
    const KesLayerPtr title = layerNamed(doc.model, "Title");
    const KesLayerPtr kept = layerNamed(doc.model, "Subtitle");
    const KesLayerPtr stranger = rect("Extra");
    // Subtitle was at index 1 when its navigators were made. Swapped, it is at 0; with a sibling
    // put before it, at 2; alone, index 1 is past the end. With its place taken, index 1 holds a
    // different layer, which must be refused rather than returned.
    const struct {
        const char *name;
        KesLayerArray sublayers;
        bool found;
    } cases[] = {
        {"in its place", {title, kept}, true},
        {"swapped", {kept, title}, true},
        {"a sibling put before it", {title, stranger, kept}, true},
        {"its place taken by another", {title, stranger}, false},
        {"alone", {kept}, true},
        {"gone, nothing left", {}, false},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const KesModelPtr changed = modelOf(card->replaceWith(card->layer()->replacingSublayers(each.sublayers)));
        for (const KesLayerNavigatorPtr &navigator : {subtitle, fromList}) {
            const KesLayerNavigatorPtr found = refound(navigator, changed);
            // Stops the test on a mismatch, before a null navigator could be dereferenced below.
            ASSERT_EQ(found != nullptr, each.found);
            if (!found) continue;
            EXPECT_TRUE(found->layer()->redovovID()->isEqual(kept->redovovID().get()));
            EXPECT_EQ(found->layerEqualityKey(), QStringLiteral("Home/Scene Background##8/Card##6/Subtitle##0"));
        }
    }
}

TEST(LayerNavigatorSublayers, LookupsByNameAndByIdentity)
{
    Document doc;
    // Names need not be unique outside a scene.
    const KesLayerNavigatorPtr twins = KesLayerNavigator::navigatorWithLayer(group("Twins", {rect("Title"), rect("Title")}), nullptr);
    // With duplicate names the first sublayer wins. The group is detached because a scene would
    // not leave two layers with one name.
    EXPECT_EQ(twins->indexOfSublayerWithName(QStringLiteral("Title")), 0u);
    const KesLayerNavigatorPtr card = doc.at("Home", "Card");
    EXPECT_EQ(card->sublayerCount(), 2);
    EXPECT_EQ(card->indexOfSublayerWithName(QStringLiteral("Subtitle")), 1u);
    EXPECT_EQ(card->indexOfSublayerWithName(QStringLiteral("Nothing")), KesLayerNavigator::notFound);
    EXPECT_EQ(card->indexOfSublayer(card->sublayerAtIndex(1).get()), 1u);
    // An equal copy is another object.
    EXPECT_EQ(card->indexOfSublayer(card->sublayerAtIndex(1)->clone().get()), KesLayerNavigator::notFound);
    const KesLayerPtr second = card->sublayerAtIndex(1);
    EXPECT_EQ(card->navigatorToSublayerWithRedovovID(second->redovovID())->layer(), second);
    // Back exists in the same scene but not directly under Card. Lookup by redovovID answers null
    // for that, while navigatorToSublayer further down treats the same situation as an error.
    EXPECT_FALSE(card->navigatorToSublayerWithRedovovID(doc.at("Home", "Back")->layer()->redovovID()));
    EXPECT_EQ(card->navigatorToSublayer(second)->layer(), second);
    EXPECT_EQ(card->navigatorToSublayer(second)->parent(), card);

    // Card has two sublayers, so 2 is the first index past the end. The index is signed: -1
    // reaches the message as -1 and does not wrap round to a huge number.
    EXPECT_NE(failureOf([&] { card->navigatorToSublayerAtIndex(2); }).find("Layer index 2 outside of layer's sublayer bounds."), std::string::npos);
    EXPECT_NE(failureOf([&] { card->navigatorToSublayerAtIndex(-1); }).find("Layer index -1 outside of layer's sublayer bounds."), std::string::npos);
    EXPECT_NE(failureOf([&] { card->navigatorToSublayer(layerNamed(doc.model, "Back")); }).find("Layer is not a sublayer: "), std::string::npos);
}

TEST(LayerNavigatorNavigation, ParentsDeepestEditedLayerAndTheSearchOrder)
{
    Document doc;
    const KesLayerNavigatorPtr root = doc.at("Home", "Scene Background");
    // The root layer's parent is a scene, so it has no parent layer, though it does have a parent
    // scene and model.
    EXPECT_FALSE(root->navigatorToParentLayer());
    EXPECT_EQ(root->navigatorToParentScene(), root->parent());
    EXPECT_EQ(root->navigatorToParentModel(), root->navigatorToParentScene()->parent());
    const KesLayerNavigatorPtr title = doc.at("Home", "Card")->navigatorToSublayerAtIndex(0);
    EXPECT_EQ(title->navigatorToParentLayer()->layer()->name(), QStringLiteral("Card"));
    EXPECT_EQ(title->navigatorToParentScene()->scene()->name(), QStringLiteral("Home"));

    // With no edited layer below, the navigator answers itself and not null.
    EXPECT_EQ(root->navigatorToDeepestEditedLayer(), root);
    const KesLayerNavigatorPtr card = doc.at("Home", "Card");
    // Starting to edit makes a new model too. The deepest edited layer has to be looked for there,
    // because doc.model has no layer in editing.
    const KesModelPtr editing = modelOf(title->edit());
    const KesLayerNavigatorPtr deepest = navigatorTo(editing, "Home", "Scene Background")->navigatorToDeepestEditedLayer();
    EXPECT_EQ(deepest->layerEqualityKey(), QStringLiteral("Home/Scene Background##8/Card##6/Title##0"));
    EXPECT_EQ(deepest->layer(), navigatorTo(editing, "Home", "Card")->sublayerAtIndex(0));

    // Depth first, parent before children, back before front.
    QStringList visited;
    // The predicate refuses everything, so the walk cannot stop early and the list records the
    // full order. The result is of no interest here.
    root->navigatorToObjectThatSatisfiesPredicate([&](const KesObjectPtr &object) {
        visited << kes_cast<KesLayer>(object)->name();
        return false;
    });
    EXPECT_EQ(visited, QStringList({"Scene Background", "Button", "Card", "Title", "Subtitle", "Back"}));
    const auto found = std::dynamic_pointer_cast<const KesLayerNavigator>(root->navigatorToObjectThatSatisfiesPredicate(
        [](const KesObjectPtr &object) { return kes_cast<KesLayer>(object)->name() == QLatin1String("Title"); }));
    EXPECT_EQ(found->layer(), card->sublayerAtIndex(0));
}

namespace {

class StrictContext final : public KesSceneEvaluationContext, public KesLayoutContext, public KesTestContext {
public:
    // The layers this context accepts, by address. Left empty, as in the test below, it refuses
    // every layer while still answering all other questions.
    std::set<const KesLanguageLayer *> layers;
    bool isValidForLayer(const KesLanguageLayer &layer) const override { return layers.count(&layer) > 0; }
    bool isValidForScene(const KesScene &) const override { return true; }
    double symbolAnimationEndTimeForLayer(const KesLayer &) const override { return 0; }
    // One object plays evaluation and layout context at once, so the refusal in isValidForLayer
    // holds whichever way the navigator reaches it.
    const KesEvaluationContext *evaluationContext() const override { return this; }
    const KesLayoutContext &layoutContext() const override { return *this; }
    bool isValidForAxisLayout(const KesAxisLayout *) const override { return true; }
    double parentDimensionForAxisLayout(const KesAxisLayout *) const override { return 0; }
};

// A wrong type is reported without ending the test. NAN is equal to nothing, so the caller's
// comparison fails too, and no null pointer is read.
double numberValue(const KesObjectPtr &value)
{
    const auto number = kes_cast<KesNumber>(value);
    EXPECT_TRUE(number) << KesDescribe(value).toStdString();
    return number ? number->doubleValue() : NAN;
}

} // namespace

TEST(LayerNavigatorReading, GroupsMeasureTheirDrawnContentOthersTheirLayout)
{
    Document doc;
    KesTestSceneContext context;
    // Title at (0, 0) and (5, 5), 50 × 50 each: the group's content is 55 wide.
    EXPECT_DOUBLE_EQ(numberValue(doc.at("Home", "Card")->valueForAttribute(QStringLiteral("width"), context)), 55);
    EXPECT_DOUBLE_EQ(numberValue(doc.at("Home", "Card")->valueForAttribute(QStringLiteral("height"), context)), 55);
    // Button is no group, so its values come from its layout: placed at 10, 20 by the fixture and
    // 50 wide.
    EXPECT_DOUBLE_EQ(numberValue(doc.at("Home", "Button")->valueForAttribute(QStringLiteral("width"), context)), 50);
    EXPECT_DOUBLE_EQ(numberValue(doc.at("Home", "Button")->valueForAttribute(QStringLiteral("left"), context)), 10);
    EXPECT_DOUBLE_EQ(numberValue(doc.at("Home", "Button")->valueForAttribute(QStringLiteral("top"), context)), 20);

    StrictContext strict;
    EXPECT_NE(failureOf([&] { doc.at("Home", "Button")->valueForAttribute(QStringLiteral("width"), strict); })
                  .find("Sending wrong context to this navigator."),
              std::string::npos);
}

TEST(LayerNavigatorCoding, WritesTheLayerThenTheParentAndMakesTheKeysAgain)
{
    Document doc;
    const KesLayerNavigatorPtr button = doc.at("Home", "Button");
    KeyedCoder coder;
    button->encodeWithCoder(coder);
    // Exactly two entries means the equality keys are not archived; reading has to derive them
    // from the layer and its parent.
    ASSERT_EQ(coder.written.size(), 2u);
    EXPECT_EQ(coder.written[0].first, QStringLiteral("layer"));
    EXPECT_EQ(coder.written[0].second, button->layer());
    EXPECT_EQ(coder.written[1].first, QStringLiteral("parent"));
    EXPECT_EQ(coder.written[1].second, button->parent());
    EXPECT_FALSE(button->hasKesCosmosID());

    const auto read = kes_cast<KesLayerNavigator>(KesLayerNavigator::initWithCoder(coder));
    ASSERT_TRUE(read);
    // Reading makes a new navigator, though its layer is the same object, because the coder stores
    // pointers.
    EXPECT_NE(read, button);
    EXPECT_EQ(read->layer(), button->layer());
    EXPECT_EQ(read->layerEqualityKey(), button->layerEqualityKey());
    EXPECT_EQ(read->layerTransitionEqualityKey(), button->layerTransitionEqualityKey());

    // A parent that cannot hold layers is a damaged archive, refused with a message.
    KeyedCoder damaged;
    damaged.encodeObject(button->layer(), QStringLiteral("layer"));
    // A model is an object of a valid kind for some navigator's parent, but layers hang under a
    // scene or another layer. Reading answers null and marks the decoder failed instead of raising
    // a failure.
    damaged.encodeObject(button->navigatorToParentModel(), QStringLiteral("parent"));
    EXPECT_FALSE(KesLayerNavigator::initWithCoder(damaged));
    EXPECT_TRUE(damaged.failed());
    EXPECT_FALSE(damaged.error().message.isEmpty());
}
