#pragma once
// The wall clock of the motion physics, as seconds since the platform's
// reference date (2001-01-01 00:00:00 UTC). Every object that reads the time
// takes a clock function, so tests drive time by hand instead of sleeping.

#include <functional>

using KesClockFunction = std::function<double()>;

// Seconds since 2001-01-01 00:00:00 UTC, from the system clock.
double KesAbsoluteTimeGetCurrent();
// The clock objects use unless they are given another one.
KesClockFunction KesSystemClock();
