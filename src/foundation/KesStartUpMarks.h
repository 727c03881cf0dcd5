#pragma once
// Named moments of a launch, written on standard error while the first-frame
// report is asked for (TIRRA_REPORT_FIRST_FRAME, see src/app), so the
// start-up benchmarks can tell where the time before the first frame goes:
//
//     "start-up-mark <name> <nanoseconds on the monotonic clock>"
//
// The clock is the system's monotonic one (std::chrono::steady_clock), which
// every process of the machine shares, so the program that launched Tirra
// subtracts its own reading at the launch. Each name is written once per
// process (the first window's steps, not a later one's). Without the
// variable nothing is written and a mark costs one test of a flag.
// Main thread only.

#include <QtCore/QString>

#include <functional>

namespace KesStartUpMarks {

inline constexpr const char *kEnvironmentVariable = "TIRRA_REPORT_FIRST_FRAME";
inline constexpr const char *kLinePrefix = "start-up-mark ";

// Writes the mark the first time the name is given while marks are asked for.
void mark(const char *name);

// Whether marks are written: the variable set to anything but "" or "0"
// (read once), or a sink given.
bool isEnabled();

// Hands the lines to the sink instead of standard error, and forgets the
// names already written; an empty sink goes back to the variable. For tests.
using Sink = std::function<void(const QString &line)>;
void setSink(Sink sink);

} // namespace KesStartUpMarks
