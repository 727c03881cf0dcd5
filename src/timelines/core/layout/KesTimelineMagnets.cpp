/*
 * Collects a drag's snapping times as rounded keys with their objects, then answers the nearest
 * key and the objects stored under it.
 */
#include "timelines/core/layout/KesTimelineMagnets.h"

#include "foundation/KesMath.h"
#include "foundation/KesTime.h"

#include <cmath>

void KesTimelineMagnets::addMagnet(KesObjectPtr object, double time)
{
    // Both sides of the comparison below come from this same rounding, so exact equality is enough
    // to merge objects.
    const double key = KesRoundToMultiple(time, 1e-6);
    for (auto &[existing, objects] : m_magnets) {
        if (existing == key) {
            objects.push_back(std::move(object));
            return;
        }
    }
    m_magnets.emplace_back(key, std::vector<KesObjectPtr>{std::move(object)});
}

std::optional<double> KesTimelineMagnets::bestTimeObjectForTime(double time, double tolerance) const
{
    // Only keys nearer than this can win, however large the tolerance. With keys 1.9 and 2.1, time
    // 2.0 and tolerance 0.15, 1.9 wins because 2.1 is no nearer.
    double bestDistance = 1000000;
    std::optional<double> result;
    for (const auto &entry : m_magnets) {
        const double distance = std::abs(entry.first - time);
        if (KesTimeLessOrEqual(distance, tolerance) && KesTimeLess(distance, bestDistance)) {
            result = entry.first;
            bestDistance = distance;
        }
    }
    return result;
}

double KesTimelineMagnets::magnetTimeForTime(double time, double tolerance) const
{
    return bestTimeObjectForTime(time, tolerance).value_or(time);
}

const std::vector<KesObjectPtr> *KesTimelineMagnets::magnetsForTime(double time) const
{
    for (const auto &entry : m_magnets) {
        // The pointer leads into the set's own storage, so a later addMagnet can invalidate it.
        if (entry.first == time) return &entry.second;
    }
    return nullptr;
}
