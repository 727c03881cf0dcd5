// The event navigator's navigation, rebuild and edits, and the effect and
// transition navigators.

#include "navigators/KesEventNavigator.h"

#include "interaction/KesCauseKeyboard.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesCauseTimer.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesEffectDebug.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "navigators/KesCauseNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

#include <cmath>
#include <functional>
#include <unordered_map>

namespace {

// Must match the text that an effect's navigatorClass() returns for transitions.
const QString kTransitionNavigatorClass = QStringLiteral("KesEffectTransitionNavigator");

// A duration a new or retimed transition can take: a negative or NaN one
// (typed, or stored in an older snapshot) counts as 0, as no transition may
// last less than nothing.
double usableDuration(double duration) { return std::isnan(duration) || duration < 0 ? 0 : duration; }

// A transition's length as a new transition takes it over: 0.3 s for none.
double durationTakenOver(double duration) { return usableDuration(KesTimeEqual(duration, 0) ? 0.3 : duration); }

using PointerFactory = std::function<KesCausePtr(const std::optional<QString> &)>;
// Maps a class name, as setCause receives it, to the function that makes that pointer cause. The
// table is built on the first call and shared by later ones. A new pointer cause needs an entry
// here, or setCause fails on its name.
const std::unordered_map<QString, PointerFactory> &pointerCauseFactories()
{
    static const std::unordered_map<QString, PointerFactory> factories = {
        {QStringLiteral("KesCausePointerClick"), [](const auto &n) { return KesCausePointerClick::causeWithLayerName(n); }},
        {QStringLiteral("KesCausePointerDoubleClick"), [](const auto &n) { return KesCausePointerDoubleClick::causeWithLayerName(n); }},
        {QStringLiteral("KesCausePointerSecondaryClick"), [](const auto &n) { return KesCausePointerSecondaryClick::causeWithLayerName(n); }},
        {QStringLiteral("KesCausePointerDown"), [](const auto &n) { return KesCausePointerDown::causeWithLayerName(n); }},
        {QStringLiteral("KesCausePointerUp"), [](const auto &n) { return KesCausePointerUp::causeWithLayerName(n); }},
        {QStringLiteral("KesCausePointerEnter"), [](const auto &n) { return KesCausePointerEnter::causeWithLayerName(n); }},
        {QStringLiteral("KesCausePointerExit"), [](const auto &n) { return KesCausePointerExit::causeWithLayerName(n); }},
        {QStringLiteral("KesCausePointerMagicDrag"), [](const auto &n) { return KesCausePointerMagicDrag::causeWithLayerName(n); }},
    };
    return factories;
}

} // namespace

// ---- KesEventNavigator: navigation

KesEventNavigatorPtr KesEventNavigator::navigatorWithEvent(const KesObjectPtr &event, const KesModelNavigatorPtr &parent)
{
    // Checked before the cast, which does not verify the class itself.
    KES_ASSERT_CLASS(event, KesEvent, QStringLiteral("KesEvent"));
    return std::make_shared<const KesEventNavigator>(Key{}, std::static_pointer_cast<const KesEvent>(event), parent);
}

KesEventNavigator::KesEventNavigator(Key, KesEventPtr event, KesModelNavigatorPtr parent)
    : KesNavigatorWithReplacableRootObject(parent)
    , m_event(std::move(event))
    , m_parentModel(std::move(parent))
{
}

// Makes a new navigator on every call, with this event's navigator as its parent, so two calls
// give different objects on the same cause.
KesCauseNavigatorPtr KesEventNavigator::navigatorToCause() const { return KesCauseNavigator::navigatorWithCause(m_event->cause(), meEvent()); }

KesEffectNavigatorPtr KesEventNavigator::navigatorToEffect() const
{
    const KesEffectPtr &effect = m_event->effect();
    // Both an event without an effect and an effect that names no navigator class give nullptr, so
    // callers have to expect a missing navigator.
    if (!effect) return nullptr;
    const std::optional<QString> navigatorClass = effect->navigatorClass();
    if (!navigatorClass) return nullptr;
    // Transitions are the one kind handled; an effect naming another class stops here instead of
    // getting a navigator that does not fit it.
    KES_ASSERT(*navigatorClass == kTransitionNavigatorClass, "Unknown effect navigator class %@", *navigatorClass);
    return KesEffectTransitionNavigator::navigatorWithEffect(effect, meEvent());
}

KesObjectPtr KesEventNavigator::valueForAttribute(const QString &, const KesNavigatorContext &) const { return nullptr; }

const KesModelPtr &KesEventNavigator::model() const
{
    // A detached event navigator has no model, so methods that also work detached test
    // m_parentModel before they call this.
    KES_ASSERT(m_parentModel != nullptr, "The event navigator has no model");
    return m_parentModel->model();
}

KesNavigatorPtr KesEventNavigator::correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const
{
    const auto model = kes_cast<KesModelNavigator>(parent);
    KES_ASSERT(model != nullptr, "The parent of an event navigator must be a model navigator");
    // Looked up by the event's identity, so the event is found again after its cause, effect or
    // position in the model has changed.
    return model->navigatorToEventWithRedovovID(m_event->redovovID());
}

KesNavigatorPtr KesEventNavigator::detachedNavigatorOnObject(const KesObjectPtr &object) const
{
    return kes_isKind<KesEvent>(object.get()) ? navigatorWithEvent(object, nullptr) : nullptr;
}

// ---- KesEventNavigator: rebuilding

KesObjectPtr KesEventNavigator::parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const
{
    KES_ASSERT_CLASS(object, KesEvent, QStringLiteral("KesEvent"));
    // Hands the model the old and new event as a pair. The model method keeps equal effects shared
    // as one instance, which storing the new event directly would bypass.
    return m_parentModel->modelByReplacingEventsWhileMaintainingEffectInstanceSharing({{m_event, std::static_pointer_cast<const KesEvent>(object)}});
}

KesObjectPtr KesEventNavigator::childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const
{
    const auto model = std::static_pointer_cast<const KesModel>(parentObject);
    // Fetches the event from the rebuilt model by identity instead of returning the replacement,
    // so the navigator points at the instance the model really holds. The replacement must
    // therefore keep its identity.
    return model->eventWithID(std::static_pointer_cast<const KesEvent>(replacement)->redovovID());
}

// Gives just the new event and leaves the model alone. The effect navigator uses it as one step of
// its own rebuild; replaceEffect below is the complete edit.
KesEventPtr KesEventNavigator::navigatedObjectByReplacingEffectWith(const KesEffectPtr &effect) const { return m_event->replacingEffect(effect); }

KesObjectPtr KesEventNavigator::replaceCause(const KesCausePtr &cause) const { return replaceWith(m_event->replacingCause(cause)); }

KesObjectPtr KesEventNavigator::replaceEffect(const KesEffectPtr &effect) const { return replaceWith(m_event->replacingEffect(effect)); }

// ---- KesEventNavigator: editing

KesObjectPtr KesEventNavigator::changeCauseCommand(const std::optional<QString> &command) const
{
    // Edits the command of a cause that is already a command; turning another kind into one is the
    // work of setCause. The check guards the static cast that follows, here and in the two methods
    // below.
    KES_ASSERT_CLASS(m_event->cause(), KesCauseCommand, QStringLiteral("KesCauseCommand"));
    return replaceCause(std::static_pointer_cast<const KesCauseCommand>(m_event->cause())->replacingCommand(command));
}

KesObjectPtr KesEventNavigator::changeCauseNotification(const std::optional<QString> &notification) const
{
    KES_ASSERT_CLASS(m_event->cause(), KesCauseNotification, QStringLiteral("KesCauseNotification"));
    return replaceCause(std::static_pointer_cast<const KesCauseNotification>(m_event->cause())->replacingNotification(notification));
}

KesObjectPtr KesEventNavigator::changeCauseSceneAppearedTrigger(long trigger) const
{
    KES_ASSERT_CLASS(m_event->cause(), KesCauseSceneAppeared, QStringLiteral("KesCauseSceneAppeared"));
    return replaceCause(std::static_pointer_cast<const KesCauseSceneAppeared>(m_event->cause())->replacingTrigger(trigger));
}

// Replaces the cause with a fresh one of the named class. Nothing is taken over from the old
// cause: a timer starts at delay 0 and a key cause at the space key. The layer name matters to the
// pointer and notification causes, and the others ignore it.
KesObjectPtr KesEventNavigator::setCause(const QString &causeClassName, const std::optional<QString> &layerName) const
{
    KesCausePtr cause;
    // Pointer causes are looked up in the table first; the names in the chain below differ in what
    // they take and are built one by one.
    if (const auto pointer = pointerCauseFactories().find(causeClassName); pointer != pointerCauseFactories().end())
        cause = pointer->second(layerName);
    else if (causeClassName == QLatin1String("KesCauseKeyboardDown"))
        cause = KesCauseKeyboardDown::causeWithKey(u' ', 0);
    else if (causeClassName == QLatin1String("KesCauseKeyboardUp"))
        cause = KesCauseKeyboardUp::causeWithKey(u' ', 0);
    else if (causeClassName == QLatin1String("KesCauseTimer"))
        cause = KesCauseTimer::timerWithDelay(0);
    else if (causeClassName == QLatin1String("KesCauseCommand"))
        cause = KesCauseCommand::causeWithCommand(QStringLiteral("Command 1"));
    else if (causeClassName == QLatin1String("KesCauseNotification"))
        cause = KesCauseNotification::causeWithLayerName(layerName, QStringLiteral("Notification 1"));
    else
        KES_FAIL("This kind of cause is not handled: %@", causeClassName);
    KES_ASSERT(cause != nullptr, "newCause != nil");
    return replaceCause(cause);
}

KesObjectPtr KesEventNavigator::changeEffectCommandLayerName(const std::optional<QString> &layerName, const std::optional<QString> &command) const
{
    const KesEffectPtr &effect = m_event->effect();
    // An event without an effect is accepted and gets a new command effect; an effect of another
    // class is refused, as the cast below relies on it.
    KES_ASSERT(!effect || kes_isKind<KesEffectCommand>(effect.get()), "Object must be of class %@ (is class %@). %@", QStringLiteral("KesEffectCommand"),
               effect ? effect->className() : QStringLiteral("nil"), QString());
    const KesEffectCommandPtr start = effect ? std::static_pointer_cast<const KesEffectCommand>(effect) : KesEffectCommand::effectWithLayerName(layerName, command);
    // Sets both values together, so passing an empty optional for one of them replaces its old
    // value rather than keeping it.
    return replaceEffect(start->replacingLayerName(layerName)->replacingCommand(command));
}

KesObjectPtr KesEventNavigator::changeEffectNotification(const std::optional<QString> &notification) const
{
    const KesEffectPtr &effect = m_event->effect();
    // As for commands, a missing effect is filled in and an effect of another class is refused.
    KES_ASSERT(!effect || kes_isKind<KesEffectNotification>(effect.get()), "Object must be of class %@ (is class %@). %@",
               QStringLiteral("KesEffectNotification"), effect ? effect->className() : QStringLiteral("nil"), QString());
    const KesEffectNotificationPtr start =
        effect ? std::static_pointer_cast<const KesEffectNotification>(effect) : KesEffectNotification::effectWithNotification(notification);
    return replaceEffect(start->replacingNotification(notification));
}

// Returns the equal transition that some event of the model already holds, or the given one when
// there is none. Events with equal transitions thus point at a single instance, so callers must
// use the result and not their own argument.
KesEffectTransitionPtr KesEventNavigator::sharedInstanceOfTransition(const KesEffectTransitionPtr &transition) const
{
    // Without a model there is nothing to share with, and the transition is used as it is.
    if (!m_parentModel) return transition;
    const KesModelEventSourcePtr holder = model()->transitionEffectEqualForEffectInstanceSharingWith(*transition);
    const auto shared = holder ? kes_cast<KesEffectTransition>(holder->effect()) : nullptr;
    return shared ? shared : transition;
}

KesObjectPtr KesEventNavigator::changeTransitionEffectTargetSceneName(const QString &sceneName) const
{
    const KesEffectPtr &effect = m_event->effect();
    KES_ASSERT(!effect || kes_isKind<KesEffectTransition>(effect.get()), "Object must be of class %@ (is class %@). %@",
               QStringLiteral("KesEffectTransition"), effect ? effect->className() : QStringLiteral("nil"), QString());
    KesEffectTransitionPtr newEffect;
    // A missing effect becomes a magic move, and an existing magic move is made anew from the two
    // scene names. Other transitions keep their class and settings and change just the target.
    if (!effect || kes_isKind<KesEffectTransition_MagicMove>(effect.get()))
        newEffect = KesEffectTransition_MagicMove::transitionFromSceneNamed(m_event->sceneName(), sceneName);
    else
        newEffect = std::static_pointer_cast<const KesEffectTransition>(effect)->replacingTargetSceneName(sceneName);
    // Done before the event is put back, so that it joins an existing group for the new target by
    // holding the same instance.
    newEffect = sharedInstanceOfTransition(newEffect);
    KES_ASSERT(newEffect != nullptr, "newEffect != nil");

    const KesEventPtr newEvent = m_event->replacingEffect(newEffect);
    // A detached navigator can give back no more than the changed event; with a model, the result
    // comes from the model's edit.
    if (!m_parentModel) return newEvent;
    // Removed and added again, so the event leaves the sharing group of its
    // old target (the others keep the old instance) and joins the new one.
    const KesModelPtr withoutEvent = m_parentModel->deleteEvent(m_event);
    // The event is added through a navigator on the reduced model, because m_parentModel still
    // shows the model in which the old event is present.
    return KesModelNavigator::navigatorWithModel(withoutEvent)->addEvent(newEvent);
}

// Keeps the target of a current transition, so switching between kinds does not redirect the
// event. Otherwise it takes the first scene, in model order, with a name other than the event's
// own: with scenes A, B and C, an event in A gets B and an event in C gets A.
QString KesEventNavigator::nameOfTargetSceneForChangingEffect() const
{
    if (const auto transition = kes_cast<KesEffectTransition>(m_event->effect())) return transition->targetSceneName();
    if (!m_parentModel) return {};
    for (const KesScenePtr &scene : model()->scenes())
        if (scene->name() != m_event->sceneName()) return scene->name();
    // A null string means no other scene exists; changeEffectClass tests for it with isNull.
    return {};
}

KesObjectPtr KesEventNavigator::changeEffectClass(const QString &effectClassName, KesTransitionSnapshotStyle snapshotStyle,
                                                  const std::optional<QString> &layerName) const
{
    const KesEffectPtr &effect = m_event->effect();
    const auto oldTransition = kes_cast<KesEffectTransition>(effect);
    // Goes through replaceWith even when nothing changes, so callers get the same kind of result
    // as from a real change.
    const auto unchanged = [this] { return replaceWith(m_event); };
    // A transition needs a scene to go to: the model drops an event whose
    // transition has none, so in a model of one scene the event keeps its
    // effect rather than being lost.
    const QString target = nameOfTargetSceneForChangingEffect();
    // The equal transition another event holds; else the fresh one, taking
    // over the old transition's length as the kind measures it.
    const auto sharedOrTakingOver = [&](const KesEffectTransitionPtr &fresh,
                                        const std::function<double(const KesEffectTransition &old)> &oldLength) -> KesEffectPtr {
        // An equal transition already in the model wins and keeps its own length; giving it this
        // event's length would split the event from the group again.
        const KesEffectTransitionPtr shared = sharedInstanceOfTransition(fresh);
        // Comparing the pointers tells whether an existing instance was found. Without an old
        // transition there is no length to take over either, and the fresh one keeps its own.
        if (shared != fresh || !oldTransition) return shared;
        // An old length of 1.5 s is kept, one of 0 becomes 0.3 s so the new transition is visible,
        // and a negative one becomes 0.
        return fresh->changingDuration(durationTakenOver(oldLength(*oldTransition)));
    };
    KesEffectPtr newEffect;

    if (effectClassName == QLatin1String("KesEffectCommand")) {
        // Asking for the kind the event already has changes nothing, so its layer and command are
        // not reset to the defaults. The other kinds below do the same.
        if (kes_isKind<KesEffectCommand>(effect.get())) return unchanged();
        newEffect = KesEffectCommand::effectWithLayerName(layerName, QStringLiteral("Command 1"));
    } else if (effectClassName == QLatin1String("KesEffectNotification")) {
        if (kes_isKind<KesEffectNotification>(effect.get())) return unchanged();
        newEffect = KesEffectNotification::effectWithNotification(QStringLiteral("Notification 1"));
    } else if (effectClassName == QLatin1String("KesEffectTransition_MagicMove")) {
        if (kes_isKind<KesEffectTransition_MagicMove>(effect.get()) || target.isNull()) return unchanged();
        // The length is taken as the upper end of the old transition's interval, while the
        // snapshot branch measures the interval's duration. That difference is why the measuring
        // function is passed in.
        newEffect = sharedOrTakingOver(KesEffectTransition_MagicMove::transitionFromSceneNamed(m_event->sceneName(), target),
                                       [](const KesEffectTransition &old) { return old.calculateTimeInterval().max; });
    } else if (effectClassName == QLatin1String("KesEffectTransition_Snapshot")) {
        KesEffectTransitionPtr fresh;
        if (const auto snapshot = kes_cast<KesEffectTransition_Snapshot>(effect)) {
            // For snapshots the style is part of the comparison: the same class with a different
            // style is a real change.
            if (snapshot->style() == snapshotStyle) return unchanged();
            // Works on the existing snapshot, so its target and other settings stay and no target
            // has to be found in the model.
            fresh = snapshot->replacingStyle(snapshotStyle);
        } else {
            if (target.isNull()) return unchanged();
            fresh = KesEffectTransition_Snapshot::transitionFromSceneNamed(m_event->sceneName(), target, snapshotStyle);
        }
        // Also runs when just the style changed, so a snapshot of length 0 comes out at 0.3 s
        // unless an equal one is already shared.
        newEffect = sharedOrTakingOver(fresh, [](const KesEffectTransition &old) { return KesTimeIntervalDuration(old.calculateTimeInterval()); });
    } else if (effectClassName == QLatin1String("KesEffectTransition_Instant")) {
        if (kes_isKind<KesEffectTransition_Instant>(effect.get()) || target.isNull()) return unchanged();
        // An instant transition takes over no length, so it needs sharing alone.
        newEffect = sharedInstanceOfTransition(KesEffectTransition_Instant::transitionFromSceneNamed(m_event->sceneName(), target));
    } else if (effectClassName == QLatin1String("KesEffectDebugBeep")) {
        if (kes_isKind<KesEffectDebugBeep>(effect.get())) return unchanged();
        newEffect = KesEffectDebugBeep::effect();
    } else {
        // The inspector offers only the kinds above; another one changes nothing.
        return unchanged();
    }
    KES_ASSERT(newEffect != nullptr, "newEffect != nil");
    return replaceEffect(newEffect);
}

// ---- KesEffectNavigator

KesEffectNavigatorPtr KesEffectNavigator::navigatorWithEffect(const KesObjectPtr &effect, const KesEventNavigatorPtr &parent)
{
    // Accepts any effect; the subclass function of the same name is stricter and takes transitions
    // only.
    KES_ASSERT(kes_isKind<KesEffect>(effect.get()), "Object must be of class %@ (is class %@). %@", QStringLiteral("KesEffect"),
               effect ? effect->className() : QStringLiteral("nil"), QStringLiteral("Can only navigate this class."));
    return std::make_shared<const KesEffectNavigator>(Key{}, std::static_pointer_cast<const KesEffect>(effect), parent);
}

KesEffectNavigator::KesEffectNavigator(Key, KesEffectPtr effect, KesEventNavigatorPtr parent)
    : KesNavigatorWithReplacableRootObject(parent)
    , m_effect(std::move(effect))
    , m_parentEvent(std::move(parent))
{
}

// Goes through the event, so a detached effect navigator gives nullptr instead of failing.
KesModelNavigatorPtr KesEffectNavigator::navigatorToParentModel() const { return m_parentEvent ? m_parentEvent->navigatorToModel() : nullptr; }

KesObjectPtr KesEffectNavigator::parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const
{
    KES_ASSERT_CLASS(object, KesEffect, QStringLiteral("KesEffect"));
    // First step of a rebuild upwards: the new effect goes into a new event here, and the event
    // navigator's own method then puts that event into the model.
    return m_parentEvent->navigatedObjectByReplacingEffectWith(std::static_pointer_cast<const KesEffect>(object));
}

KesObjectPtr KesEffectNavigator::childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &) const
{
    // Read from the rebuilt event, because keeping effects shared may leave an equal instance
    // there in place of the replacement.
    return std::static_pointer_cast<const KesEvent>(parentObject)->effect();
}

KesNavigatorPtr KesEffectNavigator::correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const
{
    const auto event = kes_cast<KesEventNavigator>(parent);
    KES_ASSERT(event != nullptr, "The parent of an effect navigator must be an event navigator");
    // Gives nullptr when the event now has an effect that names no navigator class, so the
    // navigator has no counterpart after such a change.
    return event->navigatorToEffect();
}

KesNavigatorPtr KesEffectNavigator::detachedNavigatorOnObject(const KesObjectPtr &object) const
{
    const auto effect = kes_cast<KesEffect>(object);
    // The call is virtual, so a transition navigator answers with its own class and can turn down
    // effects that are not transitions.
    return effect ? navigatorOfSameClass(effect, nullptr) : nullptr;
}

KesNavigatorPtr KesEffectNavigator::navigatorOfSameClass(const KesEffectPtr &effect, const KesEventNavigatorPtr &parent) const
{
    return navigatorWithEffect(effect, parent);
}

QString KesEffectNavigator::descriptionSegment() const { return KesFormat(" >> EFFECT %@", m_effect); }

KesObjectPtr KesEffectNavigator::changeTransitionBasicStyle(KesTransitionSnapshotStyle style) const
{
    // Snapshots are the one kind with a style to replace; calling this on another effect is a
    // programming error and fails with its class name.
    const auto snapshot = kes_cast<KesEffectTransition_Snapshot>(m_effect);
    if (!snapshot) KES_FAIL("Cannot replace style of this effect class %@", m_effect->className());
    return replaceWith(snapshot->replacingStyle(style));
}

// ---- KesEffectTransitionNavigator

KesEffectTransitionNavigatorPtr KesEffectTransitionNavigator::navigatorWithEffect(const KesObjectPtr &effect, const KesEventNavigatorPtr &parent)
{
    // The stricter check protects the cast below and everything in this class that treats the
    // effect as a transition.
    KES_ASSERT(kes_isKind<KesEffectTransition>(effect.get()), "Object must be of class %@ (is class %@). %@", QStringLiteral("KesEffectTransition"),
               effect ? effect->className() : QStringLiteral("nil"), QStringLiteral("Can only navigate this class."));
    return std::make_shared<const KesEffectTransitionNavigator>(Key{}, std::static_pointer_cast<const KesEffectTransition>(effect), parent);
}

// The effect is kept in the base class, as a plain effect; this class adds no second copy that
// could drift from it.
KesEffectTransitionNavigator::KesEffectTransitionNavigator(Key key, KesEffectTransitionPtr effect, KesEventNavigatorPtr parent)
    : KesEffectNavigator(key, std::move(effect), std::move(parent))
{
}

KesObjectPtr KesEffectTransitionNavigator::changeDuration(double duration) const
{
    // Typed values pass the same limit as elsewhere: -1 and NaN become 0, and 0.5 stays. A 0 is
    // kept here, whereas changing the kind of transition turns it into 0.3 s.
    return replaceWith(transition()->changingDuration(usableDuration(duration)));
}

KesNavigatorPtr KesEffectTransitionNavigator::navigatorOfSameClass(const KesEffectPtr &effect, const KesEventNavigatorPtr &parent) const
{
    // Tests the class itself, so another effect gives nullptr rather than the failed assertion in
    // navigatorWithEffect.
    return kes_isKind<KesEffectTransition>(effect.get()) ? navigatorWithEffect(effect, parent) : nullptr;
}
