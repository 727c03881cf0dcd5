#pragma once
// The immutable snapshot against which everything is evaluated and edited:
// the document model, the editor settings, the interface objects the last
// commands left, an optional override of values, an optional supplier of
// symbol scenes, and the cache of what is derived from them. Contexts are
// values: the replacing operations answer the receiver when nothing changed,
// a copy sharing the receiver's cache when the change leaves the cache valid,
// and otherwise a new context with a cache built for it. Two contexts are
// equal only when they are the same object.
//
// The context is what each library asks of an evaluation context: values,
// layouts, thumbnails, magic-move previews, the language and layers.

#include "animation/KesMagicMoveBuild.h"
#include "editor/KesContextCache.h"
#include "editor/KesJointOverride.h"
#include "editor/KesProcessingContext.h"
#include "geometry/KesInterface.h"
#include "geometry/KesLayoutContext.h"
#include "model/KesLayer+Geometry.h"
#include "model/KesModelContextRoles.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "model/KesSymbolSizeContext.h"
#include "styles/KesThumbnailLayer.h"
#include "values/KesEvaluationContext.h"

#include <vector>

class KesContext;
class KesModel;
using KesContextPtr = std::shared_ptr<const KesContext>;
using KesModelPtr = std::shared_ptr<const KesModel>;

// Supplies the scenes that symbol layers show.
class KesContextSymbolProvider {
public:
    virtual ~KesContextSymbolProvider() = default;
    // YES when a scene is supplied for the name; then fills each out-parameter
    // given: the scene and the context it is to be evaluated in. The layer
    // asking may be nil.
    virtual bool getSymbolScene(KesScenePtr *scene, KesContextPtr *baseContext, const QString &sceneName, const KesRedovovIDPtr &layerID) const = 0;
    // YES when a symbol's scene keeps its base context's time instead of the
    // time of the scene that shows it.
    virtual bool shouldRespectBaseContextTime() const = 0;
    virtual bool isEqualToSymbolProvider(const KesContextSymbolProvider *other) const = 0;
};
using KesContextSymbolProviderPtr = std::shared_ptr<const KesContextSymbolProvider>;

class KesContext final : public KesObject,
                         public KesEvaluationContext,
                         public KesLayoutContext,
                         public KesEditedLayerContext,
                         public KesSceneRenderContext,
                         public KesThumbnailContext,
                         public KesPreviewEvaluationContext,
                         public KesContextSymbolProvider,
                         public KesSymbolSizeContext,
                         public KesModelEvaluationContext,
                         public KesModelReplacingContext,
                         public KesSymbolSceneContext,
                         public KesProcessingContext {
    struct Key {};

public:
    // Stores the six references as given; nil settings fail ("Settings should
    // never be nil"). The cache is not built here. Nil interfaces are the
    // empty list.
    KesContext(Key, KesModelPtr model, KesModelSettingsPtr settings, KesInterfaceArrayPtr interfaces, KesContextOverridePtr override,
               KesContextSymbolProviderPtr symbolProvider, KesContextCachePtr cache);
    static KesContextPtr contextWithModel(KesModelPtr model, KesModelSettingsPtr settings, KesInterfaceArrayPtr interfaces,
                                          KesContextOverridePtr override, KesContextSymbolProviderPtr symbolProvider, KesContextCachePtr cache);
    // No model, the default settings, no interfaces, override or symbol
    // provider, and an empty cache: where a document starts.
    static KesContextPtr emptyContext();
    // The same six references; the cache object is shared.
    KesContextPtr clone() const;

    const KesModelPtr &model() const override { return m_model; }
    const KesModelSettingsPtr &settings() const override { return m_settings; }
    const KesInterfaceArrayPtr &interfaces() const override { return m_interfaces; }
    const KesContextOverridePtr &override() const { return m_override; }
    const KesContextSymbolProviderPtr &symbolProvider() const { return m_symbolProvider; }
    const KesContextCachePtr &cache() const { return m_cache; }

    // A field not named is the receiver's.
    KesContextPtr replacingModel(const KesModelPtr &model, const KesModelSettingsPtr &settings, const KesInterfaceArrayPtr &interfaces,
                                 const KesContextOverridePtr &override, const KesContextSymbolProviderPtr &symbolProvider) const;
    KesContextPtr replacingModel(const KesModelPtr &model, const KesModelSettingsPtr &settings, const KesInterfaceArrayPtr &interfaces,
                                 const KesContextOverridePtr &override) const;
    KesContextPtr replacingModel(const KesModelPtr &model, const KesModelSettingsPtr &settings, const KesInterfaceArrayPtr &interfaces) const;
    KesContextPtr replacingSettings(const KesModelSettingsPtr &settings) const;
    KesContextPtr replacingModel(const KesModelPtr &model) const;
    KesContextPtr replacingOverride(const KesContextOverridePtr &override) const;
    // Every interface must be valid for the model ("Interface passed to
    // context with wrong model.").
    void validateInterfacesWithModel() const;

    // ---- what the event processor asks
    KesProcessingContextPtr contextReplacingModel(const KesModelPtr &model, const KesModelSettingsPtr &settings,
                                                  const KesInterfaceArrayPtr &interfaces) const override
    {
        return replacingModel(model, settings, interfaces);
    }
    const KesContext *eventContext() const override { return this; }

    // ---- what navigator edits ask
    // This context for a model an edit made from its own: the interfaces
    // follow to that model where they have an equivalent there, as the
    // processor re-bases them, since those of the receiver's model are not
    // valid for another.
    std::shared_ptr<const KesSceneEvaluationContext> navigatorContextReplacingModel(const KesModelPtr &model) const override;
    bool isEqualModel(const KesModel *a, const KesModel *b) const override;
    KesModelSettingsPtr settingsReplacingIsPlaying(const KesModelSettingsPtr &settings, bool isPlaying) const override;

    // ---- what the transition model mixer, its snapshots and the scene rasterizer ask
    const KesSceneRenderContext &sceneContext() const override { return *this; }
    KesModelEvaluationContextPtr contextReplacingSettings(const KesModelSettingsPtr &settings) const override { return replacingSettings(settings); }
    KesModelEvaluationContextPtr contextReplacingModel(const KesModelPtr &model) const override { return replacingModel(model); }

    // ---- queries
    // YES only for the context's model object itself.
    bool isValidForModel(const KesModel *model) const { return model != nullptr && model == m_model.get(); }
    bool isValidForScene(const KesObject *scene) const { return m_cache->hasScene(scene); }
    bool isValidForScene(const KesScene &scene) const override { return m_cache->hasScene(&scene); }
    bool isValidForLayer(const KesObject *layer) const { return m_cache->hasLayer(layer); }
    bool isValidForLayer(const KesLanguageLayer &layer) const override;
    bool isValidForLayer(const KesThumbnailLayer &layer) const override;
    bool isValidForAxisLayout(const KesAxisLayout *layout) const override { return m_cache->hasAxisLayout(layout); }
    KesRecordingMode recordingMode() const override { return m_settings->recordingMode(); }
    long timelineMode() const override { return m_settings->timelineMode(); }
    std::shared_ptr<const KesValue> valueForProvider(const KesValueProvider *provider) const override { return m_cache->valueForProvider(provider); }
    // A scene's time from the settings; a provider's, that of its scene.
    double timeForClient(const KesValueProvider *client) const override;
    double timeForClient(const KesObject *client) const;
    // YES for the very layer object the edited text's navigator points to.
    bool isEditingTextOfLayer(const KesLayer *layer) const override;
    // The layer at the end of the model's chain of edited layers.
    const KesLayer *deepestEditedLayer() const override;
    double parentDimensionForAxisLayout(const KesAxisLayout *layout) const override { return m_cache->parentDimensionForAxisLayout(layout, *this); }
    // Nil for a scene's root layer.
    KesLayerPtr parentLayerForLayer(const KesObject *layer) const { return m_cache->parentLayerForLayer(layer); }
    // The render identities; the cache must hold the layer (asserted).
    KesVisualIDPtr visualIDForLayer(const KesObject *layer) const override;
    KesPathIDPtr pathIDForLayer(const KesObject *layer) const override;
    KesGeometryIDPtr geometryIDForLayer(const KesObject *layer) const override;
    std::shared_ptr<const void> renderKeysOfSceneOfLayer(const KesObject *layer) const override;
    bool renderKeysAreTheSame(const void *earlier, const void *current, const KesObject *layer) const override;
    // A scene's or layer's visual ID, nil when there is none.
    KesVisualIDPtr visualIDForObject(const KesObject *object) const { return m_cache->visualIDForObject(object); }
    // YES when making the provider read the attribute would close a loop:
    // the provider already depends on the attribute's current provider.
    bool isAttributeCyclicalIfAddedToValueProvider(const QString &attributeName, const QString &layerName, const KesScene &scene,
                                                   const KesValueProvider *provider) const;
    KesTimeInterval maximalTimeIntervalForNewMagicBuildOfPreview(const KesValueProvider *preview) const override;
    const KesEvaluationContext *evaluationContext() const override { return this; }
    const KesLayoutContext &layoutContext() const override { return *this; }

    // ---- symbol scenes
    bool getSymbolScene(KesScenePtr *scene, KesContextPtr *baseContext, const QString &sceneName, const KesRedovovIDPtr &layerID) const override;
    bool shouldRespectBaseContextTime() const override { return false; }
    bool isEqualToSymbolProvider(const KesContextSymbolProvider *other) const override;
    // The scene a symbol layer shows and the context to evaluate it in: its
    // base context at the symbol's time, sized to the layer in Resize mode
    // (else to the scene), with the symbol's arguments as override ahead of
    // the base context's own. NO for a layer without a symbol or scene.
    bool getSymbolScene(KesScenePtr *scene, KesContextPtr *context, const KesLayer &layer, KesSize2D layerSize) const;
    bool getSymbolSceneToRender(KesScenePtr *scene, KesSceneRenderContextPtr *context, const KesLayer &layer, KesSize2D layerSize) const override;
    // 0 unless symbol animations are allowed and the symbol plays them; NaN
    // when the supplier keeps the base context's time; else the time of the
    // scene that holds the layer.
    double symbolSceneTimeForLayer(const KesLayer &layer) const;
    // 0 unless symbol animations are allowed; else when the animations of the
    // symbol's scene end, evaluated in its base context; 0 without a scene.
    double symbolAnimationEndTimeForLayer(const KesLayer &layer) const override;
    bool hasSymbolicableSceneForName(const QString &sceneName) const;
    bool isSceneLocallySymbolicatedForName(const QString &sceneName) const;
    // The supplied scene's own size; NaN by NaN when none is supplied.
    KesSize2D symbolNativeSizeForSceneName(const QString &sceneName) const override;
    // YES when the scene the layer's symbol shows already depends on the
    // scene that holds the layer.
    bool isSymbolRecursiveForLayer(const KesLayer &layer) const override;
    // The scene of getSymbolScene(…, layer, layerSize); nil when there is none.
    KesScenePtr symbolSceneForLayer(const KesLayer &layer, KesSize2D layerSize) const override;
    // Scenes of another model answer NO and empty collections; scenes come in model order.
    bool isSceneUsedAsSymbol(const KesObject *scene) const;
    KesSceneArray scenesAffectedBySymbolicatedScene(const KesObject *scene) const;
    // The model's scenes that may become symbols shown in the scene: not of
    // its transition group, not depending on it, usable as symbols.
    KesSceneArray scenesEligibleForSymbolicationFromScene(const KesObject *scene) const;

    QString className() const override { return QStringLiteral("KesContext"); }
    QString description() const override;

private:
    KesContextPtr selfPtr() const { return std::static_pointer_cast<const KesContext>(self()); }
    KesSceneArray inModelOrder(const KesContextCache::SceneSet &scenes) const;

    KesModelPtr m_model;
    KesModelSettingsPtr m_settings;
    KesInterfaceArrayPtr m_interfaces;
    KesContextOverridePtr m_override;
    KesContextSymbolProviderPtr m_symbolProvider;
    KesContextCachePtr m_cache;
};
