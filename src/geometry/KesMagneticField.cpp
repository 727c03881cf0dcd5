#include "geometry/KesMagneticField.h"

#include "foundation/KesLine2D.h"
#include "platform/geometry/CGSegments.h"
#include "geometry/KesInterface_MeasurementLine.h"
#include "values/KesStrokeGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Whether two lines are parallel exactly as their intersection decides it.
bool parallel(const KesLine2D &l1, const KesLine2D &l2)
{
    const KesVector2D d1 = KesVector2DFromLine2D(l1), d2 = KesVector2DFromLine2D(l2);
    return d1.x * d2.y - d1.y * d2.x == 0;
}

std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }

// Line magnets that a step cannot tell apart but by their origin (an
// infinite line along an axis by its coordinate, any other by its two
// points). Doubles
// compare by their bits, so that 0 and -0 (whose offsets differ in sign)
// stay apart and NaN never merges.
bool sameButOrigin(const KesMagnet_Line &a, const KesMagnet_Line &b)
{
    const KesLine2D l = a.stepLine(), m = b.stepLine();
    return bitsOf(l.a.x) == bitsOf(m.a.x) && bitsOf(l.a.y) == bitsOf(m.a.y) && bitsOf(l.b.x) == bitsOf(m.b.x) && bitsOf(l.b.y) == bitsOf(m.b.y)
        && a.kind() == b.kind() && a.isInfinite() == b.isInfinite() && bitsOf(a.priority()) == bitsOf(b.priority()) && a.status() == b.status()
        && a.isGhost() == b.isGhost();
}

// The finaliser of MurmurHash3: every bit of the input reaches the low bits
// the table uses (round coordinates have only zeros there).
std::uint64_t mixed(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

std::uint64_t hashOf(const KesMagnet_Line &line)
{
    const KesLine2D l = line.stepLine();
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    for (const std::uint64_t part : {bitsOf(l.a.x), bitsOf(l.a.y), bitsOf(l.b.x), bitsOf(l.b.y), static_cast<std::uint64_t>(line.kind()),
                                     bitsOf(line.priority()), static_cast<std::uint64_t>(line.status())})
        h = mixed(h ^ part) + 0x9e3779b97f4a7c15ull;
    return h;
}

// A distance test of a snapping step, std::hypot(dx, dy) < reach, answered
// from the squared length where it lies far enough from the squared reach
// that no rounding of either could change the answer (std::hypot is within
// an ulp, the square within three), and from std::hypot in the narrow band
// between. Reaches far from 1 (whose squares could leave the range of
// doubles) always take std::hypot.
class SquaredReach {
public:
    explicit SquaredReach(double reach)
        : m_reach(reach), m_usable(reach >= 1e-100 && reach <= 1e100), m_low(reach * reach * (1 - 1e-9)),
          m_high(reach * reach * (1 + 1e-9)) {}
    double reach() const { return m_reach; }
    bool isUnbounded() const { return m_reach == kInfinity; }
    bool contains(double dx, double dy) const
    {
        if (m_usable) {
            const double s = dx * dx + dy * dy;
            if (s < m_low) return true;
            if (s > m_high) return false;
        }
        return std::hypot(dx, dy) < m_reach;
    }

private:
    double m_reach;
    bool m_usable;
    double m_low, m_high;
};

// Whether a vector of squared length s is surely longer than length, so that
// its std::hypot could neither be shorter nor equal (the same margins).
bool surelyLongerThan(double s, double length) { return length >= 1e-100 && length <= 1e100 && s > length * length * (1 + 1e-9); }

// The points of an iron a crossing's point magnet is tested against: the
// iron's own point, or a rectangle's nine important points, in their order.
struct StepIron {
    bool isRect = false;
    std::size_t count = 0;
    KesPoint2D points[9];

    explicit StepIron(const KesIron &iron)
    {
        if (iron.shape() == KesIron::Shape::Point) {
            points[count++] = static_cast<const KesIron_Point &>(iron).position();
            return;
        }
        isRect = true;
        for (const KesIron_PointPtr &p : static_cast<const KesIron_Rect &>(iron).importantIronPoints()) {
            KES_ASSERT(count < 9);
            points[count++] = p->position();
        }
    }

    // As a point magnet at the position attracts the iron, its parents aside.
    bool isAttractedBy(KesPoint2D position, const SquaredReach &reach) const
    {
        if (isRect && reach.isUnbounded()) return true;
        for (std::size_t k = 0; k < count; ++k)
            if (reach.contains(points[k].x - position.x, points[k].y - position.y)) return true;
        return false;
    }

    // The squared length of the shortest offset a point magnet at the
    // position gives the iron, for comparisons that can skip the exact one.
    double shortestSquaredOffset(KesPoint2D position, const SquaredReach &reach) const
    {
        double shortest = kInfinity;
        for (std::size_t k = 0; k < count; ++k) {
            const double dx = position.x - points[k].x, dy = position.y - points[k].y;
            if (isRect && !reach.isUnbounded() && !reach.contains(-dx, -dy)) continue;
            shortest = std::min(shortest, dx * dx + dy * dy);
        }
        return shortest;
    }

    // The offset a point magnet at the position gives the iron, exactly as
    // the magnet's own attraction offset.
    KesVector2D offset(KesPoint2D position, const SquaredReach &reach) const
    {
        if (!isRect) return KesVector2DFromPoints(position, points[0]);
        KesVector2D best = {0, 0};
        double bestLength = kInfinity;
        for (std::size_t k = 0; k < count; ++k) {
            if (!reach.isUnbounded() && !reach.contains(points[k].x - position.x, points[k].y - position.y)) continue;
            const KesVector2D o = KesVector2DFromPoints(position, points[k]);
            const double length = KesVector2DLength(o);
            if (length < bestLength) {
                best = o;
                bestLength = length;
            }
        }
        return best;
    }

    // Whether a point magnet at the position could give the iron a zero
    // offset: one of the points lies on it within the tolerance.
    bool mayTouch(KesPoint2D position) const
    {
        for (std::size_t k = 0; k < count; ++k)
            if (KesVector2DEqual(KesVector2DFromPoints(position, points[k]), {0, 0})) return true;
        return false;
    }
};

// Where every attracting unit is an infinite guide line along an axis, all of
// one positive priority (the magnets of layers' edges and centre lines), the
// crossings are the vertical lines' coordinates paired with the horizontal
// ones', all of one priority above any line's, and a crossing's offset grows
// with the distance of each coordinate from the iron's point it snaps. So the
// best crossing, and every crossing the moved iron can touch, lie within the
// nearest crossing's distance (and the touching tolerance) of one of the
// iron's points on both axes; the others, however many attract, change
// nothing. Answers those pairs (positions in the attracting list, first
// before second, in the walk's order), with margins far beyond any rounding
// of the crossings; false when the step is not of that kind and every pair is
// to be walked.
bool pairsNearestTheIron(const std::vector<const KesMagnet *> &attracting, const StepIron &iron, const SquaredReach &pointReach,
                         std::vector<std::pair<std::size_t, std::size_t>> &pairs)
{
    pairs.clear();
    if (pointReach.isUnbounded() || !std::isfinite(pointReach.reach()) || attracting.empty()) return false;
    struct Axial {
        double coordinate;
        std::size_t position;
    };
    std::vector<Axial> vertical, horizontal;
    const double priority = attracting.front()->priority();
    if (!(priority > 0) || !std::isfinite(priority)) return false;
    for (std::size_t k = 0; k < attracting.size(); ++k) {
        const KesMagnet &magnet = *attracting[k];
        const KesMagnet_Line *line = magnet.asLine();
        if (!line || !line->isInfinite() || magnet.status() != KesMagnetStatus_Guide || magnet.priority() != priority) return false;
        const KesLine2D l = line->stepLine();
        if (l.a.x == l.b.x && l.a.y == 0 && l.b.y == 1) vertical.push_back({l.a.x, k});
        else if (l.a.y == l.b.y && l.a.x == 0 && l.b.x == 1) horizontal.push_back({l.a.y, k});
        else return false;
    }
    if (vertical.empty() || horizontal.empty()) return true;
    const auto byCoordinate = [](const Axial &x, const Axial &y) { return x.coordinate < y.coordinate; };
    std::sort(vertical.begin(), vertical.end(), byCoordinate);
    std::sort(horizontal.begin(), horizontal.end(), byCoordinate);
    const auto from = [](const std::vector<Axial> &lines, double v) {
        return std::lower_bound(lines.begin(), lines.end(), v, [](const Axial &l, double x) { return l.coordinate < x; });
    };
    const auto nearest = [&](const std::vector<Axial> &lines, double v) {
        const auto it = from(lines, v);
        double d = kInfinity;
        if (it != lines.end()) d = it->coordinate - v;
        if (it != lines.begin()) d = std::min(d, v - std::prev(it)->coordinate);
        return d;
    };
    double shortest = kInfinity, largest = 0;
    for (std::size_t q = 0; q < iron.count; ++q) {
        const KesPoint2D p = iron.points[q];
        shortest = std::min(shortest, std::hypot(nearest(vertical, p.x), nearest(horizontal, p.y)));
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
    }
    const double base = std::min(shortest, pointReach.reach());
    const double window = base * (1 + 1e-9) + 4 * cg::CoordinateTolerance + 1e-9 * (1 + largest + base);
    if (!std::isfinite(window) || !std::isfinite(largest)) return false;
    for (std::size_t q = 0; q < iron.count; ++q) {
        const KesPoint2D p = iron.points[q];
        const auto hBegin = from(horizontal, p.y - window);
        for (auto v = from(vertical, p.x - window); v != vertical.end() && v->coordinate <= p.x + window; ++v)
            for (auto h = hBegin; h != horizontal.end() && h->coordinate <= p.y + window; ++h) {
                const double dx = v->coordinate - p.x, dy = h->coordinate - p.y;
                if (dx * dx + dy * dy > window * window) continue;
                pairs.emplace_back(std::min(v->position, h->position), std::max(v->position, h->position));
            }
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return true;
}

bool isStatusAvailableWithSettings(KesMagnetStatus status, KesMagnetSettings e);

// The points of an iron the lines are measured from, with the kinds of line
// each takes: the iron's own point, or a rectangle's nine important points.
struct KindedIronPoints {
    std::size_t count = 0;
    KesPoint2D points[9];
    KesMagnetLineKind kinds[9];

    explicit KindedIronPoints(const KesIron &iron)
    {
        if (iron.shape() == KesIron::Shape::Point) {
            const auto &point = static_cast<const KesIron_Point &>(iron);
            points[0] = point.position();
            kinds[count++] = point.compatibleLineKinds();
            return;
        }
        for (const KesIron_PointPtr &p : static_cast<const KesIron_Rect &>(iron).importantIronPoints()) {
            KES_ASSERT(count < 9);
            points[count] = p->position();
            kinds[count++] = p->compatibleLineKinds();
        }
    }
};

// An intersection of two attracting units, at the first pair of their
// members (i before j, by field index) that the pairwise walk would meet,
// kept as the point magnet it makes would be (position, the sum of the
// parents' priorities, the larger status) without making it. Points and
// paths among the pair keep the point their own intersection made.
struct Crossing {
    std::size_t i, j;
    KesPoint2D position;
    double priority;
    KesMagnetStatus status;
    KesMagnet_PointPtr point; // only where a point or path is a parent

    bool isMandatory() const { return status == KesMagnetStatus_Limiting || status == KesMagnetStatus_Hidden; }
};

// The order of the step's walk over crossings: by their parents, then as made.
bool precedes(const Crossing &x, std::size_t xIndex, const Crossing &y, std::size_t yIndex)
{
    if (x.i != y.i) return x.i < y.i;
    if (x.j != y.j) return x.j < y.j;
    return xIndex < yIndex;
}
} // namespace

KesMagneticField::KesMagneticField(std::vector<KesMagnetPtr> magnets, std::shared_ptr<const KesMagnet_Grid> grid,
                                   std::shared_ptr<const KesInteractionSpaceTransformer> transformer, const KesEvaluationContext *context)
    : m_magnets(std::move(magnets)), m_grid(std::move(grid)), m_transformer(std::move(transformer)), m_context(context)
{
    mergeEqualLines();
    m_unitLines.resize(m_units.size());
    bool haveDistance = false;
    for (std::size_t u = 0; u < m_units.size(); ++u) {
        const KesMagnetPtr &magnet = m_magnets[m_units[u].first];
        const KesMagnet_Line *line = magnet ? magnet->asLine() : nullptr;
        const double viewDistance = line ? line->viewSnapDistance() : kInfinity;
        const bool indexable = line && line->isInfinite() && std::isfinite(viewDistance) && (!haveDistance || viewDistance == m_indexedViewDistance)
            && !KesPoint2DEqual(line->line().a, line->line().b);
        const KesLine2D l = indexable ? line->line() : KesLine2D{};
        if (indexable && l.a.y == l.b.y && std::isfinite(l.a.y)) {
            m_horizontalLines.push_back({l.a.y, u});
            m_unitLines[u] = {UnitLine::Horizontal, line->kind(), line->status(), l.a.y};
        } else if (indexable && l.a.x == l.b.x && std::isfinite(l.a.x)) {
            m_verticalLines.push_back({l.a.x, u});
            m_unitLines[u] = {UnitLine::Vertical, line->kind(), line->status(), l.a.x};
        } else {
            m_unindexed.push_back(u);
            continue;
        }
        m_indexedViewDistance = viewDistance;
        haveDistance = true;
    }
    const auto byCoordinate = [](const IndexedLine &a, const IndexedLine &b) { return a.coordinate < b.coordinate; };
    std::sort(m_horizontalLines.begin(), m_horizontalLines.end(), byCoordinate);
    std::sort(m_verticalLines.begin(), m_verticalLines.end(), byCoordinate);
}

void KesMagneticField::mergeEqualLines()
{
    // Open addressing over the units of lines, kept at most half full; the
    // table grows with the distinct lines, not with the magnets.
    constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> table(64, kEmpty);
    std::vector<std::uint64_t> hashes; // of each unit's first line
    std::size_t lineUnits = 0;
    const auto insert = [&](std::uint32_t unit) {
        std::size_t slot = hashes[unit] & (table.size() - 1);
        while (table[slot] != kEmpty) slot = (slot + 1) & (table.size() - 1);
        table[slot] = unit;
    };
    std::vector<std::uint32_t> unitOf(m_magnets.size());
    std::vector<std::uint32_t> counts;
    for (std::size_t i = 0; i < m_magnets.size(); ++i) {
        const KesMagnet_Line *line = m_magnets[i] ? m_magnets[i]->asLine() : nullptr;
        std::uint32_t unit = kEmpty;
        const std::uint64_t hash = line ? hashOf(*line) : 0;
        if (line) {
            for (std::size_t slot = hash & (table.size() - 1); table[slot] != kEmpty; slot = (slot + 1) & (table.size() - 1))
                if (hashes[table[slot]] == hash && sameButOrigin(*m_magnets[m_units[table[slot]].first]->asLine(), *line)) {
                    unit = table[slot];
                    break;
                }
        }
        if (unit == kEmpty) {
            unit = static_cast<std::uint32_t>(m_units.size());
            m_units.push_back({i, 0, 0});
            counts.push_back(0);
            hashes.push_back(hash);
            if (line) {
                if (2 * (++lineUnits) > table.size()) {
                    table.assign(table.size() * 2, kEmpty);
                    for (std::uint32_t u = 0; u < unit; ++u)
                        if (m_magnets[m_units[u].first] && m_magnets[m_units[u].first]->asLine()) insert(u);
                }
                insert(unit);
            }
        }
        unitOf[i] = unit;
        ++counts[unit];
    }
    std::uint32_t next = 0;
    for (std::size_t u = 0; u < m_units.size(); ++u) {
        m_units[u].memberBegin = m_units[u].memberEnd = next;
        next += counts[u];
    }
    m_members.resize(m_magnets.size());
    for (std::size_t i = 0; i < m_magnets.size(); ++i) m_members[m_units[unitOf[i]].memberEnd++] = i;
}

bool KesMagneticField::indexedLinesNear(cg::Rect bounds, double reach, IndexedRange &horizontal, IndexedRange &vertical) const
{
    const cg::Rect r = bounds.standardized();
    if (!std::isfinite(reach) || !std::isfinite(r.minX()) || !std::isfinite(r.maxX()) || !std::isfinite(r.minY()) || !std::isfinite(r.maxY()))
        return false;
    // A margin well beyond the lines' own tests, so that only lines that
    // those would refuse are left out.
    const double margin = reach * (1 + 1e-6) + 1e-6 + 1e-9 * std::max({std::fabs(r.minX()), std::fabs(r.maxX()), std::fabs(r.minY()), std::fabs(r.maxY())});
    const auto range = [](const std::vector<IndexedLine> &lines, double low, double high) {
        const auto byCoordinate = [](const IndexedLine &l, double v) { return l.coordinate < v; };
        const auto begin = std::lower_bound(lines.begin(), lines.end(), low, byCoordinate);
        auto end = begin;
        while (end != lines.end() && end->coordinate <= high) ++end;
        return IndexedRange{lines.data() + (begin - lines.begin()), lines.data() + (end - lines.begin())};
    };
    horizontal = range(m_horizontalLines, r.minY() - margin, r.maxY() + margin);
    vertical = range(m_verticalLines, r.minX() - margin, r.maxX() + margin);
    return true;
}

KesMagneticFieldPtr KesMagneticField::magneticFieldWithMagnets(std::vector<KesMagnetPtr> magnets,
                                                               std::shared_ptr<const KesMagnet_Grid> grid,
                                                               std::shared_ptr<const KesInteractionSpaceTransformer> transformer,
                                                               const KesEvaluationContext *context)
{
    return std::make_shared<KesMagneticField>(std::move(magnets), std::move(grid), std::move(transformer), context);
}

KesMagnetSettings KesMagneticField::effectiveSettingsForSettings(KesMagnetSettings settings, KesSnapSettings snap)
{
    return settings ^ ((snap & 1) | ((snap & 2) << 1)) ^ 5;
}

bool KesMagneticField::isMagnetAvailableWithSettings(const KesMagnet &magnet, KesMagnetSettings e)
{
    return isStatusAvailableWithSettings(magnet.status(), e);
}

namespace {
bool isStatusAvailableWithSettings(KesMagnetStatus status, KesMagnetSettings e)
{
    switch (status) {
    case KesMagnetStatus_Guide: return (e & KesMagnetSettings_Guides) != 0;
    case KesMagnetStatus_Limiting: return (e & KesMagnetSettings_Limiting) != 0;
    case KesMagnetStatus_Grid: return (e & KesMagnetSettings_Grid) != 0;
    case KesMagnetStatus_Hidden: return true;
    }
    return false;
}
} // namespace

void KesMagneticField::getMagnetizedOffset(KesVector2D *outOffset, std::vector<KesInterfacePtr> *outInterfaces,
                                           const KesIronPtr &iron, KesMagnetSettings settings,
                                           KesSnapSettings modelSnapSettings) const
{
    KES_ASSERT(iron != nullptr);
    const KesInteractionSpaceTransformer *transformer = m_transformer.get();
    const KesMagnetSettings e = effectiveSettingsForSettings(settings, modelSnapSettings);
    const bool guidesOnly = (e & KesMagnetSettings_GuidesOnly) != 0;

    const KesMagnetReach reach(transformer);

    // Availability, mandatory magnets in force, attraction, unit by unit:
    // the members of a unit answer as its first one does.
    std::vector<std::size_t> attracting, mandatoryMembers;
    bool mandatoryInForce = false;
    const double indexedReach = reach.modelDistance(m_indexedViewDistance);
    // An indexed line attracts the iron as its magnet would: a point of the
    // iron of a compatible kind lies nearer than the reach along the line's
    // axis (a rectangle's own bounds test only ever refuses what this does).
    const KindedIronPoints ironKinds(*iron);
    // A rectangle's points take every compatible line when the reach has no bound; a lone point still measures.
    const bool everyCompatible = iron->shape() == KesIron::Shape::Rect && indexedReach == kInfinity;
    const auto consider = [&](std::size_t u) {
        const UnitLine &indexed = m_unitLines[u];
        bool mandatory = false;
        if (indexed.axis != UnitLine::None) {
            if (!isStatusAvailableWithSettings(indexed.status, e)) return;
            bool attracts = false;
            for (std::size_t k = 0; k < ironKinds.count && !attracts; ++k) {
                const double along = indexed.axis == UnitLine::Vertical ? ironKinds.points[k].x : ironKinds.points[k].y;
                attracts = (ironKinds.kinds[k] & indexed.kind) != 0 && (everyCompatible || std::fabs(along - indexed.coordinate) < indexedReach);
            }
            if (!attracts) return;
            mandatory = indexed.status == KesMagnetStatus_Limiting || indexed.status == KesMagnetStatus_Hidden;
        } else {
            const KesMagnet &magnet = *m_magnets[m_units[u].first];
            if (!isMagnetAvailableWithSettings(magnet, e)) return;
            if (!magnet.attractsIron(*iron, reach)) return;
            mandatory = magnet.isMandatory();
        }
        if (mandatory) {
            mandatoryMembers.insert(mandatoryMembers.end(), m_members.begin() + m_units[u].memberBegin, m_members.begin() + m_units[u].memberEnd);
            mandatoryInForce = true;
        }
        attracting.push_back(u);
    };
    IndexedRange horizontal, vertical;
    if (indexedLinesNear(iron->bounds(), indexedReach, horizontal, vertical)) {
        for (const std::size_t u : m_unindexed) consider(u);
        for (const IndexedLine *line = horizontal.begin; line != horizontal.end; ++line) consider(line->unit);
        for (const IndexedLine *line = vertical.begin; line != vertical.end; ++line) consider(line->unit);
        // Tested by coordinate; the walk goes in the field's order.
        std::sort(attracting.begin(), attracting.end());
    } else {
        for (std::size_t u = 0; u < m_units.size(); ++u) consider(u);
    }
    std::sort(mandatoryMembers.begin(), mandatoryMembers.end());

    // The intersections of the attracting units, pair by pair, each taken at
    // the first pair of members that the walk over every attracting magnet
    // would meet (so in that walk's order, and with those members as
    // parents); the later pairs of the same two units repeat it exactly.
    // Two lines may meet in either order, and the crossing is computed from
    // the first, so both orders are taken when their members interleave.
    // Parallel lines never cross: such pairs are skipped before intersecting.
    // A crossing of two lines is kept as a record; its point magnet is made
    // only if the moved iron touches it, the one case where it is listed.
    const StepIron ironPoints(*iron);
    // Every point magnet has the same reach.
    static const double pointViewDistance = KesMagnet_Point::magnetWithPosition({0, 0}, 0, nullptr, KesMagnetStatus_Guide, {})->viewSnapDistance();
    const SquaredReach pointReach(reach.modelDistance(pointViewDistance));
    std::vector<Crossing> crossings;
    const auto cross = [&](std::size_t i, std::size_t j) {
        const KesMagnetPtr &a = m_magnets[i], &b = m_magnets[j];
        const KesMagnet_Line *l1 = a->asLine(), *l2 = b->asLine();
        if (l1 && l2 && a != b) {
            // As the lines' own intersection finds it.
            if (l1->status() == KesMagnetStatus_Limiting && l2->status() == KesMagnetStatus_Limiting) return;
            const KesPoint2D p = KesLine2DIntersection(l1->stepLine(), l2->stepLine());
            if (KesPoint2DIsBad(p)) return;
            if (!l1->isInfinite() && !KesLine2DSegmentContainsPoint(p, l1->line())) return;
            if (!l2->isInfinite() && !KesLine2DSegmentContainsPoint(p, l2->line())) return;
            if (ironPoints.isAttractedBy(p, pointReach)) crossings.push_back({i, j, p, a->priority() + b->priority(), std::max(a->status(), b->status()), nullptr});
            return;
        }
        for (KesMagnet_PointPtr &point : a->intersection(b))
            if (point->attractsIronGivenParentsAttract(*iron, reach))
                crossings.push_back({i, j, point->position(), point->priority(), point->status(), std::move(point)});
    };
    const auto crossPair = [&](std::size_t a, std::size_t b) {
        const Unit &first = m_units[attracting[a]];
        const Unit &second = m_units[attracting[b]];
        const KesMagnet_Line *firstLine = m_magnets[first.first]->asLine();
        const KesMagnet_Line *secondLine = firstLine ? m_magnets[second.first]->asLine() : nullptr;
        if (secondLine && parallel(firstLine->stepLine(), secondLine->stepLine())) return;
        cross(first.first, second.first);
        const std::size_t lastOfFirst = m_members[first.memberEnd - 1];
        if (secondLine && lastOfFirst > second.first) {
            const auto begin = m_members.begin() + first.memberBegin, end = m_members.begin() + first.memberEnd;
            cross(second.first, *std::upper_bound(begin, end, second.first));
        }
    };
    std::vector<const KesMagnet *> attractingMagnets(attracting.size());
    for (std::size_t a = 0; a < attracting.size(); ++a) attractingMagnets[a] = m_magnets[m_units[attracting[a]].first].get();
    std::vector<std::pair<std::size_t, std::size_t>> nearPairs;
    if (pairsNearestTheIron(attractingMagnets, ironPoints, pointReach, nearPairs)) {
        for (const auto &[a, b] : nearPairs) crossPair(a, b);
    } else {
        for (std::size_t a = 0; a < attracting.size(); ++a)
            for (std::size_t b = a + 1; b < attracting.size(); ++b) crossPair(a, b);
    }

    // Candidates: the attracting units, then their intersections in the
    // walk's order. The best of the top-priority pool: the shortest offset,
    // the first of equals (a unit's later members only repeat its offset).
    // Crossings are visited as made, so among equals the one the walk meets
    // first wins; one surely longer than the best so far is passed over
    // without its exact length.
    double topPriority = 0;
    for (const std::size_t u : attracting) {
        const KesMagnet &c = *m_magnets[m_units[u].first];
        if ((!mandatoryInForce || c.isMandatory()) && c.priority() > topPriority) topPriority = c.priority();
    }
    for (const Crossing &c : crossings)
        if ((!mandatoryInForce || c.isMandatory()) && c.priority > topPriority) topPriority = c.priority;
    KesVector2D best = {0, 0};
    double bestLength = kInfinity;
    for (const std::size_t u : attracting) {
        const KesMagnet &c = *m_magnets[m_units[u].first];
        if (mandatoryInForce && !c.isMandatory()) continue;
        if (!KesEqual(c.priority(), topPriority)) continue;
        const KesVector2D offset = c.attractionOffsetOfIron(*iron, reach);
        const double length = KesVector2DLength(offset);
        if (length < bestLength) {
            best = offset;
            bestLength = length;
        }
    }
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t bestCrossing = kNone;
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        const Crossing &c = crossings[k];
        if (mandatoryInForce && !c.isMandatory()) continue;
        if (!KesEqual(c.priority, topPriority)) continue;
        KesVector2D offset;
        if (c.point) {
            offset = c.point->attractionOffsetOfIron(*iron, reach);
        } else {
            if (surelyLongerThan(ironPoints.shortestSquaredOffset(c.position, pointReach), bestLength)) continue;
            offset = ironPoints.offset(c.position, pointReach);
        }
        const double length = KesVector2DLength(offset);
        if (length < bestLength || (length == bestLength && bestCrossing != kNone && precedes(c, k, crossings[bestCrossing], bestCrossing))) {
            best = offset;
            bestLength = length;
            bestCrossing = k;
        }
    }

    const KesIronPtr moved = guidesOnly ? iron : iron->ironByApplyingOffset(best);

    // The ghosts of the mandatory magnets in force, then the magnets the
    // moved iron touches exactly: every member of a touching unit, in the
    // field's order, then the touching intersections in the walk's order.
    std::vector<KesMagnetPtr> attracted;
    attracted.reserve(mandatoryMembers.size());
    for (const std::size_t i : mandatoryMembers) attracted.push_back(m_magnets[i]->ghost());
    const auto touches = [&](const KesMagnet &c) { return c.attractsIron(*moved, reach) && KesVector2DEqual(c.attractionOffsetOfIron(*moved, reach), {0, 0}); };
    std::vector<std::size_t> touching;
    // An indexed line touches as its magnet would: its offset is the one to
    // the first nearest compatible point in reach, and it must be zero.
    const KindedIronPoints movedKinds(*moved);
    const auto indexedTouches = [&](const UnitLine &indexed) {
        bool attracts = false;
        double best = kInfinity, offset = 0;
        for (std::size_t k = 0; k < movedKinds.count; ++k) {
            const double along = indexed.axis == UnitLine::Vertical ? movedKinds.points[k].x : movedKinds.points[k].y;
            if ((movedKinds.kinds[k] & indexed.kind) == 0 || !(everyCompatible || std::fabs(along - indexed.coordinate) < indexedReach)) continue;
            attracts = true;
            const double o = indexed.coordinate - along;
            if (std::fabs(o) < best) {
                best = std::fabs(o);
                offset = o;
            }
        }
        return attracts && KesEqual(offset, 0);
    };
    for (const std::size_t u : attracting)
        if (m_unitLines[u].axis != UnitLine::None ? indexedTouches(m_unitLines[u]) : touches(*m_magnets[m_units[u].first]))
            touching.insert(touching.end(), m_members.begin() + m_units[u].memberBegin, m_members.begin() + m_units[u].memberEnd);
    std::sort(touching.begin(), touching.end());
    for (const std::size_t i : touching) attracted.push_back(m_magnets[i]);
    // Within a bounded reach an attracting point magnet's offset is that of
    // one of the iron's points, so a crossing no moved point lies on cannot touch.
    const StepIron movedPoints(*moved);
    std::vector<std::size_t> touchingCrossings;
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        Crossing &c = crossings[k];
        if (!c.point) {
            if (!pointReach.isUnbounded() && !movedPoints.mayTouch(c.position)) continue;
            c.point = KesMagnet_Point::magnetWithPosition(c.position, c.priority, nullptr, c.status, {m_magnets[c.i], m_magnets[c.j]});
        }
        if (touches(*c.point)) touchingCrossings.push_back(k);
    }
    std::sort(touchingCrossings.begin(), touchingCrossings.end(),
              [&](std::size_t x, std::size_t y) { return precedes(crossings[x], x, crossings[y], y); });
    for (const std::size_t k : touchingCrossings) attracted.push_back(crossings[k].point);

    KesVector2D gridOffset = {0, 0};
    if ((e & KesMagnetSettings_Grid) && m_grid) gridOffset = m_grid->attractionOffsetOfIron(*moved, transformer);
    const KesIronPtr final = guidesOnly ? moved : moved->ironByApplyingOffset(gridOffset);

    if (outOffset) *outOffset = guidesOnly ? KesVector2D{0, 0} : KesVector2DAdd(gridOffset, best);
    if (outInterfaces) {
        std::vector<KesInterfacePtr> interfaces(attracted.begin(), attracted.end());
        for (KesInterfacePtr &line : additionalInterfacesForIron(*final, attracted, e)) interfaces.push_back(std::move(line));
        *outInterfaces = std::move(interfaces);
    }
}

std::vector<KesInterfacePtr> KesMagneticField::additionalInterfacesForIron(const KesIron &iron,
                                                                           const std::vector<KesMagnetPtr> &attractedMagnets,
                                                                           KesMagnetSettings e) const
{
    if (e & KesMagnetSettings_NoMeasurementLines) return {};
    const cg::Rect I = iron.bounds();
    const double flatness = m_transformer ? m_transformer->flatnessScale() : 1;
    enum { Left, Right, Top, Bottom };
    double gaps[4] = {kInfinity, kInfinity, kInfinity, kInfinity};
    const KesMagnet *neighbours[4] = {nullptr, nullptr, nullptr, nullptr};
    for (const KesMagnetPtr &magnet : attractedMagnets) {
        if (!magnet->producesMeasurementLines() || magnet->isMandatory()) continue;
        cg::Rect N = magnet->bounds();
        if (const KesMagnetOriginPtr &origin = magnet->origin()) {
            const auto [kept, isNew] = m_originBounds.try_emplace(origin.get());
            if (isNew) kept->second = {origin, origin->magnetOriginBoundsInContext(m_context, flatness)};
            N = kept->second.second;
        }
        const double side[4] = {I.minX() - N.maxX(), N.minX() - I.maxX(), I.minY() - N.maxY(), N.minY() - I.maxY()};
        for (int s = 0; s < 4; ++s)
            if (side[s] > 0 && side[s] < gaps[s]) {
                gaps[s] = side[s];
                neighbours[s] = magnet.get();
            }
    }
    std::vector<KesInterfacePtr> lines;
    for (int s = 0; s < 4; ++s) {
        if (!neighbours[s]) continue;
        const cg::Rect M = neighbours[s]->bounds();
        KesLine2D line;
        bool isMin = false;
        switch (s) {
        case Left: line = {{I.minX(), M.minY()}, {I.minX() - gaps[s], M.minY()}}; isMin = true; break;
        case Right: line = {{I.maxX(), M.minY()}, {I.maxX() + gaps[s], M.minY()}}; break;
        case Top: line = {{M.minX(), I.minY()}, {M.minX(), I.minY() - gaps[s]}}; isMin = true; break;
        default: line = {{M.minX(), I.maxY()}, {M.minX(), I.maxY() + gaps[s]}}; break;
        }
        if (KesPoint2DEqual(line.a, line.b)) continue;
        lines.push_back(KesInterface_MeasurementLine::line(line, isMin));
    }
    return lines;
}

void KesMagneticField::getMagnetizedOffsetOfPoint(KesVector2D *offset, std::vector<KesInterfacePtr> *interfaces, KesPoint2D point,
                                                  KesMagnetLineKind kinds, KesMagnetSettings settings,
                                                  KesSnapSettings modelSnapSettings) const
{
    getMagnetizedOffset(offset, interfaces, KesIron_Point::ironPointWithPosition(point, kinds), settings, modelSnapSettings);
}

void KesMagneticField::getMagnetizedOffsetOfRect(KesVector2D *offset, std::vector<KesInterfacePtr> *interfaces, cg::Rect rect,
                                                 KesMagnetSettings settings, KesSnapSettings modelSnapSettings) const
{
    getMagnetizedOffset(offset, interfaces, KesIron_Rect::ironRectWithRect(rect), settings, modelSnapSettings);
}

KesPoint3D KesMagneticField::magnetizedPoint(KesPoint3D point, KesMagnetLineKind kinds, std::vector<KesInterfacePtr> *interfaces,
                                             KesMagnetSettings settings, KesSnapSettings modelSnapSettings) const
{
    KesVector2D offset = {0, 0};
    getMagnetizedOffsetOfPoint(&offset, interfaces, {point.x, point.y}, kinds, settings, modelSnapSettings);
    return {point.x + offset.x, point.y + offset.y, point.z};
}

KesPoint3D KesMagneticField::magnetizedPositionWhenMovingRect(cg::Rect rect, KesPoint3D oldPosition, KesPoint3D newPosition,
                                                              std::vector<KesInterfacePtr> *interfaces,
                                                              KesMagnetSettings settings, KesSnapSettings modelSnapSettings) const
{
    KesVector2D offset = {0, 0};
    const cg::Rect moved = rect.offsetBy(newPosition.x - oldPosition.x, newPosition.y - oldPosition.y);
    getMagnetizedOffsetOfRect(&offset, interfaces, moved, settings, modelSnapSettings);
    return {newPosition.x + offset.x, newPosition.y + offset.y, newPosition.z};
}

cg::Rect KesMagneticField::magnetizedRectWhenMovingRect(cg::Rect rect, KesPoint3D oldPosition, KesPoint3D newPosition,
                                                        std::vector<KesInterfacePtr> *interfaces, KesMagnetSettings settings,
                                                        KesSnapSettings modelSnapSettings) const
{
    const KesPoint3D p = magnetizedPositionWhenMovingRect(rect, oldPosition, newPosition, interfaces, settings, modelSnapSettings);
    return rect.offsetBy(p.x - oldPosition.x, p.y - oldPosition.y);
}

KesPoint3D KesMagneticField::magnetizedPositionWhenMovingPoint(KesPoint2D point, KesPoint3D oldPosition, KesPoint3D newPosition,
                                                               std::vector<KesInterfacePtr> *interfaces,
                                                               KesMagnetSettings settings, KesSnapSettings modelSnapSettings) const
{
    KesVector2D offset = {0, 0};
    const KesPoint2D dragged = {(point.x - oldPosition.x) + newPosition.x, (point.y - oldPosition.y) + newPosition.y};
    getMagnetizedOffsetOfPoint(&offset, interfaces, dragged, KesMagnetLineKind_All, settings, modelSnapSettings);
    return {newPosition.x + offset.x, newPosition.y + offset.y, newPosition.z};
}

std::shared_ptr<const KesMagnet_Grid> KesMagneticField::sharpeningGridForAlignmentStrokeWidth(double width,
                                                                                             KesStrokePlacement placement,
                                                                                             KesVector2D offset)
{
    if (KesEqual(width, 0.5)) return KesMagnet_Grid::magnetWithSize({0.5, 0.5}, {0.25, 0.25});
    if (KesVector2DEqual(offset, {0, 0})) {
        const double s = KesSharpenCoordinateForLineWidth(0, placement == KesStrokePlacement_Center ? width : 0);
        offset = {s, s};
    }
    return KesMagnet_Grid::magnetWithSize({1, 1}, offset);
}
