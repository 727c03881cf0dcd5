/*
 * Bundles a model, its settings, interfaces, an override and a symbol provider into one value that
 * scenes are evaluated in, with a cache of what was worked out from them. A change does not alter
 * the context: the replacing functions end in one overload that returns the same context, a new
 * one sharing the cache, or a new one with a rebuilt cache. Questions about layers, providers and
 * scene dependencies go to the cache, and times come from the settings by scene name. For a layer
 * showing a symbol it finds the scene and derives a second context with the symbol's time, size
 * and arguments.
 */
#include "editor/KesContext.h"

#include "foundation/KesDescription.h"
#include "foundation/KesMath.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesSymbol.h"
#include "model/KesSymbolOverride.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "values/KesValueProvider.h"

#include <algorithm>
#include <cmath>

// Null interfaces become the shared empty array, so the other methods walk m_interfaces without a
// null check. The cache may be null here only because replacingModel sets it straight afterwards;
// most queries dereference it.
KesContext::KesContext(Key, KesModelPtr model, KesModelSettingsPtr settings, KesInterfaceArrayPtr interfaces, KesContextOverridePtr override,
                       KesContextSymbolProviderPtr symbolProvider, KesContextCachePtr cache)
    : m_model(std::move(model)), m_settings(std::move(settings)), m_interfaces(interfaces ? std::move(interfaces) : KesEmptyInterfaceArray()),
      m_override(std::move(override)), m_symbolProvider(std::move(symbolProvider)), m_cache(std::move(cache))
{
    // Time and symbol queries read the settings without checking them, so a context must not exist
    // without any.
    KES_ASSERT(m_settings != nullptr, "Settings should never be nil");
}

// Takes the cache as given and neither builds one nor validates the interfaces, so the caller must
// pass a cache that fits the other parts. To change a part of an existing context use the
// replacing functions, which see to both.
KesContextPtr KesContext::contextWithModel(KesModelPtr model, KesModelSettingsPtr settings, KesInterfaceArrayPtr interfaces,
                                           KesContextOverridePtr override, KesContextSymbolProviderPtr symbolProvider, KesContextCachePtr cache)
{
    return std::make_shared<const KesContext>(Key{}, std::move(model), std::move(settings), std::move(interfaces), std::move(override),
                                              std::move(symbolProvider), std::move(cache));
}

// The starting point for a real context: replacingModel with a model on it differs from the null
// model here and so builds a new cache.
KesContextPtr KesContext::emptyContext()
{
    return contextWithModel(nullptr, KesModelSettings::modelSettings(), KesEmptyInterfaceArray(), nullptr, nullptr, KesContextCache::emptyCache());
}

// A new object with the same parts, the cache included. It equals the receiver for
// isEqualToSymbolProvider, but its address differs, which isSceneLocallySymbolicatedForName looks
// at.
KesContextPtr KesContext::clone() const
{
    return contextWithModel(m_model, m_settings, m_interfaces, m_override, m_symbolProvider, m_cache);
}

// ---- replacing

KesContextPtr KesContext::replacingModel(const KesModelPtr &model, const KesModelSettingsPtr &settings, const KesInterfaceArrayPtr &interfaces,
                                         const KesContextOverridePtr &override, const KesContextSymbolProviderPtr &symbolProvider) const
{
    // Normalised as in the constructor, and before the comparison: m_interfaces holds the empty
    // array rather than null, so a raw null would not match it.
    const KesInterfaceArrayPtr &newInterfaces = interfaces ? interfaces : KesEmptyInterfaceArray();
    // 1. The receiver's own objects: nothing to do.
    if (model == m_model && settings == m_settings && newInterfaces == m_interfaces && override == m_override && symbolProvider == m_symbolProvider)
        return selfPtr();

    // 2. A new model (even with the receiver's settings) brings the settings
    // up to date for it.
    KES_ASSERT(settings != nullptr, "Settings should never be nil");
    // Without a model there is nothing to bring the settings up to date for, so they stay as
    // given.
    KesModelSettingsPtr newSettings = settings;
    if ((model != m_model || settings != m_settings) && model) newSettings = settings->updatingForModel(*model);

    // 3. What the cache holds stays valid: share it.
    if (model == m_model && override == m_override && symbolProvider == m_symbolProvider
        && newSettings->isEquivalentForValueProviderEvaluationToSettings(*m_settings)) {
        // Interfaces are not part of the condition above, so a change of interfaces alone does not
        // cost a rebuild. Model, override and provider are compared by pointer: an equal copy of
        // the model still goes on to step 4.
        const auto shared = std::make_shared<KesContext>(Key{}, m_model, newSettings, newInterfaces, m_override, m_symbolProvider, m_cache);
        shared->validateInterfacesWithModel();
        return shared;
    }

    // 4. A new cache, built from the receiver's; the setter runs before the
    // build so that evaluations during it reach the cache under construction.
    const auto rebuilt = std::make_shared<KesContext>(Key{}, model, newSettings, newInterfaces, override, symbolProvider, nullptr);
    // A bare pointer will do, as rebuilt keeps the object alive during the call below. The setter
    // must not be kept and called after that.
    KesContext *target = rebuilt.get();
    // Until the setter has run, the new context has no cache and its queries cannot be used. The
    // receiver is passed along so that its results can serve the new cache.
    m_cache->updateFromContext(*this, *rebuilt, [target](const KesContextCachePtr &cache) { target->m_cache = cache; });
    // Checked against the new model, as the interfaces may have been made for the earlier one.
    rebuilt->validateInterfacesWithModel();
    return rebuilt;
}

// The shorter overloads pass the receiver's own pointers for what they leave out. Those compare
// equal in the full overload, so only the part that changed decides between returning, sharing and
// rebuilding.
KesContextPtr KesContext::replacingModel(const KesModelPtr &model, const KesModelSettingsPtr &settings, const KesInterfaceArrayPtr &interfaces,
                                         const KesContextOverridePtr &override) const
{
    return replacingModel(model, settings, interfaces, override, m_symbolProvider);
}

KesContextPtr KesContext::replacingModel(const KesModelPtr &model, const KesModelSettingsPtr &settings, const KesInterfaceArrayPtr &interfaces) const
{
    return replacingModel(model, settings, interfaces, m_override, m_symbolProvider);
}

// The one replacement that can keep the cache with something other than interfaces changed: it is
// shared when the new settings are equivalent for evaluation.
KesContextPtr KesContext::replacingSettings(const KesModelSettingsPtr &settings) const
{
    return replacingModel(m_model, settings, m_interfaces, m_override, m_symbolProvider);
}

// Passes the interfaces on unchanged, so one that is not valid for the new model fails the
// assertion. navigatorContextReplacingModel is the way to carry them over.
KesContextPtr KesContext::replacingModel(const KesModelPtr &model) const
{
    return replacingModel(model, m_settings, m_interfaces, m_override, m_symbolProvider);
}

// A different override object leads to a rebuilt cache, even if it would answer the same, as only
// pointers are compared.
KesContextPtr KesContext::replacingOverride(const KesContextOverridePtr &override) const
{
    return replacingModel(m_model, m_settings, m_interfaces, override, m_symbolProvider);
}

// A null interface fails as well as one that refuses the model. The model may itself be null and
// is passed on as such.
void KesContext::validateInterfacesWithModel() const
{
    for (const KesInterfacePtr &interface : *m_interfaces)
        KES_ASSERT(interface && interface->isValidForModel(m_model.get()), "Interface passed to context with wrong model.");
}

// ---- what the event processor asks

std::shared_ptr<const KesSceneEvaluationContext> KesContext::navigatorContextReplacingModel(const KesModelPtr &model) const
{
    // Carries each interface over to its equivalent in the new model and drops those without one.
    // Of three interfaces whose second has no equivalent, the first and third remain, in that
    // order.
    KesInterfaceArrayPtr interfaces = KesEmptyInterfaceArray();
    if (!m_interfaces->empty()) {
        auto followed = std::make_shared<std::vector<KesInterfacePtr>>();
        for (const KesInterfacePtr &interface : *m_interfaces)
            if (KesInterfacePtr equivalent = interface ? interface->equivalentInterfaceForModel(model.get()) : nullptr)
                followed->push_back(std::move(equivalent));
        interfaces = std::move(followed);
    }
    return replacingModel(model, m_settings, interfaces);
}

// Goes through KesIsEqual, where replacingModel compares model pointers.
bool KesContext::isEqualModel(const KesModel *a, const KesModel *b) const { return KesIsEqual(a, b); }

// Null settings are handed back as null instead of being dereferenced.
KesModelSettingsPtr KesContext::settingsReplacingIsPlaying(const KesModelSettingsPtr &settings, bool isPlaying) const
{
    return settings ? settings->replacingIsPlaying(isPlaying) : settings;
}

// ---- queries

bool KesContext::isValidForLayer(const KesLanguageLayer &layer) const { return m_cache->hasLayer(&layer); }

// The cache looks layers up as KesObject, which this interface reaches only by a cast across the
// class; a layer that is no KesObject arrives as null.
bool KesContext::isValidForLayer(const KesThumbnailLayer &layer) const
{
    return m_cache->hasLayer(dynamic_cast<const KesObject *>(&layer));
}

// Time is kept per scene, so the provider's scene is found first. The provider must belong to a
// scene the cache knows, as the result is used unchecked.
double KesContext::timeForClient(const KesValueProvider *client) const
{
    return m_settings->timeForSceneName(m_cache->sceneForProvider(client)->name());
}

// A scene is tried first, since its name gives the time without the cache. Anything that is
// neither scene nor provider, null included, is an assertion failure, with 0 as the answer after
// it.
double KesContext::timeForClient(const KesObject *client) const
{
    if (const auto *scene = dynamic_cast<const KesScene *>(client)) return m_settings->timeForSceneName(scene->name());
    if (const auto *provider = dynamic_cast<const KesValueProvider *>(client)) return timeForClient(provider);
    KES_FAIL("Time client could not be handled by evaluation context: %@", client);
    return 0;
}

// Compares addresses, so the same layer in an earlier or later model does not match.
bool KesContext::isEditingTextOfLayer(const KesLayer *layer) const
{
    const KesSettingsLayerNavigatorPtr &editedText = m_settings->editedText();
    return layer != nullptr && editedText && editedText->layer().get() == layer;
}

// The chain's last layer is the deepest. The pointer returned owns nothing, so the caller should
// keep the context while using it.
const KesLayer *KesContext::deepestEditedLayer() const
{
    if (!m_model) return nullptr;
    const KesLayerArray chain = m_model->deepestEditedLayers();
    return chain.empty() ? nullptr : chain.back().get();
}

// Only a layer of this context has identities: the check of its
// membership (two more look-ups, at every layer of every composition) is
// needed only when none is found.
KesVisualIDPtr KesContext::visualIDForLayer(const KesObject *layer) const
{
    KesVisualIDPtr id = m_cache->visualIDForObject(layer);
    KES_ASSERT(id || m_cache->hasLayer(layer), "");
    return id;
}

// As with visualIDForLayer, null is a valid answer for a layer the cache holds but has no identity
// for.
KesPathIDPtr KesContext::pathIDForLayer(const KesObject *layer) const
{
    KesPathIDPtr id = m_cache->pathIDForLayer(layer);
    KES_ASSERT(id || m_cache->hasLayer(layer), "");
    return id;
}

KesGeometryIDPtr KesContext::geometryIDForLayer(const KesObject *layer) const
{
    KesGeometryIDPtr id = m_cache->geometryIDForLayer(layer);
    KES_ASSERT(id || m_cache->hasLayer(layer), "");
    return id;
}

// The keys are opaque: callers hold them and pass them back to renderKeysAreTheSame, nothing more.
std::shared_ptr<const void> KesContext::renderKeysOfSceneOfLayer(const KesObject *layer) const { return m_cache->renderKeysOfSceneOfLayer(layer); }

// Uses nothing of this context, so the earlier keys may come from the cache of another context.
bool KesContext::renderKeysAreTheSame(const void *earlier, const void *current, const KesObject *layer) const
{
    return KesContextCache::renderKeysAreTheSame(earlier, current, layer);
}

// Finds the provider that now answers for the attribute and asks whether it already depends on the
// given one. If width is computed from provider P, adding width to P would close a loop, and the
// answer is true.
bool KesContext::isAttributeCyclicalIfAddedToValueProvider(const QString &attributeName, const QString &layerName, const KesScene &scene,
                                                           const KesValueProvider *provider) const
{
    const KesValueProvider *current = m_cache->providerForAttributeName(attributeName, layerName, scene.name());
    return m_cache->isValueProviderDependentOnValueProvider(current, provider);
}

// The limit is the animation interval of the scene holding the preview, which the cache must know.
KesTimeInterval KesContext::maximalTimeIntervalForNewMagicBuildOfPreview(const KesValueProvider *preview) const
{
    return m_cache->sceneForProvider(preview)->animationTimeInterval();
}

// ---- symbol scenes

bool KesContext::getSymbolScene(KesScenePtr *scene, KesContextPtr *baseContext, const QString &sceneName, const KesRedovovIDPtr &layerID) const
{
    // Only a null name is refused here; an empty one is looked up like another.
    if (sceneName.isNull()) return false;
    // A provider takes over entirely: when it finds nothing, this context's own scenes are not
    // tried.
    if (m_symbolProvider) return m_symbolProvider->getSymbolScene(scene, baseContext, sceneName, layerID);
    KesScenePtr symbolScene = m_cache->symbolSceneForName(sceneName);
    if (!symbolScene) return false;
    if (scene) *scene = std::move(symbolScene);
    if (baseContext) *baseContext = selfPtr();
    return true;
}

// Compares parts by pointer and leaves out the interfaces and the cache, so a clone counts as
// equal. A provider that is not a KesContext, or null, does not.
bool KesContext::isEqualToSymbolProvider(const KesContextSymbolProvider *other) const
{
    const auto *context = dynamic_cast<const KesContext *>(other);
    return context && context->m_model == m_model && context->m_settings == m_settings && context->m_override == m_override
        && context->m_symbolProvider == m_symbolProvider;
}

// Passes on whether a context is wanted, since deriving one can mean building a cache. On failure
// the caller's context is left as it was.
bool KesContext::getSymbolSceneToRender(KesScenePtr *scene, KesSceneRenderContextPtr *context, const KesLayer &layer, KesSize2D layerSize) const
{
    KesContextPtr symbolContext;
    if (!getSymbolScene(scene, context ? &symbolContext : nullptr, layer, layerSize)) return false;
    if (context) *context = std::move(symbolContext);
    return true;
}

bool KesContext::getSymbolScene(KesScenePtr *scene, KesContextPtr *context, const KesLayer &layer, KesSize2D layerSize) const
{
    // 1.–2. The scene the symbol shows, and the context that shows it.
    const KesSymbolPtr &symbol = layer.symbol();
    // The steps below write to the caller's pointers only at the end, so a false answer leaves
    // both untouched.
    if (!symbol) return false;
    const std::optional<QString> name = symbol->sceneName();
    KesScenePtr shown;
    KesContextPtr base;
    if (!name || !getSymbolScene(&shown, &base, *name, layer.redovovID()) || !shown) return false;
    // A provider may give a scene without a context; this context then serves as the base.
    if (!base) base = selfPtr();
    // 3. The symbol's time.
    const double time = symbolSceneTimeForLayer(layer);
    // NaN from symbolSceneTimeForLayer means the base's time is kept. That is why 0 can be a real
    // answer: it puts the shown scene at its start.
    KesModelSettingsPtr settings = base->settings();
    if (KesIsReal(time)) settings = settings->replacingTime(time, shown->name());
    // 4. Its size.
    const cg::Size native = shown->sizeWithoutContext();
    // For a scene of 100 by 50 in a layer of 200 by 80, resizing content gets 200 by 80 and other
    // modes get 100 by 50.
    const KesSize2D size = symbol->contentMode() == KesSymbolContentMode_Resize ? layerSize : KesSize2D{native.width, native.height};
    // 5.–6. The symbol's arguments answer ahead of the base context's override.
    KesContextOverridePtr override;
    // The base's settings choose the kind of override, but the arguments are given this context,
    // the one the symbol's layer is evaluated in.
    if (base->settings()->symbolsOverrideParametrizedValueProviders())
        override = KesSymbolOverrideForValueProviders::overrideForScene(*shown, size, *symbol, this);
    else
        override = KesSymbolOverrideForAttributes::overrideForScene(*shown, size, *symbol, this);
    // The order of the list matters: the symbol's own arguments stand first, and the base's
    // override follows for what they do not answer.
    if (base->override()) override = KesJointOverride::overrideWithOverrides({override, base->override()});
    // 7.–8. That context with the symbol's time and arguments, no interfaces.
    if (context) *context = base->replacingModel(base->model(), settings, KesEmptyInterfaceArray(), override);
    // Moved out last, because the size and the overrides above still read the scene.
    if (scene) *scene = std::move(shown);
    return true;
}

// Three answers: 0 when the symbol does not animate, NaN when the base context's time is to stay,
// otherwise the time of the scene holding the layer. If that scene stands at 2.5, the symbol's
// scene is shown at 2.5 too.
double KesContext::symbolSceneTimeForLayer(const KesLayer &layer) const
{
    if (!m_settings->allowsSymbolAnimations() || !layer.symbol() || !layer.symbol()->shouldPlayAnimations()) return 0;
    // The provider decides when there is one, since it is also what supplies the scenes; otherwise
    // this context answers for itself.
    const bool respectsBase = m_symbolProvider ? m_symbolProvider->shouldRespectBaseContextTime() : shouldRespectBaseContextTime();
    if (respectsBase) return std::nan("");
    return m_settings->timeForSceneName(m_cache->sceneForLayer(&layer)->name());
}

// Does not ask shouldPlayAnimations, unlike symbolSceneTimeForLayer. Without a symbol, a scene
// name or a scene found, the end is 0.
double KesContext::symbolAnimationEndTimeForLayer(const KesLayer &layer) const
{
    if (!m_settings->allowsSymbolAnimations() || !layer.symbol()) return 0;
    const std::optional<QString> name = layer.symbol()->sceneName();
    KesScenePtr scene;
    KesContextPtr base;
    if (!name || !getSymbolScene(&scene, &base, *name, layer.redovovID()) || !scene) return 0;
    // A supplier may answer a scene without a base context: the scene is then
    // evaluated here.
    const KesContext &in = base ? *base : *this;
    return scene->transitiveAnimationEndTimeInContext(in);
}

bool KesContext::hasSymbolicableSceneForName(const QString &sceneName) const { return getSymbolScene(nullptr, nullptr, sceneName, nullptr); }

// A scene that a provider supplies from another context, or without one, is not local.
bool KesContext::isSceneLocallySymbolicatedForName(const QString &sceneName) const
{
    KesContextPtr base;
    return getSymbolScene(nullptr, &base, sceneName, nullptr) && base.get() == this;
}

// NaN in both dimensions says that no scene was found, which a size of 0 could not.
KesSize2D KesContext::symbolNativeSizeForSceneName(const QString &sceneName) const
{
    KesScenePtr scene;
    if (!getSymbolScene(&scene, nullptr, sceneName, nullptr) || !scene) return {std::nan(""), std::nan("")};
    const cg::Size size = scene->sizeWithoutContext();
    return {size.width, size.height};
}

KesScenePtr KesContext::symbolSceneForLayer(const KesLayer &layer, KesSize2D layerSize) const
{
    KesScenePtr scene;
    KesContextPtr sceneContext;
    return getSymbolScene(&scene, &sceneContext, layer, layerSize) ? scene : nullptr;
}

// Recursive means that the shown scene is affected by the layer's own. If a layer in scene A shows
// B, and B has a layer showing A, then A affects B and the answer is true.
bool KesContext::isSymbolRecursiveForLayer(const KesLayer &layer) const
{
    if (!layer.symbol() || !isValidForLayer(static_cast<const KesLanguageLayer &>(layer))) return false;
    const std::optional<QString> name = layer.symbol()->sceneName();
    KesScenePtr shown;
    if (!name || !getSymbolScene(&shown, nullptr, *name, nullptr)) return false;
    // A scene the cache does not hold, such as one from a provider, has no dependencies recorded
    // here and counts as not recursive.
    if (!shown || !m_cache->hasScene(shown.get())) return false;
    return m_cache->scenesTransitivelyAffectedByScene(m_cache->sceneForLayer(&layer)).count(shown.get()) > 0;
}

// The build check comes first, as the dependency sets are not consulted while the caches are being
// built. Until then the answer is false, so do not store it.
bool KesContext::isSceneUsedAsSymbol(const KesObject *scene) const
{
    return !m_cache->isBuildingCaches() && m_cache->hasScene(scene) && !m_cache->scenesTransitivelyAffectedByScene(scene).empty();
}

// Walks the model rather than the set, so the result follows the model's order and leaves out a
// scene the model does not have.
KesSceneArray KesContext::inModelOrder(const KesContextCache::SceneSet &scenes) const
{
    KesSceneArray ordered;
    if (!m_model || scenes.empty()) return ordered;
    for (const KesScenePtr &scene : m_model->scenes())
        if (scenes.count(scene.get())) ordered.push_back(scene);
    return ordered;
}

// Empty during a cache build and for an unknown scene, so an empty list need not mean that nothing
// uses the scene.
KesSceneArray KesContext::scenesAffectedBySymbolicatedScene(const KesObject *scene) const
{
    if (m_cache->isBuildingCaches() || !m_cache->hasScene(scene)) return {};
    return inModelOrder(m_cache->scenesTransitivelyAffectedByScene(scene));
}

KesSceneArray KesContext::scenesEligibleForSymbolicationFromScene(const KesObject *scene) const
{
    if (m_cache->isBuildingCaches() || !m_cache->hasScene(scene) || !m_model) return {};
    // Leaves out what is already tied to the scene. If Card shows Button, then Card is affected by
    // Button and is not offered when asking from Button, as showing it there would close a loop.
    const KesContextCache::SceneSet &group = m_cache->scenesTransitivelyConnectedWithScene(scene);
    const KesContextCache::SceneSet &affected = m_cache->scenesTransitivelyAffectedByScene(scene);
    KesSceneArray eligible;
    for (const KesScenePtr &candidate : m_model->scenes()) {
        if (candidate.get() == scene || !candidate->canBeUsedAsSymbol()) continue;
        if (group.count(candidate.get()) || affected.count(candidate.get())) continue;
        eligible.push_back(candidate);
    }
    return eligible;
}

QString KesContext::description() const
{
    // A missing part becomes a null object, so each part keeps its place in the description. A
    // symbol provider that is no KesObject is shown the same way.
    const auto orNull = [](const KesObject *object) -> KesObjectPtr { return object ? object->self() : KesObjectPtr(ns::Null::null()); };
    return KesDescription::descriptionOfObject(
        this, {orNull(m_model.get()), orNull(m_settings.get()), orNull(m_override.get()), orNull(dynamic_cast<const KesObject *>(m_symbolProvider.get()))},
        true);
}
