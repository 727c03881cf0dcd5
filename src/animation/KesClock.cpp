/*
 * Turns system clock readings into seconds since 2001, so readings can jump backwards when the
 * system time is adjusted.
 */
#include "animation/KesClock.h"

#include <chrono>

double KesAbsoluteTimeGetCurrent()
{
    // 978307200 s separate the Unix epoch from 2001-01-01.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count() - 978307200.0;
}

KesClockFunction KesSystemClock() { return &KesAbsoluteTimeGetCurrent; }
