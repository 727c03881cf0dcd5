#pragma once
// The system log: standard error unless another KesLogSink is installed
// (tests capture it).

#include "platform/core/KesFormat.h"

void KesLogText(const QString &text);

template <class... Args>
void KesLog(const char *format, const Args &...args)
{
    KesLogText(KesFormat(format, args...));
}

// "%s WARNING: %@": a warning that lets the operation go on.
#define KES_WARNING(...) ::KesLog("%s WARNING: %@", __PRETTY_FUNCTION__, ::KesFormat(__VA_ARGS__))

