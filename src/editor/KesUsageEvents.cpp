/*
 * Passes a named usage event and its data to the sink installed at the time of the call, and
 * supplies the built-in sink, which forwards both unchanged to WDMAnalytics.
 */
#include "editor/KesUsageEvents.h"

#include "editor/KesUsageEventSink.h"
#include "foundation/WDMAnalytics.h"
#include "platform/core/KesInstalled.h"

namespace {
class AnalyticsSink final : public KesUsageEventSink {
public:
    void sendUsageEvent(const QString &name, const ns::DictionaryPtr &data) override { WDMAnalytics::sendEventWithName(name, data); }
};
} // namespace

std::shared_ptr<KesUsageEventSink> KesUsageEventSink::builtIn() { return std::make_shared<AnalyticsSink>(); }

void KesSendUsageEvent(const QString &name, const ns::DictionaryPtr &data) { KesInstalled<KesUsageEventSink>::current()->sendUsageEvent(name, data); }
