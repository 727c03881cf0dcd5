// Writing an edited mixed model back: the previews' builds and the mixed
// layers' groups become the magic move's, their start values go to the source
// scene's layers and their end values to the target scene's, all at time 0.

#include "navigators/KesTransitionModelMixer.h"

#include "animation/KesValueProvider_Preview.h"
#include "foundation/KesMath.h"
#include "geometry/KesAxisAttribute.h"
#include "geometry/KesAxisLayout.h"
#include "interaction/KesEvent.h"
#include "model/KesModelSettings.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesNumber.h"

#include <unordered_map>
#include <unordered_set>

namespace {

// Shared by the two places below that meet this kind: an animated attribute of a layer other than
// the mixed root, and a plain attribute.
const QString kNoneOnlyForRoot = QStringLiteral("Only the root layer's animation group should have KesBuildKind_None in mixed transition model.");

// A flag may be held by either of two unrelated number classes, so both are tried; a value of
// another class counts as false.
bool truthOf(const KesObjectPtr &value)
{
    if (const auto number = kes_cast<ns::Number>(value)) return number->boolValue();
    if (const auto number = kes_cast<KesNumber>(value)) return number->doubleValue() != 0;
    return false;
}

// Not the same object, and the scene layer has no value or an unequal one.
bool differ(const KesObjectPtr &value, const KesObjectPtr &sceneValue)
{
    // The same object on both sides, two nulls included, is no difference. Past this line a single
    // null is one, so a value the scene layer lacks is written.
    if (value == sceneValue) return false;
    return !sceneValue || !value || !value->isEqual(sceneValue.get());
}

// Without a scene the index is empty and every lookup in it gives null, which the callers treat as
// a layer that the scene does not have.
std::unordered_map<QString, KesLayerPtr> layersByName(const KesScenePtr &scene)
{
    std::unordered_map<QString, KesLayerPtr> index;
    if (!scene) return index;
    // Two layers of one name: the first in tree order is the one addressed.
    for (const KesLayerPtr &layer : scene->allTransitiveLayers()) index.emplace(layer->name(), layer);
    return index;
}

KesLayerPtr lookup(const std::unordered_map<QString, KesLayerPtr> &index, const QString &name)
{
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

// Records one changed attribute for a layer. A null value is dropped before the table is touched,
// so it neither creates an entry nor clears a value recorded earlier; a second value for the same
// attribute replaces the first.
void set(KesTransitionModelMixer::ChangesTable &table, const QString &layerName, const QString &attribute, const KesObjectPtr &value)
{
    if (!value) return;
    // Held by reference, so that a dictionary made on the next line ends up in the table itself.
    ns::MutableDictionaryPtr &entry = table[layerName];
    if (!entry) entry = ns::MutableDictionary::dictionary();
    entry->setObject(value, attribute);
}

} // namespace

// Keeps the settings of the given context but for the time of the two scenes, which becomes 0. The
// write-back adjusts the layers of both scenes in this context, wherever their playheads stand.
KesModelEvaluationContextPtr KesTransitionModelMixer::contextWithZeroTime(const KesModelEvaluationContext &context, const QString &sourceSceneName, const QString &destinationSceneName)
{
    const KesModelSettingsPtr settings = context.settings()->replacingTime(0, sourceSceneName)->replacingTime(0, destinationSceneName);
    return context.contextReplacingSettings(settings);
}

bool KesTransitionModelMixer::layer(const KesLayer &layer, const QString &supportsAttribute)
{
    if (supportsAttribute == QLatin1String("outerShadow_shadow")) return layer.outerShadow() && layer.outerShadow()->isVisible();
    if (supportsAttribute == QLatin1String("stroke_width") || supportsAttribute == QLatin1String("stroke_color"))
        return layer.stroke() && layer.stroke()->isVisible();
    return true;
}

// A mixed rebuild layer is made from the target layer, so its layout may be fixed by other
// attributes than the source's. If the source fixes a and b while the mixed layout fixes a and c,
// the values for a and b are worked out from the mixed layout and recorded for the source layer,
// which has no c to take.
void KesTransitionModelMixer::fillMissingLayoutAttributesInto(ChangesTable &changes, const QString &layerName, const KesAxisLayout &sourceLayout,
                                                              const KesAxisLayout &mixedLayout, const KesModelEvaluationContext &transitionContext)
{
    if (sourceLayout.hasIdenticalFundamentalAttributesAsAxisLayout(mixedLayout)) return;
    for (const KesAxisAttribute attribute : {sourceLayout.fundamentalAttribute1(), sourceLayout.fundamentalAttribute2()}) {
        // A layout may fix fewer than two attributes; the empty place has no value to ask for.
        if (attribute == KesAxisAttribute_NoAttribute) continue;
        set(changes, layerName, KesLayerAttributeFromAxisAttribute(attribute, sourceLayout.axis()),
            KesNumber::numberWithValue(mixedLayout.valueForAxisAttribute(attribute, transitionContext.sceneContext().layoutContext())));
    }
}

// Returns a new model in which both scenes and the magic move carry the edits made in the mixed
// model. The changes are first collected in two tables by layer name, then applied in one walk
// over the model, and only then is the effect replaced, because the walk may already have changed
// the events. The model must have a selected transition with a magic move, and the mixed model
// must show a transition scene at time 0.
KesModelPtr KesTransitionModelMixer::modelByApplyingTransitionModel(const KesModelPtr &transitionModel, const KesModelEvaluationContext &transitionContext,
                                                                    const KesModelPtr &model, const KesModelEvaluationContext &modelContext)
{
    // ---- 1. what is written back, and where
    KES_ASSERT(!transitionModel->scenes().empty(), "The mixed transition model holds its scene");
    const KesScenePtr firstScene = transitionModel->scenes().front();
    KES_ASSERT_CLASS(firstScene, KesSceneTransition, "KesSceneTransition");
    const auto transitionScene = std::static_pointer_cast<const KesSceneTransition>(firstScene);
    // The layout values for the source layers are read in this context further down, and they
    // stand for the start of the transition, so its time has to be 0.
    KES_ASSERT_TEXT(KesEqual(transitionContext.settings()->timeForSceneName(transitionScene->name()), 0),
                    "KesEqual([transitionContext timeForClient: transitionScene], 0)");
    const KesEventNavigatorPtr transition = KesModelNavigator::navigatorWithModel(model)->navigatorToSelectedTransition();
    // A missing transition or event leaves the effect null, to be met by the class check on it.
    const KesEventPtr event = transition ? transition->event() : nullptr;
    const KesEffectPtr effect = event ? event->effect() : nullptr;
    KES_ASSERT_CLASS(effect, KesEffectTransition_MagicMove, "KesEffectTransition_MagicMove");
    const auto magicMove = std::static_pointer_cast<const KesEffectTransition_MagicMove>(effect);
    const QString sourceName = event->sceneName();
    const QString targetName = magicMove->targetSceneName();

    // ---- 2. and 3.
    const KesModelEvaluationContextPtr zeroContext = contextWithZeroTime(modelContext, sourceName, targetName);
    const KesScenePtr sourceScene = model->sceneWithName(sourceName);
    const KesScenePtr targetScene = model->sceneWithName(targetName);
    const auto sourceLayers = layersByName(sourceScene);
    const auto targetLayers = layersByName(targetScene);

    // ---- 4. the tables
    auto builds = ns::MutableDictionary::dictionary();
    auto groups = ns::MutableDictionary::dictionary();
    // Both tables go by the name a layer has in its scene, without the build suffix of the mixed
    // layer.
    ChangesTable sourceChanges, targetChanges;
    const KesLayerPtr &mixedRoot = transitionScene->rootLayer();
    for (const KesLayerPtr &mixed : transitionScene->allTransitiveLayers()) {
        const KesBuildKind kind = mixed->animationGroup()->buildKind();
        const bool isRoot = mixed->kind() == KesLayerKind_Root;
        // The mixer adds a suffix for the build kind to each layer name but the root's; it has to
        // come off before the scene layers can be found by name.
        const QString name = isRoot ? mixed->name() : KesLayer::nameWithoutBuildSuffix(mixed->name());
        // The mixed layer stands for the scene layer of that name; its
        // attributes and layouts are read as they are.
        const KesLayerPtr &written = mixed;
        // A build-in layer writes to the target scene, a build-out layer to the source scene, a
        // rebuild to both. The entry exists even if no attribute turns out to have changed.
        if (kind == KesBuildKind_BuildIn || kind == KesBuildKind_Rebuild) targetChanges[name] = ns::MutableDictionary::dictionary();
        if (kind == KesBuildKind_BuildOut || kind == KesBuildKind_Rebuild) sourceChanges[name] = ns::MutableDictionary::dictionary();
        // Either may be null: a build-in layer need not have a counterpart in the source scene,
        // nor a build-out layer one in the target.
        const KesLayerPtr source = lookup(sourceLayers, name);
        const KesLayerPtr target = lookup(targetLayers, name);
        auto layerBuilds = ns::MutableDictionary::dictionary();

        for (const KesAttributePtr &attribute : written->attributes()) {
            const QString &attributeName = attribute->name();
            // The root's plain attributes are not written back. This also keeps the root away from
            // the failing case for plain attributes below.
            if (isRoot && !attribute->isAnimated()) continue;
            const KesObjectPtr &value = attribute->value();
            if (attribute->isAnimated()) {
                KES_ASSERT_CLASS(value, KesValueProvider_Preview, "KesValueProvider_Preview");
                const auto preview = std::static_pointer_cast<const KesValueProvider_Preview>(value);
                // The build goes to the magic move, whatever happens to the values; a preview
                // without a build adds no entry.
                if (preview->magicBuild()) layerBuilds->setObject(preview->magicBuild(), attributeName);
                switch (kind) {
                // For the mixed root only its build is kept here; neither scene gets a value.
                case KesBuildKind_None: KES_ASSERT(mixed == mixedRoot, "%@", kNoneOnlyForRoot); break;
                case KesBuildKind_BuildIn:
                    KES_ASSERT_CLASS(value, KesValueProvider_PreviewBuildIn, "KesValueProvider_PreviewBuildIn");
                    set(targetChanges, name, attributeName, static_cast<const KesValueProvider_PreviewBuildIn &>(*preview).endValue());
                    break;
                case KesBuildKind_BuildOut:
                    KES_ASSERT_CLASS(value, KesValueProvider_PreviewBuildOut, "KesValueProvider_PreviewBuildOut");
                    set(sourceChanges, name, attributeName, static_cast<const KesValueProvider_PreviewBuildOut &>(*preview).startValue());
                    break;
                case KesBuildKind_Rebuild: {
                    KES_ASSERT_CLASS(value, KesValueProvider_PreviewRebuild, "KesValueProvider_PreviewRebuild");
                    const auto &rebuild = static_cast<const KesValueProvider_PreviewRebuild &>(*preview);
                    // The start belongs to the source scene and the end to the target scene. Each
                    // is skipped if that side's layer is gone or hides the style, since the value
                    // may then be a neutral one put in for the preview.
                    if (source && KesTransitionModelMixer::layer(*source, attributeName)) set(sourceChanges, name, attributeName, rebuild.startValue());
                    if (target && KesTransitionModelMixer::layer(*target, attributeName)) set(targetChanges, name, attributeName, rebuild.endValue());
                    break;
                }
                }
                continue;
            }
            // Plain attributes have no start and end, only the one value of the mixed layer. What
            // equals the scene's own value is left out, so that an unedited attribute causes no
            // change.
            switch (kind) {
            case KesBuildKind_None: KES_FAIL("%@", kNoneOnlyForRoot);
            case KesBuildKind_BuildIn:
                // Without a target layer the value is compared with null, so one that is there
                // counts as changed.
                if (differ(value, target ? target->attributeValueForName(attributeName) : nullptr)) set(targetChanges, name, attributeName, value);
                break;
            case KesBuildKind_BuildOut:
                if (differ(value, source ? source->attributeValueForName(attributeName) : nullptr)) set(sourceChanges, name, attributeName, value);
                break;
            // Apart from the two visibility flags, the comparison is with the target alone,
            // because the mixed layer took its plain attributes from there. A source layer that
            // had another value keeps it until the attribute is edited; then both scenes get the
            // new value.
            case KesBuildKind_Rebuild:
                if (attributeName == QLatin1String("outerShadow_isVisible") || attributeName == QLatin1String("stroke_isVisible")) {
                    // While the scenes differ, on keeps each scene's own
                    // setting and off hides the style in both; once they
                    // agree, both follow the flag.
                    const bool s = source && truthOf(source->attributeValueForName(attributeName));
                    const bool t = target && truthOf(target->attributeValueForName(attributeName));
                    // The mixer sets this flag if either scene shows the style. With the source
                    // showing it and the target not, an untouched flag writes true and false, just
                    // what the scenes had; switched off, it writes false to both.
                    const bool m = truthOf(value);
                    if (s == t) {
                        set(sourceChanges, name, attributeName, value);
                        set(targetChanges, name, attributeName, value);
                    } else {
                        set(sourceChanges, name, attributeName, ns::Number::numberWithBool(s && m));
                        set(targetChanges, name, attributeName, ns::Number::numberWithBool(m && t));
                    }
                } else if (differ(value, target ? target->attributeValueForName(attributeName) : nullptr)) {
                    set(sourceChanges, name, attributeName, value);
                    set(targetChanges, name, attributeName, value);
                }
                break;
            }
        }

        // Comes after the attributes on purpose: where both record the same attribute for the
        // source layer, the value worked out from the layout is the one that stays.
        if (kind == KesBuildKind_Rebuild && source) {
            for (const KesAxis axis : {KesAxis_X, KesAxis_Y}) {
                const KesAxisLayoutPtr sourceLayout = source->geometry() ? source->geometry()->axisLayoutForAxis(axis) : nullptr;
                const KesAxisLayoutPtr mixedLayout = written->geometry() ? written->geometry()->axisLayoutForAxis(axis) : nullptr;
                if (sourceLayout && mixedLayout) fillMissingLayoutAttributesInto(sourceChanges, name, *sourceLayout, *mixedLayout, transitionContext);
            }
        }
        // The kind is part of the key, so a layer that builds out and another of the same name
        // that builds in keep separate builds and groups. A layer without builds still gets an
        // empty dictionary.
        const KesMagicMoveLayerKeyPtr key = KesMagicMoveLayerKey::keyWithLayerName(name, kind);
        builds->setObject(layerBuilds, key);
        groups->setObject(mixed->animationGroup(), key);
    }

    // ---- 6. the two scenes' layers, at time 0
    std::unordered_set<const KesObject *> inSource;
    // The two scenes may use the same layer names, so the walk below tells their layers apart by
    // object, not by name. The plain pointers stay valid as long as the source scene is held here.
    if (sourceScene)
        for (const KesLayerPtr &layer : sourceScene->allTransitiveLayers()) inSource.insert(layer.get());
    // True cuts the walk short. Only the two scenes of the transition and the layers in them are
    // gone through, so a layer of the same name in a third scene is left alone.
    const KesTransitivePrune prune = [&](const KesObjectPtr &object) {
        if (kes_isKind<KesScene>(object.get())) return object != sourceScene && object != targetScene;
        return !kes_isKind<KesLayer>(object.get());
    };
    // The mapped object already carries the changes made below it, while the original still shows
    // which scene and which name it had. Both are needed: the attributes are adjusted on the
    // original and the mapped sublayers put back, or the edits to deeper layers would be lost.
    const KesTransitiveMapping mapping = [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
        const auto mappedLayer = kes_cast<KesLayer>(mapped);
        const auto originalLayer = kes_cast<KesLayer>(original);
        if (!mappedLayer || !originalLayer) return mapped;
        const ChangesTable &table = inSource.count(original.get()) ? sourceChanges : targetChanges;
        const auto entry = table.find(originalLayer->name());
        // A layer without changes of its own must still be returned as mapped, since its sublayers
        // may have changed.
        if (entry == table.end() || !entry->second) return mapped;
        return originalLayer->adjustingAttributes(entry->second->copy(), zeroContext->sceneContext())->replacingSublayers(mappedLayer->sublayers());
    };
    const KesModelPtr mappedModel = model->replacingObjectsByTransitiveMapping(mapping, prune);

    // ---- 7. and 8. the new magic move for every event that held it. The
    // model's own update after the scene change may already have given the
    // event a re-derived magic move; that one is then the one replaced.
    KesEffectTransition_MagicMovePtr base = magicMove;
    // The event may be another object after the walk, so it is found again by its identifier. If
    // its effect is no longer a magic move, the one read at the start remains the base.
    for (const KesModelEventSourcePtr &source : mappedModel->events()) {
        const auto mappedEvent = kes_cast<KesEvent>(source);
        if (!mappedEvent || !KesIsEqual(mappedEvent->redovovID(), event->redovovID())) continue;
        if (auto updated = kes_cast<KesEffectTransition_MagicMove>(mappedEvent->effect())) base = std::move(updated);
        break;
    }
    // Everything but the builds and groups comes from the base. The four groups of the whole
    // transition are taken from the transition scene, where the mixer had put them.
    const KesEffectTransition_MagicMovePtr newEffect =
        base->replacingBuildsAndGroups(builds, groups, transitionScene->animationGroup(), transitionScene->animationGroupBuildIn(),
                                       transitionScene->animationGroupBuildOut(), transitionScene->animationGroupRebuild());
    KesModelEventSourceArray events;
    events.reserve(mappedModel->events().size());
    for (const KesModelEventSourcePtr &source : mappedModel->events()) {
        const auto mappedEvent = kes_cast<KesEvent>(source);
        // Effects are compared by object. Both count, since some events may hold the re-derived
        // magic move while others still hold the one from before the walk.
        const bool holds = mappedEvent && (mappedEvent->effect() == base || mappedEvent->effect() == magicMove);
        events.push_back(holds ? KesModelEventSourcePtr(mappedEvent->replacingEffect(newEffect)) : source);
    }
    return mappedModel->replacingEvents(events);
}
