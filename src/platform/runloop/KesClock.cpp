/*
 * Supplies the real-time clock as seconds counted from the start of 2001, through one shared
 * instance made on first use.
 */
#include "platform/runloop/KesClock.h"

#include <QtCore/QDateTime>

KesClock::~KesClock() = default;

double KesSystemClock::now() const
{
    // 978307200 s separate the Unix epoch from 1 January 2001.
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 978307200.0;
}

const KesClockPtr &KesSystemClock::shared()
{
    static const KesClockPtr clock = std::make_shared<KesSystemClock>();
    return clock;
}
