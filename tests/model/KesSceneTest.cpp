/*
 * Exercises KesScene as a value whose replacing operations answer either the receiver itself or
 * another scene, and leave the receiver usable as the baseline. Many cases start from buttons(),
 * whose one parameter points at a layer by name, so an edit to the layer tree shows up in the
 * parameters too. Other cases send a scene through the layer diff, transitive mapping, validation,
 * duplication and coding. The coding cases edit the encoded JSON text before decoding it again.
 * Comparisons through get() test for the very same object, not for equal contents.
 */
#include "KesTestModelCoding.h"
#include "KesTestSupport.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "values/KesNumber.h"
#include "model/KesAnimationGroup.h"
#include "model/KesAvailableName.h"
#include "model/KesLibrary.h"
#include "model/KesParameter.h"
#include "model/KesScene.h"
#include "foundation/KesValidator.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

using kes_test_document::rect;

namespace {

// The order differs from the factory's: here the exposed name comes first, there it comes last,
// after the layer and the attribute.
KesParameterPtr parameter(const char *name, const char *layerName, const char *attributeName)
{
    return KesParameter::parameterWithLayerName(QString::fromUtf8(layerName), QString::fromUtf8(attributeName), QString::fromUtf8(name));
}

// The origin is not zero and the sides differ, so a lost origin or swapped sides would show when
// the frame is read back.
const cg::Rect kFrame{cg::Point(10, 20), cg::Size(320, 480)};

// A scene of two buttons (the second inside a group of one), with a parameter on the first.
KesScenePtr buttons()
{
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Home"), kFrame, {rect("Button"), rect("Card", {rect("Label")})});
    // The parameter is set in a second step, so the scene has already been through a replacing
    // operation. "Alpha" survives it because it names a layer and an attribute that exist.
    return scene->replacingParameters({parameter("Alpha", "Button", "opacity")});
}

// The value is any object rather than a bool, so a case can also pass a wrong class and reach the
// class assertion.
ns::DictionaryPtr flagChange(KesObjectPtr value)
{
    auto d = ns::MutableDictionary::dictionary();
    d->setObject(std::move(value), QStringLiteral("canBeUsedAsSymbol"));
    return d;
}

} // namespace

// The factory gets just a name, a frame and layers here. The expectations pin what it fills in by
// itself.
TEST(KesScene, TheFrameFactoryBuildsTheRootLayerFromTheFrame)
{
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Home"), kFrame, {rect("A")});
    EXPECT_EQ(scene->rootLayer()->name(), QStringLiteral("Scene Background"));
    EXPECT_EQ(scene->rootLayer()->kind(), KesLayerKind_Root);
    EXPECT_EQ(scene->frameWithoutContext(), kFrame);
    EXPECT_EQ(scene->rootLayer()->sublayers().size(), 1u);
    EXPECT_TRUE(scene->canBeUsedAsSymbol());
    EXPECT_TRUE(scene->parameters().empty());
    EXPECT_TRUE(scene->library()->variables().empty());
    EXPECT_EQ(scene->animationGroup()->selection(), 0u);
    EXPECT_TRUE(scene->animationGroup()->isExpanded());
    EXPECT_EQ(scene->animationGroup()->buildKind(), KesBuildKind_None);
    // Widths and heights must be more than 0 beyond the tolerance of 1e-4.
    for (const cg::Size size : {cg::Size(0.00005, 100), cg::Size(100, 0), cg::Size(-5, 100)}) {
        SCOPED_TRACE(size.width);
        // Each size has one bad side and 100 on the other, so both halves of the condition are
        // reached: the width by 0.00005 and -5, the height by 0.
        EXPECT_KES_ASSERTION(KesScene::sceneWithName(QStringLiteral("S"), cg::Rect(cg::Point(0, 0), size), {}),
                             "KesMore(frame.size.width, 0) && KesMore(frame.size.height, 0)");
    }
    // Twice the tolerance is enough, so this pins the same limit from the accepted side.
    EXPECT_NO_THROW(KesScene::sceneWithName(QStringLiteral("S"), cg::Rect(cg::Point(0, 0), cg::Size(0.0002, 0.0002)), {}));
}

TEST(KesScene, ReplacingAnswersTheReceiverWhenNothingChanges)
{
    const KesScenePtr scene = buttons();
    // The same object has to come back, so a caller can recognise a change without effect by
    // comparing pointers.
    EXPECT_EQ(scene->replacingName(QStringLiteral("Home")).get(), scene.get());
    EXPECT_EQ(scene->replacingCanBeUsedAsSymbol(true).get(), scene.get());
    EXPECT_EQ(scene->replacingRootLayer(scene->rootLayer()).get(), scene.get());
    EXPECT_EQ(scene->replacingAnimationGroup(scene->animationGroup()).get(), scene.get());
    // Selection 4 differs from the factory's 0, so this is a real change. It shows that the
    // operation does not simply ignore its argument and answer the receiver.
    EXPECT_NE(scene->replacingAnimationGroup(KesAnimationGroup::animationGroupWithSelection(4, true, KesBuildKind_None)).get(), scene.get());
    // This parameter is a newly built object with the same three strings, so parameters are
    // compared by contents here. The root layer and group checks above pass in the scene's own
    // objects.
    EXPECT_EQ(scene->replacingParameters({parameter("Alpha", "Button", "opacity")}).get(), scene.get());
    EXPECT_EQ(scene->changingAttributes(ns::Dictionary::dictionary()).get(), scene.get());
    EXPECT_EQ(scene->changingAttributes(flagChange(ns::Number::numberWithBool(true))).get(), scene.get());

    const KesScenePtr renamed = scene->replacingName(QStringLiteral("Menu"));
    EXPECT_NE(renamed.get(), scene.get());
    EXPECT_EQ(renamed->name(), QStringLiteral("Menu"));
    // A renamed scene is still the same logical scene, so the identifier stays. A duplicate gets a
    // new one.
    EXPECT_TRUE(KesIsEqual(renamed->redovovID(), scene->redovovID()));
    // Parts that an operation does not touch are shared between the two scenes, not copied.
    EXPECT_EQ(renamed->rootLayer().get(), scene->rootLayer().get());
    // The trailing underscore is needed because private is a keyword. The flag goes in as a boxed
    // number and is read back both plainly and boxed.
    const KesScenePtr private_ = scene->changingAttributes(flagChange(ns::Number::numberWithBool(false)));
    EXPECT_FALSE(private_->canBeUsedAsSymbol());
    EXPECT_FALSE(kes_cast<ns::Number>(private_->attributeValueForName(QStringLiteral("canBeUsedAsSymbol")))->boolValue());
    // The name is not among the attributes answered by this lookup, although name() holds "Home".
    EXPECT_EQ(scene->attributeValueForName(QStringLiteral("name")), nullptr);
    // A string is refused even though its text reads like a boolean, since the value has to be a
    // number object.
    EXPECT_KES_ASSERTION(scene->changingAttributes(flagChange(ns::String::string(QStringLiteral("NO")))), "[number isKindOfClass: [NSNumber class]]");
    // Scenes are equal only to themselves.
    EXPECT_FALSE(scene->clone()->isEqual(scene.get()));
}

namespace {

// The same logical layer with other opacity and sublayers.
KesLayerPtr withOpacity(const KesLayerPtr &layer, KesValueProviderPtr opacity, std::optional<KesLayerArray> sublayers = std::nullopt)
{
    // Starting from the layer's own parts keeps its identity and name, so a scene sees the same
    // layer changed, not one layer removed and another added.
    KesLayer::Parts parts = layer->parts();
    parts.opacity = std::move(opacity);
    // Without a value the present sublayers stay, whereas an empty array would remove them all.
    if (sublayers) parts.sublayers = *sublayers;
    return KesLayer::layerWithParts(parts);
}

// An opacity driven by the named layer's opacity, from 0.25 to 1.
KesValueProviderPtr drivenBy(const char *driver)
{
    // The driver is held by name only, so a provider can be built for a layer that does not exist,
    // such as "Nobody". Whether the driver is there matters once a scene takes the tree.
    const auto reference = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QString::fromUtf8(driver), QStringLiteral("opacity"));
    // Two values stand at positions 0 and 1, with one linear curve for the single interval between
    // them.
    return KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, reference, {KesNumber::numberWithValue(0.25), KesNumber::numberWithValue(1)},
                                                                      {0, 1}, {KesTimingFunction_Linear::timingFunction()}, nullptr, nullptr);
}

} // namespace

// A tree whose layers are replaced where they stand (same identities, names
// and sublayer counts) is taken without its diff where that diff could
// change nothing; where it could (a hook in the new tree, whose driver the
// diff looks up), the answer is the diff's. Each row first makes an edit in
// place that the scene remembers its tree's answers for, then its own.
TEST(KesScene, LayersReplacedWhereTheyStandAnswerAsThroughTheDiff)
{
    const KesLayerPtr a = rect("A"), b = rect("B"), c = rect("C"), group = rect("Group", {b, c});
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Home"), kFrame, {a, group});
    const KesLayerPtr &root = scene->rootLayer();
    const auto number = [](double value) { return KesValueProviderPtr(KesNumber::numberWithValue(value)); };
    // Rebuilds the same root with two sublayers in their old order, so the root's identity and the
    // sublayer count stay as they were and the tree still counts as replaced in place.
    const auto tree = [&](KesLayerPtr newA, KesLayerPtr newGroup) { return root->replacingSublayers({std::move(newA), std::move(newGroup)}); };
    struct Row {
        const char *why;
        std::function<KesLayerPtr(const KesLayerPtr &)> edit; // the first edit's tree -> the row's tree
        // The opacity of the row's edited layer afterwards: 0 for a hook kept, else the constant.
        double opacity;
        // Finds the edited layer in the resulting scene's tree. The layer the row built cannot be
        // used for this, because the scene may answer with a changed one.
        std::function<KesLayerPtr(const KesLayerPtr &)> edited;
    };
    const auto second = [](const KesLayerPtr &r) { return r->sublayers()[1]; };
    const Row rows[] = {
        {"a plain opacity", [&](const KesLayerPtr &r) { return r->replacingSublayers({withOpacity(r->sublayers()[0], number(0.5)), r->sublayers()[1]}); }, 0.5,
         [](const KesLayerPtr &r) { return r->sublayers()[0]; }},
        {"a replaced sublayer brings a hook without its driver",
         [&](const KesLayerPtr &r) {
             // The edit sits two levels down, on "B" inside the group, so a check of the root's
             // direct sublayers alone would miss the hook.
             const KesLayerPtr g = r->sublayers()[1];
             return r->replacingSublayers({r->sublayers()[0], g->replacingSublayers({withOpacity(g->sublayers()[0], drivenBy("Nobody")), g->sublayers()[1]})});
         },
         0.25, [&](const KesLayerPtr &r) { return second(r)->sublayers()[0]; }},
        {"a replaced sublayer brings a hook to a present driver",
         [&](const KesLayerPtr &r) {
             // Only the driver's name differs from the row above. "A" is a layer of this tree, so
             // the provider stays keyframed and hooked.
             const KesLayerPtr g = r->sublayers()[1];
             return r->replacingSublayers({r->sublayers()[0], g->replacingSublayers({withOpacity(g->sublayers()[0], drivenBy("A")), g->sublayers()[1]})});
         },
         0, [&](const KesLayerPtr &r) { return second(r)->sublayers()[0]; }},
        {"a replaced group's own parts bring a hook without its driver",
         [&](const KesLayerPtr &r) { return r->replacingSublayers({r->sublayers()[0], withOpacity(r->sublayers()[1], drivenBy("Nobody"))}); }, 0.25, second},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        // "A" gets 0.75, which no row expects. The first row turns it into 0.5, so an answer left
        // over from the first edit would show.
        const KesLayerPtr firstTree = tree(withOpacity(a, number(0.75)), group);
        const KesScenePtr first = scene->replacingRootLayer(firstTree);
        ASSERT_EQ(first->rootLayer(), firstTree) << "no hook: the tree as given";
        // The edit starts from the tree the first scene holds, so the layers it leaves alone are
        // the very objects that scene already knows.
        const KesLayerPtr given = row.edit(first->rootLayer());
        const KesScenePtr edited = first->replacingRootLayer(given);
        const KesLayerPtr layer = row.edited(edited->rootLayer());
        // The exact comparison with 0 works because it tests a marker written in the table, not a
        // computed number. A hook without its driver has to become a plain constant: "Nobody"
        // leaves 0.25, the first of the two key values.
        if (row.opacity == 0) {
            const auto hook = kes_cast<KesValueProvider_Keyframed>(layer->opacity());
            ASSERT_TRUE(hook && hook->isHooked());
        } else {
            const auto constant = kes_cast<KesNumber>(layer->opacity());
            ASSERT_TRUE(constant);
            EXPECT_DOUBLE_EQ(constant->doubleValue(), row.opacity);
        }
        // The scene began without parameters and no layer was added, so none may appear. The
        // identifier has to last through both edits.
        EXPECT_TRUE(edited->parameters().empty());
        EXPECT_TRUE(KesIsEqual(edited->redovovID(), scene->redovovID()));
    }

    // The diff refuses a tree whose layers share a name; so does the short cut.
    const KesScenePtr twins = KesScene::sceneWithName(QStringLiteral("Twins"), kFrame, {rect("Twin"), rect("Twin")});
    // Building a scene with a repeated name succeeds, and the assertion comes when its tree is
    // replaced. Only the first twin's opacity changes, so the tree otherwise has the shape that
    // the short cut takes.
    const KesLayerPtr &twin = twins->rootLayer()->sublayers()[0];
    EXPECT_KES_ASSERTION(twins->replacingRootLayer(twins->rootLayer()->replacingSublayers({withOpacity(twin, number(0.5)), twins->rootLayer()->sublayers()[1]})),
                         "self->_oldNamesToObjects[name] == nil");
}

TEST(KesScene, InvariantsAreAsserted)
{
    const KesScenePtr scene = buttons();
    EXPECT_KES_ASSERTION(scene->replacingName(QString()), "!parts.name.isEmpty()");
    // The name is right but the layer is no root. The next check is the reverse, a true root under
    // a wrong name, so neither condition can stand in for the other.
    EXPECT_KES_ASSERTION(scene->replacingRootLayer(rect("Scene Background")), "self.rootLayer.kind == KesLayerKind_Root");
    EXPECT_KES_ASSERTION(scene->replacingRootLayer(scene->rootLayer()->replacingName(QStringLiteral("Root"))),
                         "KES_EQUAL_OBJECTS(self.rootLayer.name, KesSceneRootLayerName)");
    // This is a copy, so the scene keeps its valid parameter for the checks further down.
    KesScene::Parts parts = scene->parts();
    parts.parameters = {parameter("Alpha", "Button", "nothing")};
    EXPECT_KES_ASSERTION(KesScene::sceneWithParts(parts), "refers a non-existent attribute");
    // Through a replacing operation the layer diff drops such a parameter first.
    EXPECT_TRUE(scene->replacingParameters(parts.parameters)->parameters().empty());
    // Two parameters exposing the same attribute are not refused.
    EXPECT_NO_THROW(scene->replacingParameters({parameter("A", "Button", "opacity"), parameter("B", "Button", "opacity")}));
}

// A parameter stores its layer's name, so a tree change has to rewrite or drop it. The layer's
// identity decides which: a renamed "Button" is still the same layer and takes the parameter along
// to "Go".
TEST(KesScene, ParametersFollowTheirLayersThroughTreeChanges)
{
    const KesScenePtr scene = buttons();
    const KesLayerPtr root = scene->rootLayer();
    const KesLayerPtr renamedButton = root->sublayers()[0]->replacingName(QStringLiteral("Go"));
    const KesScenePtr renamed = scene->replacingRootLayer(root->replacingSublayers({renamedButton, root->sublayers()[1]}));
    ASSERT_EQ(renamed->parameters().size(), 1u);
    EXPECT_EQ(renamed->parameters()[0]->layerName(), QStringLiteral("Go"));
    EXPECT_EQ(renamed->parameters()[0]->name(), QStringLiteral("Alpha"));
    // Leaving "Button" out of the array is what deletes it.
    const KesScenePtr deleted = scene->replacingRootLayer(root->replacingSublayers({root->sublayers()[1]}));
    EXPECT_TRUE(deleted->parameters().empty());
    // A lone text layer that is added exposes its text under a free name; a second text layer does not.
    const KesLayerPtr title = KesLayer::layerForKind(KesLayerKind_Text, QStringLiteral("Title"));
    // The existing parameter is called "Text" so that the name is already taken when the title
    // arrives, which makes the new one "Text 2". The new tree also lacks "Card", but nothing
    // exposes that layer, so the count still goes from 1 to 2.
    const KesScenePtr titled = scene->replacingParameters({parameter("Text", "Button", "opacity")})->replacingRootLayer(root->replacingSublayers({root->sublayers()[0], title}));
    ASSERT_EQ(titled->parameters().size(), 2u);
    EXPECT_TRUE(titled->parameters()[1]->isEqual(parameter("Text 2", "Title", "string").get()));
    const KesLayerPtr subtitle = KesLayer::layerForKind(KesLayerKind_Text, QStringLiteral("Subtitle"));
    // The next edit has to start from the new scene's tree. The older root has no "Title", so a
    // tree built from it would count as deleting that layer.
    const KesLayerPtr titledRoot = titled->rootLayer();
    EXPECT_EQ(titled->replacingRootLayer(titledRoot->replacingSublayers({titledRoot->sublayers()[0], titledRoot->sublayers()[1], subtitle}))->parameters().size(), 2u);
}

TEST(KesScene, TransitiveMappingRebuildsTheTreeAndKeepsTheReceiverWhenNothingChanges)
{
    const KesScenePtr scene = buttons();
    std::vector<QString> offered;
    const KesTransitiveMapping keep = [&](const KesObjectPtr &mapped, const KesObjectPtr &original) {
        // The visited classes are recorded because the result alone, the unchanged receiver, would
        // not show whether the library was offered at all.
        offered.push_back(original->className());
        return mapped;
    };
    // Answering false lets the walk enter every object. The pruning check below answers true for
    // layers instead.
    const KesTransitivePrune none = [](const KesObjectPtr &) { return false; };
    EXPECT_EQ(scene->replacingObjectsByTransitiveMapping(keep, none).get(), scene.get());
    EXPECT_NE(std::find(offered.begin(), offered.end(), QStringLiteral("KesLibrary")), offered.end());
    // Renaming a layer through the mapping carries the parameter along (the layer diff runs).
    const KesTransitiveMapping rename = [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
        // The mapping is offered objects of several classes, the library among them, so the cast
        // can come back empty and has to be tested before the name is read.
        const auto layer = kes_cast<KesLayer>(mapped);
        return layer && layer->name() == QLatin1String("Button") ? layer->replacingName(QStringLiteral("Go")) : mapped;
    };
    const KesScenePtr renamed = scene->replacingObjectsByTransitiveMapping(rename, none);
    EXPECT_EQ(renamed->layerWithName(QStringLiteral("Button")), nullptr);
    EXPECT_EQ(renamed->parameters()[0]->layerName(), QStringLiteral("Go"));
    // The mapping changed nothing in the library, so the rebuilt scene holds the same object.
    EXPECT_EQ(renamed->library().get(), scene->library().get());
    // Pruned subtrees are left alone.
    EXPECT_EQ(scene->replacingObjectsByTransitiveMapping(rename, [](const KesObjectPtr &o) { return kes_isKind<KesLayer>(o.get()); }).get(), scene.get());
    // An empty set offers nothing to reuse, so nothing changes.
    EXPECT_EQ(scene->reusingTransitiveResources(*ns::Set::setWithObjects({})).get(), scene.get());
}

TEST(KesScene, ValidationRegistersTheSceneAndWalksItsTree)
{
    const KesScenePtr scene = buttons();
    KesValidator validator;
    validator.validateChild(scene);
    EXPECT_TRUE(validator.isValid()) << validator.errorMessages().join(QStringLiteral("\n")).toStdString();
    // The layers' names live in the scene's own namespace: one name twice in a scene is reported.
    KesValidator twice;
    // The factory accepts the repeated name, and it is the walk over the tree that finds it. A
    // second validator keeps this result apart from the valid scene's.
    twice.validateChild(KesScene::sceneWithName(QStringLiteral("S"), kFrame, {rect("A"), rect("A")}));
    EXPECT_FALSE(twice.isValid());
}

TEST(KesScene, DuplicateIsANewLogicalSceneOfTheSameName)
{
    // The flag is turned off first because true is the default, and a copy that lost the flag
    // would otherwise pass.
    const KesScenePtr scene = buttons()->replacingCanBeUsedAsSymbol(false);
    const auto copy = kes_cast<KesScene>(scene->duplicate());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), scene->name());
    EXPECT_FALSE(copy->canBeUsedAsSymbol());
    EXPECT_FALSE(KesIsEqual(copy->redovovID(), scene->redovovID()));
    EXPECT_FALSE(KesIsEqual(copy->rootLayer()->redovovID(), scene->rootLayer()->redovovID()));
    ASSERT_EQ(copy->parameters().size(), 1u);
    // The copy has its own parameter object, yet with equal contents: a parameter refers to its
    // layer by name, and duplicating keeps the names.
    EXPECT_NE(copy->parameters()[0].get(), scene->parameters()[0].get());
    EXPECT_TRUE(copy->parameters()[0]->isEqual(scene->parameters()[0].get()));
}

TEST(KesScene, NameThatSanitisesToNothingBecomesSceneOne)
{
    EXPECT_EQ(KesScene::nameForSanitizedName(QString()), QStringLiteral("Scene 1"));
    // The fallback is an ordinary proposal, so when "Scene 1" is taken the number counts up to 2.
    EXPECT_EQ(KesAvailableNameForProposedName(KesScene::nameForSanitizedName(QString()), {QStringLiteral("Scene 1")}), QStringLiteral("Scene 2"));
    EXPECT_EQ(KesScene::nameForSanitizedName(QStringLiteral("Home")), QStringLiteral("Home"));
}

TEST(KesSceneCoding, RoundTripIsStable)
{
    // Both the flag and the parameter differ from what a reader fills in by default, so the round
    // trip fails if either is not written.
    const KesScenePtr scene = buttons()->replacingCanBeUsedAsSymbol(false);
    const auto back = kes_cast<KesScene>(KesTestExpectStableRoundTrip(scene));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), QStringLiteral("Home"));
    EXPECT_FALSE(back->canBeUsedAsSymbol());
    ASSERT_EQ(back->parameters().size(), 1u);
    EXPECT_TRUE(back->parameters()[0]->isEqual(scene->parameters()[0].get()));
    // Decoding restores the identifier, unlike duplicating, so the result is the same logical
    // scene.
    EXPECT_TRUE(KesIsEqual(back->redovovID(), scene->redovovID()));
    EXPECT_EQ(back->frameWithoutContext(), kFrame);
    // The plain scene writes neither default.
    ASSERT_TRUE(KesTestExpectStableRoundTrip(KesScene::sceneWithName(QStringLiteral("Plain"), kFrame, {})));
}
namespace {
// The array is taken by value because replace() edits in place. It changes every occurrence, and a
// text that is not found leaves the JSON as it was, so the patterns must match the encoder's
// spacing exactly.
QByteArray replaced(QByteArray json, const char *from, const char *to) { return json.replace(from, to); }
} // namespace

TEST(KesSceneCoding, MissingFlagAndParametersReadAsASymbolSceneWithoutParameters)
{
    const KesScenePtr scene = buttons()->replacingCanBeUsedAsSymbol(false);
    KesError error;
    const auto bare = kes_cast<KesScene>(KesTestDecodeEdited(scene, [](QByteArray j) {
        // The leading comma goes with the key, which keeps the JSON well formed.
        j = replaced(j, ",\"canBeUsedAsSymbol\":false", "");
        // Everything from the parameters on is cut and the object closed again by hand, so this
        // relies on no needed key following them.
        return j.left(j.indexOf(",\"parameters\"")) + "}";
    }, &error));
    ASSERT_TRUE(bare) << error.message.toStdString();
    EXPECT_TRUE(bare->canBeUsedAsSymbol());
    EXPECT_TRUE(bare->parameters().empty());
    EXPECT_TRUE(kes_cast<ns::Number>(KesScene::defaultValueForKey(QStringLiteral("canBeUsedAsSymbol"), 7))->boolValue());
    // The name has no default, so a scene without one is refused, as the next case shows.
    EXPECT_EQ(KesScene::defaultValueForKey(QStringLiteral("name"), 0), nullptr);
}

TEST(KesSceneCoding, BrokenScenesAreRefused)
{
    const KesScenePtr scene = buttons();
    // Adding an X to a key makes the real key go missing while the JSON stays well formed. A
    // pattern like "name" changes every key of that spelling, not just the scene's.
    const std::pair<const char *, const char *> refused[] = {
        {"\"name\":\"Home\"", "\"name\":\"\""},           // empty name
        {"\"name\"", "\"nameX\""},                             // no name
        {"\"name\":\"Home\"", "\"name\":7"},                 // a name of another class
        {"\"rootLayer\"", "\"rootLayerX\""},                   // no root layer
        {"\"library\"", "\"libraryX\""},                       // no library
        {"\"animationGroup\"", "\"animationGroupX\""},         // no timeline state
        {"\"attributeName\":\"opacity\"", "\"attributeName\":\"gone\""}, // a parameter without attribute
        {"\"parameters\":[", "\"parameters\":[7,"},            // something else among the parameters
        {"\"redovovID\":\"", "\"redovovID\":\"#"},                // a damaged identifier
    };
    for (const auto &edit : refused) {
        SCOPED_TRACE(edit.second);
        KesError error;
        // A refusal is an empty result together with a message. An exception that escaped the
        // decoder would fail the case.
        EXPECT_EQ(KesTestDecodeEdited(scene, [&](QByteArray j) { return replaced(j, edit.first, edit.second); }, &error), nullptr);
        EXPECT_FALSE(error.message.isEmpty());
    }
}
