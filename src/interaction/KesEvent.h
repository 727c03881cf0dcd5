#pragma once
// An interaction of a prototype: in a scene, a cause triggers an effect. The
// document model keeps a flat list of events beside its scenes. Events are
// immutable and equal only to themselves; every change yields a new event
// with the same logical identity. Several events may hold one effect object
// (transitions between the same scenes), and every operation on events keeps
// such effects shared: they are updated once per scene diff, duplicated once
// and counted once.

#include "foundation/KesValidator.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesGeometry3D.h"
#include "interaction/KesCause.h"
#include "interaction/KesEffect.h"
#include "model/KesModelSettings+Model.h"

#include <unordered_map>

class KesEvent : public KesModelEventSource, public KesCodable, public KesCosmosIdentity, public KesValidable {
public:
    struct Parts {
        KesRedovovIDPtr redovovID;
        // A null text when the event belongs to no scene (only the navigator's empty event).
        QString sceneName;
        KesCausePtr cause;
        KesEffectPtr effect;
    };

    // A transition starts from the event's own scene (asserted).
    explicit KesEvent(Parts parts);
    // Without the check: only for the replacing operations that leave it to the caller.
    struct Unchecked {};
    KesEvent(Unchecked, Parts parts) : m_parts(std::move(parts)) {}
    static KesEventPtr eventWithRedovovID(const KesRedovovIDPtr &redovovID, const QString &sceneName, const KesCausePtr &cause,
                                          const KesEffectPtr &effect);
    // The same with a new logical identity.
    static KesEventPtr eventWithSceneName(const QString &sceneName, const KesCausePtr &cause, const KesEffectPtr &effect);

    QString className() const override { return QStringLiteral("KesEvent"); }
    KesRedovovIDPtr redovovID() const override { return m_parts.redovovID; }
    QString sceneName() const override { return m_parts.sceneName; }
    // Typed; the model reads them through causeObject and effectSource.
    const KesCausePtr &cause() const { return m_parts.cause; }
    const KesEffectPtr &effect() const { return m_parts.effect; }
    KesObjectPtr causeObject() const override { return m_parts.cause; }
    KesModelEffectSourcePtr effectSource() const override { return m_parts.effect; }

    KesEventPtr clone() const;
    // The receiver when the value is the same or equal; these two do not check
    // that a transition still starts from the event's scene.
    KesEventPtr replacingSceneName(const QString &sceneName) const;
    KesEventPtr replacingCause(const KesCausePtr &cause) const;
    // The receiver for the same effect object; a transition must start from
    // the event's scene (asserted).
    KesEventPtr replacingEffect(const KesEffectPtr &effect) const;

    KesModelEventSourcePtr updatingForSceneDiff(const KesSceneDiff &diff, KesSharedUpdatedEffects &sharedUpdatedEffects) const override;
    KesEventPtr updatingEventForSceneDiff(const KesSceneDiff &diff, KesSharedUpdatedEffects &sharedUpdatedEffects) const;

    // The cause's title and the effect's line in the inspector.
    QString causeDescription() const;
    QString effectDescription() const;
    bool dependsOnObjectWithName(const std::optional<QString> &name) const;
    // Whether the event is listed for the object: a scene or a layer.
    bool showsForObject(const KesObject *object) const;
    void validateUsingValidator(KesValidator &validator) const override;
    QString description() const override;
    // The class of the navigator that edits events, by name.
    static QString navigatorClass() { return QStringLiteral("KesEventNavigator"); }

    void encodeWithCoder(KesCoder &coder) const override;
    // A stored event lacking its cause or its effect is refused (a decoding error).
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    bool hasKesCosmosID() const override { return true; }
    KesHashValue hash() const override;

    // Scene name -> the value providers of the effects of its events, each
    // effect object counted once (at its first event); scenes whose events
    // only share effects met before get no entry.
    using ValueProvidersByScene = std::vector<std::pair<QString, std::vector<KesValueProviderPtr>>>;
    static ValueProvidersByScene allTransitiveValueProvidersForScenesForEvents(const KesEventArray &events);
    // New events (new identities, duplicated causes) in the same order;
    // events that shared an effect share one duplicate of it.
    static KesEventArray duplicateEventsWhileMaintainingSharedEffects(const KesEventArray &events);

private:
    static void assertTransitionStartsFromScene(const KesEffectPtr &effect, const QString &sceneName);

    Parts m_parts;
};

// The state of an event whose target is being picked by dragging from a
// layer or a scene.
class KesEventAddingInfo final : public KesSettingsEventAddingInfo {
public:
    KesEventAddingInfo(KesCausePtr cause, QString sceneName, KesPoint3D pointerPosition)
        : m_cause(std::move(cause)), m_sceneName(std::move(sceneName)), m_pointerPosition(pointerPosition)
    {
    }
    static KesEventAddingInfoPtr eventAddingInfoWithCause(const KesCausePtr &cause, const QString &sceneName, KesPoint3D pointerPosition);

    QString className() const override { return QStringLiteral("KesEventAddingInfo"); }
    const KesCausePtr &cause() const { return m_cause; }
    const QString &sceneName() const { return m_sceneName; }
    // In model space.
    KesPoint3D pointerPosition() const { return m_pointerPosition; }

    // The receiver while the model has the scene and the cause fits it, else nil.
    KesEventAddingInfoPtr updatingForModel(const KesModel &model) const;
    KesSettingsEventAddingInfoPtr updatingForModel(const KesSettingsModel &model) const override;

private:
    KesCausePtr m_cause;
    QString m_sceneName;
    KesPoint3D m_pointerPosition;
};
