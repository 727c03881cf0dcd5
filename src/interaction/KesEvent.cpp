/*
 * Implements immutable events and the state of one being added. Changing a part copies the parts
 * into a new event that keeps its redovovID, while duplication draws a new one. Construction
 * asserts that a transition starts in the event's scene, except in two replacing operations, which
 * let a scene and its transition be renamed in two steps. Decoding tests the same rule before it
 * constructs. Effects shared by several events are recognised by object address when diffs are
 * followed, value providers collected and events duplicated.
 */
#include "interaction/KesEvent.h"

#include "foundation/KesDescription.h"
#include "foundation/KesHash.h"
#include "foundation/KesStringAdditions.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "model/KesSceneDiff.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <unordered_set>

namespace {

const QString kRedovovIDKey = QStringLiteral("redovovID");
// The encoder and the decoder share these keys. Changing one hides the parts already stored under
// it, and a hidden cause or effect refuses the whole event.
const QString kCauseKey = QStringLiteral("cause");
const QString kSceneNameKey = QStringLiteral("sceneName");
const QString kEffectKey = QStringLiteral("effect");

// Only a null text becomes no object; an empty one still becomes a string, so the two stay
// distinct when stored.
KesObjectPtr stringObject(const QString &text) { return text.isNull() ? KesObjectPtr() : ns::String::string(text); }

// The event declares no defaults: every key is written.
KesObjectPtr noDefault(const QString &, long) { return nullptr; }

} // namespace

// The check reads m_parts because the parameter has already been moved from when the body runs.
KesEvent::KesEvent(Parts parts) : m_parts(std::move(parts)) { assertTransitionStartsFromScene(m_parts.effect, m_parts.sceneName); }

void KesEvent::assertTransitionStartsFromScene(const KesEffectPtr &effect, const QString &sceneName)
{
    if (effect && effect->isTransition()) KES_ASSERT_TEXT(effect->sourceSceneName() == sceneName, "[transition.sourceSceneName isEqual:sceneName]");
}

KesEventPtr KesEvent::eventWithRedovovID(const KesRedovovIDPtr &redovovID, const QString &sceneName, const KesCausePtr &cause,
                                         const KesEffectPtr &effect)
{
    return std::make_shared<const KesEvent>(Parts{redovovID, sceneName, cause, effect});
}

KesEventPtr KesEvent::eventWithSceneName(const QString &sceneName, const KesCausePtr &cause, const KesEffectPtr &effect)
{
    return eventWithRedovovID(KesRedovovID::random(), sceneName, cause, effect);
}

KesEventPtr KesEvent::clone() const { return eventWithRedovovID(m_parts.redovovID, m_parts.sceneName, m_parts.cause, m_parts.effect); }

// First step of a rename. An event of scene A with a transition from A becomes, after
// replacingSceneName(B), an event of B still holding the transition from A; replacingEffect with a
// transition from B completes it. In the opposite order replacingEffect would assert, as the event
// would still be in A.
KesEventPtr KesEvent::replacingSceneName(const QString &sceneName) const
{
    // QString compares null and empty as equal, so without the null test, clearing an empty name
    // would hand back the receiver with its name still not null.
    if (!sceneName.isNull() && sceneName == m_parts.sceneName) return std::static_pointer_cast<const KesEvent>(self());
    Parts parts = m_parts;
    parts.sceneName = sceneName;
    // Unchecked: renaming the scene is followed by renaming the transition's source.
    return std::make_shared<const KesEvent>(Unchecked{}, std::move(parts));
}

// Compares by pointer, so an equal but separate cause still yields a new event. Skipping the check
// lets this run on an event halfway through a rename.
KesEventPtr KesEvent::replacingCause(const KesCausePtr &cause) const
{
    if (cause == m_parts.cause) return std::static_pointer_cast<const KesEvent>(self());
    Parts parts = m_parts;
    parts.cause = cause;
    return std::make_shared<const KesEvent>(Unchecked{}, std::move(parts));
}

KesEventPtr KesEvent::replacingEffect(const KesEffectPtr &effect) const
{
    if (effect == m_parts.effect) return std::static_pointer_cast<const KesEvent>(self());
    return eventWithRedovovID(m_parts.redovovID, m_parts.sceneName, m_parts.cause, effect);
}

// ---- following scene diffs

KesModelEventSourcePtr KesEvent::updatingForSceneDiff(const KesSceneDiff &diff, KesSharedUpdatedEffects &sharedUpdatedEffects) const
{
    // Shared pointers have no covariant return types, so the override only converts the typed
    // variant's result.
    return updatingEventForSceneDiff(diff, sharedUpdatedEffects);
}

// Follows the scene reference, then the cause, then the effect, and returns null as soon as one of
// them yields nothing; a cause or effect that was absent before stays absent and does not end the
// event. The map is keyed by the old effect's address, so it must serve a single diff, with the
// old events alive throughout.
KesEventPtr KesEvent::updatingEventForSceneDiff(const KesSceneDiff &diff, KesSharedUpdatedEffects &sharedUpdatedEffects) const
{
    const std::optional<QString> sceneName = diff.updateSceneReferenceOfEvent(*this);
    if (!sceneName) return nullptr;

    KesCausePtr cause;
    if (m_parts.cause) {
        cause = m_parts.cause->updatingForSceneDiff(diff, *this);
        if (!cause) return nullptr;
    }

    KesEffectPtr effect;
    if (m_parts.effect) {
        const auto found = sharedUpdatedEffects.find(m_parts.effect.get());
        if (found != sharedUpdatedEffects.end()) {
            effect = std::static_pointer_cast<const KesEffect>(found->second);
        } else {
            effect = m_parts.effect->updatingForSceneDiff(diff, *this);
            // A null result is stored as well, so later events holding this effect get the same
            // answer without asking it again.
            sharedUpdatedEffects.emplace(m_parts.effect.get(), effect);
        }
        if (!effect) return nullptr;
    }

    // Cause and effect are compared by pointer: the receiver is kept only if both returned
    // themselves.
    if (*sceneName == m_parts.sceneName && cause == m_parts.cause && effect == m_parts.effect)
        return std::static_pointer_cast<const KesEvent>(self());
    // The transition's source followed the same diff as the event's scene.
    return eventWithRedovovID(m_parts.redovovID, *sceneName, cause, effect);
}

// ---- queries

QString KesEvent::causeDescription() const { return m_parts.cause ? m_parts.cause->title() : QString(); }

QString KesEvent::effectDescription() const { return m_parts.effect ? m_parts.effect->inspectorDescription() : QString(); }

bool KesEvent::dependsOnObjectWithName(const std::optional<QString> &name) const
{
    return m_parts.cause && m_parts.cause->dependsOnObjectWithName(name);
}

// For a scene, an event with a scene name of its own is matched by that name alone; the cause is
// asked only when the event has none. For a layer the cause decides, whichever scene the event
// has. Null or an object of another class gives false.
bool KesEvent::showsForObject(const KesObject *object) const
{
    if (const auto *scene = dynamic_cast<const KesScene *>(object)) {
        if (!m_parts.sceneName.isNull()) return m_parts.sceneName == scene->name();
        return dependsOnObjectWithName(kes::identifierString(scene->name()));
    }
    if (const auto *layer = dynamic_cast<const KesLayer *>(object)) return dependsOnObjectWithName(layer->name());
    return false;
}

void KesEvent::validateUsingValidator(KesValidator &validator) const
{
    validator.registerRedovovID(m_parts.redovovID);
    validator.referenceToName(m_parts.sceneName, KesValidationKind::ofClass<KesScene>(QStringLiteral("KesScene")));
    validator.usingNamespace(stringObject(m_parts.sceneName), [&] {
        validator.validateChild(m_parts.cause);
        validator.validateChild(m_parts.effect);
    });
}

QString KesEvent::description() const
{
    const auto or_ = [](const KesObjectPtr &object, const char *missing) {
        return object ? object : KesObjectPtr(ns::String::string(QString::fromUtf8(missing)));
    };
    const KesObjectPtr scene = m_parts.sceneName.isNull() ? KesObjectPtr(ns::String::string(QStringLiteral("<sceneName?>")))
                                                          : KesObjectPtr(ns::String::string(kes::quotedDescription(m_parts.sceneName)));
    return KesDescription::descriptionOfObject(this, {scene, or_(m_parts.cause, "<cause?>"), or_(m_parts.effect, "<effect?>")}, true);
}

// Leaves out the redovovID, so a clone hashes like its source although the two are not equal. The
// fixed seed 0 keeps the name's share independent of Qt's per-process hash seed.
KesHashValue KesEvent::hash() const
{
    const auto of = [](const KesObject *object) { return object ? object->hash() : KesHashValue(0); };
    return KesHashCombine({m_parts.sceneName.isNull() ? 0 : static_cast<KesHashValue>(qHash(m_parts.sceneName, 0)), of(m_parts.cause.get()),
                           of(m_parts.effect.get())});
}

// ---- coding

void KesEvent::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeRedovovIDOfObject(*this);
    KesDefaultCoding::encodeObject(m_parts.cause, kCauseKey, coder, noDefault);
    KesDefaultCoding::encodeObject(stringObject(m_parts.sceneName), kSceneNameKey, coder, noDefault);
    KesDefaultCoding::encodeObject(m_parts.effect, kEffectKey, coder, noDefault);
}

KesObjectPtr KesEvent::initWithCoder(KesDecoder &decoder)
{
    Parts parts;
    parts.redovovID = decoder.decodeRedovovID();
    if (decoder.failed()) return nullptr;
    const KesObjectPtr cause = KesDefaultCoding::decodeObject(kCauseKey, decoder, noDefault);
    const KesObjectPtr sceneName = KesDefaultCoding::decodeObject(kSceneNameKey, decoder, noDefault);
    const KesObjectPtr effect = KesDefaultCoding::decodeObject(kEffectKey, decoder, noDefault);
    // Checked before the classes are, so that a failed read keeps its own error instead of being
    // reported as a missing cause or effect.
    if (decoder.failed()) return nullptr;
    // Every event of a document has both; one without would fail the first
    // question asked of it (statistics, duplication), so the document is refused.
    parts.cause = kes_cast<KesCause>(cause);
    parts.effect = kes_cast<KesEffect>(effect);
    if (!parts.cause || !parts.effect) {
        decoder.fail(KesCodingError_Malformed,
                     KesFormat("An event must have a cause and an effect (cause is class %@, effect is class %@)",
                               cause ? cause->className() : QStringLiteral("nil"), effect ? effect->className() : QStringLiteral("nil")));
        return nullptr;
    }
    // An absent name is accepted and leaves sceneName null.
    if (sceneName) {
        const auto *text = dynamic_cast<const ns::String *>(sceneName.get());
        if (!text) {
            decoder.fail(KesCodingError_Malformed, KesFormat("An event's \"sceneName\" must be a string (is class %@)", sceneName->className()));
            return nullptr;
        }
        parts.sceneName = text->text();
    }
    // The constructor would assert on this mismatch; testing it here turns bad stored data into a
    // decoding error.
    if (parts.effect->isTransition() && parts.effect->sourceSceneName() != parts.sceneName) {
        decoder.fail(KesCodingError_Malformed, KesFormat("An event of scene '%@' holds a transition from scene '%@'", parts.sceneName,
                                                         parts.effect->sourceSceneName()));
        return nullptr;
    }
    return std::make_shared<const KesEvent>(std::move(parts));
}

// ---- lists of events

KesEvent::ValueProvidersByScene KesEvent::allTransitiveValueProvidersForScenesForEvents(const KesEventArray &events)
{
    // A vector keeps the scenes in the order they were first added, and indexOfScene finds a
    // scene's place in it. Events (A, e1), (B, e1), (A, e2) give the single entry A with the
    // providers of e1, then of e2.
    ValueProvidersByScene result;
    std::unordered_map<QString, std::size_t> indexOfScene;
    std::unordered_set<const KesEffect *> seen;
    for (const KesEventPtr &event : events) {
        const KesEffect *effect = event->effect().get();
        // Null counts as an effect too: only the first event without an effect gets past this
        // line, and it can add a scene with an empty list.
        if (!seen.insert(effect).second) continue;
        const auto [entry, added] = indexOfScene.emplace(event->sceneName(), result.size());
        if (added) result.push_back({event->sceneName(), {}});
        if (effect) {
            const std::vector<KesValueProviderPtr> providers = effect->allTransitiveValueProviders();
            auto &list = result[entry->second].second;
            list.insert(list.end(), providers.begin(), providers.end());
        }
    }
    return result;
}

KesEventArray KesEvent::duplicateEventsWhileMaintainingSharedEffects(const KesEventArray &events)
{
    std::unordered_map<const KesEffect *, KesEffectPtr> duplicates;
    KesEventArray result;
    result.reserve(events.size());
    for (const KesEventPtr &event : events) {
        KES_ASSERT_TEXT(event->cause() && event->effect(), "event.cause != nil && event.effect != nil");
        // For an effect met for the first time the map creates a null pointer, which the next line
        // fills through the reference.
        KesEffectPtr &duplicate = duplicates[event->effect().get()];
        if (!duplicate) duplicate = event->effect()->duplicateEffect();
        result.push_back(eventWithSceneName(event->sceneName(), event->cause()->duplicateCause(), duplicate));
    }
    return result;
}

// ---- adding info

KesEventAddingInfoPtr KesEventAddingInfo::eventAddingInfoWithCause(const KesCausePtr &cause, const QString &sceneName, KesPoint3D pointerPosition)
{
    return std::make_shared<const KesEventAddingInfo>(cause, sceneName, pointerPosition);
}

KesEventAddingInfoPtr KesEventAddingInfo::updatingForModel(const KesModel &model) const
{
    // The scene is looked up by the stored name, and renames are not followed: once no scene has
    // that name the result is null.
    const KesScenePtr scene = model.sceneWithName(m_sceneName);
    if (!scene || !m_cause || !m_cause->isCompatibleWithScene(*scene)) return nullptr;
    return std::static_pointer_cast<const KesEventAddingInfo>(self());
}

KesSettingsEventAddingInfoPtr KesEventAddingInfo::updatingForModel(const KesSettingsModel &settingsModel) const
{
    const KesModel *model = settingsModel.asModel();
    return model ? updatingForModel(*model) : nullptr;
}
