// The stored form of a model. A stored model is outside input: one that
// breaks an invariant that a later assertion would hit (a selection or edited
// scene outside the scenes, a selected event outside the events, transitions
// between one pair of scenes that should be one object, two scenes of one
// name or identifier, a transition naming a missing scene, a scene with an
// unnamed layer or two layers of one name or identifier, anything an
// evaluation context cannot be built over: see KesModel+References.cpp) is
// refused with a message instead of stopping the program then or at its
// first edit. Other
// validation reports are logged and the model is kept.

#include "model/KesModel.h"

#include "model/KesDecodedModelCheck.h"

#include "foundation/KesDefaultCoding.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QHash>
#include <unordered_set>

namespace {

const KesDefaultProvider &defaults()
{
    // The model declares no defaults: a missing key reads nil or 0.
    static const KesDefaultProvider provider = [](const QString &, long) -> KesObjectPtr { return nullptr; };
    return provider;
}

template <class T>
ns::ArrayPtr arrayOf(const std::vector<std::shared_ptr<const T>> &objects)
{
    return ns::Array::arrayWithObjects(ns::Array::Storage(objects.begin(), objects.end()));
}

template <class T>
ns::SetPtr setOf(const std::vector<std::shared_ptr<const T>> &objects)
{
    return ns::Set::setWithObjects(std::vector<KesObjectPtr>(objects.begin(), objects.end()));
}

// The members of a stored array or set, each of kind T; false after a decoding error.
template <class T>
bool membersOf(KesDecoder &decoder, const QString &key, bool asSet, const char *what, std::vector<std::shared_ptr<const T>> &members)
{
    const KesObjectPtr stored = KesDefaultCoding::decodeObject(key, decoder, defaults());
    if (decoder.failed()) return false;
    if (!stored) return true;
    std::vector<KesObjectPtr> objects;
    if (const auto array = kes_cast<ns::Array>(stored); array && !asSet)
        objects = array->objects();
    else if (const auto set = kes_cast<ns::Set>(stored); set && asSet)
        objects = set->allObjects();
    else {
        decoder.fail(KesCodingError_Malformed, KesFormat("A model's %@ must be %s (is class %@)", key, asSet ? "a set" : "an array", stored->className()));
        return false;
    }
    for (const KesObjectPtr &object : objects) {
        auto typed = kes_cast<T>(object);
        if (!typed) {
            decoder.fail(KesCodingError_Malformed, KesFormat("A model's %@ must hold only %s (found class %@)", key, what, object ? object->className() : QStringLiteral("nil")));
            return false;
        }
        members.push_back(std::move(typed));
    }
    return true;
}

template <class T>
bool allAmong(const std::vector<std::shared_ptr<const T>> &members, const std::vector<std::shared_ptr<const T>> &all)
{
    std::unordered_set<const T *> present;
    for (const auto &object : all) present.insert(object.get());
    for (const auto &object : members)
        if (!present.count(object.get())) return false;
    return true;
}

// The first broken invariant of the selections, as a message; empty when none.
QString selectionProblem(const KesModel::Parts &parts)
{
    if (!allAmong(parts.selectedScenes, parts.scenes)) return QStringLiteral("Invalid selected scenes; some selected scene is not a subscene of this model.");
    if (parts.editedScene && !allAmong(KesSceneArray{parts.editedScene}, parts.scenes))
        return QStringLiteral("Invalid edited scene; the edited scene is not a scene of this model.");
    if (!allAmong(parts.selectedEvents, parts.events))
        return QStringLiteral("Invalid user event selection - some object from the selection is not a user event of this scene.");
    return QString();
}

// The first broken invariant of the scenes and their layers.
QString sceneProblem(const KesModel::Parts &parts)
{
    QSet<QString> names, identifiers;
    for (const KesScenePtr &scene : parts.scenes) {
        if (names.contains(scene->name())) return KesFormat("Two scenes are named '%@'", scene->name());
        names.insert(scene->name());
        const QString identifier = scene->redovovID()->stringRepresentation();
        if (identifiers.contains(identifier)) return KesFormat("Two scenes have the identifier %@", identifier);
        identifiers.insert(identifier);
        QSet<QString> layerNames, layerIDs;
        for (const KesLayerPtr &layer : scene->allTransitiveLayers()) {
            if (layer->name().isEmpty()) return KesFormat("Scene '%@' has a layer without a name", scene->name());
            if (layerNames.contains(layer->name())) return KesFormat("Scene '%@' has two layers named '%@'", scene->name(), layer->name());
            layerNames.insert(layer->name());
            const QString layerID = layer->redovovID()->stringRepresentation();
            if (layerIDs.contains(layerID)) return KesFormat("Scene '%@' has two layers with the identifier %@", scene->name(), layerID);
            layerIDs.insert(layerID);
        }
    }
    return KesModel::evaluationProblemOfScenes(parts.scenes);
}

// The first broken invariant of the transitions between the scenes.
QString transitionProblem(const KesModel::Parts &parts)
{
    QSet<QString> names;
    for (const KesScenePtr &scene : parts.scenes) names.insert(scene->name());
    QHash<QString, QHash<QString, std::vector<const KesModelEffectSource *>>> transitions;
    for (const KesModelEventSourcePtr &event : parts.events) {
        const KesModelEffectSourcePtr transition = event->transitionEffect();
        if (!transition) continue;
        if (!names.contains(event->sceneName())) return KesFormat("A transition leaves the scene '%@', which the model does not have", event->sceneName());
        if (!names.contains(transition->targetSceneName()))
            return KesFormat("A transition leads to the scene '%@', which the model does not have", transition->targetSceneName());
        auto &members = transitions[event->sceneName()][transition->targetSceneName()];
        for (const KesModelEffectSource *member : members)
            if (member != transition.get() && member->isEqualForEffectInstanceSharing(*transition))
                return KesFormat("Two transitions between scenes '%@' and '%@' should be merged", event->sceneName(), transition->targetSceneName());
        members.push_back(transition.get());
    }
    return QString();
}

// The first invariant the decoded parts break, as a message; empty when
// none. The scenes are checked one by one only when the shared checks
// cannot vouch for them, so that the message is the one this order finds.
QString brokenInvariant(const KesModel::Parts &parts, bool scenesVouchedFor)
{
    if (QString problem = selectionProblem(parts); !problem.isEmpty()) return problem;
    if (!scenesVouchedFor)
        if (QString problem = sceneProblem(parts); !problem.isEmpty()) return problem;
    return transitionProblem(parts);
}

} // namespace

void KesModel::encodeWithCoder(KesCoder &coder) const
{
    const KesDefaultProvider &d = defaults();
    coder.encodeRedovovIDOfObject(*this);
    KesDefaultCoding::encodeObject(arrayOf(m_parts.scenes), QStringLiteral("scenes"), coder, d);
    KesDefaultCoding::encodeObject(setOf(m_parts.selectedScenes), QStringLiteral("selectedScenes"), coder, d);
    KesDefaultCoding::encodeObject(m_parts.editedScene, QStringLiteral("editedScene"), coder, d);
    KesDefaultCoding::encodeDouble(m_timeStamp, QStringLiteral("timeStamp"), coder, d);
    KesDefaultCoding::encodeObject(arrayOf(m_parts.events), QStringLiteral("events"), coder, d);
    KesDefaultCoding::encodeObject(setOf(m_parts.selectedEvents), QStringLiteral("selectedEvents"), coder, d);
    KesDefaultCoding::encodeObject(m_parts.editedEvent, QStringLiteral("editedEvent"), coder, d);
}

KesObjectPtr KesModel::initWithCoder(KesDecoder &decoder)
{
    Parts parts;
    parts.redovovID = decoder.decodeRedovovID();
    if (decoder.failed() || !parts.redovovID) return nullptr;
    if (!membersOf<KesScene>(decoder, QStringLiteral("scenes"), false, "scenes", parts.scenes)) return nullptr;
    if (!membersOf<KesScene>(decoder, QStringLiteral("selectedScenes"), true, "scenes", parts.selectedScenes)) return nullptr;
    parts.editedScene = decoder.decodeObjectOfClass<KesScene>(QStringLiteral("editedScene"), QStringLiteral("KesScene"));
    if (decoder.failed()) return nullptr;
    const double timeStamp = KesDefaultCoding::decodeDouble(QStringLiteral("timeStamp"), decoder, defaults());
    if (decoder.failed()) return nullptr;
    if (!membersOf<KesModelEventSource>(decoder, QStringLiteral("events"), false, "events", parts.events)) return nullptr;
    if (!membersOf<KesModelEventSource>(decoder, QStringLiteral("selectedEvents"), true, "events", parts.selectedEvents)) return nullptr;
    parts.editedEvent = decoder.decodeObjectOfClass<KesModelEventSource>(QStringLiteral("editedEvent"), QStringLiteral("KesEvent"));
    if (decoder.failed()) return nullptr;

    const KesDecodedModelCheck::Verdict verdict = KesDecodedModelCheck::verdictForParts(parts);
    if (const QString broken = brokenInvariant(parts, verdict.keepsInvariants); !broken.isEmpty()) {
        decoder.fail(KesCodingError_Malformed, broken);
        return nullptr;
    }
    // The whole walk runs only when the shared checks cannot vouch that it
    // would report nothing; its reports are then the same as ever.
    auto model = std::make_shared<const KesModel>(std::move(parts), timeStamp, Decoded{});
    if (!verdict.passesValidation) {
        KesValidator validator;
        validator.validateChild(model);
        for (const QString &message : validator.errorMessages()) KesLog("Model validation: %@", message);
    }
    return model;
}
