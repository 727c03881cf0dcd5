#pragma once
// Doubles of what the event processor works with: stand-ins for the model
// and its settings, interfaces that belong to objects of a model, a context
// that counts how often it was rebuilt, and a bridge that records what it was
// sent and accepts or refuses new versions.
//
// The processor knows the model and the settings by name only: it passes
// them around and asks the context to compare them. The stand-ins are plain
// values seen through those names; only these doubles look inside them.

#include "editor/KesContextBridge.h"
#include "editor/KesSystemEventProcessor.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <memory>
#include <optional>
#include <vector>

struct KesTestModelValue {
    int content = 0;             // what equality compares
    QSet<QString> objects;       // what interfaces can belong to
};

struct KesTestSettingsValue {
    bool isPlaying = false;
    int tool = 0;
};

inline KesModelPtr KesTestModel(int content, QSet<QString> objects = {})
{
    auto value = std::make_shared<const KesTestModelValue>(KesTestModelValue{content, std::move(objects)});
    return KesModelPtr(value, reinterpret_cast<const KesModel *>(value.get()));
}
inline const KesTestModelValue &KesTestModelValueOf(const KesModel *model) { return *reinterpret_cast<const KesTestModelValue *>(model); }

inline KesModelSettingsPtr KesTestSettings(bool isPlaying = false, int tool = 0)
{
    auto value = std::make_shared<const KesTestSettingsValue>(KesTestSettingsValue{isPlaying, tool});
    return KesModelSettingsPtr(value, reinterpret_cast<const KesModelSettings *>(value.get()));
}
inline const KesTestSettingsValue &KesTestSettingsValueOf(const KesModelSettings *settings)
{
    return *reinterpret_cast<const KesTestSettingsValue *>(settings);
}

// An interface shown for one object of a model (a hover, a selection hint).
class KesTestModelInterface final : public KesInterface {
public:
    enum Rebase {
        Follows,   // itself while the object exists, else null
        Renews,    // a new interface of the same object while it exists, else null
        Stays,     // itself, whether or not the object exists (a fault the processor catches)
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
    bool isValidForModel(const KesModel *model) const override { return model && KesTestModelValueOf(model).objects.contains(m_object); }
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

// A context of a model, settings and interfaces. Contexts made from one
// another share a counter of rebuilds.
class KesTestProcessingContext final : public KesProcessingContext, public std::enable_shared_from_this<KesTestProcessingContext> {
public:
    KesTestProcessingContext(KesModelPtr model, KesModelSettingsPtr settings, KesInterfaceArrayPtr interfaces, std::shared_ptr<int> builds)
        : m_model(std::move(model)), m_settings(std::move(settings)), m_interfaces(std::move(interfaces)), m_builds(std::move(builds))
    {
    }
    static std::shared_ptr<const KesTestProcessingContext> make(KesModelPtr model, KesModelSettingsPtr settings = KesTestSettings(),
                                                                KesInterfaceArrayPtr interfaces = KesEmptyInterfaceArray())
    {
        return std::make_shared<const KesTestProcessingContext>(std::move(model), std::move(settings), std::move(interfaces),
                                                                std::make_shared<int>(0));
    }
    // How many contexts were made from the first one.
    int builds() const { return *m_builds; }

    const KesModelPtr &model() const override { return m_model; }
    const KesModelSettingsPtr &settings() const override { return m_settings; }
    const KesInterfaceArrayPtr &interfaces() const override { return m_interfaces; }
    KesProcessingContextPtr replacingModel(const KesModelPtr &model, const KesModelSettingsPtr &settings,
                                           const KesInterfaceArrayPtr &interfaces) const override
    {
        if (model == m_model && settings == m_settings && interfaces == m_interfaces) return shared_from_this();
        ++*m_builds;
        return std::make_shared<const KesTestProcessingContext>(model, settings, interfaces, m_builds);
    }
    // The double stands for itself where commands and streams take a context.
    const KesContext *eventContext() const override { return reinterpret_cast<const KesContext *>(this); }
    bool isEqualModel(const KesModel *a, const KesModel *b) const override
    {
        if (a == b) return true;
        if (!a || !b) return false;
        return KesTestModelValueOf(a).content == KesTestModelValueOf(b).content;
    }
    KesModelSettingsPtr settingsReplacingIsPlaying(const KesModelSettingsPtr &settings, bool isPlaying) const override
    {
        if (!settings || KesTestSettingsValueOf(settings.get()).isPlaying == isPlaying) return settings;
        return KesTestSettings(isPlaying, KesTestSettingsValueOf(settings.get()).tool);
    }

private:
    KesModelPtr m_model;
    KesModelSettingsPtr m_settings;
    KesInterfaceArrayPtr m_interfaces;
    std::shared_ptr<int> m_builds;
};

inline const KesTestProcessingContext &KesTestContextOf(const KesProcessingContextPtr &context)
{
    return dynamic_cast<const KesTestProcessingContext &>(*context);
}
// The double a command or stream was given.
inline const KesTestProcessingContext *KesTestContextOf(const KesContext *context)
{
    return reinterpret_cast<const KesTestProcessingContext *>(context);
}

// A document: it owns a processor, records every context it was sent and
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
