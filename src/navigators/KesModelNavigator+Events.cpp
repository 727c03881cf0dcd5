// The model navigator's events: adding, deleting, selecting and replacing
// them, and the navigators to single events.

#include "interaction/KesCauseKeyboard.h"
#include "interaction/KesCauseTimer.h"
#include "interaction/KesEvent.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Membership is by pointer: an event that is equal but a different instance counts as absent.
// Deletion and the assertion in navigatorToEvent both rest on this, so callers must pass the
// instances the current model holds.
bool holds(const KesModelEventSourceArray &events, const KesModelEventSourcePtr &event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

// The event with another effect: the interaction model's own replacing
// operation, or for another kind of event one made by the kind itself.
KesModelEventSourcePtr withEffect(const KesModelEventSourcePtr &event, const KesModelEffectSourcePtr &effect)
{
    if (const auto typed = kes_cast<KesEvent>(event)) {
        // The typed event takes only a KesEffect. A null effect fails the assertion below just as
        // one of another class does, so this helper cannot be used to strip an effect from a
        // KesEvent.
        const auto typedEffect = kes_cast<KesEffect>(effect);
        KES_ASSERT(typedEffect != nullptr, "An event's effect must be a KesEffect");
        return typed->replacingEffect(typedEffect);
    }
    // Identity, scene name and cause are handed over unchanged, so the rebuilt event differs from
    // the old one only in its effect.
    return event->eventWithRedovovID(event->redovovID(), event->sceneName(), event->causeObject(), effect);
}

// The static cast is valid only because the class assertion runs first; the updates below rely on
// it to reach the typed cause and replacingCause.
KesEventPtr typedEvent(const KesModelEventSourcePtr &event)
{
    KES_ASSERT_CLASS(event, KesEvent, QStringLiteral("KesEvent"));
    return std::static_pointer_cast<const KesEvent>(event);
}

} // namespace

// ---- adding and deleting

KesModelPtr KesModelNavigator::addEventWithSceneName(const QString &sceneName) const
{
    // The new event starts with neither cause nor effect, which is the state
    // navigatorToEmptyEventWithSceneName looks for.
    return addEvent(KesEvent::eventWithSceneName(sceneName, nullptr, nullptr));
}

KesModelPtr KesModelNavigator::addEvent(const KesModelEventSourcePtr &event) const
{
    // This is a copy of the list: the model is immutable here, so the edit goes into a new model
    // that replaceWith then puts in place.
    KesModelEventSourceArray events = m_model->events();
    events.push_back(event);
    return std::static_pointer_cast<const KesModel>(replaceWith(m_model->replacingEvents(events)));
}

KesModelPtr KesModelNavigator::deleteSelectedEvents() const
{
    // The survivors are collected in model order. With nothing selected the list comes out with
    // the same events as before.
    const KesModelEventSourceArray &selected = m_model->selectedEvents();
    KesModelEventSourceArray events;
    for (const KesModelEventSourcePtr &event : m_model->events())
        if (!holds(selected, event)) events.push_back(event);
    return std::static_pointer_cast<const KesModel>(replaceWith(m_model->replacingEvents(events)));
}

KesModelPtr KesModelNavigator::deleteEvent(const KesModelEventSourcePtr &event) const
{
    KesModelEventSourceArray events = m_model->events();
    // An event that is not in the model leaves the list as it was; there is no assertion here,
    // unlike in navigatorToEvent.
    events.erase(std::remove(events.begin(), events.end(), event), events.end());
    return std::static_pointer_cast<const KesModel>(replaceWith(m_model->replacingEvents(events)));
}

// ---- selection and editing

KesModelPtr KesModelNavigator::selectEvents(const KesModelEventSourceArray &events) const
{
    // An empty list drops the event selection but keeps the selected and edited scenes, whereas a
    // non-empty one clears both, so scenes and events are not selected together. The edited event
    // is passed on in either case, and the final true also clears the selection inside layers.
    if (events.empty()) return replaceSelectedScenes(m_model->selectedScenes(), m_model->editedScene(), {}, m_model->editedEvent(), true);
    return replaceSelectedScenes({}, nullptr, events, m_model->editedEvent(), true);
}

// This goes straight to the model instead of through replaceSelectedScenes, so the selections
// inside layers stay as they are. The event becomes both the only selected and the edited one.
KesModelPtr KesModelNavigator::selectAndEditEvent(const KesModelEventSourcePtr &event) const
{
    return std::static_pointer_cast<const KesModel>(replaceWith(m_model->replacingSelectedScenes({}, nullptr, {event}, event)));
}

// The events stay selected after editing ends; only the edited event is dropped, along with any
// scene selection.
KesModelPtr KesModelNavigator::stopEditingEvent() const
{
    return std::static_pointer_cast<const KesModel>(replaceWith(m_model->replacingSelectedScenes({}, nullptr, m_model->selectedEvents(), nullptr)));
}

// ---- replacing

KesModelPtr KesModelNavigator::modelByReplacingEventsWhileMaintainingEffectInstanceSharing(const KesEventReplacements &replacements) const
{
    // Old effect -> the effect every event that shared it takes.
    std::unordered_map<const KesModelEffectSource *, KesModelEffectSourcePtr> newEffectsForOldEffects;
    // Both maps are keyed by raw pointer, so sharing means the very same effect instance. The
    // replaced events and the model keep those objects alive while the maps are in use.
    std::unordered_map<const KesModelEventSource *, KesModelEventSourcePtr> newEventsForOldEvents;
    for (const auto &[oldEvent, newEvent] : replacements) {
        newEventsForOldEvents[oldEvent.get()] = newEvent;
        const KesModelEffectSourcePtr oldEffect = oldEvent->effect();
        const KesModelEffectSourcePtr newEffect = newEvent->effect();
        const auto recorded = oldEffect ? newEffectsForOldEffects.find(oldEffect.get()) : newEffectsForOldEffects.end();
        // Once a new effect is recorded for an old one, each further replacement that shared the
        // old one must bring that same new instance, or the sharing would split.
        KES_ASSERT_TEXT(recorded == newEffectsForOldEffects.end() || recorded->second == newEffect,
                        "newEffectsForOldEffects[oldEffect] == nil || newEffectsForOldEffects[oldEffect] == newEffect",
                        "Two KesEvents that previously shared the same KesEffect have different effects in newEventsForOldEvents dictionary.");
        // Only a new effect that still counts as equal for sharing is passed on to the other
        // events. If events A and B share effect E and A is replaced by one with E2, B takes E2
        // when the two compare equal here; otherwise B keeps E and the sharing ends.
        if (oldEffect && newEffect && oldEffect->isEqualForEffectInstanceSharing(*newEffect)) newEffectsForOldEffects[oldEffect.get()] = newEffect;
    }

    KesModelEventSourceArray events;
    events.reserve(m_model->events().size());
    for (const KesModelEventSourcePtr &event : m_model->events()) {
        // An explicit replacement wins and is taken whole. The list keeps its length and order,
        // since each old event yields exactly one entry.
        if (const auto replaced = newEventsForOldEvents.find(event.get()); replaced != newEventsForOldEvents.end()) {
            events.push_back(replaced->second);
            continue;
        }
        const KesModelEffectSourcePtr effect = event->effect();
        const auto shared = effect ? newEffectsForOldEffects.find(effect.get()) : newEffectsForOldEffects.end();
        // An event nobody replaced is rebuilt only if its effect was recorded above; the rest go
        // into the new model as the same instances.
        events.push_back(shared != newEffectsForOldEffects.end() ? withEffect(event, shared->second) : event);
    }
    return m_model->replacingEvents(events);
}

KesModelPtr KesModelNavigator::replaceEventsWhileMaintainingEffectInstanceSharing(const KesEventReplacements &replacements) const
{
    return std::static_pointer_cast<const KesModel>(replaceWith(modelByReplacingEventsWhileMaintainingEffectInstanceSharing(replacements)));
}

KesModelPtr KesModelNavigator::updateEvent(const KesModelEventSourcePtr &event, char16_t key, std::uint64_t modifierKeys) const
{
    const KesEventPtr typed = typedEvent(event);
    // The cast gives null for a missing cause as well as for one that is not a keyboard cause, and
    // both fail the assertion.
    const auto *cause = dynamic_cast<const KesCauseKeyboard *>(typed->cause().get());
    KES_ASSERT(cause != nullptr, "");
    // The kind of key cause is kept: a key-up cause stays key-up, and any other keyboard cause
    // becomes key-down with the new key and modifiers.
    const KesCausePtr newCause = kes_isKind<KesCauseKeyboardUp>(cause) ? KesCausePtr(KesCauseKeyboardUp::causeWithKey(key, modifierKeys))
                                                                      : KesCausePtr(KesCauseKeyboardDown::causeWithKey(key, modifierKeys));
    return replaceEventsWhileMaintainingEffectInstanceSharing({{event, typed->replacingCause(newCause)}});
}

KesModelPtr KesModelNavigator::updateEventWithDelay(const KesModelEventSourcePtr &event, double delay) const
{
    const KesEventPtr typed = typedEvent(event);
    // Only an event that already has a timer cause may be given a delay; this does not turn other
    // causes into timers.
    KES_ASSERT(kes_isKind<KesCauseTimer>(typed->cause().get()), "");
    return replaceEventsWhileMaintainingEffectInstanceSharing({{event, typed->replacingCause(KesCauseTimer::timerWithDelay(delay))}});
}

// ---- navigators to events

KesEventNavigatorPtr KesModelNavigator::navigatorToEventWithIndex(std::size_t index) const
{
    KES_ASSERT(index < m_model->events().size(), "Event index is out of bounds");
    return KesEventNavigator::navigatorWithEvent(m_model->events()[index], meModel());
}

KesEventNavigatorPtr KesModelNavigator::navigatorToEvent(const KesModelEventSourcePtr &event) const
{
    KES_ASSERT(holds(m_model->events(), event), "No event %@ is in this model", KesDescribe(event.get()));
    return KesEventNavigator::navigatorWithEvent(event, meModel());
}

// An unknown identity answers nil here, while the index and event variants assert instead.
KesEventNavigatorPtr KesModelNavigator::navigatorToEventWithRedovovID(const KesRedovovIDPtr &redovovID) const
{
    const std::size_t index = indexOfEventWithRedovovID(redovovID);
    return index == notFound ? nullptr : navigatorToEventWithIndex(index);
}

KesEventNavigatorArray KesModelNavigator::navigatorsToEvents() const
{
    KesEventNavigatorArray navigators;
    navigators.reserve(m_model->events().size());
    for (const KesModelEventSourcePtr &event : m_model->events()) navigators.push_back(KesEventNavigator::navigatorWithEvent(event, meModel()));
    return navigators;
}

KesEventNavigatorPtr KesModelNavigator::navigatorToEmptyEventWithSceneName(const QString &sceneName) const
{
    const KesModelEventSourceArray &events = m_model->events();
    // The first event of that scene with neither cause nor effect wins. If there is none, index
    // ends equal to the event count and the bounds assertion in navigatorToEventWithIndex fails,
    // so the caller must have made sure that such an event exists.
    std::size_t index = 0;
    while (index < events.size() && !(events[index]->sceneName() == sceneName && !events[index]->causeObject() && !events[index]->effectSource())) ++index;
    return navigatorToEventWithIndex(index);
}
