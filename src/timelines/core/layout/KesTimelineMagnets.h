#pragma once
// The snapping times of one timeline drag. Each magnet time carries the
// objects (handles) that sit at it, in the order they were added; the drag
// asks for the nearest magnet time within its tolerance (the time 15 view
// points cover at the current zoom) and shows the objects found there as
// aligned. A set is filled before the drag loop and only read during it.
//
// Times are keyed rounded to a multiple of 1e-6, so 1.0000004 and 1.0 share
// the key 1.0. magnetsForTime looks a key up without rounding: it is meant
// for a time that magnetTimeForTime answered. The nearest key wins; a key
// whose distance equals the best within the time tolerance (1e-5) does not
// replace it, so among equally near magnets the first met wins. Keys are met
// in the order they were first added (the set's enumeration order is that
// order, so a query answers the same on every run). Every query scans all
// keys; a drag holds a few dozen at most.

#include "platform/core/KesObject.h"

#include <optional>
#include <utility>
#include <vector>

class KesTimelineMagnets {
public:
    static KesTimelineMagnets magnets() { return {}; }

    void addMagnet(KesObjectPtr object, double time);
    // The key nearest to the time within the tolerance, or none.
    std::optional<double> bestTimeObjectForTime(double time, double tolerance) const;
    // The nearest magnet time within the tolerance, or the time itself.
    double magnetTimeForTime(double time, double tolerance) const;
    // The objects stored under exactly that key, or nullptr.
    const std::vector<KesObjectPtr> *magnetsForTime(double time) const;
    bool isEmpty() const { return m_magnets.empty(); }

private:
    std::vector<std::pair<double, std::vector<KesObjectPtr>>> m_magnets;
};
