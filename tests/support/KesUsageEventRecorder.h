#pragma once
// Records the names and data of the editor's usage events while it lives, instead of
// sending them to the analytics service: it installs itself through
// KesInstalled<KesUsageEventSink>::Override and puts the previous sink back
// when it goes away.

#include "editor/KesUsageEventSink.h"
#include "platform/core/KesInstalled.h"

#include <QtCore/QStringList>
#include <memory>
#include <vector>

class KesUsageEventRecorder {
public:
    KesUsageEventRecorder() = default;
    KesUsageEventRecorder(const KesUsageEventRecorder &) = delete;
    KesUsageEventRecorder &operator=(const KesUsageEventRecorder &) = delete;

    // The events' names and data (null when none), in the order sent.
    QStringList names;
    std::vector<ns::DictionaryPtr> data;

private:
    class Sink final : public KesUsageEventSink {
    public:
        Sink(QStringList &names, std::vector<ns::DictionaryPtr> &data) : m_names(names), m_data(data) {}
        void sendUsageEvent(const QString &name, const ns::DictionaryPtr &data) override
        {
            m_names << name;
            m_data.push_back(data);
        }

    private:
        QStringList &m_names;
        std::vector<ns::DictionaryPtr> &m_data;
    };
    // After `names`, so that it goes away first.
    KesInstalled<KesUsageEventSink>::Override m_override{std::make_shared<Sink>(names, data)};
};
