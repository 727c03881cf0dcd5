/*
 * Times intervals by name and logs them. beginMeasuring stores a start time, and endMeasuring
 * turns it into a duration appended to that name's list, which the two log methods read. All of it
 * lives in one function-local static without a lock. Different names may overlap, but one name can
 * have only one open interval.
 */
#include "foundation/WDMStopWatch.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/runloop/KesRunLoop.h"

#include <vector>

namespace {
struct Measurements {
    std::vector<std::pair<QString, double>> starts;
    std::vector<std::pair<QString, std::vector<double>>> durations; // names in order of first completion
};
Measurements &state()
{
    static Measurements m;
    return m;
}
// Linear search by name that works on both vectors; it answers end() when the name is absent.
template <class V>
auto findName(V &list, const QString &name)
{
    return std::find_if(list.begin(), list.end(), [&](const auto &p) { return p.first == name; });
}
} // namespace

void WDMStopWatch::beginMeasuring(const QString &name)
{
    KES_ASSERT(!isMeasuring(name), "Already measuring this!");
    state().starts.emplace_back(name, KesRunLoop::main().now());
}

bool WDMStopWatch::isMeasuring(const QString &name)
{
    auto &starts = state().starts;
    return findName(starts, name) != starts.end();
}

void WDMStopWatch::endMeasuring(const QString &name)
{
    // The clock is read before the lookups, so that their cost stays out of the measured time.
    const double now = KesRunLoop::main().now();
    auto &starts = state().starts;
    auto it = findName(starts, name);
    KES_ASSERT(it != starts.end(), "Not measuring event with this name!");
    // Computed before the erase, which invalidates the iterator.
    const double duration = now - it->second;
    starts.erase(it);
    auto &durations = state().durations;
    auto d = findName(durations, name);
    if (d == durations.end()) durations.emplace_back(name, std::vector<double>{duration});
    else d->second.push_back(duration);
}

void WDMStopWatch::logLastMesaurements()
{
    for (const auto &[name, list] : state().durations)
        if (!list.empty()) KesLog("%@: %f s", name, list.back());
    KesLog("--------------------\n\n.");
}

void WDMStopWatch::logMeasurements()
{
    for (const auto &[name, list] : state().durations) {
        double sum = 0;
        for (double d : list) sum += d;
        KesLog("--------------------\n%@:\n", name);
        KesLog("SUM: %f s", sum);
        // For durations of 0.2 and 0.4 the sum is 0.6, the count 2 and the average 0.3. The empty
        // case avoids a division by zero.
        KesLog("AVERAGE: %f s", list.empty() ? 0.0 : sum / static_cast<double>(list.size()));
        KesLog("Count: %ld", static_cast<long>(list.size()));
    }
}

void WDMStopWatch::clearMeasurements() { state().durations.clear(); }
