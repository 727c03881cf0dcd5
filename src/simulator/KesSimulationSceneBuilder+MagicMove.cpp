// The magic-move scene: the scene on screen and the target scene merged into
// one tree. Sibling layers are matched by name and kind; a matched pair
// rebuilds (every animated attribute keyframed from its value on screen to
// its value in the target), a layer only the target holds builds in, one
// only the screen holds builds out under a new name. The designer's builds
// time each attribute; what they left untimed rebuilds over the effect's
// default interval and builds in or out at once. A layer still building out
// from the transition on screen goes on toward where it was heading.

#include "simulator/KesSimulationSceneBuilder.h"

#include "animation/KesAttribute.h"
#include "animation/KesAttributeVisit.h"
#include "animation/KesParametrizedValueProvider.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "editor/KesContext.h"
#include "geometry/KesAxisAttribute.h"
#include "geometry/KesAxisLayout.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesMagicMoveLayerKey.h"
#include "interaction/KesMagicMove_Build.h"
#include "interaction/KesTransitionModelMixer+Snapshots.h"
#include "model/KesParameter.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"

#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace kes_magic_move_scene {

KesSimulationSceneBuilder::RandomSource &randomSource()
{
    // Built on first use and shared by every builder in the process. The function hands out a
    // reference, so setRandomSource replaces the source by assigning through it.
    static KesSimulationSceneBuilder::RandomSource source;
    return source;
}

quint32 nextRandom()
{
    // An empty std::function tests false, so the global generator serves until a source is
    // installed, and again once an empty one is.
    const KesSimulationSceneBuilder::RandomSource &source = randomSource();
    return source ? source() : QRandomGenerator::global()->generate();
}

bool showsOuterShadow(const KesLayer &layer) { return layer.outerShadow() && layer.outerShadow()->isVisible(); }
bool showsStroke(const KesLayer &layer) { return layer.stroke() && layer.stroke()->isVisible(); }

// A shadow of the colour that does not show yet: no offset, no blur.
KesValuePtr neutralShadowLike(const KesValuePtr &shadowValue)
{
    // A value that is no shadow, or a shadow without a colour, comes back as it is. The caller
    // then has the same shadow at both ends, and nothing visibly grows or fades.
    const auto shadow = kes_cast<KesShadow>(shadowValue);
    if (!shadow || !shadow->color()) return shadowValue;
    // Only the offset and blur differ from the real shadow, so the colour holds steady while the
    // shadow grows out of the layer or shrinks back into it. The colour goes in as a duplicate,
    // not as the object the other shadow holds.
    return KesShadow::shadowWithColor(kes_cast<KesColor>(shadow->color()->duplicate()), KesVector2D{0, 0}, 0);
}

KesValuePtr copyOfValue(const KesValuePtr &value) { return value ? kes_cast<KesValue>(value->duplicate()) : nullptr; }

struct NamedProvider {
    QString name;
    KesValueProviderPtr provider;
};

// The layer's attributes that hold providers, in its attribute order, read
// in place (no descriptors: a magic move walks every layer of two scenes).
std::vector<NamedProvider> providersOf(const KesLayer &layer, bool onlyAnimated)
{
    std::vector<NamedProvider> providers;
    providers.reserve(48);
    // The filter on animation runs before any provider is fetched. An attribute with a provider
    // field gives that field's content; for the others the value itself is cast, and whatever is
    // not a provider drops out of the list.
    layer.visitAttributes([&](const KesAttributeView &view) {
        if (onlyAnimated && !view.isAnimated()) return;
        KesValueProviderPtr provider = view.providerField() ? *view.providerField() : kes_cast<KesValueProvider>(view.value());
        if (provider) providers.push_back({view.name(), std::move(provider)});
    });
    return providers;
}

// A null QString stands for no name, while an empty one is still a name. The difference matters in
// the parameter lookup, where a missing layer name equals only another missing one.
std::optional<QString> optionalName(const QString &name) { return name.isNull() ? std::nullopt : std::optional<QString>(name); }

KesValueProvider_KeyframedPtr withVelocities(const KesValueProvider_KeyframedPtr &provider, const QString &attributeName, const KesValuePtr &entering,
                                             const KesValuePtr &exiting)
{
    // Without either velocity the keyframes stay as they are (no second provider).
    if ((!entering && !exiting) || !KesLayer::isAttributeCompatibleWithVelocityTransitions(attributeName)) return provider;
    return provider->replacingEnteringVelocity(entering, exiting);
}

} // namespace kes_magic_move_scene

void KesSimulationSceneBuilder::setRandomSource(RandomSource source) { kes_magic_move_scene::randomSource() = std::move(source); }

// Has to run before the attribute methods: the build-in, build-out and rebuild ones use
// m_magicMove without a null check, and the parameter lookup reads the two arrays filled here.
// Without a target scene its parameters are an empty array, so values of that side stay unwrapped.
void KesSimulationSceneBuilder::prepareForMagicMove(const KesEffectTransition_MagicMove &effect)
{
    m_magicMove = std::static_pointer_cast<const KesEffectTransition_MagicMove>(effect.self());
    // The end of the effect's interval. It is the upper limit for a build-out that carries on from
    // the transition before this one.
    m_transitionDuration = effect.calculateTimeInterval().max;
    m_defaultTimeIntervalProvider = effect.defaultTimeIntervalProvider();
    m_sourceSceneParameters = updatedSourceParametersForRenamedBuildOuts();
    const KesSimulationSceneBuilderClientPtr client = m_client.lock();
    const KesModelPtr baseModel = client ? client->baseModel() : nullptr;
    const KesScenePtr target = baseModel ? baseModel->sceneWithName(effect.targetSceneName()) : nullptr;
    m_destinationSceneParameters = target ? target->parameters() : KesParameterArray();
}

KesSimulationSceneBuilder &KesSimulationSceneBuilder::buildSceneForMagicMoveTransition(const KesEffectTransition_MagicMove &effect)
{
    // Set ahead of the early return below, so the builder reports a transition even when it ends
    // up with no scene.
    m_isTransitionScene = true;
    prepareForMagicMove(effect);
    const KesSimulationSceneBuilderClientPtr client = m_client.lock();
    const KesModelPtr baseModel = client ? client->baseModel() : nullptr;
    const KesScenePtr target = baseModel ? baseModel->sceneWithName(effect.targetSceneName()) : nullptr;
    const KesScenePtr running = client ? client->runningScene() : nullptr;
    // A target the model lacks would leave only the screen building out: the
    // unit switches at once instead, as for any transition to a missing scene.
    if (!target || !running) return finalizeWithScene(nullptr);
    // The two roots are paired directly, without comparing their keys. Matching by key begins with
    // their sublayers.
    const KesLayerPtr root = transitionSourceLayer(running->rootLayer(), target->rootLayer());
    KesParameterArray parameters = m_sourceSceneParameters;
    // The merged tree can hold providers that refer to parameters of either scene by name, so the
    // scene has to carry both lists, the source's first.
    parameters.insert(parameters.end(), m_destinationSceneParameters.begin(), m_destinationSceneParameters.end());
    // Made from the running scene's parts: its identity and library stay, and
    // no layer diff renames parameters or hooks to follow the merged tree.
    KesScene::Parts parts = running->parts();
    parts.rootLayer = root;
    parts.name = target->name();
    parts.parameters = std::move(parameters);
    const KesScenePtr scene = KesScene::sceneWithParts(std::move(parts));
    // Collected from the finished tree, so the list holds the merged layers, renamed build-out
    // copies included, and not the layers of the two scenes they came from.
    for (const KesLayerPtr &layer : scene->allTransitiveLayers())
        if (layer->symbol()) m_symbolLayers.push_back(layer);
    return finalizeWithScene(scene);
}

QMap<QString, KesLayerPtr> KesSimulationSceneBuilder::lookupDictionaryForLayers(const KesLayerArray &layers)
{
    QMap<QString, KesLayerPtr> lookup;
    // The last sibling of a key stands for it.
    for (const KesLayerPtr &layer : layers) lookup.insert(layer->equalityKey(), layer);
    return lookup;
}

KesLayerArray KesSimulationSceneBuilder::transitionSourceLayers(const KesLayerArray &sourceLayers, const KesLayerArray &destinationLayers)
{
    const QMap<QString, KesLayerPtr> sources = lookupDictionaryForLayers(sourceLayers);
    const QMap<QString, KesLayerPtr> destinations = lookupDictionaryForLayers(destinationLayers);
    KesLayerArray result;
    std::unordered_set<QString> emitted;
    // The merge supplies only the order and the keys; the layers themselves come from the two
    // lookups. With A and B on screen and B and C in the target, A builds out, B rebuilds and C
    // builds in.
    for (const KesLayerPtr &layer : KesLayer::mergeOldLayers(sourceLayers, destinationLayers)) {
        const QString &key = layer->equalityKey();
        // Siblings sharing a key give one layer: a second copy would put one
        // identity twice under the same parent.
        if (!emitted.insert(key).second) continue;
        // QMap::value gives a null pointer for a key that one side lacks, and that null is what
        // makes the call below choose between building in and building out.
        result.push_back(transitionSourceLayer(sources.value(key), destinations.value(key)));
    }
    return result;
}

KesLayerPtr KesSimulationSceneBuilder::transitionSourceLayer(const KesLayerPtr &source, const KesLayerPtr &destination)
{
    KES_ASSERT_TEXT(source || destination, "source != nil || destination != nil", "Transition from nil to nil");
    // The children are merged first, through the same method. A missing side passes an empty list,
    // so a layer without a counterpart takes its whole subtree with it: everything below a
    // build-out layer builds out too, each layer under a new name of its own.
    const KesLayerArray sublayers = transitionSourceLayers(source ? source->sublayers() : KesLayerArray(),
                                                           destination ? destination->sublayers() : KesLayerArray());
    AttributeChanges attributes;
    KesLayerPtr base;
    bool buildsOut = false;
    if (!source) {
        attributes = buildInAttributesOfLayer(destination);
        base = destination;
    } else if (destination) {
        attributes = rebuildAttributesFromLayer(source, destination);
        using namespace kes_magic_move_scene;
        // Visibility cannot be blended, so it is on for the whole transition when either end shows
        // the shadow or stroke. The rebuild gives the hidden end a zero offset and blur, or a zero
        // width. Taking the target's flag alone would make a disappearing shadow vanish at once
        // instead of shrinking.
        const bool shadow = showsOuterShadow(*source) || showsOuterShadow(*destination);
        const bool stroke = showsStroke(*source) || showsStroke(*destination);
        attributes.insert(QStringLiteral("outerShadow_isVisible"), ns::Number::numberWithBool(shadow));
        attributes.insert(QStringLiteral("stroke_isVisible"), ns::Number::numberWithBool(stroke));
        base = destination;
    } else {
        const KesSimulationSceneBuilderClientPtr client = m_client.lock();
        // Asked by the layer as it is on screen, before it gets a new name. A layer already on its
        // way out must not start the designer's build-out from the beginning, so it takes the path
        // that finishes its present motion.
        attributes = client && client->isLayerBuildingOut(source) ? continuingBuildOutAttributesOfLayer(source) : buildOutAttributesOfLayer(source);
        base = source;
        buildsOut = true;
    }
    auto changes = ns::MutableDictionary::dictionary();
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) changes->setObject(it.value(), it.key());
    // The merged sublayers set directly: the transition scene shows no
    // selection to carry over, and a layer whose siblings share a name
    // cannot go through the sublayer diff.
    KesLayer::Parts parts = base->parts();
    parts.sublayers = sublayers;
    parts.selectedSublayers.clear();
    parts.editedSublayer = nullptr;
    const KesLayerPtr result = KesLayer::layerWithParts(std::move(parts))->changingAttributes(changes);
    // Renaming comes last because the build and parameter lookups above go by the name the layer
    // has in its own scene.
    return buildsOut ? renamedBuildOutLayer(result) : result;
}

KesLayerPtr KesSimulationSceneBuilder::renamedBuildOutLayer(const KesLayerPtr &layer)
{
    // Eight padded hex digits hold any 32-bit number, so the suffix has a fixed width. A copy that
    // is still building out when the next transition starts gets a second suffix: "Card(00001a2b)"
    // may become "Card(00001a2b)(0000ffff)".
    const QString newName = layer->name() + QStringLiteral("(%1)").arg(kes_magic_move_scene::nextRandom(), 8, 16, QLatin1Char('0'));
    registerBuildOutLayer(layer->name(), newName);
    // A copy of its own: the layer on screen and its build-out copy never share an identity.
    return layer->duplicateLayer()->replacingName(newName);
}

void KesSimulationSceneBuilder::registerBuildOutLayer(const QString &oldName, const QString &newName) { m_renamedLayers.insert(oldName, newName); }

KesParameterArray KesSimulationSceneBuilder::updatedSourceParametersForRenamedBuildOuts() const
{
    const KesSimulationSceneBuilderClientPtr client = m_client.lock();
    const KesScenePtr running = client ? client->runningScene() : nullptr;
    KesParameterArray parameters = running ? running->parameters() : KesParameterArray();
    for (KesParameterPtr &parameter : parameters) {
        const std::optional<QString> &layerName = parameter->layerName();
        if (layerName && m_renamedLayers.contains(*layerName)) parameter = parameter->replacingLayerName(m_renamedLayers.value(*layerName));
    }
    return parameters;
}

KesValueProviderPtr KesSimulationSceneBuilder::parametrizedValueProviderIfNeeded(const KesValueProviderPtr &value, bool fromSourceScene,
                                                                                 const std::optional<QString> &layerName,
                                                                                 const QString &attributeName) const
{
    // Each side of a keyframe pair looks in its own scene's list, so an animation can start on a
    // parameter of the source and end on one of the target. Layer and attribute name must both
    // match, and the first parameter that does wins.
    const KesParameterArray &parameters = fromSourceScene ? m_sourceSceneParameters : m_destinationSceneParameters;
    for (const KesParameterPtr &parameter : parameters) {
        if (parameter->layerName() != layerName || parameter->attributeName() != std::optional<QString>(attributeName)) continue;
        return KesParametrizedValueProvider::providerWithParameterName(parameter->name().value_or(QString()), value);
    }
    return value;
}

KesValueProvider_KeyframedPtr KesSimulationSceneBuilder::keyframeFrom(const KesValueProviderPtr &from, const KesValueProviderPtr &to,
                                                                      KesTimeInterval interval, const KesTimingFunctionPtr &timingFunction)
{
    // Keyframe times must grow, which no NaN bound does: such an interval
    // holds the from value, as one of no length does.
    if (std::isnan(interval.min) || std::isnan(interval.max)) {
        // A usable start is kept and a NaN one becomes 0: {0.2, NaN} turns into {0.2, 0.2}, and
        // {NaN, 0.5} into {0, 0}. Both have no duration.
        const double start = std::isnan(interval.min) ? 0 : interval.min;
        return KesTransitionModelMixerSnapshots::keyframeFrom(from, to, {start, start}, timingFunction);
    }
    return KesTransitionModelMixerSnapshots::keyframeFrom(from, to, interval, timingFunction);
}

KesSimulationSceneBuilder::AttributeChanges KesSimulationSceneBuilder::buildInAttributesOfLayer(const KesLayerPtr &layer)
{
    using namespace kes_magic_move_scene;
    AttributeChanges entries;
    const KesSimulationSceneBuilderClientPtr client = m_client.lock();
    const KesContextPtr context = client ? client->baseContext() : nullptr;
    // Without a context no value can be read. The empty result makes the caller keep the target
    // layer's own attributes.
    if (!context) return entries;
    for (const auto &[name, provider] : providersOf(*layer, true)) {
        // Read in the base context, since this layer exists only in the target scene. The animated
        // provider is reduced to the one value it has there, which becomes the end of the
        // build-in.
        const KesValuePtr value = provider->valueInContext(context.get());
        if (!value) continue;
        const KesValueProviderPtr end = parametrizedValueProviderIfNeeded(value, false, optionalName(layer->name()), name);
        const KesMagicMoveBuildPtr build = m_magicMove->magicBuildForLayerName(layer->name(), KesBuildKind_BuildIn, name);
        // No build for this attribute means no animation: it stands at its target value from the
        // first moment. A build without a start value ends the same way below, having nothing to
        // animate from.
        if (!build) {
            entries.insert(name, end);
            continue;
        }
        const auto buildIn = std::dynamic_pointer_cast<const KesMagicMove_BuildIn>(build);
        KES_ASSERT_TEXT(buildIn != nullptr, "[buildIn isKindOfClass: [KesMagicMove_BuildIn class]]");
        if (!buildIn->startValue()) {
            entries.insert(name, end);
            continue;
        }
        const KesValueProvider_KeyframedPtr keyframes = keyframeFrom(buildIn->startValue(), end, buildIn->timeInterval(), buildIn->timingFunction());
        // The layer was not on screen, so it starts from rest. It leaves with the velocity the
        // target's own provider has, so that motion can run on into the target scene without a
        // jolt.
        entries.insert(name, withVelocities(keyframes, name, KesNumber::numberWithValue(0), provider->velocityInContext(context.get())));
    }
    return entries;
}

KesSimulationSceneBuilder::AttributeChanges KesSimulationSceneBuilder::buildOutAttributesOfLayer(const KesLayerPtr &layer)
{
    using namespace kes_magic_move_scene;
    AttributeChanges entries;
    const KesSimulationSceneBuilderClientPtr client = m_client.lock();
    const KesContextPtr context = client ? client->runningContext() : nullptr;
    if (!context) return entries;
    for (const auto &[name, provider] : providersOf(*layer, true)) {
        // The mirror of the build-in: the value comes from the running context, so the animation
        // starts exactly where the layer is seen, even in the middle of another animation.
        const KesValuePtr value = provider->valueInContext(context.get());
        if (!value) continue;
        const KesValueProviderPtr start = parametrizedValueProviderIfNeeded(value, true, optionalName(layer->name()), name);
        const KesMagicMoveBuildPtr build = m_magicMove->magicBuildForLayerName(layer->name(), KesBuildKind_BuildOut, name);
        if (!build) {
            entries.insert(name, start);
            continue;
        }
        const auto buildOut = std::dynamic_pointer_cast<const KesMagicMove_BuildOut>(build);
        KES_ASSERT_TEXT(buildOut != nullptr, "[buildOut isKindOfClass: [KesMagicMove_BuildOut class]]");
        if (!buildOut->endValue()) {
            entries.insert(name, start);
            continue;
        }
        const KesValueProvider_KeyframedPtr keyframes =
            keyframeFrom(start, buildOut->endValue(), buildOut->timeInterval(), buildOut->timingFunction());
        // Velocities are the reverse of a build-in: the attribute enters with the speed it has on
        // screen and comes to rest at the build's end value.
        entries.insert(name, withVelocities(keyframes, name, provider->velocityInContext(context.get()), KesNumber::numberWithValue(0)));
    }
    return entries;
}

KesSimulationSceneBuilder::AttributeChanges KesSimulationSceneBuilder::continuingBuildOutAttributesOfLayer(const KesLayerPtr &layer)
{
    using namespace kes_magic_move_scene;
    AttributeChanges entries;
    const KesSimulationSceneBuilderClientPtr client = m_client.lock();
    const KesContextPtr context = client ? client->runningContext() : nullptr;
    if (!context) return entries;
    // The new effect's builds and the scene parameters play no part here. Each attribute only
    // completes the keyframes it is already following, or holds its present value.
    for (const auto &[name, provider] : providersOf(*layer, true)) {
        const KesValuePtr now = provider->valueInContext(context.get());
        if (!now) continue;
        const auto keyframed = kes_cast<KesValueProvider_Keyframed>(provider);
        // Only keyframes have a known destination, so other providers freeze at their present
        // value. The check for an empty list also guards the back() call below.
        if (!keyframed || keyframed->values().empty()) {
            entries.insert(name, now);
            continue;
        }
        // What is left of the old animation. With an end at 0.8 and the present time at 0.5, 0.3
        // remains; a new transition of 0.2 shortens that to 0.2, so the layer arrives no later
        // than the transition ends.
        const double remaining = keyframed->animationTimeInterval().max - keyframed->timeInContext(context.get());
        const KesValuePtr last = keyframed->values().back()->valueInContext(context.get());
        // Written as a negation so that a NaN remainder, which compares false, also holds the
        // present value, just like an animation that has already ended.
        if (!(remaining > 0) || !last) {
            entries.insert(name, now);
            continue;
        }
        // The keyframes start again from 0 with the value on screen. An ease-out curve begins at
        // speed and slows towards its end, which fits a layer already in motion.
        const KesValueProvider_KeyframedPtr keyframes = keyframeFrom(now, last, {0, std::min(remaining, m_transitionDuration)},
                                                                     KesTimingFunction_EaseOut::timingFunction());
        entries.insert(name, withVelocities(keyframes, name, keyframed->velocityInContext(context.get()), KesNumber::numberWithValue(0)));
    }
    return entries;
}

KesSimulationSceneBuilder::AttributeChanges KesSimulationSceneBuilder::rebuildAttributesFromLayer(const KesLayerPtr &source,
                                                                                                  const KesLayerPtr &destination)
{
    using namespace kes_magic_move_scene;
    AttributeChanges entries;
    const KesSimulationSceneBuilderClientPtr client = m_client.lock();
    const KesContextPtr running = client ? client->runningContext() : nullptr;
    const KesContextPtr base = client ? client->baseContext() : nullptr;
    if (!running || !base) return entries;
    QHash<QString, KesValueProviderPtr> sourceProviders;
    // The source gives all its providers, not only the animated ones: the target decides which
    // attributes take part, and one that is animated there may well be constant on screen.
    for (auto &[name, provider] : providersOf(*source, false)) sourceProviders.insert(name, std::move(provider));
    const bool sourceShadow = showsOuterShadow(*source), destinationShadow = showsOuterShadow(*destination);
    const bool sourceStroke = showsStroke(*source), destinationStroke = showsStroke(*destination);
    const KesMagicMoveLayerKey defaultKey(source->name(), KesBuildKind_Rebuild);
    for (const auto &[name, provider] : providersOf(*destination, true)) {
        const KesValueProviderPtr sourceProvider = sourceProviders.value(name);
        KesValuePtr from;
        if (sourceProvider)
            from = sourceProvider->valueInContext(running.get());
        else
            from = computeValueForResizableAttribute(name, source);
        KesValuePtr to = provider->valueInContext(base.get());
        // Without a value on either side the attribute keeps its own provider.
        if (!from || !to) continue;
        // Exactly one side showing its shadow calls for a neutral value on the other. Fading in
        // towards offset (0, 4) and blur 8 starts at offset (0, 0) and blur 0 in the same colour.
        // When both or neither show, the values stay as read.
        if (name == QLatin1String("outerShadow_shadow")) {
            if (!sourceShadow && destinationShadow) from = neutralShadowLike(to);
            else if (!destinationShadow && sourceShadow) to = neutralShadowLike(from);
        } else if (name == QLatin1String("stroke_width")) {
            if (!sourceStroke && destinationStroke) from = KesNumber::numberWithValue(0);
            else if (!destinationStroke && sourceStroke) to = KesNumber::numberWithValue(0);
        } else if (name == QLatin1String("stroke_color")) {
            // The hidden side borrows the visible side's colour. Otherwise the stroke would blend
            // from a colour nobody saw while its width grows from 0.
            if (!sourceStroke && destinationStroke) from = copyOfValue(to);
            else if (!destinationStroke && sourceStroke) to = copyOfValue(from);
        }
        const KesValueProviderPtr fromProvider = parametrizedValueProviderIfNeeded(from, true, optionalName(source->name()), name);
        const KesValueProviderPtr toProvider = parametrizedValueProviderIfNeeded(to, false, optionalName(destination->name()), name);
        KesTimeInterval interval;
        KesTimingFunctionPtr timingFunction;
        // A designer's build supplies both the interval and the curve. Without one, the effect's
        // default for this layer applies, or 0 to 0.3 if the effect has no default provider, with
        // an ease-in-ease-out curve.
        if (const KesMagicMoveBuildPtr build = m_magicMove->magicBuildForLayerName(destination->name(), KesBuildKind_Rebuild, name)) {
            KES_ASSERT_TEXT(kes_cast<KesMagicMove_Rebuild>(build) != nullptr, "[rebuild isKindOfClass: [KesMagicMove_Rebuild class]]");
            interval = build->timeInterval();
            timingFunction = build->timingFunction();
        } else {
            interval = m_defaultTimeIntervalProvider ? m_defaultTimeIntervalProvider->defaultTimeIntervalForMagicMoveKey(defaultKey)
                                                     : KesTimeInterval{0, 0.3};
            timingFunction = KesTimingFunction_EaseInEaseOut::timingFunction();
        }
        const KesValueProvider_KeyframedPtr keyframes = keyframeFrom(fromProvider, toProvider, interval, timingFunction);
        // A starting value measured from the layout has no provider to ask for a velocity, so the
        // entering one is nil. The exiting velocity can still be applied.
        const KesValuePtr entering = sourceProvider ? sourceProvider->velocityInContext(running.get()) : nullptr;
        entries.insert(name, withVelocities(keyframes, name, entering, provider->velocityInContext(base.get())));
    }
    return entries;
}

KesNumberPtr KesSimulationSceneBuilder::computeValueForResizableAttribute(const QString &attributeName, const KesLayerPtr &sourceLayer)
{
    // A name that is no layout attribute yields no axis and so nil, on which the rebuild leaves
    // the attribute with the target's own provider.
    const KesAxisAttribute axisAttribute = KesAxisAttributeFromLayerAttribute(attributeName);
    const KesAxis axis = KesAxisFromLayerAttribute(attributeName);
    if (axisAttribute == KesAxisAttribute_NoAttribute || axis == KesAxis_None || !sourceLayer || !sourceLayer->geometry()) return nullptr;
    const KesAxisLayoutPtr layout = sourceLayer->geometry()->axisLayoutForAxis(axis);
    const KesSimulationSceneBuilderClientPtr client = m_client.lock();
    const KesContextPtr running = client ? client->runningContext() : nullptr;
    if (!layout || !running) return nullptr;
    // Measured in the running context, so the number reflects the layout as it is on screen at
    // this moment, not as the document has it.
    return KesNumber::numberWithValue(layout->valueForAxisAttribute(axisAttribute, *running));
}
