/*
 * Turns Qt's millisecond Unix time into fractional seconds on the 2001 origin, so readings jump
 * when the system clock is set; callers share one instance.
 */
#include "platform/runloop/KesTimeSource.h"

#include <QtCore/QDateTime>

KesTimeSource::~KesTimeSource() = default;

double KesSystemTimeSource::now() const
{
    // 978307200 s separate the Unix epoch from 1 January 2001.
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 978307200.0;
}

const KesTimeSourcePtr &KesSystemTimeSource::shared()
{
    static const KesTimeSourcePtr clock = std::make_shared<KesSystemTimeSource>();
    return clock;
}
