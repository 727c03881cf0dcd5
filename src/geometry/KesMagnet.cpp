/*
 * Decides whether a dragged iron, a point or a rectangle, is pulled by a magnet and by what
 * offset. Each magnet kind supplies a reach in view units, a distance and an offset; the base
 * class combines these with the line-kind test. A bounded reach is turned into model units by
 * KesMagnetReach, which remembers results for one snapping step, while an infinite reach skips the
 * distance test. Callers ask attractsIron before they use an offset, because the offset for a
 * point iron is given without any test.
 */
#include "geometry/KesMagnet.h"

#include "platform/core/KesFormat.h"

#include <QtCore/QHashFunctions>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kLineViewSnapDistance = 5.0;
constexpr double kPointViewSnapDistance = 7.0710678118654755; // 5·√2

// Mandatory magnets pull from any distance; the two statuses tested here are the same as in
// KesMagnet::isMandatory, so the two must change together.
double reachForStatus(KesMagnetStatus status)
{
    return (status == KesMagnetStatus_Limiting || status == KesMagnetStatus_Hidden) ? kInfinity : kLineViewSnapDistance;
}
} // namespace

// ---- Base

double KesMagnet::viewSnapDistance() const { return kInfinity; }
// With the infinite reach above, a kind that overrides neither attracts every compatible point,
// and the zero offset below then leaves the iron where it is.
double KesMagnet::distanceFromPoint(KesPoint2D) const { return kInfinity; }
KesVector2D KesMagnet::attractionOffsetOfPoint(KesPoint2D) const { return {0, 0}; }
bool KesMagnet::isCompatibleWithLineKind(KesMagnetLineKind) const { return true; }

cg::Rect KesMagnet::bounds() const { KES_ABSTRACT(this); }
KesMagnetPtr KesMagnet::ghost() const { KES_ABSTRACT(this); }
ca::LayerRef KesMagnet::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *,
                                       const ca::LayerRef &) const
{
    KES_ABSTRACT(this);
}
bool KesMagnet::isEqualForLayerRecyclation(const KesInterface *) const { KES_ABSTRACT(this); }
KesHashValue KesMagnet::hashForLayerRecyclation() const { KES_ABSTRACT(this); }

double KesMagnet::modelDistanceForViewDistance(double viewDistance, const KesInteractionSpaceTransformer *transformer)
{
    // A zero reach never passes the strict distance comparisons, so without a transformer only
    // magnets of infinite reach attract.
    if (!transformer) return 0;
    // Mapping the origin as well and subtracting it cancels any translation of the view. If 2 view
    // points cover 1 model unit, a distance of 5 gives 2.5, wherever the canvas is scrolled.
    const KesPoint3D a = transformer->modelPointForViewPoint({0, 0, 0});
    const KesPoint3D b = transformer->modelPointForViewPoint({viewDistance, 0, 0});
    return std::fabs(a.x - b.x);
}

double KesMagnetReach::modelDistance(double viewDistance) const
{
    // Infinity must not go through the transformer, where the subtraction of two mapped points
    // could end in NaN and make every comparison false.
    if (viewDistance == kInfinity) return kInfinity;
    // Exact comparison of doubles is enough here, since the magnets return the same constants each
    // time.
    for (int i = 0; i < m_count; ++i)
        if (m_view[i] == viewDistance) return m_model[i];
    const double model = KesMagnet::modelDistanceForViewDistance(viewDistance, m_transformer);
    // Once the four slots are full, a further distance is still answered correctly but is worked
    // out anew on each call.
    if (m_count < 4) {
        m_view[m_count] = viewDistance;
        m_model[m_count] = model;
        ++m_count;
    }
    return model;
}

bool KesMagnet::attractsIronPoint(const KesIron_Point &iron, const KesInteractionSpaceTransformer *transformer) const
{
    if (!isCompatibleWithLineKind(iron.compatibleLineKinds())) return false;
    const double viewDistance = viewSnapDistance();
    if (viewDistance == kInfinity) return true;
    // The comparison is strict: a point exactly at the reach is not attracted.
    return distanceFromPoint(iron.position()) < modelDistanceForViewDistance(viewDistance, transformer);
}

// The same with the reach already in model units (infinite for an unbounded one).
static bool attractsPointWithinReach(const KesMagnet &magnet, const KesIron_Point &iron, double reach)
{
    // The kind is tested first, so even a mandatory line with infinite reach ignores points that
    // belong to other line kinds.
    if (!magnet.isCompatibleWithLineKind(iron.compatibleLineKinds())) return false;
    if (reach == kInfinity) return true;
    return magnet.distanceFromPoint(iron.position()) < reach;
}

bool KesMagnet::attractsIron(const KesIron &iron, const KesMagnetReach &magnetReach) const
{
    switch (iron.shape()) {
    case KesIron::Shape::Point: {
        const auto &point = static_cast<const KesIron_Point &>(iron);
        if (!isCompatibleWithLineKind(point.compatibleLineKinds())) return false;
        const double viewDistance = viewSnapDistance();
        if (viewDistance == kInfinity) return true;
        return distanceFromPoint(point.position()) < magnetReach.modelDistance(viewDistance);
    }
    case KesIron::Shape::Rect: {
        const auto &rect = static_cast<const KesIron_Rect &>(iron);
        const double reach = magnetReach.modelDistance(viewSnapDistance());
        // A cheap refusal before the loop over the points; it may only skip work, never change the
        // answer, so isBeyondReachOfRect has to say false when unsure.
        if (reach != kInfinity && isBeyondReachOfRect(rect.rect(), reach)) return false;
        // One attracted point is enough for the whole rectangle.
        for (const KesIron_PointPtr &p : rect.importantIronPoints())
            if (attractsPointWithinReach(*this, *p, reach)) return true;
        return false;
    }
    }
    KES_FAIL("Unhandled KesIron subclass %@", iron.className());
}

// For a rectangle, gives the shortest offset among the points that are attracted. Offsets {3, 0}
// and {0, -2} give {0, -2}. The result is {0, 0} when no point is attracted, which looks the same
// as a point already on the magnet, so attractsIron has to tell these cases apart.
KesVector2D KesMagnet::attractionOffsetOfIron(const KesIron &iron, const KesMagnetReach &magnetReach) const
{
    switch (iron.shape()) {
    case KesIron::Shape::Point: return attractionOffsetOfPoint(static_cast<const KesIron_Point &>(iron).position());
    case KesIron::Shape::Rect: {
        const auto *rect = static_cast<const KesIron_Rect *>(&iron);
        KesVector2D best = {0, 0};
        double bestLength = kInfinity;
        const double reach = magnetReach.modelDistance(viewSnapDistance());
        for (const KesIron_PointPtr &p : rect->importantIronPoints()) {
            // Without this filter a nearer point of an incompatible line kind could win and move
            // the rectangle by an offset that the magnet does not exert.
            if (!attractsPointWithinReach(*this, *p, reach)) continue;
            const KesVector2D offset = attractionOffsetOfPoint(p->position());
            const double length = KesVector2DLength(offset);
            // Strictly shorter, so of two equal offsets the earlier point in the list wins and the
            // result does not flicker between them.
            if (length < bestLength) {
                best = offset;
                bestLength = length;
            }
        }
        return best;
    }
    }
    KES_FAIL("Unhandled KesIron subclass %@", iron.className());
}

std::vector<KesMagnet_PointPtr> KesMagnet::intersection(const KesMagnetPtr &magnet) const
{
    return intersectionsOfMagnet(std::static_pointer_cast<const KesMagnet>(self()), magnet);
}

// A magnet without an origin depends on nothing in the model and stays valid for any.
bool KesMagnet::isValidForModel(const KesModel *model) const { return !m_origin || m_origin->isValidForModel(model); }

KesInterfacePtr KesMagnet::equivalentInterfaceForModel(const KesModel *) const
{
    return std::static_pointer_cast<const KesInterface>(self());
}

bool KesMagnet::originKeysEqual(const KesMagnet &other) const
{
    // Covers the same origin object and also two magnets that both have none.
    if (m_origin == other.m_origin) return true;
    if (!m_origin || !other.m_origin) return false;
    return m_origin->magnetOriginEqualityKey() == other.m_origin->magnetOriginEqualityKey();
}

KesHashValue KesMagnet::originKeyHash() const
{
    // Agrees with originKeysEqual: equal keys hash alike, and magnets without an origin share 0.
    return m_origin ? static_cast<KesHashValue>(qHash(m_origin->magnetOriginEqualityKey())) : 0;
}

// ---- Point

KesMagnet_PointPtr KesMagnet_Point::magnetWithPosition(KesPoint2D position, double priority, KesMagnetOriginPtr origin,
                                                       KesMagnetStatus status, std::vector<KesMagnetPtr> parentMagnets)
{
    return std::make_shared<KesMagnet_Point>(position, priority, std::move(origin), status, std::move(parentMagnets), false);
}

double KesMagnet_Point::viewSnapDistance() const { return kPointViewSnapDistance; }
double KesMagnet_Point::distanceFromPoint(KesPoint2D point) const { return KesPoint2DDistance(point, m_position); }
KesVector2D KesMagnet_Point::attractionOffsetOfPoint(KesPoint2D point) const { return KesVector2DFromPoints(m_position, point); }

KesMagnetPtr KesMagnet_Point::ghost() const
{
    return std::make_shared<KesMagnet_Point>(m_position, priority(), origin(), status(), m_parentMagnets, true);
}

bool KesMagnet_Point::attractsIron(const KesIron &iron, const KesMagnetReach &reach) const
{
    // An intersection pulls only while every parent does, so it cannot act on an iron that one of
    // its lines ignores. For a rectangle, each parent may be satisfied by a different important
    // point.
    for (const KesMagnetPtr &parent : m_parentMagnets)
        if (!parent->attractsIron(iron, reach)) return false;
    return KesMagnet::attractsIron(iron, reach);
}

KesInterfacePtr KesMagnet_Point::equivalentInterfaceForModel(const KesModel *model) const
{
    KesMagnetOriginPtr newOrigin = origin() ? origin()->equivalentOriginForModel(model) : nullptr;
    // The thing the guide stood for is gone from the new model: no guide.
    if (origin() && !newOrigin) return nullptr;
    return std::make_shared<KesMagnet_Point>(m_position, priority(), std::move(newOrigin), status(), m_parentMagnets, isGhost());
}

QString KesMagnet_Point::description() const
{
    return KesFormat("<KesMagnet_Point %@ priority=%g status=%ld%@>", NSStringFromKesPoint2D(m_position), priority(),
                     static_cast<long>(status()), isGhost() ? QStringLiteral(" ghost") : QString());
}

// ---- Line

std::shared_ptr<const KesMagnet_Line> KesMagnet_Line::magnetWithLine(KesLine2D line, KesMagnetLineKind kind, bool infinite,
                                                                     double priority, KesMagnetOriginPtr origin,
                                                                     KesMagnetStatus status)
{
    return std::make_shared<KesMagnet_Line>(line, kind, infinite, priority, std::move(origin), status, false);
}

double KesMagnet_Line::viewSnapDistance() const { return reachForStatus(status()); }

// Takes the flag as an argument because the constructor calls it before m_isInfinite is set. A
// line through (10, 3) and (10, 250) becomes (10, 0) to (10, 1); two coinciding points match
// neither axis test and come back unchanged.
KesLine2D KesMagnet_Line::stepLineOf(KesLine2D line, bool infinite)
{
    if (!infinite) return line;
    if (line.a.x == line.b.x && line.a.y != line.b.y && std::isfinite(line.a.x)) return {{line.a.x, 0}, {line.a.x, 1}};
    if (line.a.y == line.b.y && line.a.x != line.b.x && std::isfinite(line.a.y)) return {{0, line.a.y}, {1, line.a.y}};
    return line;
}

double KesMagnet_Line::distanceFromPoint(KesPoint2D point) const
{
    // Along an axis the distance is the difference of one coordinate; the
    // projection through the two points would add rounding across the line.
    if (m_isInfinite && m_stepLine.a.x == m_stepLine.b.x) return std::fabs(point.x - m_stepLine.a.x);
    if (m_isInfinite && m_stepLine.a.y == m_stepLine.b.y) return std::fabs(point.y - m_stepLine.a.y);
    // A segment is measured to its nearest point, so its ends count. From (13, 4) to the segment
    // (0, 0) to (10, 0) it is 5, while the infinite line would be 4 away.
    return m_isInfinite ? KesLine2DDistanceToPoint(m_line, point) : KesLine2DSegmentDistanceToPoint(m_line, point);
}

KesVector2D KesMagnet_Line::attractionOffsetOfPoint(KesPoint2D point) const
{
    // Snapping to a line along an axis moves the point across it only.
    if (m_isInfinite && m_stepLine.a.x == m_stepLine.b.x) return {m_stepLine.a.x - point.x, 0};
    if (m_isInfinite && m_stepLine.a.y == m_stepLine.b.y) return {0, m_stepLine.a.y - point.y};
    const KesPoint2D target = m_isInfinite ? KesLine2DProjectPoint(m_line, point) : KesLine2DClosestPointOnSegment(m_line, point);
    return KesVector2DFromPoints(target, point);
}

namespace {
// The distance from the value to the interval [low, high].
double gapToInterval(double v, double low, double high) { return v < low ? low - v : (v > high ? v - high : 0); }
} // namespace

bool KesMagnet_Line::isBeyondReachOfRect(const cg::Rect &rect, double reach) const
{
    // The gaps below rely on each minimum being no greater than its maximum.
    const cg::Rect r = rect.standardized();
    double gap = 0;
    if (m_isInfinite) {
        // Only axis-parallel lines have a cheap distance to a rectangle.
        if (m_line.a.y == m_line.b.y) gap = gapToInterval(m_line.a.y, r.minY(), r.maxY());
        else if (m_line.a.x == m_line.b.x) gap = gapToInterval(m_line.a.x, r.minX(), r.maxX());
        else return false;
    } else {
        const double minX = std::min(m_line.a.x, m_line.b.x), maxX = std::max(m_line.a.x, m_line.b.x);
        const double minY = std::min(m_line.a.y, m_line.b.y), maxY = std::max(m_line.a.y, m_line.b.y);
        // Zero where the two extents overlap. A segment spanning x 0 to 10 at y 0 and a rectangle
        // with x 13 to 20 and y 4 to 8 give dx 3, dy 4 and a gap of 5. A slanted segment may be
        // farther away than its bounding box, so the gap is a lower bound and never refuses too
        // much.
        const double dx = std::max({0.0, minX - r.maxX(), r.minX() - maxX});
        const double dy = std::max({0.0, minY - r.maxY(), r.minY() - maxY});
        gap = std::hypot(dx, dy);
    }
    // Every point of the rectangle is at least the gap away; keep a margin for rounding.
    return gap > reach * (1 + 1e-9) + 1e-9;
}

KesMagnetPtr KesMagnet_Line::ghost() const
{
    return std::make_shared<KesMagnet_Line>(m_line, m_kind, m_isInfinite, priority(), origin(), status(), true);
}

KesInterfacePtr KesMagnet_Line::equivalentInterfaceForModel(const KesModel *model) const
{
    KesMagnetOriginPtr newOrigin = origin() ? origin()->equivalentOriginForModel(model) : nullptr;
    if (origin() && !newOrigin) return nullptr;
    return std::make_shared<KesMagnet_Line>(m_line, m_kind, m_isInfinite, priority(), std::move(newOrigin), status(), isGhost());
}

QString KesMagnet_Line::description() const
{
    return KesFormat("<KesMagnet_Line %@ kind=%lu infinite=%d priority=%g status=%ld%@>", NSStringFromKesLine2D(m_line),
                     static_cast<unsigned long>(m_kind), m_isInfinite ? 1 : 0, priority(), static_cast<long>(status()),
                     isGhost() ? QStringLiteral(" ghost") : QString());
}

// ---- Grid

std::shared_ptr<const KesMagnet_Grid> KesMagnet_Grid::magnetWithSize(KesSize2D size, KesVector2D offset)
{
    return std::make_shared<KesMagnet_Grid>(size, offset);
}

// Some grid node is always near, so every compatible point snaps.
double KesMagnet_Grid::viewSnapDistance() const { return kInfinity; }
double KesMagnet_Grid::distanceFromPoint(KesPoint2D point) const { return KesVector2DLength(attractionOffsetOfPoint(point)); }

KesVector2D KesMagnet_Grid::attractionOffsetOfPoint(KesPoint2D p) const
{
    // Counts in cells from the grid's offset, rounds to a whole cell and converts back. With size
    // 10, offset 3 and p.x 27, qx is 2.4, rx is 23 and the result is -4. The size is a divisor and
    // must not be zero on either axis.
    const double qx = (p.x - m_offset.x) / m_size.width, qy = (p.y - m_offset.y) / m_size.height;
    const double rx = KesRound(qx) * m_size.width + m_offset.x, ry = KesRound(qy) * m_size.height + m_offset.y;
    const KesVector2D result = {rx - p.x, ry - p.y};
    KES_ASSERT(KesLess(std::fabs(result.x), m_size.width) && KesLess(std::fabs(result.y), m_size.height),
               "Bad grid rounding: size=%g, offset=%g, input=%g, result=%g", m_size.width, m_offset.x, p.x, result.x);
    return result;
}

// A grid has no separate ghost: it is built with the flag off and draws no layer, so the same
// object serves.
KesMagnetPtr KesMagnet_Grid::ghost() const { return std::static_pointer_cast<const KesMagnet>(self()); }

bool KesMagnet_Grid::isEqualForLayerRecyclation(const KesInterface *other) const
{
    // The cast gives null for a null argument or another kind of magnet, and both then compare
    // unequal.
    const auto *o = dynamic_cast<const KesMagnet_Grid *>(other);
    return o && KesSize2DEqual(o->m_size, m_size) && KesVector2DEqual(o->m_offset, m_offset);
}

KesHashValue KesMagnet_Grid::hashForLayerRecyclation() const
{
    // Built from the same two fields as the equality above; a field added to one belongs in the
    // other.
    return KesHashCombine({KesSize2DHash(m_size), KesVector2DHash(m_offset)});
}

QString KesMagnet_Grid::description() const
{
    return KesFormat("<KesMagnet_Grid size=%@ offset=%@>", NSStringFromKesSize2D(m_size), NSStringFromKesVector2D(m_offset));
}
