/*
 * Pairs an old list of events with a new one through the generic array diff, then carries a
 * selection or an edited event over from the old list to the new.
 */
#include "model/KesEventDiff.h"

std::shared_ptr<const KesEventDiff> KesEventDiff::diffFromOldEvents(const KesModelEventSourceArray &oldEvents,
                                                                    const KesModelEventSourceArray &newEvents)
{
    return diffFromOldArray<KesEventDiff>(arrayOf(oldEvents), arrayOf(newEvents));
}

KesObjectPtr KesEventDiff::IDOfObject(const KesObjectPtr &object) const
{
    // An object that is no event has no identity and answers null.
    const auto *event = dynamic_cast<const KesModelEventSource *>(object.get());
    return event ? event->redovovID() : nullptr;
}

KesModelEventSourceArray KesEventDiff::newEvents() const
{
    KesModelEventSourceArray result;
    result.reserve(newArray()->count());
    for (const KesObjectPtr &object : *newArray())
        if (auto event = kes_cast<KesModelEventSource>(object)) result.push_back(std::move(event));
    return result;
}

KesModelEventSourceArray KesEventDiff::updateSelectedEvents(const KesModelEventSourceArray &selected) const
{
    if (selected.empty()) return {};
    // The selection passes through a set, so a repeated event counts once and the result comes in
    // the set's order, not the selection's.
    const ns::SetPtr set = ns::Set::setWithObjects(std::vector<KesObjectPtr>(selected.begin(), selected.end()));
    KesModelEventSourceArray result;
    for (const KesObjectPtr &object : updateSelectedSet(*set)->allObjects())
        if (auto event = kes_cast<KesModelEventSource>(object)) result.push_back(std::move(event));
    return result;
}

KesModelEventSourcePtr KesEventDiff::updateEditedEvent(const KesModelEventSourcePtr &edited) const
{
    return kes_cast<KesModelEventSource>(updateEditedObject(edited));
}
