#pragma once
// Scenes, models and stored forms for the interaction suites: a scene "Home"
// with a rectangle "Card" and a symbol layer "Button", edits that rename or
// remove one of its layers, and the events of a model as interaction events.

#include "KesTestDocument.h"
#include "KesTestStoredForms.h"
#include "interaction/KesEvent.h"
#include "interaction/KesInteractionRegistry.h"
#include "model/KesModel.h"
#include "model/KesSceneDiff.h"

#include <QtCore/QStringList>

namespace kes_test {

using kes_test_document::layer;

inline KesScenePtr scene(const char *name, const KesLayerArray &layers)
{
    return KesScene::sceneWithName(QString::fromUtf8(name), cg::Rect(0, 0, 100, 100), layers);
}

// "Home" with the rectangle "Card" and the symbol layer "Button".
inline KesScenePtr home()
{
    return scene("Home", {layer(KesLayerKind_Rectangle, "Card"), layer(KesLayerKind_Symbol, "Button")});
}

// The scene with its sublayer of that name renamed, replaced by a layer of
// another kind under the same name, or removed.
inline KesScenePtr renaming(const KesScenePtr &scene, const char *name, const char *newName)
{
    KesLayerArray sublayers = scene->rootLayer()->sublayers();
    for (KesLayerPtr &l : sublayers)
        if (l->name() == QString::fromUtf8(name)) l = l->replacingName(QString::fromUtf8(newName));
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers));
}
inline KesScenePtr replacingKind(const KesScenePtr &scene, const char *name, KesLayerKind kind)
{
    KesLayerArray sublayers;
    for (const KesLayerPtr &l : scene->rootLayer()->sublayers())
        sublayers.push_back(l->name() == QString::fromUtf8(name) ? layer(kind, name) : l);
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers));
}
inline KesScenePtr removing(const KesScenePtr &scene, const char *name)
{
    KesLayerArray sublayers;
    for (const KesLayerPtr &l : scene->rootLayer()->sublayers())
        if (l->name() != QString::fromUtf8(name)) sublayers.push_back(l);
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers));
}

inline KesEventArray eventsOf(const KesModelPtr &model)
{
    KesEventArray events;
    for (const KesModelEventSourcePtr &e : model->events()) events.push_back(std::static_pointer_cast<const KesEvent>(e));
    return events;
}

// The model's one event after its first scene becomes the edited one (nil when it was dropped).
inline KesEventPtr eventAfterEdit(const KesEventPtr &event, const std::function<KesScenePtr(const KesScenePtr &)> &edit)
{
    const KesModelPtr model = KesModel::modelWithScenes({home()}, {event});
    const KesModelPtr edited = model->replacingScenes({edit(model->scenes()[0])});
    const KesEventArray events = eventsOf(edited);
    return events.empty() ? nullptr : events[0];
}

// The object's stored text, and the object written and read back (the first
// decoded object of class T); the second writing must give the same bytes.
struct StoredForm {
    QByteArray text;
    KesObjectPtr readBack;
    QByteArray textAgain;
    KesError error;
};
inline StoredForm storedForm(const KesObjectPtr &object)
{
    KesRegisterInteractionClasses();
    StoredForm s;
    const std::vector<QByteArray> texts = kesEncodeStored(object, &s.error);
    if (texts.empty()) return s;
    s.text = texts.front();
    const ns::ArrayPtr decoded = kesDecodeStored(texts, &s.error);
    if (!decoded || decoded->count() == 0) return s;
    s.readBack = decoded->objectAtIndex(0);
    const std::vector<QByteArray> again = kesEncodeStored(s.readBack, &s.error);
    if (!again.empty()) s.textAgain = again.front();
    return s;
}

// The objects decoded from stored texts; nil with the error when refused.
inline ns::ArrayPtr decodeTexts(const QStringList &texts, KesError *error)
{
    KesRegisterInteractionClasses();
    std::vector<QByteArray> bytes;
    for (const QString &t : texts) bytes.push_back(t.toUtf8());
    return kesDecodeStored(bytes, error);
}

// A transition between two scenes, enough for the event rules (the
// transition kinds are tested with their own classes): it follows both
// scenes through a diff and is interchangeable with another one between the
// same scenes.
class TestTransition final : public KesEffect, public KesNoValidation {
public:
    TestTransition(QString source, QString target) : m_source(std::move(source)), m_target(std::move(target)) {}
    static KesEffectPtr from(const char *source, const char *target)
    {
        return std::make_shared<const TestTransition>(QString::fromUtf8(source), QString::fromUtf8(target));
    }
    QString className() const override { return QStringLiteral("TestTransition"); }
    bool isTransition() const override { return true; }
    QString sourceSceneName() const override { return m_source; }
    QString targetSceneName() const override { return m_target; }
    KesTimeInterval calculateTimeInterval() const override { return {0, 0.3}; }
    QString transitionDescription() const override { return QStringLiteral("Test"); }
    bool isEqualForEffectInstanceSharing(const KesModelEffectSource &other) const override
    {
        return KesEffect::isEqualForEffectInstanceSharing(other) && other.sourceSceneName() == m_source && other.targetSceneName() == m_target;
    }
    std::optional<QString> navigatorClass() const override { return std::nullopt; }
    KesObjectPtr duplicate() const override { return std::make_shared<const TestTransition>(m_source, m_target); }
    QString inspectorTitle() const override { return QStringLiteral("Test"); }
    QString inspectorDescription() const override { return m_source + QStringLiteral(" -> ") + m_target; }
    std::vector<KesValueProviderPtr> allTransitiveValueProviders() const override { return {}; }
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &) const override {}
    KesEffectPtr updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &) const override
    {
        const std::optional<QString> source = diff.updateSourceSceneReferenceOfTransition(*this);
        const std::optional<QString> target = diff.updateTargetSceneReferenceOfTransition(*this);
        if (!source || !target) return nullptr;
        if (*source == m_source && *target == m_target) return std::static_pointer_cast<const KesEffect>(self());
        return std::make_shared<const TestTransition>(*source, *target);
    }

private:
    QString m_source, m_target;
};

} // namespace kes_test

// Stored texts in failure messages as their text.
inline void PrintTo(const QByteArray &bytes, std::ostream *os) { *os << bytes.constData(); }
