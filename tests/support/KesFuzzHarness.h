#pragma once
// What every fuzz harness installs before its first input: a log that says
// nothing (decoding and import failures are logged, which is noise here)
// and an assertion handler that still aborts, as in a real build, with the
// failure's summary shown first.

#include "platform/core/KesAssertionHandler.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLogSink.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

class KesFuzzSilentLog final : public KesLogSink {
public:
    void logText(const QString &) override {}
};

class KesFuzzAbortWithSummary final : public KesAssertionHandler {
public:
    [[noreturn]] void assertionFailed(const KesAssertionFailure &failure) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(failure.summary));
        std::abort();
    }
};

// Both, for the life of the process.
inline void KesFuzzInstallQuietLogAndAbortingAssertions()
{
    static const KesInstalled<KesLogSink>::Override quiet(std::make_shared<KesFuzzSilentLog>());
    static const KesInstalled<KesAssertionHandler>::Override aborting(std::make_shared<KesFuzzAbortWithSummary>());
}
