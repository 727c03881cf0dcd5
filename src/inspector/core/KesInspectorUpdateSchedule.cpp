/*
 * Tracks what a pending update must rebuild and routes command streams meanwhile. contextDidChange
 * raises the flags, routeForStream reads them, and didUpdate must follow every update, or no
 * further one would be queued.
 */
#include "inspector/core/KesInspectorUpdateSchedule.h"

#include "editor/KesProcessingContext.h"
#include "foundation/KesRedovovID.h"

#include <cmath>

bool KesInspectorUpdateSchedule::contextDidChange(const KesProcessingContext *shown, const KesProcessingContext &current)
{
    // Flags are only raised here: a change back to the shown model does not lower one already set.
    if (!shown || shown->model() != current.model()) m_needsModelUpdate = true;
    if (!shown || shown->settings() != current.settings()) m_needsSettingsUpdate = true;
    // This return comes after the flags, so a later change in a burst still reaches the queued
    // update.
    if (m_isUpdateAlreadyScheduled) return false;
    m_isUpdateAlreadyScheduled = true;
    return true;
}

void KesInspectorUpdateSchedule::didUpdate()
{
    m_needsModelUpdate = false;
    m_needsSettingsUpdate = false;
    m_isUpdateAlreadyScheduled = false;
}

KesInspectorUpdateSchedule::Route KesInspectorUpdateSchedule::routeForStream(bool isContinuous) const
{
    if (!needsUpdate()) return Route::Process;
    return isContinuous ? Route::Drop : Route::UpdateFirst;
}

bool KesInspectorUpdateSchedule::inspectsSameObjects(const std::vector<KesObjectPtr> &before, const std::vector<KesObjectPtr> &after)
{
    if (before.size() != after.size()) return false;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!KesIsEqualForRedovovID(before[i].get(), after[i].get())) return false;
    return true;
}

double KesInspectorUpdateSchedule::delayForTime(double secondsSinceReferenceDate)
{
    const float time = static_cast<float>(secondsSinceReferenceDate);
    float d = std::fmod(time, 0.1f);
    // A time before the reference date gives a negative remainder; the wait
    // is the remainder's distance into the tenth, never negative.
    if (d < 0) d += 0.1f;
    // A tiny negative remainder plus 0.1f can round to 0.1f itself, outside the range, and becomes
    // 0. The negated test also catches NaN.
    if (!(d < 0.1f)) d = 0;
    return d;
}
