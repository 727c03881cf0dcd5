// Where two magnets that both attract an iron cross or meet: point magnets
// that keep both magnets as parents, with the sum of their priorities and
// the larger status, so they attract only when both parents do.

#include "geometry/KesMagnet.h"
#include "geometry/KesMagnet_Path.h"

#include <algorithm>

namespace {

// The new magnet has no origin of its own; its two parents stand in the order given. The larger
// status is taken by the numeric order of the enumerators, so reordering them would change the
// result.
KesMagnet_PointPtr intersectionPoint(KesPoint2D position, const KesMagnetPtr &first, const KesMagnetPtr &second)
{
    return KesMagnet_Point::magnetWithPosition(position, first->priority() + second->priority(), nullptr,
                                               std::max(first->status(), second->status()), {first, second});
}

std::vector<KesMagnet_PointPtr> pointWithPoint(const KesMagnetPtr &a, const KesMagnetPtr &b)
{
    // The casts here and in the helpers below are unchecked: they rely on intersectionsOfMagnet to
    // pass each class in its place.
    const auto &p = static_cast<const KesMagnet_Point &>(*a);
    const auto &q = static_cast<const KesMagnet_Point &>(*b);
    if (!KesPoint2DEqual(p.position(), q.position())) return {};
    return {intersectionPoint(p.position(), a, b)};
}

std::vector<KesMagnet_PointPtr> pointWithLine(const KesMagnetPtr &a, const KesMagnetPtr &b)
{
    const auto &p = static_cast<const KesMagnet_Point &>(*a);
    const auto &l = static_cast<const KesMagnet_Line &>(*b);
    // An infinite line holds every point at distance zero from it, while a finite one holds only
    // those between its ends. For a segment from (0, 0) to (10, 0), the point (20, 0) counts only
    // if the line is infinite.
    const bool contains = l.isInfinite() ? KesEqual(l.distanceFromPoint(p.position()), 0) : KesLine2DSegmentContainsPoint(p.position(), l.line());
    if (!contains) return {};
    return {intersectionPoint(p.position(), a, b)};
}

std::vector<KesMagnet_PointPtr> pointWithPath(const KesMagnetPtr &a, const KesMagnetPtr &b)
{
    const auto &p = static_cast<const KesMagnet_Point &>(*a);
    const auto &path = static_cast<const KesMagnet_Path &>(*b);
    if (!path.passesThroughPoint(p.position())) return {};
    return {intersectionPoint(p.position(), a, b)};
}

std::vector<KesMagnet_PointPtr> lineWithLine(const KesMagnetPtr &a, const KesMagnetPtr &b)
{
    const auto &l1 = static_cast<const KesMagnet_Line &>(*a);
    const auto &l2 = static_cast<const KesMagnet_Line &>(*b);
    // The crossing is sought on the step lines first, and each finite magnet is then tested
    // against its own segment. A crossing at (20, 0) is dropped when one of the two is a segment
    // from (0, 0) to (10, 0).
    const KesPoint2D crossing = KesLine2DIntersection(l1.stepLine(), l2.stepLine());
    if (KesPoint2DIsBad(crossing)) return {};
    if (!l1.isInfinite() && !KesLine2DSegmentContainsPoint(crossing, l1.line())) return {};
    if (!l2.isInfinite() && !KesLine2DSegmentContainsPoint(crossing, l2.line())) return {};
    return {intersectionPoint(crossing, a, b)};
}

std::vector<KesMagnet_PointPtr> lineWithPath(const KesMagnetPtr &a, const KesMagnetPtr &b)
{
    const auto &l = static_cast<const KesMagnet_Line &>(*a);
    const auto &path = static_cast<const KesMagnet_Path &>(*b);
    std::vector<KesMagnet_PointPtr> result;
    // A path can be crossed more than once; each crossing becomes a magnet of its own with the
    // same two parents.
    for (const KesPoint2D &crossing : path.intersectionsWithLine(l.stepLine())) result.push_back(intersectionPoint(crossing, a, b));
    return result;
}

} // namespace

std::vector<KesMagnet_PointPtr> KesMagnet::intersectionsOfMagnet(const KesMagnetPtr &a, const KesMagnetPtr &b)
{
    // Compares pointers, so only the very same magnet is refused; two separate magnets at one
    // position go on and can meet.
    if (!a || !b || a == b) return {};
    if (a->status() == KesMagnetStatus_Limiting && b->status() == KesMagnetStatus_Limiting) return {};
    KesMagnetPtr first = a, second = b;
    // Ordering by rank (0 point, 1 line, 2 path) lets one helper serve both argument orders: a
    // line given with a point is swapped and goes to pointWithLine. Equal ranks keep the caller's
    // order.
    if (second->intersectionClassRank() < first->intersectionClassRank()) std::swap(first, second);
    const int r1 = first->intersectionClassRank(), r2 = second->intersectionClassRank();
    if (r1 == 0 && r2 == 0) return pointWithPoint(first, second);
    if (r1 == 0 && r2 == 1) return pointWithLine(first, second);
    if (r1 == 0 && r2 == 2) return pointWithPath(first, second);
    if (r1 == 1 && r2 == 1) return lineWithLine(first, second);
    if (r1 == 1 && r2 == 2) return lineWithPath(first, second);
    // Two magnets of rank 2 have no branch above and end here, so callers must not pair two paths.
    KES_FAIL("Combination of magnets %@ and %@ not handled", a, b);
}
