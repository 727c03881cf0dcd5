/*
 * Turns a side of a scene's frame into geometry: the edge on which ports are spread, the direction
 * in which a cable leaves, and the opposite side. Spreading first finds the edge, then
 * interpolates positions along it, and the ports keep the side and frame they were made from. The
 * edge and the direction need a decided side and assert otherwise, while mirroring accepts an
 * undecided one.
 */
#include "handles/KesCablePort.h"

#include "foundation/KesLine2D.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

namespace {

KesLine2D kesCablePortEdge(KesCablePortSide side, cg::Rect rect)
{
    // Edges run from the smaller to the larger coordinate, which sets the order of the ports. A
    // frame at (10, 20) of size 100 × 50 has its Bottom edge from (10, 70) to (110, 70).
    const double minX = rect.origin.x, minY = rect.origin.y;
    const double maxX = minX + rect.size.width, maxY = minY + rect.size.height;
    switch (side) {
    case KesCablePortSide_Left: return KesLine2D{{minX, minY}, {minX, maxY}};
    case KesCablePortSide_Right: return KesLine2D{{maxX, minY}, {maxX, maxY}};
    case KesCablePortSide_Top: return KesLine2D{{minX, minY}, {maxX, minY}};
    case KesCablePortSide_Bottom: return KesLine2D{{minX, maxY}, {maxX, maxY}};
    case KesCablePortSide_Undecided: break;
    }
    KES_ASSERT(false, "The port side needs to be known at this point.");
    return KesLine2DBad;
}

} // namespace

KesCablePort::KesCablePort(std::size_t sceneIndex, KesPoint2D position, KesCablePortSide side, cg::Rect rect)
    : m_sceneIndex(sceneIndex), m_position(position), m_side(side), m_rect(rect)
{
}

std::vector<KesCablePort> KesCablePort::arrayWithPortsAtSide(KesCablePortSide side, std::size_t sceneIndex, cg::Rect rect, std::size_t count)
{
    const KesLine2D edge = kesCablePortEdge(side, rect);
    std::vector<KesCablePort> ports;
    ports.reserve(count);
    // Three ports on an edge from x = 0 to x = 100 land at 25, 50 and 75. A count of 0 gives an
    // empty list.
    for (std::size_t i = 1; i <= count; ++i)
        ports.emplace_back(sceneIndex, KesPoint2DInterpolate(edge.a, edge.b, double(i) / double(count + 1)), side, rect);
    return ports;
}

KesVector2D KesCablePort::unitVector() const
{
    switch (m_side) {
    case KesCablePortSide_Left: return {-1, 0};
    case KesCablePortSide_Right: return {1, 0};
    case KesCablePortSide_Top: return {0, -1};
    case KesCablePortSide_Bottom: return {0, 1};
    case KesCablePortSide_Undecided: break;
    }
    KES_ASSERT(false, "The port side needs to be known at this point.");
    return {NAN, NAN};
}

QString KesCablePort::description() const
{
    return KesFormat("Port %d %@", int(m_sceneIndex), NSStringFromKesPoint2D(m_position));
}

KesCablePortSide KesCablePortSideMirrored(KesCablePortSide side)
{
    switch (side) {
    case KesCablePortSide_Left: return KesCablePortSide_Right;
    case KesCablePortSide_Right: return KesCablePortSide_Left;
    case KesCablePortSide_Top: return KesCablePortSide_Bottom;
    case KesCablePortSide_Bottom: return KesCablePortSide_Top;
    case KesCablePortSide_Undecided: break;
    }
    return KesCablePortSide_Undecided;
}
