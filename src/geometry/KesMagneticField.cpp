#include "geometry/KesMagneticField.h"

#include "geometry/KesInterface_MeasurementLine.h"
#include "values/KesStrokeGeometry.h"

#include <limits>

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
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

    // Availability, ghosts of the mandatory magnets in force, attraction.
    std::vector<KesMagnetPtr> ghosts, attracting;
    bool mandatoryInForce = false;
    for (const KesMagnetPtr &magnet : m_magnets) {
        if (!isMagnetAvailableWithSettings(*magnet, e)) continue;
        if (!magnet->attractsIron(*iron, transformer)) continue;
        if (magnet->isMandatory()) {
            ghosts.push_back(magnet->ghost());
            mandatoryInForce = true;
        }
        attracting.push_back(magnet);
    }

    // Candidates: the attracting magnets, then their attracting intersections, pair by pair.
    // Both parents of each intersection are known to attract this iron.
    std::vector<KesMagnetPtr> candidates = attracting;
    for (std::size_t i = 0; i < attracting.size(); ++i)
        for (std::size_t j = i + 1; j < attracting.size(); ++j)
            for (const KesMagnet_PointPtr &point : attracting[i]->intersection(attracting[j]))
                if (point->attractsIronGivenParentsAttract(*iron, transformer)) candidates.push_back(point);

    // The best of the top-priority pool: the shortest offset, the first of equals.
    double topPriority = 0;
    for (const KesMagnetPtr &c : candidates)
        if ((!mandatoryInForce || c->isMandatory()) && c->priority() > topPriority) topPriority = c->priority();
    KesVector2D best = {0, 0};
    double bestLength = kInfinity;
    for (const KesMagnetPtr &c : candidates) {
        if (mandatoryInForce && !c->isMandatory()) continue;
        if (!KesEqual(c->priority(), topPriority)) continue;
        const KesVector2D offset = c->attractionOffsetOfIron(*iron, transformer);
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
        if (c->attractsIron(*moved, transformer) && KesVector2DEqual(c->attractionOffsetOfIron(*moved, transformer), {0, 0}))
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
