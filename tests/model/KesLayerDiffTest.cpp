/*
 * Builds small layer trees, edits them, and checks how a diff of the old and new tree carries
 * references by name across the edit: hooked values, event causes and effects, and parameters.
 * Both trees are flattened and handed to the diff, which is then asked to rewrite the new tree or
 * a single reference. A rename is recognised by the redovovID that both trees share, so a test
 * that means the same layer derives it from the old one instead of making another with the same
 * name. The last tests ask whether a tree holds hooks at all; those answers are remembered per
 * layer object, so there the order of the calls and the freshness of the objects matter.
 */
#include "KesTestSupport.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "model/KesLayer.h"
#include "model/KesLayerDiff.h"
#include "model/KesParameter.h"
#include "platform/core/KesDynamicType.h"
#include "values/KesNumber.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

using kes_test_document::rect;

namespace {

KesValueProviderPtr num(double value) { return KesNumber::numberWithValue(value); }

// The opacity of the layer driven by the named layer's attribute, from 0.25 to 1.
KesLayerPtr drivenBy(const char *name, const char *driver, const char *attribute = "opacity")
{
    // The driver is given by name, not as a layer, so it need not exist yet or have the attribute.
    // The tests of lost drivers rely on this.
    const auto reference = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QString::fromUtf8(driver), QString::fromUtf8(attribute));
    // The reference passed as time provider is what makes the value hooked; with nullptr in its
    // place the same call gives a plain animation. Two values take two key times and one timing
    // function for the stretch between them.
    const auto hook = KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, reference, {num(0.25), num(1)}, {0, 1},
                                                                                {KesTimingFunction_Linear::timingFunction()}, nullptr, nullptr);
    auto changes = ns::MutableDictionary::dictionary();
    // The driven side is the opacity whatever `attribute` says, since that argument names the
    // driver's side.
    changes->setObject(hook, QStringLiteral("opacity"));
    return rect(name)->changingAttributes(changes);
}

// Every call makes a separate root layer. A test that needs the same root before and after an edit
// derives the new tree from the old one, with replacingSublayers for example.
KesLayerPtr root(KesLayerArray sublayers) { return KesLayer::layerForKind(KesLayerKind_Root, QStringLiteral("Scene"), sublayers, nullptr); }

// Every layer of the tree, the root first.
KesLayerArray allLayers(const KesLayerPtr &layer)
{
    // The order is depth first, with a layer ahead of its sublayers: a root holding A and a group
    // B with C inside gives root, A, B, C.
    KesLayerArray result{layer};
    for (const KesLayerPtr &sublayer : layer->sublayers()) {
        const KesLayerArray below = allLayers(sublayer);
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

// The two sides are not interchangeable: references are written in the old tree's names and come
// out in the new tree's. The default ReferenceIDs holds no tables, so references then resolve by
// name.
std::shared_ptr<const KesLayerDiff> diffOfTrees(const KesLayerPtr &oldRoot, const KesLayerPtr &newRoot, const KesLayerDiff::ReferenceIDs &ids = {})
{
    return KesLayerDiff::diffFromOldLayers(allLayers(oldRoot), allLayers(newRoot), ids);
}

KesLayerPtr text(const char *name) { return KesLayer::layerForKind(KesLayerKind_Text, QString::fromUtf8(name)); }

// The last argument is the parameter's own name. An empty string there is a name that is present
// but empty, not a missing one.
KesParameterPtr parameter(const char *layer, const char *attribute, const char *name)
{
    return KesParameter::parameterWithLayerName(QString::fromUtf8(layer), QString::fromUtf8(attribute), QString::fromUtf8(name));
}

// "name: layer.attribute" of each parameter.
std::vector<QString> describe(const std::vector<KesParameterPtr> &parameters)
{
    // A missing part shows as "?", while an empty name shows as nothing before the colon, so the
    // two can be told apart in a failed comparison.
    std::vector<QString> result;
    for (const KesParameterPtr &p : parameters)
        result.push_back(p->name().value_or(QStringLiteral("?")) + QStringLiteral(": ") + p->layerName().value_or(QStringLiteral("?")) +
                         QStringLiteral(".") + p->attributeName().value_or(QStringLiteral("?")));
    return result;
}

// Gives null when the opacity is not keyframed, such as a plain number, so assert on the result
// before reading through it where that can happen.
KesValueProvider_KeyframedPtr hookOf(const KesLayerPtr &layer) { return kes_cast<KesValueProvider_Keyframed>(layer->opacity()); }

// A cause or effect of an event as the diff sees it.
class NamingReference final : public KesObject, public KesLayerNameReferring {
public:
    // Passing std::nullopt makes a reference that names no layer.
    explicit NamingReference(std::optional<QString> name) : m_name(std::move(name)) {}
    std::optional<QString> layerName() const override { return m_name; }
    QString className() const override { return QStringLiteral("NamingReference"); }

private:
    std::optional<QString> m_name;
};

// A table of one entry: the reference is the key and the identifiers are its value, in the order
// in which they are to be tried.
ns::DictionaryPtr idsFor(const KesObjectPtr &reference, std::vector<KesObjectPtr> identifiers)
{
    auto ids = ns::MutableDictionary::dictionary();
    // setObject takes the value first and the key second.
    ids->setObject(ns::Array::arrayWithObjects(std::move(identifiers)), reference);
    return ids;
}

} // namespace

TEST(KesLayerDiffHooks, ARenamedDriverCarriesItsHooks)
{
    const KesLayerPtr driver = rect("Driver");
    const KesLayerPtr oldRoot = root({driver, drivenBy("Driven", "Driver")});
    // The replacement keeps the driver's redovovID and changes its name alone, which makes this a
    // rename. The driven layer in the new tree still refers to "Driver" until the references are
    // updated.
    const KesLayerPtr renamed = oldRoot->replacingSublayerWithRedovovID(driver->redovovID(), driver->replacingName(QStringLiteral("Motor")));
    const KesLayerPtr updated = diffOfTrees(oldRoot, renamed)->updateReferencesInLayerTree(renamed);
    const auto hook = hookOf(updated->sublayers()[1]);
    ASSERT_TRUE(hook && hook->isHooked());
    // The name is rewritten, while the driver's attribute and the two keyframes must come through
    // untouched.
    EXPECT_EQ(hook->timeProvider()->layerName(), std::optional<QString>(QStringLiteral("Motor")));
    EXPECT_EQ(hook->timeProvider()->attributeName(), std::optional<QString>(QStringLiteral("opacity")));
    EXPECT_EQ(hook->values().size(), 2u);

    // Nothing renamed: the very same tree and reference.
    const auto same = diffOfTrees(oldRoot, oldRoot);
    // Compared by address: an equal copy would fail, because an update with nothing to do has to
    // hand back the object it was given.
    EXPECT_EQ(same->updateReferencesInLayerTree(oldRoot).get(), oldRoot.get());
    const auto reference = hookOf(oldRoot->sublayers()[1])->timeProvider();
    EXPECT_EQ(same->updateLayerAttributeReference(reference).get(), reference.get());
}

TEST(KesLayerDiffHooks, DrivenValuesAnywhereInTheTreeFollowTheirDriver)
{
    const auto group = [](const char *name, const KesLayerArray &sublayers) {
        return KesLayer::layerForKind(KesLayerKind_Group, QString::fromUtf8(name), sublayers, nullptr);
    };
    // A driven width lives in the geometry, not among the layer's own values.
    const auto reference = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Driver"), QStringLiteral("opacity"));
    // Set through changingAttributes like the opacity in drivenBy, but with the keyframes 10 and
    // 20, so the update has to look beyond the opacity to find it.
    auto width = ns::MutableDictionary::dictionary();
    width->setObject(KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, reference, {num(10), num(20)}, {0, 1},
                                                                                {KesTimingFunction_Linear::timingFunction()}, nullptr, nullptr),
                     QStringLiteral("width"));
    // The layers without hooks are kept in variables so that their addresses can be compared after
    // the update.
    const KesLayerPtr driver = rect("Driver"), plain = rect("Plain"), calm = group("Calm", {rect("Still")});
    const KesLayerPtr wide = rect("Wide")->changingAttributes(width);
    const KesLayerPtr outer = group("Outer", {group("Inner", {rect("Beside"), drivenBy("Deep", "Driver")})});
    const KesLayerPtr oldRoot = root({driver, outer, plain, calm, wide});

    const KesLayerPtr renamed = oldRoot->replacingSublayerWithRedovovID(driver->redovovID(), driver->replacingName(QStringLiteral("Motor")));
    const KesLayerPtr updated = diffOfTrees(oldRoot, renamed)->updateReferencesInLayerTree(renamed);
    // The path runs through Outer, its group Inner and Inner's second layer, Deep, so the hook
    // sits three levels below the root.
    const KesLayerPtr deep = updated->sublayers()[1]->sublayers()[0]->sublayers()[1];
    EXPECT_EQ(hookOf(deep)->timeProvider()->layerName(), std::optional<QString>(QStringLiteral("Motor")));
    // hookOf reads the opacity, so the width has to be fetched by its attribute name.
    const KesAttributePtr widthAttribute = updated->sublayers()[4]->attributeForName(QStringLiteral("width"));
    ASSERT_TRUE(widthAttribute);
    const auto widthHook = kes_cast<KesValueProvider_Keyframed>(widthAttribute->value());
    ASSERT_TRUE(widthHook && widthHook->isHooked());
    EXPECT_EQ(widthHook->timeProvider()->layerName(), std::optional<QString>(QStringLiteral("Motor")));
    // Layers without a hook below them are the very same objects.
    EXPECT_EQ(updated->sublayers()[2], plain);
    EXPECT_EQ(updated->sublayers()[3], calm);
    // Beside shares its parent with the hooked Deep. Inner is rebuilt around the changed layer,
    // yet Beside itself must be carried over as the same object.
    EXPECT_EQ(updated->sublayers()[1]->sublayers()[0]->sublayers()[0], outer->sublayers()[0]->sublayers()[0]);

    // A second rename, over subtrees already looked at once, finds them again.
    const KesLayerPtr again = updated->replacingSublayerWithRedovovID(driver->redovovID(), updated->sublayers()[0]->replacingName(QStringLiteral("Engine")));
    // The old side is `updated`, not `oldRoot`: the hooks say "Motor" by now, and that name has to
    // be found among the old layers to lead to "Engine".
    const KesLayerPtr twice = diffOfTrees(updated, again)->updateReferencesInLayerTree(again);
    EXPECT_EQ(hookOf(twice->sublayers()[1]->sublayers()[0]->sublayers()[1])->timeProvider()->layerName(), std::optional<QString>(QStringLiteral("Engine")));
    EXPECT_EQ(twice->sublayers()[3], calm);
}

TEST(KesLayerDiffHooks, AHookWithoutItsDriverKeepsItsFirstKeyframe)
{
    struct Row {
        const char *why;
        KesLayerPtr oldRoot, newRoot;
    };
    // The same driven layer stands on both sides of a row, so a changed opacity can come from the
    // lost driver alone.
    const KesLayerPtr driver = rect("Driver");
    const KesLayerPtr driven = drivenBy("Driven", "Driver");
    const KesLayerPtr wrongAttribute = drivenBy("Driven", "Driver", "noSuchAttribute");
    const Row rows[] = {
        {"the driver was deleted", root({driver, driven}), root({driven})},
        {"the driver has no such attribute", root({driver, wrongAttribute}), root({driver, wrongAttribute})},
        {"no layer ever had the name", root({driven}), root({driven})},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        const KesLayerPtr updated = diffOfTrees(row.oldRoot, row.newRoot)->updateReferencesInLayerTree(row.newRoot);
        // The driven layer is last in every new tree here, so back() finds it whether or not a
        // driver precedes it. The cast gives null if a keyframed value is still in place.
        const auto constant = kes_cast<KesNumber>(updated->sublayers().back()->opacity());
        ASSERT_TRUE(constant);
        // drivenBy runs from 0.25 to 1, so the first keyframe leaves the constant 0.25.
        EXPECT_DOUBLE_EQ(constant->doubleValue(), 0.25);
    }
}

TEST(KesLayerDiffHooks, ReferencesResolveByNameOrOnlyByIdentifier)
{
    const KesLayerPtr driver = rect("Driver");
    const KesLayerPtr oldRoot = root({driver});
    const auto reference = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Driver"), QStringLiteral("opacity"));

    // Added under the referenced name: the name itself.
    const KesLayerPtr added = root({rect("Driver")});
    EXPECT_EQ(diffOfTrees(root({}), added)->nameOfLayerForReference(reference), std::optional<QString>(QStringLiteral("Driver")));

    // With a table, the name no longer counts: no entry does not resolve although the layer exists...
    const KesLayerPtr renamed = root({driver->replacingName(QStringLiteral("Motor")), rect("Driver")});
    KesLayerDiff::ReferenceIDs ids;
    // An empty table is not the same as none: a null table lets the reference resolve by name,
    // while this one takes over and has no entry to offer.
    ids.layerAttributeReferenceIDs = ns::Dictionary::dictionary();
    const auto withoutEntry = diffOfTrees(oldRoot, renamed, ids);
    EXPECT_EQ(withoutEntry->nameOfLayerForReference(reference), std::nullopt);
    // A reference that does not resolve updates to null instead of coming back unchanged.
    EXPECT_EQ(withoutEntry->updateLayerAttributeReference(reference), nullptr);
    // ...and an entry means the first of its identifiers that still exists.
    ids.layerAttributeReferenceIDs = idsFor(reference, {KesRedovovID::random(), driver->redovovID()});
    // The random identifier belongs to no layer in the new tree, so it is passed over and the
    // second one decides. That is the driver, now "Motor", even though another layer called
    // "Driver" stands beside it.
    const auto withEntry = diffOfTrees(oldRoot, renamed, ids);
    EXPECT_EQ(withEntry->nameOfLayerForReference(reference), std::optional<QString>(QStringLiteral("Motor")));
    const auto updated = withEntry->updateLayerAttributeReference(reference);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->layerName(), std::optional<QString>(QStringLiteral("Motor")));
    // The table is the diff's own copy.
    EXPECT_NE(withEntry->layerAttributeReferenceIDs().get(), ids.layerAttributeReferenceIDs.get());
    // Tables that were not supplied stay null, so causes would still resolve by name in this diff.
    EXPECT_EQ(withEntry->causeReferenceIDs(), nullptr);
}

TEST(KesLayerDiffEvents, CausesAndEffectsFollowTheirLayer)
{
    const KesLayerPtr button = rect("Button");
    const KesLayerPtr oldRoot = root({button, rect("Other")});
    // Button survives under another name and Other is left out, which gives one reference to
    // follow and one to lose.
    const KesLayerPtr newRoot = root({button->replacingName(QStringLiteral("Knob"))});
    const auto diff = diffOfTrees(oldRoot, newRoot);
    const auto onButton = std::make_shared<NamingReference>(QStringLiteral("Button"));
    const auto onOther = std::make_shared<NamingReference>(QStringLiteral("Other"));
    const auto onNothing = std::make_shared<NamingReference>(std::nullopt);
    EXPECT_EQ(diff->updateLayerNameForCauseWithLayerReference(onButton), std::optional<QString>(QStringLiteral("Knob")));
    EXPECT_EQ(diff->updateLayerNameForEffectWithLayerReference(onButton), std::optional<QString>(QStringLiteral("Knob")));
    // Other was in the old tree but not in the new one, so no name is left to give. A reference
    // without a name ends the same way.
    EXPECT_EQ(diff->updateLayerNameForCauseWithLayerReference(onOther), std::nullopt);
    EXPECT_EQ(diff->updateLayerNameForEffectWithLayerReference(onNothing), std::nullopt);

    // Each sort of reference reads its own table.
    KesLayerDiff::ReferenceIDs ids;
    // The entry deliberately disagrees with the name: a reference that says "Other" points by
    // identifier at the button.
    ids.effectReferenceIDs = idsFor(onOther, {button->redovovID()});
    const auto byID = diffOfTrees(oldRoot, newRoot, ids);
    EXPECT_EQ(byID->updateLayerNameForEffectWithLayerReference(onOther), std::optional<QString>(QStringLiteral("Knob")));
    // With an effect table present, onButton has no entry there and fails, although its name alone
    // would resolve. The cause table is absent, so the same object still resolves by name as a
    // cause on the next line.
    EXPECT_EQ(byID->updateLayerNameForEffectWithLayerReference(onButton), std::nullopt);
    EXPECT_EQ(byID->updateLayerNameForCauseWithLayerReference(onButton), std::optional<QString>(QStringLiteral("Knob")));
}

TEST(KesLayerDiffNames, FreeNamesFollowTheModelsNumbering)
{
    EXPECT_EQ(KesLayerDiff::firstAvailableNameForName(QStringLiteral("Text"), {}), QStringLiteral("Text"));
    // The first taken name is followed by number 2, not 1. TheFirstNewTextLayerExposesItsText
    // meets the same numbering when a parameter's name is taken.
    EXPECT_EQ(KesLayerDiff::firstAvailableNameForName(QStringLiteral("Text"), {QStringLiteral("Text")}), QStringLiteral("Text 2"));
}

TEST(KesLayerDiffParameters, ParametersFollowTheirLayers)
{
    const KesLayerPtr driver = rect("Driver");
    const KesLayerPtr kept = rect("Kept");
    const KesLayerPtr oldRoot = root({driver, kept, rect("Gone"), drivenBy("Driven", "Driver")});
    // `kept` is the same object on both sides and the driver keeps its identity under a new name;
    // "Gone" has no counterpart.
    const KesLayerPtr newRoot = root({driver->replacingName(QStringLiteral("Motor")), kept, drivenBy("Driven", "Driver")});
    const std::vector<KesParameterPtr> parameters = {
        parameter("Driver", "opacity", "Fade"),        // follows the rename, keeps its name
        parameter("Kept", "noSuchAttribute", "Lost"),  // the surviving layer lacks the attribute
        parameter("Gone", "opacity", "Deleted"),       // the layer was deleted
        parameter("Kept", "opacity", ""),              // a name is given
        parameter("Driver", "opacity", "Fade"),        // an equal parameter is updated alike
    };
    const auto diff = diffOfTrees(oldRoot, newRoot);
    // Five parameters go in and three come out: "Lost" and "Deleted" are dropped, the rest keep
    // their order, and the empty name becomes "Parameter". The two equal "Fade" parameters both
    // remain, so duplicates are not merged.
    const std::vector<QString> expected = {QStringLiteral("Fade: Motor.opacity"), QStringLiteral("Parameter: Kept.opacity"),
                                           QStringLiteral("Fade: Motor.opacity")};
    EXPECT_EQ(describe(diff->updateParametersFrom({}, parameters)), expected);
    // Nothing changed: the same parameter objects.
    const std::vector<KesParameterPtr> unchanged = {parameter("Kept", "opacity", "Fade")};
    // Compared by address, so an equal parameter made anew would not pass.
    EXPECT_EQ(diffOfTrees(newRoot, newRoot)->updateParametersFrom(unchanged, unchanged).front().get(), unchanged.front().get());
}

TEST(KesLayerDiffParameters, TheFirstNewTextLayerExposesItsText)
{
    struct Row {
        const char *why;
        KesLayerArray oldLayers, newLayers;
        std::vector<KesParameterPtr> parameters;
        std::vector<QString> expected;
    };
    // The rows share these two layers, so a layer listed on both sides has the same identity there
    // and counts as old, not added.
    const KesLayerPtr first = text("Title");
    const KesLayerPtr square = rect("Square");
    const Row rows[] = {
        {"a first text layer added", {square}, {square, first}, {}, {QStringLiteral("Text: Title.string")}},
        {"the name is taken", {square}, {square, first}, {parameter("Square", "opacity", "Text")},
         {QStringLiteral("Text: Square.opacity"), QStringLiteral("Text 2: Title.string")}},
        {"a second text layer added", {first}, {first, text("Subtitle")}, {}, {}},
        {"an unrelated layer added", {first}, {first, square}, {}, {}},
        {"the text is exposed already", {square}, {square, first}, {parameter("Title", "string", "Words")}, {QStringLiteral("Words: Title.string")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        // The root is the same on both sides, as in a scene whose tree is edited.
        const KesLayerPtr oldRoot = root(row.oldLayers);
        const KesLayerPtr newRoot = oldRoot->replacingSublayers(row.newLayers);
        const auto diff = diffOfTrees(oldRoot, newRoot);
        // The new parameter comes after the given ones. With "Text" already used for the square's
        // opacity it is called "Text 2"; with Title.string exposed as "Words" nothing is added;
        // and a text layer in the old tree rules it out even when another one arrives.
        EXPECT_EQ(describe(diff->updateParametersFrom({}, row.parameters)), row.expected);
    }
}

// Whether a tree holds driven values, for a tree replaced in place (or not)
// from one whose answer is known or still unknown: the answer of a walk over
// the new tree, every time, and the old tree's answer is then known.
TEST(KesLayerDiffHooks, ATreeHoldsHooksAsAWalkOfItFinds)
{
    const auto group = [](const char *name, const KesLayerArray &sublayers) {
        return KesLayer::layerForKind(KesLayerKind_Group, QString::fromUtf8(name), sublayers, nullptr);
    };
    // Another value than the driven opacity.
    const auto widened = [](const KesLayerPtr &layer) {
        // The identity and the opacity stay as they were, so a hooked layer is still hooked after
        // this edit and a plain one still plain.
        auto changes = ns::MutableDictionary::dictionary();
        changes->setObject(num(30), QStringLiteral("width"));
        return layer->changingAttributes(changes);
    };
    // The tree with the layer of the identity (at any depth) replaced, the layers above it rebuilt.
    std::function<KesLayerPtr(const KesLayerPtr &, const KesLayerPtr &)> swapped = [&](const KesLayerPtr &tree, const KesLayerPtr &layer) {
        // A match is put in whole, without looking inside it. The root itself is never compared,
        // so the cases that change the root's own values build it from its parts instead.
        KesLayerArray sublayers;
        for (const KesLayerPtr &sublayer : tree->sublayers())
            sublayers.push_back(KesIsEqual(sublayer->redovovID(), layer->redovovID()) ? layer : swapped(sublayer, layer));
        return tree->replacingSublayers(sublayers);
    };
    struct Case {
        const char *what;
        // Decides whether Deep starts out hooked or plain.
        bool oldHolds;
        // The new tree from the old tree's Inner group (the deep layer's parent) and its root.
        std::function<KesLayerPtr(const KesLayerPtr &root, const KesLayerPtr &inner)> edit;
        bool newHolds;
    };
    // An edit has to keep the identity of the layer it replaces, or swapped finds no place for it.
    // Removing the hook's layer therefore goes through inner->replacingSublayers, which leaves
    // Inner recognisable.
    const std::vector<Case> cases = {
        {"a plain edit deep in a plain tree", false,
         [&](const KesLayerPtr &r, const KesLayerPtr &inner) { return swapped(r, widened(inner->sublayers()[0])); }, false},
        {"a hook added deep in place", false,
         [&](const KesLayerPtr &r, const KesLayerPtr &inner) {
             KesLayer::Parts parts = drivenBy("Deep", "Driver")->parts();
             // Gives the hooked layer the identity of the plain Deep. Without it nothing in the
             // tree would match and the hook would never get in.
             parts.redovovID = inner->sublayers()[0]->redovovID();
             return swapped(r, KesLayer::layerWithParts(parts));
         },
         true},
        {"a layer added beside", false, [&](const KesLayerPtr &r, const KesLayerPtr &) { KesLayerArray s = r->sublayers(); s.push_back(drivenBy("New", "Driver")); return r->replacingSublayers(s); }, true},
        {"the hook's layer edited", true,
         [&](const KesLayerPtr &r, const KesLayerPtr &inner) { return swapped(r, widened(inner->sublayers()[0])); }, true},
        {"the hook's layer removed", true,
         [&](const KesLayerPtr &r, const KesLayerPtr &inner) { return swapped(r, inner->replacingSublayers({inner->sublayers()[1]})); }, false},
        {"the root's own value driven", false,
         [&](const KesLayerPtr &r, const KesLayerPtr &) {
             KesLayer::Parts parts = r->parts();
             // Borrows the hook from a throwaway layer, so the root's own opacity is driven while
             // its sublayers stay the same.
             parts.opacity = drivenBy("Any", "Driver")->parts().opacity;
             return KesLayer::layerWithParts(parts);
         },
         true},
        {"the root's own value edited", false,
         [&](const KesLayerPtr &r, const KesLayerPtr &) {
             KesLayer::Parts parts = r->parts();
             // The root is a new object with a changed value, but a plain one, so the answer must
             // stay false.
             parts.opacity = num(0.5);
             return KesLayer::layerWithParts(parts);
         },
         false},
    };
    // A root of a few sublayers, and one of many (whose own values are walked apart from its list).
    for (const int plainLayers : {1, 40})
    for (const Case &c : cases)
        for (bool oldKnown : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (oldKnown ? ", the old answer known" : ", the old answer unknown") << ", " << plainLayers
                                            << " plain layers");
            // The trees are built inside the innermost loop so that a run with the old answer
            // unknown starts from layers that were never asked about. Two sizes, seven cases and
            // both states of the old answer make 28 runs.
            const KesLayerPtr deep = c.oldHolds ? drivenBy("Deep", "Driver") : rect("Deep");
            const KesLayerPtr inner = group("Inner", {deep, rect("Beside")});
            KesLayerArray top = {rect("Driver"), group("Outer", {inner})};
            // The bytes from toUtf8 live until the end of the statement, long enough for rect to
            // read the name.
            for (int i = 0; i < plainLayers; ++i) top.push_back(rect(QStringLiteral("Plain %1").arg(i).toUtf8().constData()));
            const KesLayerPtr oldRoot = root(top);
            if (oldKnown) {
                // The question itself is the setup: it leaves the old tree's answer remembered
                // before the edit.
                EXPECT_EQ(KesLayerDiff::subtreeHoldsHooks(*oldRoot), c.oldHolds);
            }
            const KesLayerPtr newRoot = c.edit(oldRoot, inner);
            // Guards the case itself: an edit that returned the old root would leave no difference
            // to examine.
            ASSERT_NE(newRoot, oldRoot);
            EXPECT_EQ(KesLayerDiff::treeHoldsHooks(*oldRoot, *newRoot), c.newHolds);
            // A new tree of fresh objects, walked whole.
            const KesLayerPtr fresh = KesLayer::layerWithParts(newRoot->parts());
            EXPECT_EQ(KesLayerDiff::subtreeHoldsHooks(*fresh), c.newHolds);
            // Asked again after the edit, because working out the new tree's answer must not
            // disturb the old one's.
            EXPECT_EQ(KesLayerDiff::subtreeHoldsHooks(*oldRoot), c.oldHolds);
        }
}

// Whether any hooked value lives is counted: plain animations made and
// dropped, and hooked ones dropped, leave a live hook found.
TEST(KesLayerDiffHooks, AHookIsFoundWhileOtherAnimationsComeAndGo)
{
    const KesLayerPtr tree = root({rect("Driver"), drivenBy("Driven", "Driver")});
    for (int i = 0; i < 3; ++i) {
        // No time provider, so this animation is not hooked. It is dropped at the end of each
        // round, and the hooked layer below it at the end of its own statement.
        const auto plain = KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, nullptr, {num(0), num(1)}, {0, 1},
                                                                                     {KesTimingFunction_Linear::timingFunction()}, nullptr, nullptr);
        (void)drivenBy("Gone", "Driver");
    }
    // `tree` still holds its hook, so a count lowered too often by the dropped animations would
    // show here as false.
    EXPECT_TRUE(KesValueProvider_Keyframed::anyHookedAlive());
    // Fresh layer objects, which no memo has answered.
    const KesLayerPtr fresh = KesLayer::layerWithParts(tree->parts());
    EXPECT_TRUE(KesLayerDiff::subtreeHoldsHooks(*fresh));
    EXPECT_TRUE(KesLayerDiff::treeHoldsHooks(*fresh, *KesLayer::layerWithParts(fresh->parts())));
}
