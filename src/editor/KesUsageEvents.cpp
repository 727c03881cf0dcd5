#include "editor/KesUsageEvents.h"

#include "foundation/WDMAnalytics.h"

namespace {
KesUsageEventSink &installedSink()
{
    static KesUsageEventSink sink;
    return sink;
}
} // namespace

void KesSendUsageEvent(const QString &name, const ns::DictionaryPtr &data)
{
    if (const KesUsageEventSink &sink = installedSink()) {
        sink(name, data);
        return;
    }
    WDMAnalytics::sendEventWithName(name, data);
}

void KesSetUsageEventSink(KesUsageEventSink sink) { installedSink() = std::move(sink); }
