#pragma once
// Records the names of the editor's usage events while it lives, instead of
// sending them to the analytics service: it installs itself through
// KesInstalled<KesUsageEventSink>::Override and puts the previous sink back
// when it goes away.

#include "editor/KesUsageEventSink.h"
#include "platform/core/KesInstalled.h"

#include <QtCore/QStringList>
#include <memory>

class KesUsageEventRecorder {
public:
    KesUsageEventRecorder() = default;
    KesUsageEventRecorder(const KesUsageEventRecorder &) = delete;
    KesUsageEventRecorder &operator=(const KesUsageEventRecorder &) = delete;

    // The events' names, in the order sent.
    QStringList names;

private:
    class Sink final : public KesUsageEventSink {
    public:
        explicit Sink(QStringList &names) : m_names(names) {}
        void sendUsageEvent(const QString &name, const ns::DictionaryPtr &) override { m_names << name; }

    private:
        QStringList &m_names;
    };
    // After `names`, so that it goes away first.
    KesInstalled<KesUsageEventSink>::Override m_override{std::make_shared<Sink>(names)};
};
