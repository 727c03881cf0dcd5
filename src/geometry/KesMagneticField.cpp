#include "geometry/KesMagneticField.h"

#include "geometry/KesInterface_MeasurementLine.h"
#include "values/KesStrokeGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Whether two lines are parallel exactly as their intersection decides it.
bool parallel(const KesLine2D &l1, const KesLine2D &l2)
{
    const KesVector2D d1 = KesVector2DFromLine2D(l1), d2 = KesVector2DFromLine2D(l2);
    return d1.x * d2.y - d1.y * d2.x == 0;
}
} // namespace

KesMagneticField::KesMagneticField(std::vector<KesMagnetPtr> magnets, std::shared_ptr<const KesMagnet_Grid> grid,
                                   std::shared_ptr<const KesInteractionSpaceTransformer> transformer, const KesEvaluationContext *context)
    : m_magnets(std::move(magnets)), m_grid(std::move(grid)), m_transformer(std::move(transformer)), m_context(context)
{
    bool haveDistance = false;
    for (std::size_t i = 0; i < m_magnets.size(); ++i) {
        const KesMagnet_Line *line = m_magnets[i] ? m_magnets[i]->asLine() : nullptr;
        const double viewDistance = line ? line->viewSnapDistance() : kInfinity;
        const bool indexable = line && line->isInfinite() && std::isfinite(viewDistance) && (!haveDistance || viewDistance == m_indexedViewDistance)
            && !KesPoint2DEqual(line->line().a, line->line().b);
        const KesLine2D l = indexable ? line->line() : KesLine2D{};
        if (indexable && l.a.y == l.b.y && std::isfinite(l.a.y)) {
            m_horizontalLines.push_back({l.a.y, i});
        } else if (indexable && l.a.x == l.b.x && std::isfinite(l.a.x)) {
            m_verticalLines.push_back({l.a.x, i});
        } else {
            m_unindexed.push_back(i);
            continue;
        }
        m_indexedViewDistance = viewDistance;
        haveDistance = true;
    }
    const auto byCoordinate = [](const IndexedLine &a, const IndexedLine &b) { return a.coordinate < b.coordinate; };
    std::sort(m_horizontalLines.begin(), m_horizontalLines.end(), byCoordinate);
    std::sort(m_verticalLines.begin(), m_verticalLines.end(), byCoordinate);
}

void KesMagneticField::gatherMagnetsNear(cg::Rect bounds, double reach, std::vector<std::size_t> &out) const
{
    out.clear();
    const cg::Rect r = bounds.standardized();
    if (!std::isfinite(reach) || !std::isfinite(r.minX()) || !std::isfinite(r.maxX()) || !std::isfinite(r.minY()) || !std::isfinite(r.maxY())) {
        out.resize(m_magnets.size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = i;
        return;
    }
    // A margin well beyond the lines' own tests, so that only lines that
    // those would refuse are left out.
    const double margin = reach * (1 + 1e-6) + 1e-6 + 1e-9 * std::max({std::fabs(r.minX()), std::fabs(r.maxX()), std::fabs(r.minY()), std::fabs(r.maxY())});
    out = m_unindexed;
    auto add = [&](const std::vector<IndexedLine> &lines, double low, double high) {
        auto it = std::lower_bound(lines.begin(), lines.end(), low, [](const IndexedLine &l, double v) { return l.coordinate < v; });
        for (; it != lines.end() && it->coordinate <= high; ++it) out.push_back(it->index);
    };
    add(m_horizontalLines, r.minY() - margin, r.maxY() + margin);
    add(m_verticalLines, r.minX() - margin, r.maxX() + margin);
    std::sort(out.begin(), out.end());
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
    switch (magnet.status()) {
    case KesMagnetStatus_Guide: return (e & KesMagnetSettings_Guides) != 0;
    case KesMagnetStatus_Limiting: return (e & KesMagnetSettings_Limiting) != 0;
    case KesMagnetStatus_Grid: return (e & KesMagnetSettings_Grid) != 0;
    case KesMagnetStatus_Hidden: return true;
    }
    return false;
}

void KesMagneticField::getMagnetizedOffset(KesVector2D *outOffset, std::vector<KesInterfacePtr> *outInterfaces,
                                           const KesIronPtr &iron, KesMagnetSettings settings,
                                           KesSnapSettings modelSnapSettings) const
{
    KES_ASSERT(iron != nullptr);
    const KesInteractionSpaceTransformer *transformer = m_transformer.get();
    const KesMagnetSettings e = effectiveSettingsForSettings(settings, modelSnapSettings);
    const bool guidesOnly = (e & KesMagnetSettings_GuidesOnly) != 0;

    const KesMagnetReach reach(transformer);

    // Availability, ghosts of the mandatory magnets in force, attraction.
    std::vector<KesMagnetPtr> ghosts, attracting;
    bool mandatoryInForce = false;
    std::vector<std::size_t> near;
    gatherMagnetsNear(iron->bounds(), reach.modelDistance(m_indexedViewDistance), near);
    for (const std::size_t index : near) {
        const KesMagnetPtr &magnet = m_magnets[index];
        if (!isMagnetAvailableWithSettings(*magnet, e)) continue;
        if (!magnet->attractsIron(*iron, reach)) continue;
        if (magnet->isMandatory()) {
            ghosts.push_back(magnet->ghost());
            mandatoryInForce = true;
        }
        attracting.push_back(magnet);
    }

    // Candidates: the attracting magnets, then their attracting intersections, pair by pair.
    // Both parents of each intersection are known to attract this iron.
    // Parallel lines never cross: such pairs are skipped before intersecting.
    std::vector<KesMagnetPtr> candidates = attracting;
    for (std::size_t i = 0; i < attracting.size(); ++i) {
        const KesMagnet_Line *first = attracting[i]->asLine();
        for (std::size_t j = i + 1; j < attracting.size(); ++j) {
            const KesMagnet_Line *second = first ? attracting[j]->asLine() : nullptr;
            if (second && parallel(first->line(), second->line())) continue;
            for (const KesMagnet_PointPtr &point : attracting[i]->intersection(attracting[j]))
                if (point->attractsIronGivenParentsAttract(*iron, reach)) candidates.push_back(point);
        }
    }

    // The best of the top-priority pool: the shortest offset, the first of equals.
    double topPriority = 0;
    for (const KesMagnetPtr &c : candidates)
        if ((!mandatoryInForce || c->isMandatory()) && c->priority() > topPriority) topPriority = c->priority();
    KesVector2D best = {0, 0};
    double bestLength = kInfinity;
    for (const KesMagnetPtr &c : candidates) {
        if (mandatoryInForce && !c->isMandatory()) continue;
        if (!KesEqual(c->priority(), topPriority)) continue;
        const KesVector2D offset = c->attractionOffsetOfIron(*iron, reach);
        const double length = KesVector2DLength(offset);
        if (length < bestLength) {
            best = offset;
            bestLength = length;
        }
    }

    const KesIronPtr moved = guidesOnly ? iron : iron->ironByApplyingOffset(best);

    // The magnets the moved iron touches exactly, after the ghosts.
    std::vector<KesMagnetPtr> attracted = ghosts;
    for (const KesMagnetPtr &c : candidates)
        if (c->attractsIron(*moved, reach) && KesVector2DEqual(c->attractionOffsetOfIron(*moved, reach), {0, 0}))
            attracted.push_back(c);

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
        const cg::Rect N = magnet->origin() ? magnet->origin()->magnetOriginBoundsInContext(m_context, flatness) : magnet->bounds();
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
