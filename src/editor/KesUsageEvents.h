#pragma once
// Where the editor's usage events go: the analytics service, unless a sink
// was installed (tests record them instead).

#include "platform/core/NSCollections.h"

#include <QtCore/QString>
#include <functional>

using KesUsageEventSink = std::function<void(const QString &name, const ns::DictionaryPtr &data)>;

void KesSendUsageEvent(const QString &name, const ns::DictionaryPtr &data = nullptr);
// Null restores the analytics service. Main thread only.
void KesSetUsageEventSink(KesUsageEventSink sink);
