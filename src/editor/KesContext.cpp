#include "editor/KesContext.h"

#include "foundation/KesDescription.h"
#include "foundation/KesMath.h"
#include "language/KesLanguageModel.h"
#include "model/KesLayer.h"
#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "values/KesValueProvider.h"

#include <algorithm>
#include <cmath>

KesContext::KesContext(Key, KesSettingsModelPtr model, KesModelSettingsPtr settings, KesInterfaceArray interfaces, KesContextOverridePtr override,
                       KesContextSymbolProviderPtr symbolProvider, KesContextCachePtr cache)
    : m_model(std::move(model)), m_settings(std::move(settings)), m_interfaces(std::move(interfaces)), m_override(std::move(override)),
      m_symbolProvider(std::move(symbolProvider)), m_cache(std::move(cache))
{
    KES_ASSERT(m_settings != nullptr, "Settings should never be nil");
}

KesContextPtr KesContext::contextWithModel(KesSettingsModelPtr model, KesModelSettingsPtr settings, KesInterfaceArray interfaces,
                                           KesContextOverridePtr override, KesContextSymbolProviderPtr symbolProvider, KesContextCachePtr cache)
{
    return std::make_shared<const KesContext>(Key{}, std::move(model), std::move(settings), std::move(interfaces), std::move(override),
                                              std::move(symbolProvider), std::move(cache));
}

KesContextPtr KesContext::emptyContext()
{
    return contextWithModel(nullptr, KesModelSettings::modelSettings(), {}, nullptr, nullptr, KesContextCache::emptyCache());
}

KesContextPtr KesContext::clone() const
{
    return contextWithModel(m_model, m_settings, m_interfaces, m_override, m_symbolProvider, m_cache);
}

// ---- replacing

namespace {

bool sameInterfaces(const KesInterfaceArray &a, const KesInterfaceArray &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace

KesContextPtr KesContext::replacingModel(const KesSettingsModelPtr &model, const KesModelSettingsPtr &settings, const KesInterfaceArray &interfaces,
                                         const KesContextOverridePtr &override, const KesContextSymbolProviderPtr &symbolProvider) const
{
    // 1. The receiver's own objects: nothing to do.
    if (model == m_model && settings == m_settings && sameInterfaces(interfaces, m_interfaces) && override == m_override
        && symbolProvider == m_symbolProvider)
        return selfPtr();

    // 2. A new model (even with the receiver's settings) brings the settings
    // up to date for it.
    KES_ASSERT(settings != nullptr, "Settings should never be nil");
    KesModelSettingsPtr newSettings = settings;
    if ((model != m_model || settings != m_settings) && model) newSettings = settings->updatingForModel(*model);

    // 3. What the cache holds stays valid: share it.
    if (model == m_model && override == m_override && symbolProvider == m_symbolProvider
        && newSettings->isEquivalentForValueProviderEvaluationToSettings(*m_settings)) {
        const auto shared = std::make_shared<KesContext>(Key{}, m_model, newSettings, interfaces, m_override, m_symbolProvider, m_cache);
        shared->validateInterfacesWithModel();
        return shared;
    }

    // 4. A new cache, built from the receiver's; the setter runs before the
    // build so that evaluations during it reach the cache under construction.
    const auto rebuilt = std::make_shared<KesContext>(Key{}, model, newSettings, interfaces, override, symbolProvider, nullptr);
    KesContext *target = rebuilt.get();
    m_cache->updateFromContext(*this, *rebuilt, [target](const KesContextCachePtr &cache) { target->m_cache = cache; });
    rebuilt->validateInterfacesWithModel();
    return rebuilt;
}

KesContextPtr KesContext::replacingModel(const KesSettingsModelPtr &model, const KesModelSettingsPtr &settings, const KesInterfaceArray &interfaces,
                                         const KesContextOverridePtr &override) const
{
    return replacingModel(model, settings, interfaces, override, m_symbolProvider);
}

KesContextPtr KesContext::replacingModel(const KesSettingsModelPtr &model, const KesModelSettingsPtr &settings, const KesInterfaceArray &interfaces) const
{
    return replacingModel(model, settings, interfaces, m_override, m_symbolProvider);
}

KesContextPtr KesContext::replacingSettings(const KesModelSettingsPtr &settings) const
{
    return replacingModel(m_model, settings, m_interfaces, m_override, m_symbolProvider);
}

KesContextPtr KesContext::replacingModel(const KesSettingsModelPtr &model) const
{
    return replacingModel(model, m_settings, m_interfaces, m_override, m_symbolProvider);
}

KesContextPtr KesContext::replacingOverride(const KesContextOverridePtr &override) const
{
    return replacingModel(m_model, m_settings, m_interfaces, override, m_symbolProvider);
}

void KesContext::validateInterfacesWithModel() const
{
    const KesModel *model = m_model ? m_model->asModel() : nullptr;
    for (const KesInterfacePtr &interface : m_interfaces)
        KES_ASSERT(interface && interface->isValidForModel(model), "Interface passed to context with wrong model.");
}

// ---- queries

bool KesContext::isValidForLayer(const KesLanguageLayer &layer) const { return m_cache->hasLayer(&layer); }

bool KesContext::isValidForLayer(const KesThumbnailLayer &layer) const
{
    return m_cache->hasLayer(dynamic_cast<const KesObject *>(&layer));
}

double KesContext::timeForClient(const KesValueProvider *client) const { return timeForClient(static_cast<const KesObject *>(client)); }

double KesContext::timeForClient(const KesObject *client) const
{
    if (const KesSettingsScene *scene = m_cache->sceneEntry(client)) return m_settings->timeForSceneName(scene->name);
    if (const auto *provider = dynamic_cast<const KesValueProvider *>(client)) {
        const KesSettingsScene *scene = m_cache->sceneEntry(m_cache->sceneForProvider(provider));
        return scene ? m_settings->timeForSceneName(scene->name) : 0;
    }
    KES_FAIL("Time client could not be handled by evaluation context: %@", client);
    return 0;
}

bool KesContext::isEditingTextOfLayer(const KesLayer *layer) const
{
    const KesSettingsLayerNavigatorPtr &editedText = m_settings->editedText();
    return layer != nullptr && editedText && editedText->layer().get() == layer;
}

KesTimeInterval KesContext::maximalTimeIntervalForNewMagicBuildOfPreview(const KesValueProvider *preview) const
{
    const KesObject *scene = m_cache->sceneForProvider(preview);
    KES_ASSERT(m_model && scene);
    return m_model->animationTimeIntervalOfScene(*scene);
}

// ---- symbol scenes

bool KesContext::getSymbolScene(KesSettingsScene *scene, KesContextPtr *baseContext, const QString &sceneName, const KesRedovovIDPtr &layerID) const
{
    if (sceneName.isNull()) return false;
    if (m_symbolProvider) return m_symbolProvider->getSymbolScene(scene, baseContext, sceneName, layerID);
    const KesSettingsScene *symbolScene = m_cache->symbolSceneForName(sceneName);
    if (!symbolScene) return false;
    if (scene) *scene = *symbolScene;
    if (baseContext) *baseContext = selfPtr();
    return true;
}

bool KesContext::isEqualToSymbolProvider(const KesContextSymbolProvider *other) const
{
    const auto *context = dynamic_cast<const KesContext *>(other);
    return context && context->m_model == m_model && context->m_settings == m_settings && context->m_override == m_override
        && context->m_symbolProvider == m_symbolProvider;
}

double KesContext::symbolSceneTimeForLayer(const KesLayer &layer) const
{
    if (!m_settings->allowsSymbolAnimations() || !layer.symbol() || !layer.symbol()->shouldPlayAnimations()) return 0;
    const bool respectsBase = m_symbolProvider ? m_symbolProvider->shouldRespectBaseContextTime() : shouldRespectBaseContextTime();
    if (respectsBase) return std::nan("");
    const KesSettingsScene *scene = m_cache->sceneEntry(m_cache->sceneForLayer(&layer));
    return scene ? m_settings->timeForSceneName(scene->name) : 0;
}

double KesContext::symbolAnimationEndTimeForLayer(const KesLayer &layer) const
{
    if (!m_settings->allowsSymbolAnimations() || !layer.symbol()) return 0;
    const std::optional<QString> name = layer.symbol()->sceneName();
    KesSettingsScene scene;
    KesContextPtr base;
    if (!name || !getSymbolScene(&scene, &base, *name, layer.redovovID()) || !scene.scene) return 0;
    // A supplier may answer a scene without a base context: the scene is then
    // evaluated here.
    const KesContext &in = base ? *base : *this;
    if (!in.m_model) return 0;
    return in.m_model->transitiveAnimationEndTimeOfScene(*scene.scene, in);
}

bool KesContext::hasSymbolicableSceneForName(const QString &sceneName) const { return getSymbolScene(nullptr, nullptr, sceneName, nullptr); }

bool KesContext::isSceneLocallySymbolicatedForName(const QString &sceneName) const
{
    KesContextPtr base;
    return getSymbolScene(nullptr, &base, sceneName, nullptr) && base.get() == this;
}

KesSize2D KesContext::symbolNativeSizeForSceneName(const QString &sceneName) const
{
    KesSettingsScene scene;
    if (!getSymbolScene(&scene, nullptr, sceneName, nullptr)) return {std::nan(""), std::nan("")};
    return scene.sizeWithoutContext;
}

bool KesContext::isSymbolRecursiveForLayer(const KesLayer &layer) const
{
    if (!layer.symbol() || !isValidForLayer(static_cast<const KesObject *>(static_cast<const KesLanguageLayer *>(&layer)))) return false;
    const std::optional<QString> name = layer.symbol()->sceneName();
    KesSettingsScene shown;
    if (!name || !getSymbolScene(&shown, nullptr, *name, nullptr)) return false;
    if (!shown.scene || !m_cache->hasScene(shown.scene.get())) return false;
    for (const KesObjectPtr &affected : m_cache->scenesTransitivelyAffectedByScene(m_cache->sceneForLayer(&layer)))
        if (affected == shown.scene) return true;
    return false;
}

bool KesContext::isSceneUsedAsSymbol(const KesObject *scene) const
{
    return m_cache->sceneEntry(scene) && !m_cache->scenesTransitivelyAffectedByScene(scene).empty();
}

std::vector<KesObjectPtr> KesContext::scenesAffectedBySymbolicatedScene(const KesObject *scene) const
{
    if (!m_cache->sceneEntry(scene)) return {};
    return m_cache->scenesTransitivelyAffectedByScene(scene);
}

std::vector<KesObjectPtr> KesContext::scenesEligibleForSymbolicationFromScene(const KesObject *scene) const
{
    if (!m_cache->sceneEntry(scene)) return {};
    std::vector<KesObjectPtr> excluded = m_cache->scenesTransitivelyConnectedWithScene(scene);
    for (const KesObjectPtr &affected : m_cache->scenesTransitivelyAffectedByScene(scene)) excluded.push_back(affected);
    std::vector<KesObjectPtr> eligible;
    for (const KesSettingsScene &candidate : m_cache->scenes()) {
        if (!candidate.canBeUsedAsSymbol) continue;
        if (std::find(excluded.begin(), excluded.end(), candidate.scene) != excluded.end()) continue;
        eligible.push_back(candidate.scene);
    }
    return eligible;
}

QString KesContext::description() const
{
    const auto orNull = [](const KesObject *object) -> KesObjectPtr { return object ? object->self() : KesObjectPtr(ns::Null::null()); };
    return KesDescription::descriptionOfObject(
        this, {orNull(m_model.get()), orNull(m_settings.get()), orNull(m_override.get()), orNull(dynamic_cast<const KesObject *>(m_symbolProvider.get()))},
        true);
}
