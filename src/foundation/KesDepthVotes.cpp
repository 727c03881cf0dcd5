/*
 * Tallies the votes of four corners against a plane in local counters, then adds both totals to
 * the caller's.
 */
#include "foundation/KesDepthVotes.h"

#include "foundation/KesMath.h"

#include <cmath>

void KesDepthVoteOfCorners(const KesPoint3D (&corners)[4], KesPoint3D b0, KesPoint3D b1, KesPoint3D b2, std::int64_t *votesForLess,
                           std::int64_t *votesForMore)
{
    const KesPlane3D plane = KesPlane3DMake(b0, KesVector3DCrossProduct(KesVector3DDifference(b1, b0), KesVector3DDifference(b2, b0)));
    std::int64_t less = 0, more = 0;
    for (const KesPoint3D &corner : corners) {
        const KesPoint3D hit = KesPlane3DIntersectionWithLine(KesLine3DMakeZRay(corner.x, corner.y), plane);
        if (KesPoint3DIsBad(hit) || KesPoint3DIsBad(corner)) continue;
        // The negated test also drops a NaN distance. For a corner at z 5, a hit at 5.08 casts no
        // vote and one at 5.3 votes more.
        if (!(std::abs(hit.z - corner.z) > KesDepthVoteTolerance)) continue;
        if (KesMore(hit.z, corner.z)) ++more;
        else ++less;
    }
    *votesForLess += less;
    *votesForMore += more;
}
