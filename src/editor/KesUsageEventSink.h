#pragma once
// Where the editor's usage events go. The built-in sink hands them to the
// analytics service (WDMAnalytics); tests install one that records the
// events' names, and benchmarks one that drops them. Installed through
// KesInstalled<KesUsageEventSink>; main thread only.

#include "platform/core/KesInstalled.h"
#include "platform/core/NSCollections.h"

#include <QtCore/QString>
#include <memory>

class KesUsageEventSink {
public:
    virtual ~KesUsageEventSink() = default;
    // One event and its data (nullptr when none).
    virtual void sendUsageEvent(const QString &name, const ns::DictionaryPtr &data) = 0;

    // The analytics service.
    static std::shared_ptr<KesUsageEventSink> builtIn();
};
