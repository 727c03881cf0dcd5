/*
 * Mixes the two scenes of a magic move into one model whose single scene shows both, so that the
 * transition can be previewed and edited like a scene. The layer trees are merged level by level
 * by equality key: a layer on both sides is rebuilt, one only in the target builds in, one only in
 * the source builds out. Each animated attribute becomes a preview that holds its build and its
 * value at the start, the end or both, evaluated in the given context. The last part walks the
 * same trees in the same way, but yields only the layer keys. The steps hand their results on and
 * keep no state between calls.
 */
#include "navigators/KesTransitionModelMixer.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Preview.h"
#include "geometry/KesAxisAttribute.h"
#include "geometry/KesAxisLayout.h"
#include "interaction/KesEvent.h"
#include "interaction/KesMagicMove_Build.h"
#include "model/KesLibrary.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"

#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace {

const QString kOuterShadowShadow = QStringLiteral("outerShadow_shadow");
const QString kOuterShadowIsVisible = QStringLiteral("outerShadow_isVisible");
const QString kStrokeWidth = QStringLiteral("stroke_width");
const QString kStrokeColor = QStringLiteral("stroke_color");
const QString kStrokeIsVisible = QStringLiteral("stroke_isVisible");

// A layer that has no shadow at all counts the same as one whose shadow is switched off.
bool showsOuterShadow(const KesLayer &layer) { return layer.outerShadow() && layer.outerShadow()->isVisible(); }
bool showsStroke(const KesLayer &layer) { return layer.stroke() && layer.stroke()->isVisible(); }

// The cast is unchecked, so the check before it is what guards against an attribute that is marked
// animated but holds a plain value.
KesValueProviderPtr providerOf(const KesAttribute &attribute)
{
    KES_ASSERT_TEXT(KesIsValueProvider(attribute.value()), "KesIsValueProvider(value)", "The animated attribute %@ holds no value provider",
                    attribute.name());
    return std::static_pointer_cast<const KesValueProvider>(attribute.value());
}

// The provider's value at the context's time, carrying the provider's
// velocity there when the attribute can hand velocity over.
KesValuePtr valueOf(const KesValueProvider &provider, bool withVelocity, const KesModelEvaluationContext &context)
{
    KesValuePtr value = provider.valueInContext(context.sceneContext().evaluationContext());
    if (!withVelocity) return value;
    // Velocity can only be carried by a number; a value of another class comes back as it was
    // evaluated.
    const auto number = kes_cast<KesNumber>(value);
    if (!number) return value;
    const auto velocity = kes_cast<KesNumber>(provider.velocityInContext(context.sceneContext().evaluationContext()));
    return velocity ? KesValuePtr(number->replacingVelocity(velocity->doubleValue())) : value;
}

// Gives the other end of the transition an object of its own; null stays null.
KesValuePtr copyOf(const KesValuePtr &value) { return value ? kes_cast<KesValue>(value->duplicate()) : nullptr; }

// A shadow of the colour that does not show: no offset, no blur.
KesValuePtr neutralShadowLike(const KesValuePtr &shadowValue)
{
    // A value that is no shadow is handed back unchanged.
    const auto shadow = kes_cast<KesShadow>(shadowValue);
    if (!shadow) return shadowValue;
    return KesShadow::shadowWithColor(kes_cast<KesColor>(shadow->color()->duplicate()), KesVector2D{0, 0}, 0);
}

// Has to run before plain values are added to the attributes: the visibility flags of a rebuilt
// layer would fail it.
void assertAllPreviews(const ns::Dictionary &attributes)
{
    attributes.forEach([](const KesObjectPtr &, const KesObjectPtr &value) {
        KES_ASSERT_CLASS(value, KesValueProvider_Preview, "KesValueProvider_Preview");
    });
}

// Of several layers with one key the last stays in the index. The callers walk the merged list
// with a set of keys already done, so that such a key still gives a single result.
std::unordered_map<QString, KesLayerPtr> byEqualityKey(const KesLayerArray &layers)
{
    std::unordered_map<QString, KesLayerPtr> index;
    index.reserve(layers.size());
    for (const KesLayerPtr &layer : layers) index[layer->equalityKey()] = layer;
    return index;
}

// The magic move's builds of one layer key (attribute name → build), looked
// up once per layer rather than once per attribute.
ns::DictionaryPtr buildsOfLayer(const KesEffectTransition_MagicMove &magicMove, const QString &layerName, KesBuildKind kind)
{
    // The key is made on the stack for this one lookup, with the same name and kind that the
    // write-back stores builds under.
    const KesMagicMoveLayerKey key(layerName, kind);
    return kes_cast<ns::Dictionary>(magicMove.builds()->objectForKey(&key));
}

// Despite its name it serves all three kinds: it looks in the given builds for that of one
// attribute. Null stands for no build, be it that the layer has none or that this attribute has
// none.
KesMagicMoveBuildPtr buildIn(const ns::DictionaryPtr &builds, const QString &attributeName)
{
    return builds ? std::dynamic_pointer_cast<const KesMagicMoveBuild>(builds->objectForKey(attributeName)) : nullptr;
}

// Null tells the caller that this side does not have the layer, and that decides how the layer
// builds.
KesLayerPtr found(const std::unordered_map<QString, KesLayerPtr> &index, const QString &key)
{
    const auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

} // namespace

// ---- the mixed model

KesModelPtr KesTransitionModelMixer::transitionModelWithModel(const KesModelPtr &model, const KesModelEvaluationContext &context)
{
    // Each missing piece, from the model and the selected transition to the magic move and its two
    // scenes, gives null instead of a failure, so callers may ask at any time and must be ready
    // for no mixed model.
    if (!model) return nullptr;
    const KesEventNavigatorPtr transition = KesModelNavigator::navigatorWithModel(model)->navigatorToSelectedTransition();
    const KesEventPtr event = transition ? transition->event() : nullptr;
    if (!event) return nullptr;
    const auto magicMove = kes_cast<KesEffectTransition_MagicMove>(event->effect());
    if (!magicMove) return nullptr;
    const KesScenePtr source = model->sceneWithName(event->sceneName());
    const KesScenePtr target = model->sceneWithName(magicMove->targetSceneName());
    if (!source || !target) return nullptr;
    return transitionModelFromScene(source, target, *magicMove, context);
}

KesModelPtr KesTransitionModelMixer::transitionModelFromScene(const KesScenePtr &sourceScene, const KesScenePtr &targetScene,
                                                              const KesEffectTransition_MagicMove &magicMove, const KesModelEvaluationContext &context)
{
    // The two roots go in as lists of one, so they are matched like any other layers. They must
    // share an equality key: otherwise one would build out and the other in, two layers would come
    // back and the next check would fail.
    const KesLayerArray mixed = transitionLayersFromSourceLayers({sourceScene->rootLayer()}, {targetScene->rootLayer()}, magicMove,
                                                                 magicMove.defaultTimeIntervalProvider(), context);
    KES_ASSERT(mixed.size() == 1, "There should only be a single, mixed root layer in the returned array");
    KesSceneTransition::TransitionParts parts;
    parts.rootLayer = mixed.front();
    parts.sourceSceneName = sourceScene->name();
    parts.destinationSceneName = targetScene->name();
    parts.library = KesLibrary::emptyLibrary();
    // The groups of the transition and of its three kinds travel with the scene, and the
    // write-back takes them from there again.
    parts.animationGroup = magicMove.animationGroupTransition();
    parts.animationGroupBuildIn = magicMove.animationGroupBuildIn();
    parts.animationGroupBuildOut = magicMove.animationGroupBuildOut();
    parts.animationGroupRebuild = magicMove.animationGroupRebuild();
    const KesScenePtr scene = KesSceneTransition::sceneWithParts(std::move(parts));
    return modelShowingScene(scene);
}

// Matches one level of the two trees and calls itself, through the three methods for the kinds, on
// the sublayers. With layers A and B in the source and B and C in the target, A builds out, B is
// rebuilt and C builds in. The order of the result is that of the merged list.
KesLayerArray KesTransitionModelMixer::transitionLayersFromSourceLayers(const KesLayerArray &sourceLayers, const KesLayerArray &destinationLayers,
                                                                        const KesEffectTransition_MagicMove &magicMove,
                                                                        const KesMagicMoveDefaultIntervalProvider &defaultTimeIntervalProvider,
                                                                        const KesModelEvaluationContext &context)
{
    const auto sources = byEqualityKey(sourceLayers);
    const auto targets = byEqualityKey(destinationLayers);
    std::unordered_set<QString> done;
    KesLayerArray result;
    for (const KesLayerPtr &layer : KesLayer::mergeOldLayers(sourceLayers, destinationLayers)) {
        const QString &key = layer->equalityKey();
        // A key that one list repeats yields one mixed layer (its last layer).
        if (!done.insert(key).second) continue;
        const KesLayerPtr source = found(sources, key);
        const KesLayerPtr target = found(targets, key);
        KesLayerPtr transitionLayer;
        if (source && target)
            transitionLayer = transitionLayerForRebuildFromLayer(source, target, magicMove, defaultTimeIntervalProvider, context);
        else if (target)
            transitionLayer = transitionLayerForBuildInToLayer(target, magicMove, defaultTimeIntervalProvider, context);
        else if (source)
            transitionLayer = transitionLayerForBuildOutFromLayer(source, magicMove, defaultTimeIntervalProvider, context);
        // Catches a merged layer whose key neither list holds.
        KES_ASSERT(transitionLayer != nullptr, "transitionLayer != nil");
        result.push_back(std::move(transitionLayer));
    }
    return result;
}

// Makes the mixed layer for one that only the target has. Its previews hold an end value, the
// attribute's value in the context, and no start value.
KesLayerPtr KesTransitionModelMixer::transitionLayerForBuildInToLayer(const KesLayerPtr &layer, const KesEffectTransition_MagicMove &magicMove,
                                                                      const KesMagicMoveDefaultIntervalProvider &defaultTimeIntervalProvider,
                                                                      const KesModelEvaluationContext &context)
{
    // Everything below a layer that builds in builds in too.
    const KesLayerArray sublayers = transitionLayersFromSourceLayers({}, layer->sublayers(), magicMove, defaultTimeIntervalProvider, context);
    auto attributes = ns::MutableDictionary::dictionary();
    const ns::DictionaryPtr builds = buildsOfLayer(magicMove, layer->name(), KesBuildKind_BuildIn);
    for (const KesAttributePtr &attribute : layer->attributes()) {
        // Plain attributes are not collected here; the mixed layer keeps them from the layer it is
        // made of.
        if (!attribute->isAnimated()) continue;
        const KesMagicMoveBuildPtr build = buildIn(builds, attribute->name());
        // An attribute without a build is fine and gets a preview with none; a build of another
        // kind under this key is not.
        if (build) KES_ASSERT_CLASS(build, KesMagicMove_BuildIn, "KesMagicMove_BuildIn");
        const bool velocity = KesLayer::isAttributeCompatibleWithVelocityTransitions(attribute->name());
        const KesValueProviderPtr provider = providerOf(*attribute);
        const KesValuePtr endValue = valueOf(*provider, velocity, context);
        // The evaluated value knows its type best; the provider's own type serves only if there
        // was no value.
        const KesType type = endValue ? endValue->type() : provider->type();
        attributes->setObject(KesValueProvider_PreviewBuildIn::previewWithType(type, build, endValue, velocity), attribute->name());
    }
    assertAllPreviews(*attributes);
    return transitionLayerForLayer(layer, sublayers, attributes, magicMove, KesBuildKind_BuildIn, layer->isLocked());
}

// The counterpart for a layer that only the source has: the previews hold the start value, and the
// end is left to the build.
KesLayerPtr KesTransitionModelMixer::transitionLayerForBuildOutFromLayer(const KesLayerPtr &layer, const KesEffectTransition_MagicMove &magicMove,
                                                                         const KesMagicMoveDefaultIntervalProvider &defaultTimeIntervalProvider,
                                                                         const KesModelEvaluationContext &context)
{
    // With an empty target list nothing below this layer can find a match, so the whole subtree
    // builds out.
    const KesLayerArray sublayers = transitionLayersFromSourceLayers(layer->sublayers(), {}, magicMove, defaultTimeIntervalProvider, context);
    auto attributes = ns::MutableDictionary::dictionary();
    const ns::DictionaryPtr builds = buildsOfLayer(magicMove, layer->name(), KesBuildKind_BuildOut);
    for (const KesAttributePtr &attribute : layer->attributes()) {
        if (!attribute->isAnimated()) continue;
        const KesValueProviderPtr provider = providerOf(*attribute);
        const KesMagicMoveBuildPtr build = buildIn(builds, attribute->name());
        if (build) KES_ASSERT_CLASS(build, KesMagicMove_BuildOut, "KesMagicMove_BuildOut");
        const bool velocity = KesLayer::isAttributeCompatibleWithVelocityTransitions(attribute->name());
        const KesValuePtr startValue = valueOf(*provider, velocity, context);
        const KesType type = startValue ? startValue->type() : provider->type();
        attributes->setObject(KesValueProvider_PreviewBuildOut::previewWithType(type, build, startValue, velocity), attribute->name());
    }
    assertAllPreviews(*attributes);
    return transitionLayerForLayer(layer, sublayers, attributes, magicMove, KesBuildKind_BuildOut, layer->isLocked());
}

// Makes the mixed layer for one that both scenes have. The target layer is the base: its animated
// attributes are walked and their start values looked up in the source, so an attribute animated
// in the source alone gets no preview.
KesLayerPtr KesTransitionModelMixer::transitionLayerForRebuildFromLayer(const KesLayerPtr &sourceLayer, const KesLayerPtr &targetLayer,
                                                                        const KesEffectTransition_MagicMove &magicMove,
                                                                        const KesMagicMoveDefaultIntervalProvider &defaultTimeIntervalProvider,
                                                                        const KesModelEvaluationContext &context)
{
    const KesLayerArray sublayers =
        transitionLayersFromSourceLayers(sourceLayer->sublayers(), targetLayer->sublayers(), magicMove, defaultTimeIntervalProvider, context);
    std::unordered_map<QString, KesAttributePtr> sourceAttributes;
    for (const KesAttributePtr &attribute : sourceLayer->attributes()) sourceAttributes[attribute->name()] = attribute;
    // Start values for the case that the two layers are laid out by different attributes, worked
    // out from the source's layout.
    const ns::DictionaryPtr missing = missingAttributesOfLayer(*sourceLayer, *targetLayer, context);

    const bool sourceShadow = showsOuterShadow(*sourceLayer), targetShadow = showsOuterShadow(*targetLayer);
    const bool sourceStroke = showsStroke(*sourceLayer), targetStroke = showsStroke(*targetLayer);
    // Builds and default interval are looked up under the name of the source layer.
    const KesMagicMoveLayerKey key(sourceLayer->name(), KesBuildKind_Rebuild);
    const ns::DictionaryPtr builds = buildsOfLayer(magicMove, sourceLayer->name(), KesBuildKind_Rebuild);
    // Asked for once, as all the builds made up for this layer share the one interval.
    const KesTimeInterval madeUpInterval = defaultTimeIntervalProvider.defaultTimeIntervalForMagicMoveKey(key);

    auto attributes = ns::MutableDictionary::dictionary();
    for (const KesAttributePtr &attribute : targetLayer->attributes()) {
        if (!attribute->isAnimated()) continue;
        const QString &name = attribute->name();
        const bool velocity = KesLayer::isAttributeCompatibleWithVelocityTransitions(name);
        const KesValueProviderPtr provider = providerOf(*attribute);
        KesValuePtr startValue;
        const auto inSource = sourceAttributes.find(name);
        // An attribute the source has under the same name is evaluated there, and must be animated
        // there too. Otherwise the value comes from the layout, or is null, and then no build is
        // made up for it.
        if (inSource != sourceAttributes.end())
            startValue = valueOf(*providerOf(*inSource->second), velocity, context);
        else
            startValue = kes_cast<KesValue>(missing->objectForKey(name));
        KesValuePtr endValue = valueOf(*provider, velocity, context);

        // A style one side hides starts or ends at a neutral value.
        if (name == kOuterShadowShadow) {
            // Only one side showing the shadow calls for a neutral value. If the source hides it
            // and the target has a blur of 10, the start has the target's colour, no offset and a
            // blur of 0, so the shadow grows out of nothing. If both show it or both hide it, the
            // values stay as they are.
            if (!sourceShadow && targetShadow) startValue = neutralShadowLike(endValue);
            else if (!targetShadow && sourceShadow) endValue = neutralShadowLike(startValue);
        } else if (name == kStrokeWidth) {
            // A stroke that only one side shows grows from a width of 0, or shrinks to it.
            if (!sourceStroke && targetStroke) startValue = KesNumber::numberWithValue(0);
            else if (!targetStroke && sourceStroke) endValue = KesNumber::numberWithValue(0);
        } else if (name == kStrokeColor) {
            // The hidden side borrows the colour of the visible one, so that only the width
            // changes during the transition.
            if (!sourceStroke && targetStroke) startValue = copyOf(endValue);
            else if (!targetStroke && sourceStroke) endValue = copyOf(startValue);
        }

        const KesMagicMoveBuildPtr stored = buildIn(builds, name);
        // A stored build is used even where start and end are equal; only attributes without one
        // go on to the test below.
        if (stored) {
            KES_ASSERT_CLASS(stored, KesMagicMove_Rebuild, "KesMagicMove_Rebuild");
            const KesType type = endValue ? endValue->type() : provider->type();
            attributes->setObject(KesValueProvider_PreviewRebuild::previewWithType(type, stored, startValue, endValue), name);
            continue;
        }
        // A build for the preview only: the magic move does not keep it.
        KesMagicMoveBuildPtr madeUp;
        // Nothing to animate: a value is missing, or both are the same for animation. The order
        // matters, since the null tests protect the comparison at the end.
        const bool still = !endValue || !startValue || startValue == endValue || startValue->isEqualForAnimationTo(endValue.get());
        if (!still)
            madeUp = KesMagicMove_Rebuild::buildWithTimingFunction(KesTimingFunction_EaseInEaseOut::timingFunction(), madeUpInterval, 0, velocity);
        // For an attribute that stands still the build is null, and the preview holds just the two
        // values.
        attributes->setObject(KesValueProvider_PreviewRebuild::previewWithType(provider->type(), madeUp, startValue, endValue), name);
    }
    assertAllPreviews(*attributes);
    // On if either side shows the style, as the preview has to draw it for its appearing or
    // vanishing. A shadow in the source only gives true here, and the write-back splits that into
    // true and false again. These are plain numbers, hence added after the check for previews.
    attributes->setObject(ns::Number::numberWithBool(sourceShadow || targetShadow), kOuterShadowIsVisible);
    attributes->setObject(ns::Number::numberWithBool(sourceStroke || targetStroke), kStrokeIsVisible);
    // The mixed layer cannot be edited if either of the layers it stands for is locked.
    return transitionLayerForLayer(targetLayer, sublayers, attributes, magicMove, KesBuildKind_Rebuild,
                                   sourceLayer->isLocked() || targetLayer->isLocked());
}

// The last step for all three kinds: puts the previews, the mixed sublayers, the group and the
// name together into one new layer.
KesLayerPtr KesTransitionModelMixer::transitionLayerForLayer(const KesLayerPtr &layer, const KesLayerArray &sublayers, const ns::DictionaryPtr &attributes,
                                                             const KesEffectTransition_MagicMove &magicMove, KesBuildKind buildKind, bool isLocked)
{
    // A magic move read from a text that kept no layer groups has none for
    // its layers yet; a new group of the kind stands in until a write-back
    // stores one.
    KesAnimationGroupPtr group = magicMove.animationGroupForLayer(*layer, buildKind);
    if (!group) group = KesAnimationGroup::animationGroupWithBuildKind(buildKind);
    // The suffix keeps a layer that builds out apart from one of the same name that builds in, as
    // both sit in the one mixed scene. The root keeps its plain name, and the write-back relies on
    // that when it strips the suffix from the others.
    const QString name = layer->kind() == KesLayerKind_Root ? layer->name() : KesLayer::nameWithBuildSuffixOfBuildKind(layer->name(), buildKind);
    // The attributes first, then the other parts in one new layer: the
    // selection is cleared anyway, so the sublayers need no diff to carry it.
    KesLayer::Parts parts = layer->changingAttributes(attributes)->parts();
    parts.sublayers = sublayers;
    // The selected and edited sublayers belong to the scene's layer; they are not among the mixed
    // sublayers just set.
    parts.selectedSublayers.clear();
    parts.editedSublayer = nullptr;
    parts.animationGroup = std::move(group);
    parts.isLocked = isLocked;
    parts.name = name;
    return KesLayer::layerWithParts(std::move(parts));
}

// Gathers the values of both axes in one dictionary, from attribute name to number. A layer
// without geometry has no layouts; if that is the target, the result is empty.
ns::DictionaryPtr KesTransitionModelMixer::missingAttributesOfLayer(const KesLayer &sourceLayer, const KesLayer &targetLayer, const KesModelEvaluationContext &context)
{
    auto result = ns::MutableDictionary::dictionary();
    for (const KesAxis axis : {KesAxis_X, KesAxis_Y}) {
        const KesAxisLayoutPtr source = sourceLayer.geometry() ? sourceLayer.geometry()->axisLayoutForAxis(axis) : nullptr;
        const KesAxisLayoutPtr target = targetLayer.geometry() ? targetLayer.geometry()->axisLayoutForAxis(axis) : nullptr;
        resizableAttributesAxisLayout(source.get(), target.get(), context)->forEach([&](const KesObjectPtr &name, const KesObjectPtr &value) {
            result->setObject(value, name);
        });
    }
    return result;
}

ns::DictionaryPtr KesTransitionModelMixer::resizableAttributesAxisLayout(const KesAxisLayout *sourceLayout, const KesAxisLayout *targetLayout,
                                                                         const KesModelEvaluationContext &context)
{
    auto result = ns::MutableDictionary::dictionary();
    // This comes before the check on the source, so two layers that both lack a layout are fine; a
    // layout in the target alone is not.
    if (!targetLayout) return result;
    KES_ASSERT_TEXT(sourceLayout != nullptr, "sourceLayout != nil");
    // Compares the actual classes of the two layouts. Equal classes need no help, as the source's
    // own attributes then serve as start values.
    if (typeid(*sourceLayout) == typeid(*targetLayout)) return result;
    for (const KesAxisAttribute attribute : {targetLayout->fundamentalAttribute1(), targetLayout->fundamentalAttribute2()}) {
        if (attribute == KesAxisAttribute_NoAttribute) continue;
        // The source's layout is asked for the value of an attribute that the target's layout is
        // fixed by. If the target fixes a and b and the source b and c, both a and b are worked
        // out from the source, and the rebuild uses the one the source layer does not have itself.
        result->setObject(KesNumber::numberWithValue(sourceLayout->valueForAxisAttribute(attribute, context.sceneContext().layoutContext())),
                          KesLayerAttributeFromAxisAttribute(attribute, targetLayout->axis()));
    }
    return result;
}

// ---- layer keys

void KesTransitionModelMixer::getMagicMoveKeysOfBuildInLayers(KesMagicMoveLayerKeyArray *buildInLayers, KesMagicMoveLayerKeyArray *buildOutLayers,
                                                              KesMagicMoveLayerKeyArray *rebuildLayers, ns::SetPtr *layersWithDefaultOpacityBuild,
                                                              const KesLayerArray &sourceLayers, const KesLayerArray &destinationLayers,
                                                              KesBuildKind parentBuildKind)
{
    // Sorts layers just as the mixing above does, and must stay in step with it, but makes keys
    // instead of layers. The kind of the parent is passed down to settle which layers get the
    // default opacity build.
    KesMagicMoveLayerKeyArray buildIn, buildOut, rebuild;
    const ns::MutableSetPtr opacity = ns::MutableSet::set();
    // Runs the same method on the sublayers and appends what it finds. A layer's key is added
    // before this is called, so it stands ahead of those of its sublayers.
    const auto gather = [&](const KesLayerArray &source, const KesLayerArray &destination, KesBuildKind kind) {
        KesMagicMoveLayerKeyArray in, out, re;
        ns::SetPtr fades;
        getMagicMoveKeysOfBuildInLayers(&in, &out, &re, &fades, source, destination, kind);
        buildIn.insert(buildIn.end(), in.begin(), in.end());
        buildOut.insert(buildOut.end(), out.begin(), out.end());
        rebuild.insert(rebuild.end(), re.begin(), re.end());
        fades->forEach([&](const KesObjectPtr &key) { opacity->addObject(key); });
    };
    // Two empty lists end the recursion; the results are still handed out, so the caller gets an
    // empty set and not a null one.
    if (!sourceLayers.empty() || !destinationLayers.empty()) {
        const auto sources = byEqualityKey(sourceLayers);
        const auto targets = byEqualityKey(destinationLayers);
        std::unordered_set<QString> done;
        for (const KesLayerPtr &layer : KesLayer::mergeOldLayers(sourceLayers, destinationLayers)) {
            const QString &equalityKey = layer->equalityKey();
            if (!done.insert(equalityKey).second) continue;
            const KesLayerPtr u = found(sources, equalityKey);
            const KesLayerPtr v = found(targets, equalityKey);
            if (u && v) {
                rebuild.push_back(KesMagicMoveLayerKey::keyWithLayerName(v->name(), KesBuildKind_Rebuild));
                gather(u->sublayers(), v->sublayers(), KesBuildKind_Rebuild);
            } else if (v) {
                const KesMagicMoveLayerKeyPtr key = KesMagicMoveLayerKey::keyWithLayerName(v->name(), KesBuildKind_BuildIn);
                buildIn.push_back(key);
                // Only the topmost layer of a subtree that builds in fades by default. If a new
                // group G with a layer C comes in under a rebuilt root, both are build-in keys,
                // but only G goes into this set: C's parent already builds in.
                if (parentBuildKind != KesBuildKind_BuildIn) opacity->addObject(key);
                gather({}, v->sublayers(), KesBuildKind_BuildIn);
            } else if (u) {
                const KesMagicMoveLayerKeyPtr key = KesMagicMoveLayerKey::keyWithLayerName(u->name(), KesBuildKind_BuildOut);
                buildOut.push_back(key);
                // The same rule for building out: a layer below one that already builds out gets
                // no default fade of its own.
                if (parentBuildKind != KesBuildKind_BuildOut) opacity->addObject(key);
                gather(u->sublayers(), {}, KesBuildKind_BuildOut);
            }
        }
    }
    // Null pointers skip what the caller does not need; the other arrays are replaced, not
    // extended.
    if (buildInLayers) *buildInLayers = std::move(buildIn);
    if (buildOutLayers) *buildOutLayers = std::move(buildOut);
    if (rebuildLayers) *rebuildLayers = std::move(rebuild);
    if (layersWithDefaultOpacityBuild) *layersWithDefaultOpacityBuild = opacity;
}
