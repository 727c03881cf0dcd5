#pragma once
// Sends one of the editor's usage events to the installed KesUsageEventSink
// (the analytics service when none is). Main thread only.

#include "platform/core/NSCollections.h"

#include <QtCore/QString>

void KesSendUsageEvent(const QString &name, const ns::DictionaryPtr &data = nullptr);
