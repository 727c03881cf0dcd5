#pragma once
// What the document model reads of an interaction (an event: a scene, a
// cause and an effect) and of its effect. The interaction classes live in a
// library above the model and adopt these interfaces; the model keeps every
// event of a document, follows scene renames into them through the scene
// diff, groups scenes by their transitions and counts causes and effects for
// the usage statistics. Events and effects have no value equality of their own.

#include "animation/KesTimeInterval.h"
#include "foundation/KesRedovovID.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <memory>
#include <unordered_map>
#include <vector>

class KesSceneDiff;
class KesModelEffectSource;
class KesModelEventSource;
using KesModelEffectSourcePtr = std::shared_ptr<const KesModelEffectSource>;
using KesModelEventSourcePtr = std::shared_ptr<const KesModelEventSource>;
using KesModelEventSourceArray = std::vector<KesModelEventSourcePtr>;

class KesModelEffectSource : public KesObject {
public:
    // Whether two effects are interchangeable, so that events may share one
    // effect object; the hash matches it.
    virtual bool isEqualForEffectInstanceSharing(const KesModelEffectSource &other) const = 0;
    virtual KesHashValue hashForEffectInstanceSharing() const = 0;

    // A transition to another scene; the rest below is read only of transitions.
    virtual bool isTransition() const { return false; }
    virtual QString sourceSceneName() const { return {}; }
    virtual QString targetSceneName() const { return {}; }
    virtual KesTimeInterval calculateTimeInterval() const { return {0, 0}; }
    virtual QString transitionDescription() const { return QStringLiteral("none"); }
};

// Effects already brought up to date for one scene diff, so that events that
// share an effect object keep sharing its update.
using KesSharedUpdatedEffects = std::unordered_map<const KesModelEffectSource *, KesModelEffectSourcePtr>;

class KesModelEventSource : public KesObject, public KesRedovovIdentity {
public:
    // The scene the event belongs to (a transition's source).
    virtual QString sceneName() const = 0;
    // The cause (its class names the kind of interaction); never nil in a valid event.
    KesObjectPtr cause() const { return causeObject(); }
    KesModelEffectSourcePtr effect() const { return effectSource(); }
    // What cause and effect answer; events of the interaction model answer
    // their typed cause and effect under those two names.
    virtual KesObjectPtr causeObject() const = 0;
    virtual KesModelEffectSourcePtr effectSource() const = 0;
    // The event with its scene name, cause and effect brought up to date by the
    // diff; nil when the scene, the cause or the effect no longer resolves.
    virtual KesModelEventSourcePtr updatingForSceneDiff(const KesSceneDiff &diff, KesSharedUpdatedEffects &sharedUpdatedEffects) const = 0;
    // A new event of the receiver's kind with the given identity and fields
    // (the merge of versions builds one event from both sides' changes).
    virtual KesModelEventSourcePtr eventWithRedovovID(const KesRedovovIDPtr &redovovID, const QString &sceneName, const KesObjectPtr &cause,
                                                      const KesModelEffectSourcePtr &effect) const
    {
        (void)redovovID, (void)sceneName, (void)cause, (void)effect;
        KES_ABSTRACT(this);
    }

    // The effect when it is a transition, else nil.
    KesModelEffectSourcePtr transitionEffect() const
    {
        KesModelEffectSourcePtr e = effect();
        return e && e->isTransition() ? e : nullptr;
    }
};
