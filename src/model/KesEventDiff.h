#pragma once
// The diff of two lists of events: events pair by logical identity, have no
// names (so they are never renamed) and never change in structure.

#include "model/KesDiff.h"
#include "model/KesModelEventSource.h"

class KesEventDiff final : public KesDiff {
public:
    static std::shared_ptr<const KesEventDiff> diffFromOldEvents(const KesModelEventSourceArray &oldEvents,
                                                                 const KesModelEventSourceArray &newEvents);

    QString className() const override { return QStringLiteral("KesEventDiff"); }
    QString loggingTypeName() const override { return QStringLiteral("Event"); }
    std::optional<QString> nameOfObject(const KesObjectPtr &) const override { return std::nullopt; }
    KesObjectPtr objectByRenamingTo(const KesObjectPtr &object, const QString &) const override { return object; }
    KesObjectPtr IDOfObject(const KesObjectPtr &object) const override;
    bool didChangeStructurallyFromOldObject(const KesObjectPtr &, const KesObjectPtr &) const override { return false; }

    // The new events, and a list of old events as events of the new list.
    KesModelEventSourceArray newEvents() const;
    KesModelEventSourceArray updateSelectedEvents(const KesModelEventSourceArray &selected) const;
    KesModelEventSourcePtr updateEditedEvent(const KesModelEventSourcePtr &edited) const;
};
