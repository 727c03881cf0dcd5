#pragma once
// The inspector's event boxes, kept per event across updates. Events are
// looked up by their logical identity (KesIsEqualForRedovovID), so a box
// survives the event's new versions; it is replaced when the class of the
// event's cause changes, since each cause class has its own box. An update
// that inspects one object keeps only the boxes of that object's events.

#include "inspector/core/KesInspectorBoxDescription.h"
#include "model/KesModelEventSource.h"

#include <functional>
#include <vector>

class KesInspectorEventBoxCache {
public:
    using Maker = std::function<KesInspectorBoxDescriptionPtr()>;

    // The cached box of the event when its cause's class is the one it was
    // made for; otherwise a new box from the maker, cached in its place.
    KesInspectorBoxDescriptionPtr boxForEvent(const KesModelEventSourcePtr &event, const Maker &make);
    // Drops the boxes of every event not among these (by logical identity).
    void onlyKeep(const KesModelEventSourceArray &events);
    std::size_t count() const { return m_entries.size(); }

private:
    struct Entry {
        KesModelEventSourcePtr event; // the newest version seen
        QString causeClass;
        KesInspectorBoxDescriptionPtr box;
    };
    std::vector<Entry> m_entries;
};
