#pragma once
// The system log (standard error). Tests may capture it.

#include "platform/core/KesFormat.h"

#include <functional>

void KesLogText(const QString &text);

template <class... Args>
void KesLog(const char *format, const Args &...args)
{
    KesLogText(KesFormat(format, args...));
}

// "%s WARNING: %@": a warning that lets the operation go on.
#define KES_WARNING(...) ::KesLog("%s WARNING: %@", __PRETTY_FUNCTION__, ::KesFormat(__VA_ARGS__))

// Redirects the log; an empty sink restores standard error. Answers the previous sink.
using KesLogSink = std::function<void(const QString &)>;
KesLogSink KesSetLogSink(KesLogSink sink);
