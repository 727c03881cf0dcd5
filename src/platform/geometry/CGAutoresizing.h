#pragma once
// Edge insets and the one autoresizing step that views and layers share.

namespace cg {

// Distances in from the four edges of a rectangle (the platform's edge insets).
struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    friend bool operator==(const EdgeInsets &, const EdgeInsets &) = default;
};

// One axis of the platform's autoresizing: the change of the container's
// length goes to the flexible parts (minimum margin, length, maximum
// margin) in proportion to their lengths, evenly when they have none.
void AutoresizeAxis(double *min, double *length, double oldContainerLength, double newContainerLength, bool flexibleMin,
                    bool flexibleLength, bool flexibleMax);

} // namespace cg
