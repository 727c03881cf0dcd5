/*
 * Holds one entry per logical event in a flat list that both methods search linearly. boxForEvent
 * calls the maker only for an unknown event or a changed cause class, and onlyKeep prunes the
 * list.
 */
#include "inspector/core/KesInspectorEventBoxCache.h"

#include "foundation/KesRedovovID.h"

#include <algorithm>

namespace {

// An event without a cause gives an empty name, so gaining or losing a cause also replaces the
// box.
QString causeClassOf(const KesModelEventSource &event)
{
    const KesObjectPtr cause = event.causeObject();
    return cause ? cause->className() : QString();
}

} // namespace

KesInspectorBoxDescriptionPtr KesInspectorEventBoxCache::boxForEvent(const KesModelEventSourcePtr &event, const Maker &make)
{
    const QString causeClass = causeClassOf(*event);
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&event](const Entry &e) { return KesIsEqualForRedovovID(e.event.get(), event.get()); });
    if (it != m_entries.end()) {
        // Done even when the box is reused, so the entry moves on from the older version.
        it->event = event;
        if (it->causeClass != causeClass) {
            it->causeClass = causeClass;
            it->box = make();
        }
        return it->box;
    }
    m_entries.push_back(Entry{event, causeClass, make()});
    return m_entries.back().box;
}

// An empty list drops every entry.
void KesInspectorEventBoxCache::onlyKeep(const KesModelEventSourceArray &events)
{
    std::erase_if(m_entries, [&events](const Entry &e) {
        return std::none_of(events.begin(), events.end(), [&e](const KesModelEventSourcePtr &kept) { return KesIsEqualForRedovovID(kept.get(), e.event.get()); });
    });
}
