/*
 * Computes each new clock from the previous one, with separate cases for stopped, playing and
 * resuming.
 */
#include "simulator/KesVideoPlaybackData.h"

#include "foundation/KesMath.h"
#include "styles/KesPaintVideo.h"

KesVideoPlaybackData KesVideoPlaybackData::updatingForNewCurrentAbsoluteTime(double t, const KesPaintVideoAutomatic &paint) const
{
    const bool stopped = KesEqual(paint.speed(), 0);
    if (stopped) return {t - m_currentEffectiveTime, t, m_currentEffectiveTime, false};
    if (m_isPlaying) {
        const double start = m_currentAbsoluteTime - paint.timeForEffectiveVideoTime(m_currentEffectiveTime);
        return {start, t, paint.unclampedEffectiveVideoTimeForTime(t - start), true};
    }
    // Resuming shows the held picture first: if the paint maps it to 2 s and t is 10, the start
    // becomes 8.
    return {t - paint.timeForEffectiveVideoTime(m_currentEffectiveTime), t, m_currentEffectiveTime, true};
}
