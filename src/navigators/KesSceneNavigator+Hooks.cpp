// Drivers (hooks) of a scene: nothing stores a hook as such; a slave is an
// attribute animated by keyframes whose times are the values of another
// layer's attribute, named by layer name and attribute name, and the master
// is whatever that reference names. Hooks are found from those references,
// and the driver editor's edits reach only the driven providers.

#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "geometry/KesGeometryScrollRect.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"

#include <QtCore/QHash>

#include <map>
#include <unordered_map>
#include <unordered_set>

namespace {

using NameKey = std::pair<QString, QString>;

// The walks reach layers and keyframed providers only.
bool prunedUnlessLayerOrKeyframed(const KesObjectPtr &child)
{
    return !dynamic_cast<const KesLayer *>(child.get()) && !dynamic_cast<const KesValueProvider_Keyframed *>(child.get());
}

const KesValueProvider_Keyframed *hookedProviderOf(const KesAttribute &attribute)
{
    const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(attribute.value().get());
    return keyframed && keyframed->isHooked() ? keyframed : nullptr;
}

// The attribute names a layer offers as masters by its behaviour and scrolling, in this order.
QStringList offeredMasterNames(const KesLayer &layer)
{
    QStringList names;
    const KesLayerBehavior behavior = layer.behavior();
    if (behavior == KesLayerBehavior_DraggableX || behavior == KesLayerBehavior_DraggableXY)
        names << QStringLiteral("left") << QStringLiteral("right") << QStringLiteral("leftRelative") << QStringLiteral("leftMargin")
              << QStringLiteral("rightMargin");
    if (behavior == KesLayerBehavior_DraggableY || behavior == KesLayerBehavior_DraggableXY)
        names << QStringLiteral("top") << QStringLiteral("bottom") << QStringLiteral("topRelative") << QStringLiteral("topMargin")
              << QStringLiteral("bottomMargin");
    if (layer.kind() == KesLayerKind_Scroll) {
        const KesScrollingKind kind = layer.scrollingKind();
        if (kind == KesScrollingKind_HorizontalDimension || kind == KesScrollingKind_BothDimension || kind == KesScrollingKind_HorizontalPaging ||
            kind == KesScrollingKind_BothPaging)
            names << QStringLiteral("scrollOffsetX") << QStringLiteral("scrollPageX");
        if (kind == KesScrollingKind_VerticalDimension || kind == KesScrollingKind_BothDimension || kind == KesScrollingKind_VerticalPaging ||
            kind == KesScrollingKind_BothPaging)
            names << QStringLiteral("scrollOffsetY") << QStringLiteral("scrollPageY");
    }
    return names;
}

const KesScene *sceneOf(const KesLayerAttributeNavigator &navigator)
{
    const KesSceneNavigatorPtr scene = navigator.parentLayer()->navigatorToParentScene();
    return scene ? scene->scene().get() : nullptr;
}

} // namespace

// ---- finding hooks

std::vector<KesSceneNavigator::KesHook> KesSceneNavigator::hooksIncludingEmptyMasterHooks(const std::vector<KesLayerAttributeNavigatorPtr> &emptyMasterHooks) const
{
    const KesLayerNavigatorArray walk = navigatorToRootLayer()->navigatorsToAllTransitiveSublayersIncludingSelf();

    // Masters shown even without slaves: the given ones of this scene, then
    // those the layers offer by themselves.
    std::vector<KesLayerAttributeNavigatorPtr> masters;
    for (const KesLayerAttributeNavigatorPtr &master : emptyMasterHooks)
        if (master && sceneOf(*master) == m_scene.get()) masters.push_back(master);
    for (const KesLayerNavigatorPtr &layer : walk)
        for (const QString &name : offeredMasterNames(*layer->layer()))
            if (KesLayerAttributeNavigatorPtr offered = layer->navigatorToAttribute(name)) masters.push_back(std::move(offered));

    // Layers are known by name: of two layers of one name the later one in
    // the walk stands for both. The masters take the place of the navigators
    // made here, so the given objects are the ones answered.
    std::map<NameKey, KesLayerAttributeNavigatorPtr> table;
    for (const KesLayerNavigatorPtr &layer : walk)
        for (const KesAttributePtr &attribute : layer->layer()->attributes())
            table[{layer->layer()->name(), attribute->name()}] = KesLayerAttributeNavigator::navigatorWithAttribute(attribute, layer);
    for (const KesLayerAttributeNavigatorPtr &master : masters) table[{master->layerName(), master->attributeName()}] = master;

    std::unordered_map<const KesLayerAttributeNavigator *, KesHook> slaves;
    for (const KesLayerNavigatorPtr &layer : walk) {
        for (const KesAttributePtr &attribute : layer->layer()->attributes()) {
            const KesValueProvider_Keyframed *slave = hookedProviderOf(*attribute);
            if (!slave) continue;
            const auto &reference = slave->timeProvider();
            const auto master = table.find({reference->layerName().value_or(QString()), reference->attributeName().value_or(QString())});
            if (!reference->layerName() || !reference->attributeName() || master == table.end()) continue;
            slaves[master->second.get()].push_back(table.at({layer->layer()->name(), attribute->name()}));
        }
    }
    for (const KesLayerAttributeNavigatorPtr &master : masters) slaves.try_emplace(master.get());

    // In the masters' walk order; a navigator that stands for two layers of one name is answered once.
    std::vector<KesHook> hooks;
    std::unordered_set<const KesLayerAttributeNavigator *> answered;
    for (const KesLayerNavigatorPtr &layer : walk) {
        for (const KesAttributePtr &attribute : layer->layer()->attributes()) {
            const KesLayerAttributeNavigatorPtr &navigator = table.at({layer->layer()->name(), attribute->name()});
            const auto list = slaves.find(navigator.get());
            if (list == slaves.end() || !answered.insert(navigator.get()).second) continue;
            KesHook hook{navigator};
            hook.insert(hook.end(), list->second.begin(), list->second.end());
            hooks.push_back(std::move(hook));
        }
    }
    return hooks;
}

std::optional<KesSceneNavigator::KesHook> KesSceneNavigator::hookForContext(const KesNavigatorContext *context,
                                                                            const KesLayerAttributeNavigatorPtr &masterHookAttributeNavigator) const
{
    std::vector<KesLayerAttributeNavigatorPtr> emptyMasterHooks;
    if (const auto *withSettings = dynamic_cast<const KesModelSettingsContext *>(context))
        if (withSettings->settings()) emptyMasterHooks = KesMasterHookSettingsEntry::navigatorsOfEntries(withSettings->settings()->emptyMasterHooks());
    if (!masterHookAttributeNavigator) return std::nullopt;
    const KesScene *scene = sceneOf(*masterHookAttributeNavigator);
    for (KesHook &hook : hooksIncludingEmptyMasterHooks(emptyMasterHooks)) {
        const KesLayerAttributeNavigator &master = *hook.front();
        if (sceneOf(master) == scene && master.attributeName() == masterHookAttributeNavigator->attributeName() &&
            master.layerName() == masterHookAttributeNavigator->layerName())
            return std::move(hook);
    }
    return std::nullopt;
}

// ---- editing in the driver editor

KesObjectPtr KesSceneNavigator::deleteHookSelectionInContext(const KesNavigatorContext &context,
                                                             std::vector<KesLayerAttributeNavigatorPtr> *createdEmptyHooks) const
{
    assertContext(context);
    const std::vector<KesHook> hooks = hooksIncludingEmptyMasterHooks({});
    std::unordered_set<const KesObject *> recorded;
    const KesEvaluationContext *evaluation = context.evaluationContext();
    const KesLayerPtr root = m_scene->rootLayer()->replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(mapped.get());
            if (!keyframed || !keyframed->isHooked()) return mapped;
            recorded.insert(original.get());
            return keyframed->deletingSelectionInContext(evaluation);
        },
        prunedUnlessLayerOrKeyframed);
    // Every hook that had slaves reports its master; the caller keeps them as
    // empty master hooks, so a driver whose slaves were all dissolved stays.
    if (createdEmptyHooks) {
        for (const KesHook &hook : hooks) {
            if (hook.size() < 2) continue;
            bool allRecorded = true;
            for (std::size_t i = 1; i < hook.size(); ++i)
                if (!recorded.count(hook[i]->attribute()->value().get())) allRecorded = false;
            if (allRecorded) createdEmptyHooks->push_back(hook.front());
        }
    }
    return replaceRootLayer(root);
}

KesObjectPtr KesSceneNavigator::unhookSlaveHooks(const std::vector<KesLayerAttributeNavigatorPtr> &slaves, const KesNavigatorContext &context) const
{
    assertContext(context);
    const KesEvaluationContext *evaluation = context.evaluationContext();
    // Each slave freezes at the value its driver gives it now.
    std::unordered_map<const KesObject *, KesValuePtr> frozen;
    for (const KesLayerAttributeNavigatorPtr &slave : slaves) {
        const auto provider = std::dynamic_pointer_cast<const KesValueProvider>(slave->attribute()->value());
        KES_ASSERT(provider != nullptr, "The driven attribute %@ holds no value provider", slave->attributeName());
        if (KesValuePtr value = provider->valueInContext(evaluation)) frozen[provider.get()] = std::move(value);
    }
    const KesScenePtr scene = m_scene->replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            if (!dynamic_cast<const KesValueProvider_Keyframed *>(mapped.get())) return mapped;
            const auto found = frozen.find(original.get());
            return found == frozen.end() ? mapped : KesObjectPtr(found->second);
        },
        prunedUnlessLayerOrKeyframed);
    return replaceWith(scene);
}

KesObjectPtr KesSceneNavigator::moveHookSelectionByOffset(double offset) const
{
    return replaceRootLayer(m_scene->rootLayer()->replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
            const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(mapped.get());
            if (!keyframed || !keyframed->isHooked()) return mapped;
            return keyframed->offsettingByDelta(offset, true);
        },
        prunedUnlessLayerOrKeyframed));
}
