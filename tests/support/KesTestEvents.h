/*
 * Provides an event, its cause and its effect as objects that do not change once made, so that
 * model code can be taken through renames, copying and storage. The event holds a reference to the
 * other two and hands them out as they are. An update or a copy yields a new event around existing
 * parts, while reading back builds a new cause and effect from the strings and the duration that
 * were written. Whether an effect is a transition rests solely on its target being non-empty.
 */
#pragma once
// Small interactions for model tests: an event of a scene with a named cause
// and either no effect, a plain effect or a transition to another scene.
// Transitions are interchangeable (equal for sharing) when they lead to the
// same scene with the same duration. Events follow scene renames through the
// scene diff like the real ones, and are stored with their effect inline.

#include "foundation/KesCodingRegistry.h"
#include "foundation/KesDefaultCoding.h"
#include "model/KesSceneDiff.h"
#include "foundation/KesValidator.h"
#include "platform/core/NSScalars.h"

// Carries nothing but a name and reports it as its class name, so code that tells causes apart by
// class name sees whichever cause the test asked for. This also lets a cause be stored as one
// string and rebuilt from it.
class KesTestCause final : public KesObject {
public:
    explicit KesTestCause(QString name) : m_name(std::move(name)) {}
    QString className() const override { return m_name; }

private:
    QString m_name;
};

class KesTestEffect final : public KesModelEffectSource {
public:
    // An empty target makes a plain effect of the class name given.
    KesTestEffect(QString className, QString source, QString target, double duration)
        : m_className(std::move(className)), m_source(std::move(source)), m_target(std::move(target)), m_duration(duration)
    {
    }
    static std::shared_ptr<const KesTestEffect> transition(const QString &source, const QString &target, double duration = 0.3)
    {
        return std::make_shared<const KesTestEffect>(QStringLiteral("KesEffectTransition_Instant"), source, target, duration);
    }
    static std::shared_ptr<const KesTestEffect> plain(const QString &className = QStringLiteral("KesEffectDebugBeep"))
    {
        return std::make_shared<const KesTestEffect>(className, QString(), QString(), 0);
    }

    QString className() const override { return m_className; }
    bool isEqualForEffectInstanceSharing(const KesModelEffectSource &other) const override
    {
        const auto *o = dynamic_cast<const KesTestEffect *>(&other);
        // The class name has to agree as well, but the source does not count: transitions from A
        // to C and from B to C are equal when the rest matches.
        return o && o->m_className == m_className && o->m_target == m_target && o->m_duration == m_duration;
    }
    // Equal effects have equal targets, so hashing the target alone agrees with the comparison
    // above. Effects that differ only in duration or class name share a hash and are told apart by
    // that comparison.
    KesHashValue hashForEffectInstanceSharing() const override { return qHash(m_target); }
    bool isTransition() const override { return !m_target.isEmpty(); }
    QString sourceSceneName() const override { return m_source; }
    QString targetSceneName() const override { return m_target; }
    KesTimeInterval calculateTimeInterval() const override { return {0, m_duration}; }
    QString transitionDescription() const override { return isTransition() ? QStringLiteral("Instant") : QStringLiteral("none"); }
    double duration() const { return m_duration; }

private:
    QString m_className, m_source, m_target;
    double m_duration;
};

class KesTestEvent final : public KesModelEventSource, public KesCodable, public KesNoValidation {
public:
    KesTestEvent(KesRedovovIDPtr id, QString sceneName, QString cause, KesModelEffectSourcePtr effect)
        : m_id(std::move(id)), m_sceneName(std::move(sceneName)), m_cause(std::make_shared<const KesTestCause>(std::move(cause))), m_effect(std::move(effect))
    {
    }
    // Keeps the cause object as given, without wrapping it in a KesTestCause, so an updated event
    // holds the same cause object as the one it came from.
    KesTestEvent(KesRedovovIDPtr id, QString sceneName, KesObjectPtr cause, KesModelEffectSourcePtr effect)
        : m_id(std::move(id)), m_sceneName(std::move(sceneName)), m_cause(std::move(cause)), m_effect(std::move(effect))
    {
    }
    static KesModelEventSourcePtr make(const QString &sceneName, KesModelEffectSourcePtr effect,
                                       const QString &cause = QStringLiteral("KesCausePointerClick"))
    {
        // The random identifier makes two events built from the same arguments distinct objects to
        // the model.
        return std::make_shared<const KesTestEvent>(KesRedovovID::random(), sceneName, cause, std::move(effect));
    }
    static KesModelEventSourcePtr transition(const QString &from, const QString &to, double duration = 0.3)
    {
        // The scene left is both the event's scene and the effect's source, the same pairing that
        // initWithCoder restores.
        return make(from, KesTestEffect::transition(from, to, duration));
    }

    QString className() const override { return QStringLiteral("KesTestEvent"); }
    KesRedovovIDPtr redovovID() const override { return m_id; }
    QString sceneName() const override { return m_sceneName; }
    KesObjectPtr causeObject() const override { return m_cause; }
    KesModelEffectSourcePtr effectSource() const override { return m_effect; }

    KesModelEventSourcePtr updatingForSceneDiff(const KesSceneDiff &diff, KesSharedUpdatedEffects &shared) const override
    {
        const std::optional<QString> scene = diff.updateSceneReferenceOfEvent(*this);
        // An event with no scene left to belong to yields null, before its effect is looked at.
        if (!scene) return nullptr;
        KesModelEffectSourcePtr effect = m_effect;
        if (m_effect && m_effect->isTransition()) {
            // The map leads from an old effect to its replacement. The first event to reach an
            // effect works the replacement out and later ones given the same map take it, so
            // events that shared one effect still share one afterwards.
            const auto found = shared.find(m_effect.get());
            if (found != shared.end()) {
                effect = found->second;
            } else {
                const std::optional<QString> source = diff.updateSourceSceneReferenceOfTransition(*m_effect);
                const std::optional<QString> target = diff.updateTargetSceneReferenceOfTransition(*m_effect);
                // Losing either end of the transition gives up the whole event, and nothing is
                // entered in the map for that effect.
                if (!source || !target) return nullptr;
                // The cast is unchecked, so a transition held by this event must be a
                // KesTestEffect.
                const auto *old = static_cast<const KesTestEffect *>(m_effect.get());
                if (*source != old->sourceSceneName() || *target != old->targetSceneName())
                    effect = std::make_shared<const KesTestEffect>(old->className(), *source, *target, old->duration());
                // Entered even when no name changed, so the next event with this effect finds it
                // without asking the diff again.
                shared.emplace(m_effect.get(), effect);
            }
        }
        // Comparing effects by pointer is enough because the old pointer is kept unless a name
        // changed. Renaming Home to Start gives an event in Home a new object with the same
        // identifier; a diff that alters none of its names gives back this very object.
        if (*scene == m_sceneName && effect == m_effect) return std::static_pointer_cast<const KesModelEventSource>(self());
        return std::make_shared<const KesTestEvent>(m_id, *scene, m_cause, effect);
    }

    KesModelEventSourcePtr eventWithRedovovID(const KesRedovovIDPtr &id, const QString &sceneName, const KesObjectPtr &cause,
                                              const KesModelEffectSourcePtr &effect) const override
    {
        return std::make_shared<const KesTestEvent>(id, sceneName, cause, effect);
    }

    // Stored with the effect inline (events sharing an effect read back apart).
    void encodeWithCoder(KesCoder &coder) const override
    {
        coder.encodeRedovovIDOfObject(*this);
        coder.encodeString(m_sceneName, QStringLiteral("sceneName"));
        // Only the cause's class name is written, so the cause must not be null, and whatever its
        // type it reads back as a KesTestCause of that name.
        coder.encodeString(m_cause->className(), QStringLiteral("cause"));
        if (m_effect) {
            coder.encodeString(m_effect->className(), QStringLiteral("effect"));
            coder.encodeString(m_effect->targetSceneName(), QStringLiteral("target"));
            coder.encodeDouble(static_cast<const KesTestEffect *>(m_effect.get())->duration(), QStringLiteral("duration"));
        }
    }
    static KesObjectPtr initWithCoder(KesDecoder &decoder)
    {
        // A key that is absent or holds something other than a string reads as empty text.
        const auto text = [&](const char *key) {
            const auto s = kes_cast<ns::String>(decoder.decodeObjectForKey(QString::fromUtf8(key)));
            return s ? s->text() : QString();
        };
        const QString scene = text("sceneName");
        KesModelEffectSourcePtr effect;
        // The effect key is written only when there is an effect, so its presence separates a
        // plain effect, whose target is empty, from none at all. The source is not stored; the
        // event's scene stands in for it.
        if (decoder.containsValueForKey(QStringLiteral("effect")))
            effect = std::make_shared<const KesTestEffect>(text("effect"), scene, text("target"), decoder.decodeDoubleForKey(QStringLiteral("duration")));
        return std::make_shared<const KesTestEvent>(decoder.decodeRedovovID(), scene, text("cause"), effect);
    }
    static void registerClass() { KesRegisterCodableClass<KesTestEvent>(QStringLiteral("KesTestEvent")); }

private:
    KesRedovovIDPtr m_id;
    QString m_sceneName;
    KesObjectPtr m_cause;
    KesModelEffectSourcePtr m_effect;
};
