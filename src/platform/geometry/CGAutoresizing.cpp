/*
 * Shares a change of container length among the flexible parts of one axis, updating position and
 * length in place.
 */
#include "platform/geometry/CGAutoresizing.h"

#include <algorithm>

namespace cg {

void AutoresizeAxis(double *min, double *length, double oldSuperLength, double newSuperLength, bool flexMin, bool flexLength, bool flexMax)
{
    const double delta = newSuperLength - oldSuperLength;
    if (delta == 0 || !(flexMin || flexLength || flexMax)) return;
    const double maxMargin = oldSuperLength - *min - *length;
    // With min 10, length 80 and a container growing from 100 to 150, all flexible, the parts are
    // 10, 80 and 10, so min becomes 15 and length 120.
    double parts[3] = {flexMin ? std::max(0.0, *min) : 0, flexLength ? std::max(0.0, *length) : 0, flexMax ? std::max(0.0, maxMargin) : 0};
    double total = parts[0] + parts[1] + parts[2];
    // No flexible part has any length to weigh by, so each flag counts as 1; this also avoids
    // dividing by zero.
    if (total <= 0) {
        parts[0] = flexMin, parts[1] = flexLength, parts[2] = flexMax;
        total = parts[0] + parts[1] + parts[2];
    }
    *min += delta * parts[0] / total;
    *length += delta * parts[1] / total;
}

} // namespace cg
