/*
 * Asks layers questions that leave them as they are and compares the answers with values worked
 * out by hand: tree walks and lookups, selection order, attributes, accepted content, dragging and
 * scrolling, planes and resizing, key times, build suffixes, editing state, descriptions and
 * stored form. Small builders and the fixtures make layers in memory, and a replacing or changing
 * call hands back another layer, so one starting layer serves several expectations. Queries that
 * depend on the surroundings take a Context, and the editing test sets its edited layer and its
 * validity flag before asking.
 */
#include "KesLayerContextFixtures.h"
#include "KesTestModelCoding.h"
#include "KesTestSupport.h"
#include "animation/KesAttribute.h"
#include "animation/KesTimeInterval.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryTransformable.h"
#include "paths/KesPath.h"
#include "platform/core/KesDynamicType.h"
#include "model/KesAnimationGroup.h"
#include "model/KesContentObject.h"
#include "model/KesCosmos.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesStroke.h"

#include <gtest/gtest.h>

using namespace kes_layer_context;

namespace {

// Turns a list of layers into their names, so that one comparison checks both which layers came
// back and in what order.
QStringList namesOf(const KesLayerArray &layers)
{
    QStringList names;
    for (const KesLayerPtr &layer : layers) names << layer->name();
    return names;
}

// The kind stays a rectangle even when sublayers are given, so the tree tests work without a
// group.
KesLayerPtr named(const char *name, const KesLayerArray &sublayers = {}) { return layerOfKind(KesLayerKind_Rectangle, name, {}, sublayers); }

// Opacity keyframed at the times, driven by another layer's attribute when told.
KesLayerPtr animated(const std::vector<double> &times, bool hooked = false)
{
    KesValueProvider_Keyframed::Values values;
    KesValueProvider_Keyframed::TimingFunctions functions;
    // Values are the indices 0, 1, 2 and so on, and a timing function joins two neighbouring
    // keyframes, so there is one function fewer than values: times {1, 3} give values 0 and 1 and
    // a single function. Testing i + 1 against the size also avoids subtracting from an unsigned
    // zero when there are no times.
    for (std::size_t i = 0; i < times.size(); ++i) {
        values.push_back(KesNumber::numberWithValue(double(i)));
        if (i + 1 < times.size()) functions.push_back(KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(0, 0));
    }
    // Without a driver the keyframes are placed in time. With one they are placed along the left
    // attribute of the layer named Driver, and so say nothing about when something happens.
    const auto driver = hooked ? KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Driver"), QStringLiteral("left"))
                               : nullptr;
    const auto opacity = KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, driver, values, times, functions, nullptr, nullptr);
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(opacity, QStringLiteral("opacity"));
    return named("Animated")->changingAttributes(changes);
}

} // namespace

TEST(KesLayerQueries, TreeWalksAndLookups)
{
    // Built from the leaves up, because a layer takes its sublayers when it is made: D must exist
    // before C, and C before Root.
    const KesLayerPtr d = named("D"), c = named("C", {d}), b = named("B"), a = named("A");
    const KesLayerPtr root = named("Root", {a, b, c});
    // The walk gives a layer before its sublayers and takes siblings from last to first: Root,
    // then C with its D, then B, then A.
    EXPECT_EQ(namesOf(root->allTransitiveLayers()), (QStringList{"Root", "C", "D", "B", "A"}));
    // D sits below C, so a search of the direct sublayers misses it and the deep search finds it.
    EXPECT_EQ(root->sublayerWithName(QStringLiteral("D"), false), nullptr);
    EXPECT_EQ(root->sublayerWithName(QStringLiteral("D"), true).get(), d.get());
    // A match inside an earlier sibling's subtree wins over a later direct sublayer of that name.
    const KesLayerPtr deepX = named("X"), laterX = named("X");
    const KesLayerPtr tree = named("T", {named("First", {deepX}), laterX});
    // The deep search goes First, then into First, and meets deepX before it reaches laterX. The
    // shallow one never enters First and so answers laterX.
    EXPECT_EQ(tree->sublayerWithName(QStringLiteral("X"), true).get(), deepX.get());
    EXPECT_EQ(tree->sublayerWithName(QStringLiteral("X"), false).get(), laterX.get());
    // A null name finds nothing, even when the whole subtree is searched.
    EXPECT_EQ(tree->sublayerWithName(QString(), true), nullptr);
}

TEST(KesLayerQueries, SelectionOrderAndPasteIndex)
{
    KesLayerArray five;
    for (const char *name : {"L0", "L1", "L2", "L3", "L4"}) five.push_back(named(name));
    const KesLayerPtr parent = named("P", five);
    // With nothing selected a paste goes after the last sublayer, at index 5 of five.
    EXPECT_EQ(parent->indexForInsertingPastedSublayers(), 5u);
    // Selected third then first: the ordered selection follows the sublayers.
    const KesLayerPtr selected = parent->replacingSelectedSublayers({five[2], five[0]}, nullptr);
    EXPECT_EQ(namesOf(selected->orderedSelectedSublayers()), (QStringList{"L0", "L2"}));
    // The selection sits at indices 0 and 2, and the paste goes just above the highest of them: 2
    // + 1 = 3.
    EXPECT_EQ(selected->indexForInsertingPastedSublayers(), 3u);
}

TEST(KesLayerQueries, AttributesByNameAndAsHooks)
{
    const KesLayerPtr layer = named("R");
    const KesAttributePtr opacity = layer->attributeForName(QStringLiteral("opacity"));
    // Stops the test here, since the next line reads through the pointer.
    ASSERT_NE(opacity, nullptr);
    EXPECT_EQ(opacity->name(), QStringLiteral("opacity"));
    // An unknown name answers null and does not assert, so callers have to check the result.
    EXPECT_EQ(layer->attributeForName(QStringLiteral("noSuchAttribute")), nullptr);
    const auto masters = layer->attributesSuitableAsMasterHooks(), slaves = layer->attributesSuitableAsSlaveHooks();
    EXPECT_FALSE(masters.empty());
    // Compares the counts alone. A master has to be animated and a number, a slave only animated,
    // so the slaves are at least as many.
    EXPECT_GE(slaves.size(), masters.size());
    for (const KesAttributePtr &attribute : masters) {
        EXPECT_TRUE(attribute->isAnimated());
        EXPECT_EQ(attribute->type(), KesTypeNumber) << attribute->name().toStdString();
    }
    for (const KesAttributePtr &attribute : slaves) EXPECT_TRUE(attribute->isAnimated());
    // Colours can be driven but drive nothing.
    EXPECT_TRUE(std::any_of(slaves.begin(), slaves.end(), [](const KesAttributePtr &a) { return a->type() != KesTypeNumber; }));
}

TEST(KesLayerQueries, ContentTheLayerTakes)
{
    const KesLayerPtr text = KesLayer::layerForKind(KesLayerKind_Text, QStringLiteral("T"));
    EXPECT_TRUE(text->acceptsContentObjectOfType(KesContentType_Text));
    const KesLayerPtr rect = named("R");
    EXPECT_FALSE(rect->acceptsContentObjectOfType(KesContentType_Text));
    EXPECT_TRUE(rect->acceptsContentObjectOfType(KesContentType_Image));
    // Keeps the same paint and turns the fill's visibility off. An image or a video needs a shown
    // fill to go into, so the layer stops taking both.
    const KesLayerPtr hiddenFill = rect->replacingFill(KesFill::fillWithPaint(rect->fill()->paint(), false, KesAttributeFillPrefix));
    EXPECT_FALSE(hiddenFill->acceptsContentObjectOfType(KesContentType_Image));
    EXPECT_FALSE(hiddenFill->acceptsContentObjectOfType(KesContentType_Video));
    // These three types are turned down with a plain false by both kinds of layer, unlike the
    // value in the next check, which is no known type and asserts.
    for (const KesLayerPtr &layer : {text, rect})
        for (const KesContentType type : {KesContentType_Other, KesContentType_Movie, KesContentType_Document})
            EXPECT_FALSE(layer->acceptsContentObjectOfType(type));
    EXPECT_KES_ASSERTION(rect->acceptsContentObjectOfType(static_cast<KesContentType>(6)), "type: Unexpected enum KesContentType value of 6.");
    // The visible paints: the fill's, then the stroke's when shown.
    EXPECT_EQ(rect->visiblePaints().size(), 1u);
    // The default rectangle counted one paint, its fill's, so its stroke is not shown; hiding the
    // fill leaves nothing to count.
    EXPECT_EQ(hiddenFill->visiblePaints().size(), 0u);
    EXPECT_FALSE(rect->hasAutomaticVideoPaint());
    EXPECT_FALSE(rect->hasBlur());
    EXPECT_TRUE(rect->isSelectableInEditor());
    // Locking is what takes the layer out of the editor's selection; rect itself stays unlocked,
    // as the lock is set on another layer.
    EXPECT_FALSE(rect->replacingIsLocked(true)->isSelectableInEditor());
    EXPECT_FALSE(rect->isContentEdited());
}

TEST(KesLayerQueries, PrototypeBehaviour)
{
    // One behaviour with its three expected answers. A layer is draggable when it can be dragged
    // along at least one axis, so in the rows below draggable equals x or y; Rotatable is a
    // behaviour without dragging and has all three false.
    struct Case {
        KesLayerBehavior behavior;
        bool draggable, x, y;
    };
    for (const Case c : {Case{KesLayerBehavior_None, false, false, false}, Case{KesLayerBehavior_DraggableX, true, true, false},
                         Case{KesLayerBehavior_DraggableY, true, false, true}, Case{KesLayerBehavior_DraggableXY, true, true, true},
                         Case{KesLayerBehavior_Rotatable, false, false, false}}) {
        const KesLayerPtr layer = named("R")->replacingBehavior(c.behavior);
        EXPECT_EQ(layer->isDraggable(), c.draggable) << c.behavior;
        EXPECT_EQ(layer->isDraggableInAxis(KesAxis_X), c.x) << c.behavior;
        EXPECT_EQ(layer->isDraggableInAxis(KesAxis_Y), c.y) << c.behavior;
    }
    // No axis is an error here and not a false answer, so callers must settle on X or Y first.
    EXPECT_KES_ASSERTION(named("R")->isDraggableInAxis(KesAxis_None), "axis: Unexpected enum KesAxis value of 0.");
    // New scroll areas scroll vertically by points.
    const KesLayerPtr scroll = KesLayer::layerForKind(KesLayerKind_Scroll, QStringLiteral("S"));
    EXPECT_TRUE(scroll->isScrollableY());
    EXPECT_FALSE(scroll->isScrollableX());
    EXPECT_TRUE(scroll->isScrollableInAxis(KesAxis_Y));
    EXPECT_FALSE(scroll->isPagingY());
    // The kind sums up the single answers above: Y scrolls, X does not, and Y does not page.
    EXPECT_EQ(scroll->scrollingKind(), KesScrollingKind_VerticalDimension);
    EXPECT_FALSE(named("R")->isScrollable());
    EXPECT_FALSE(named("R")->isPagingX());
    // On a layer that is not a scroll area the yes-or-no questions answer false, but asking for
    // the scrolling kind breaks its precondition and asserts.
    EXPECT_KES_ASSERTION(named("R")->scrollingKind(), "self.kind == KesLayerKind_Scroll");
}

TEST(KesLayerQueries, PlanesAndUniformResizing)
{
    Context context;
    // A turn about X tips the layer out of its parent's plane, while the turn about Z on the next
    // line keeps it in the plane and only slants its edges.
    const KesLayerPtr flat = rectangle("F", 0, 0, 10, 10), tilted = rectangle("T", 0, 0, 10, 10, {{"rotationX", 20}});
    const KesLayerPtr turned = rectangle("Z", 0, 0, 10, 10, {{"rotationZ", 30}});
    EXPECT_TRUE(flat->isCoplanarWithParentInContext(context, true));
    EXPECT_FALSE(tilted->isCoplanarWithParentInContext(context, true));
    // The second argument says whether sublayers count. The group itself is flat, so false gives
    // true; with true the tilted layer inside makes it fail.
    EXPECT_TRUE(group("G", {tilted})->isCoplanarWithParentInContext(context, false));
    EXPECT_FALSE(group("G", {tilted})->isCoplanarWithParentInContext(context, true));
    // The forms with Always take no context, so they answer for the layer as such and not for one
    // moment of it.
    EXPECT_FALSE(group("G", {tilted})->isAlwaysCoplanarWithParent());
    EXPECT_FALSE(group("G", {tilted})->areSublayersAlwaysCoplanarWithParent());
    // With no sublayers there is none that could leave the plane, so the answer is true.
    EXPECT_TRUE(named("Empty")->areSublayersAlwaysCoplanarWithParent());
    // A group holding a layer turned about Z keeps its aspect ratio; the same layer unturned does not, unless it is a group that must.
    EXPECT_TRUE(group("G", {turned})->requiresUniformResizingInContext(context));
    EXPECT_FALSE(group("G", {flat})->requiresUniformResizingInContext(context));
    // The need passes upward: Inner must keep its aspect ratio for the turned layer, so Outer must
    // as well, though it holds no turned layer directly.
    EXPECT_TRUE(group("Outer", {group("Inner", {turned})})->requiresUniformResizingInContext(context));
    // The turned rectangle can be resized freely itself; the demand falls on the group around it.
    EXPECT_FALSE(turned->requiresUniformResizingInContext(context));
    const KesLayerPtr parent = group("G", {flat, turned});
    // Only the selected layers are looked at, so the turned sibling does not matter until it is
    // selected.
    EXPECT_FALSE(parent->replacingSelectedSublayers({flat}, nullptr)->selectedSublayersRequireUniformResizingInContext(context));
    EXPECT_TRUE(parent->replacingSelectedSublayers({turned}, nullptr)->selectedSublayersRequireUniformResizingInContext(context));
    // An empty list of sublayers demands nothing, even though the parent does hold a turned layer.
    EXPECT_FALSE(parent->requiresUniformResizingForSublayers({}, context));
    // New layers keep the default layouts; pinning the right edge makes one resizable.
    EXPECT_FALSE(KesLayer::layersAreResizable({flat, turned}));
    EXPECT_FALSE(parent->containsResizableLayers());
    const KesLayerPtr pinned = flat->replacingGeometry(flat->geometry()->togglingAxisLayout(KesResizingToggle_Right, false, context));
    // One resizable layer in the list is enough; flat alone would answer false.
    EXPECT_TRUE(KesLayer::layersAreResizable({flat, pinned}));
    const KesLayerPtr holder = named("H", {flat, pinned});
    EXPECT_TRUE(holder->containsResizableLayers());
    // The holder contains pinned, but only flat is selected, so the question about the selection
    // answers false.
    EXPECT_FALSE(holder->replacingSelectedSublayers({flat}, nullptr)->containsResizableLayersInSelection());
    // Only the layers themselves count, not what they hold.
    EXPECT_FALSE(KesLayer::layersAreResizable({holder}));
}

TEST(KesLayerQueries, InterestingTimesAndTheAnimationInterval)
{
    // Keyframes at 1 and 3. Both searches are strict: a time that is itself a keyframe is passed
    // over, so the next after 1 is 3 and the one before 3 is 1.
    const KesLayerPtr layer = animated({1, 3});
    EXPECT_EQ(layer->nextInterestingTimeForTime(1), 3);
    // After the last keyframe the answer is the far limit 1000000, not the time asked about.
    EXPECT_EQ(layer->nextInterestingTimeForTime(3), 1000000);
    EXPECT_EQ(layer->nextInterestingTimeForTime(0), 1);
    EXPECT_EQ(layer->previousInterestingTimeForTime(3), 1);
    // Before the first keyframe the search backwards ends at 0, the start of time, although no
    // keyframe is there.
    EXPECT_EQ(layer->previousInterestingTimeForTime(1), 0);
    EXPECT_EQ(layer->previousInterestingTimeForTime(10), 3);
    const KesTimeInterval interval = layer->animationTimeInterval();
    EXPECT_EQ(interval.min, 1);
    EXPECT_EQ(interval.max, 3);
    // A driven attribute's keyframes are not times; nothing animated gives the inverted interval.
    for (const KesLayerPtr &still : {animated({1, 3}, true), named("Still")}) {
        // The limits are the wrong way round on purpose, so min > max tells a still layer from an
        // animated one. Joined with 1 to 3 by taking the smaller min and the larger max, this
        // interval gives 1 to 3 and adds nothing.
        const KesTimeInterval none = still->animationTimeInterval();
        EXPECT_EQ(none.min, 1000000);
        EXPECT_EQ(none.max, -1000000);
    }
}

TEST(KesLayerQueries, BuildNames)
{
    EXPECT_EQ(KesLayer::nameSuffixForBuildKind(0), QStringLiteral(""));
    // Qt finds a null string equal to an empty one, so the comparison above cannot tell them
    // apart. Kind 0 is known and its suffix is not null; the unknown kind 4 gives null.
    EXPECT_FALSE(KesLayer::nameSuffixForBuildKind(0).isNull());
    EXPECT_EQ(KesLayer::nameSuffixForBuildKind(1), QStringLiteral("###BUILDIN"));
    EXPECT_EQ(KesLayer::nameSuffixForBuildKind(2), QStringLiteral("###BUILDOUT"));
    EXPECT_EQ(KesLayer::nameSuffixForBuildKind(3), QStringLiteral("###REBUILD"));
    EXPECT_TRUE(KesLayer::nameSuffixForBuildKind(4).isNull());
    EXPECT_EQ(KesLayer::nameWithBuildSuffixOfBuildKind(QStringLiteral("Card"), 1), QStringLiteral("Card###BUILDIN"));
    // Kind 4 has no suffix to append, so this asserts and does not quietly return the bare name.
    EXPECT_KES_ASSERTION(KesLayer::nameWithBuildSuffixOfBuildKind(QStringLiteral("Card"), 4), "");
    EXPECT_EQ(KesLayer::nameWithoutBuildSuffix(QStringLiteral("Card###BUILDIN")), QStringLiteral("Card"));
    EXPECT_EQ(KesLayer::nameWithoutBuildSuffix(QStringLiteral("Card")), QStringLiteral("Card"));
    // Only one suffix goes.
    EXPECT_EQ(KesLayer::nameWithoutBuildSuffix(QStringLiteral("Card###REBUILD###BUILDOUT")), QStringLiteral("Card###REBUILD"));
    // The suffix in the name is not enough to hide it: the display name drops it once the layer
    // also has an animation group of a build kind.
    const KesLayerPtr rebuilt = named("Card###REBUILD");
    EXPECT_EQ(rebuilt->displayName(), QStringLiteral("Card###REBUILD"));
    EXPECT_EQ(rebuilt->replacingAnimationGroup(KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_Rebuild))->displayName(), QStringLiteral("Card"));
}

TEST(KesLayerQueries, TheEditedLayerIsTheModelsVeryObject)
{
    Context context;
    const KesLayerPtr rect = named("R");
    // The context is handed a plain pointer, so the local variables have to keep the edited layer
    // alive while it is asked.
    context.edited = rect.get();
    // Only a bezier layer whose points are edited counts.
    EXPECT_FALSE(rect->isLayerAndContentEditedInContext(context));
    const KesLayerPtr bezier = KesLayer::layerForKind(KesLayerKind_Bezier, QStringLiteral("B"));
    const auto geometry = kes_cast<KesGeometryBezier>(bezier->geometry());
    // The flag sits on the path, so the change is carried outward: a new path, a geometry with
    // that path, a layer with that geometry. The original bezier keeps its unedited path.
    const KesLayerPtr editing = bezier->replacingGeometry(geometry->replacingPath(kes_cast<KesPath>(geometry->path())->replacingIsEdited(true)));
    EXPECT_FALSE(bezier->isContentEdited());
    EXPECT_TRUE(editing->isContentEdited());
    // Its points are edited, but the context still names rect as the edited layer. Both conditions
    // have to hold.
    EXPECT_FALSE(editing->isLayerAndContentEditedInContext(context));
    context.edited = editing.get();
    EXPECT_TRUE(editing->isLayerAndContentEditedInContext(context));
    // An equal-looking copy is not the model's layer.
    EXPECT_FALSE(editing->clone()->isLayerAndContentEditedInContext(context));
    // The context now disowns the layers it is asked about, and the query asserts before it would
    // give an answer.
    context.inner.validForEveryLayer = false;
    EXPECT_KES_ASSERTION(rect->isLayerAndContentEditedInContext(context), "Sending wrong context to this layer.");
}

TEST(KesLayerQueries, DescriptionsNameSelectionAndEditingOnlyWithSublayers)
{
    const KesLayerPtr leaf = named("Leaf")->replacingBehavior(KesLayerBehavior_DraggableX);
    const QString single = leaf->description();
    // A layer without sublayers is described on one line, with no part for selection or editing.
    EXPECT_FALSE(single.contains(u'\n')) << single.toStdString();
    EXPECT_TRUE(single.contains(QStringLiteral("\u201CLeaf\u201D"))) << single.toStdString();
    EXPECT_TRUE(single.contains(NSStringFromKesLayerBehavior(KesLayerBehavior_DraggableX))) << single.toStdString();
    EXPECT_FALSE(single.contains(QStringLiteral("selected:")));
    const KesLayerPtr a = named("A"), b = named("B");
    // Selected as B, A but described as A, B: the text follows the order of the sublayers, not
    // that of the selection.
    const QString tree = named("P", {a, b})->replacingSelectedSublayers({b, a}, a)->description();
    EXPECT_TRUE(tree.contains(u'\n'));
    EXPECT_TRUE(tree.contains(QStringLiteral("selected: \u201CA\u201D, \u201CB\u201D"))) << tree.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("edited: \u201CA\u201D"))) << tree.toStdString();
    // With sublayers present both parts are written even when empty, as the word none.
    const QString plain = named("P", {a})->description();
    EXPECT_TRUE(plain.contains(QStringLiteral("selected: none")) && plain.contains(QStringLiteral("edited: none"))) << plain.toStdString();
}

TEST(KesLayerQueries, AStoredScrollLayerWithoutAScrollAreaIsRefusedInsteadOfFailingItsQueries)
{
    // The stored rectangle read as a scroll layer: its geometry has no scrolls to ask.
    KesCosmos first, second;
    auto encoded = KesTestEncodeThroughCosmos(first, named("R"));
    // Replacing text that is not there changes nothing and reports nothing, so without this check
    // the import below could be reading an ordinary rectangle.
    ASSERT_TRUE(encoded.front().json.contains("\"kind\":0"));
    encoded.front().json.replace("\"kind\":0", "\"kind\":7");
    KesError error;
    // Another cosmos does the reading, so the layer has to be built from the altered JSON. The
    // import reports failure through its result and the error's message.
    EXPECT_FALSE(second.importCosmosObjectsFromJSONs(KesTestJSONsOf(encoded), [] {}, &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("scroll area"))) << error.message.toStdString();
    // A stored scroll layer still reads.
    KesCosmos third, fourth;
    const KesLayerPtr scroll = KesLayer::layerForKind(KesLayerKind_Scroll, QStringLiteral("S"));
    KesObjectPtr root;
    const auto stored = KesTestEncodeThroughCosmos(third, scroll);
    // The first stored entry is the layer itself, and its identifier is the key for finding the
    // layer again after the import.
    const KesCosmosIDPtr rootID = KesCosmosID::cosmosIDFromStringRepresentation(stored.front().cosmosID);
    ASSERT_TRUE(fourth.importCosmosObjectsFromJSONs(KesTestJSONsOf(stored), [&] { root = fourth.cosmosObjectForCosmosID(*rootID); }, &error))
        << error.message.toStdString();
    // Fails both when the callback never set root and when the object is not a layer; the next
    // line would otherwise read through null.
    ASSERT_NE(kes_cast<KesLayer>(root), nullptr);
    EXPECT_TRUE(kes_cast<KesLayer>(root)->isScrollableY());
}
