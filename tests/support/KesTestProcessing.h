#pragma once
// What the event processor's tests work with: small real models and their
// contexts, interfaces that belong to scenes of a model, and a bridge (a
// document double) that records what it was sent and accepts or refuses new
// versions.

#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "editor/KesCommandRegistry.h"
#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "editor/KesSystemEventProcessor.h"
#include "model/KesModel.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <memory>
#include <optional>
#include <vector>

// A model of empty scenes with the given names (the objects interfaces can
// belong to). Models are equal only to themselves.
inline KesModelPtr KesTestModel(const QStringList &sceneNames = {QStringLiteral("a")})
{
    KesSceneArray scenes;
    for (const QString &name : sceneNames) scenes.push_back(KesScene::sceneWithName(name, cg::Rect{{0, 0}, {100, 50}}, {}));
    return KesModel::modelWithScenes(scenes, {});
}

inline KesModelSettingsPtr KesTestSettings(bool isPlaying = false) { return KesModelSettings::modelSettings()->replacingIsPlaying(isPlaying); }

// An interface shown for one scene of a model (a hover, a selection hint).
class KesTestModelInterface final : public KesInterface {
public:
    enum Rebase {
        Follows,   // itself while the scene exists, else null
        Renews,    // a new interface of the same scene while it exists, else null
        Stays,     // itself, whether or not the scene exists (a fault the processor catches)
    };
    explicit KesTestModelInterface(QString object, Rebase rebase = Follows) : m_object(std::move(object)), m_rebase(rebase) {}
    static KesInterfacePtr make(const QString &object, Rebase rebase = Follows)
    {
        return std::make_shared<const KesTestModelInterface>(object, rebase);
    }
    const QString &object() const { return m_object; }

    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    bool isValidForModel(const KesModel *model) const override { return model && model->sceneWithName(m_object) != nullptr; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override
    {
        if (m_rebase == Stays) return self();
        if (!isValidForModel(model)) return nullptr;
        return m_rebase == Renews ? make(m_object, Renews) : self();
    }
    QString className() const override { return QStringLiteral("KesTestModelInterface"); }

private:
    KesInterfacePtr self() const { return std::static_pointer_cast<const KesInterface>(shared_from_this()); }
    QString m_object;
    Rebase m_rebase;
};

inline KesInterfaceArrayPtr KesTestInterfaces(std::vector<KesInterfacePtr> interfaces)
{
    return std::make_shared<const std::vector<KesInterfacePtr>>(std::move(interfaces));
}

// The application's context of a model, settings and interfaces.
inline KesContextPtr KesTestContext(const KesModelPtr &model, const KesModelSettingsPtr &settings = KesTestSettings(),
                                    const KesInterfaceArrayPtr &interfaces = KesEmptyInterfaceArray())
{
    return KesContext::emptyContext()->replacingModel(model, settings, interfaces);
}
inline const KesContext &KesTestContextOf(const KesProcessingContextPtr &context) { return dynamic_cast<const KesContext &>(*context); }

// Hands the registry this program's command classes, as the application's
// start-up does: the pipeline's own class, unless the program handed a list
// of its own first (the commands' suites hand the commands library's list).
inline void KesTestHandOverCommandClasses()
{
    if (!KesCommandRegistry::hasApplicationClasses())
        KesCommandRegistry::setApplicationClasses({&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()});
}

// A document: it owns a processor (on the registry unless given classes, the
// program's classes handed over first), records every context it was sent and
// every version it was asked to add (in one log, in order), and accepts or
// refuses versions as told.
class KesTestContextBridge final : public KesSystemEventProcessorDelegate,
                                   public KesContextBridge,
                                   public std::enable_shared_from_this<KesTestContextBridge> {
public:
    explicit KesTestContextBridge(KesProcessingContextPtr context) : current(std::move(context)) {}
    static std::shared_ptr<KesTestContextBridge> make(KesProcessingContextPtr context,
                                                      std::optional<KesActionClassList> actionClasses = std::nullopt)
    {
        auto bridge = std::make_shared<KesTestContextBridge>(std::move(context));
        if (!actionClasses) KesTestHandOverCommandClasses();
        bridge->processor = actionClasses ? KesSystemEventProcessor::eventProcessorWithDelegate(bridge, *actionClasses)
                                          : KesSystemEventProcessor::eventProcessorWithDelegate(bridge);
        return bridge;
    }

    // KesContextBridge
    void processEventStream(const KesSystemEventStreamPtr &stream) override { processor->processEventStream(stream); }
    KesProcessingContextPtr context() const override { return current; }

    // KesSystemEventProcessorDelegate
    void setContext(const KesProcessingContextPtr &context) override
    {
        current = context;
        published.push_back(context);
        log << QStringLiteral("setContext");
        KesContextBridgePostChangeNotification(this);
    }
    bool needsContextBeforeAddingNewVersion() const override { return needsContextFirst; }
    bool addNewVersionForModel(const KesModelPtr &model, const QString &info) override
    {
        log << QStringLiteral("addNewVersion:") + info;
        if (!acceptsVersions) return false;
        versions.push_back(model);
        return true;
    }

    std::shared_ptr<KesSystemEventProcessor> processor;
    KesProcessingContextPtr current;
    std::vector<KesProcessingContextPtr> published;
    std::vector<KesModelPtr> versions;
    QStringList log;
    bool needsContextFirst = false;
    bool acceptsVersions = true;
};
