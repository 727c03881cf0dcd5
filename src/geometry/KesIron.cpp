/*
 * Builds the point and rectangle irons and moves them by making new ones, so an iron already
 * handed out does not change. A rectangle derives its nine point irons from its rect once, in the
 * constructor, and a moved rectangle goes through the same constructor to get a fresh set. Point
 * irons compare by value.
 */
#include "geometry/KesIron.h"

#include "platform/core/KesFormat.h"

KesIronPtr KesIron::ironByApplyingOffset(KesVector2D) const { return std::static_pointer_cast<const KesIron>(self()); }

KesInterfacePtr KesIron::equivalentInterfaceForModel(const KesModel *) const
{
    return std::static_pointer_cast<const KesInterface>(self());
}

KesIron_PointPtr KesIron_Point::ironPointWithPosition(KesPoint2D position, KesMagnetLineKind compatibleLineKinds)
{
    return std::make_shared<KesIron_Point>(position, compatibleLineKinds);
}

KesIronPtr KesIron_Point::ironByApplyingOffset(KesVector2D offset) const
{
    return ironPointWithPosition(KesPoint2DAddVector(m_position, offset), m_compatibleLineKinds);
}

bool KesIron_Point::isEqual(const KesObject *other) const
{
    const auto *o = dynamic_cast<const KesIron_Point *>(other);
    // The cast gives nullptr for a null argument or another class, and both then count as unequal.
    return o && KesPoint2DEqual(o->m_position, m_position) && o->m_compatibleLineKinds == m_compatibleLineKinds;
}

KesHashValue KesIron_Point::hash() const
{
    // Combines the two fields that isEqual compares. A field added to one belongs in the other
    // too, since equal irons must have equal hashes.
    return KesHashCombine({KesPoint2DHash(m_position), KesHashForInteger(m_compatibleLineKinds)});
}

QString KesIron_Point::description() const
{
    return KesFormat("<KesIron_Point %@ kinds=%lu>", NSStringFromKesPoint2D(m_position),
                     static_cast<unsigned long>(m_compatibleLineKinds));
}

namespace {

struct ImportantPoint {
    KesRectPoint rectPoint;
    KesMagnetLineKind kinds;
};

constexpr KesMagnetLineKind H = KesMagnetLineKind_HorizontalEdge, V = KesMagnetLineKind_VerticalEdge,
                            HC = KesMagnetLineKind_HorizontalCenterLine, VC = KesMagnetLineKind_VerticalCenterLine,
                            C = KesMagnetLineKind_Center;

// Coordinates run from -1 to 1 across the rectangle, with 0 in the middle. {0, -1} is the middle
// of the top edge, so it lies on a horizontal edge and on the vertical centre line. The order of
// the entries is the order that importantIronPoints promises.
const ImportantPoint kImportantPoints[9] = {
    {{-1, -1}, H | V}, {{0, -1}, H | VC}, {{1, -1}, H | V},       //
    {{-1, 0}, V | HC}, {{0, 0}, HC | VC | C}, {{1, 0}, V | HC}, //
    {{-1, 1}, H | V},  {{0, 1}, H | VC},  {{1, 1}, H | V},
};

} // namespace

KesIron_Rect::KesIron_Rect(cg::Rect rect) : KesIron(Shape::Rect), m_rect(rect)
{
    m_importantIronPoints.reserve(9);
    // For a rect at (10, 20) sized 100 by 50, the entry {0, 0} gives the centre (60, 45).
    for (const ImportantPoint &p : kImportantPoints)
        m_importantIronPoints.push_back(
            KesIron_Point::ironPointWithPosition(KesCGRectPointAtRectPoint(p.rectPoint, rect), p.kinds));
}

std::shared_ptr<const KesIron_Rect> KesIron_Rect::ironRectWithRect(cg::Rect rect)
{
    return std::make_shared<KesIron_Rect>(rect);
}

KesIronPtr KesIron_Rect::ironByApplyingOffset(KesVector2D offset) const
{
    return ironRectWithRect(m_rect.offsetBy(offset.x, offset.y));
}

QString KesIron_Rect::description() const
{
    return KesFormat("<KesIron_Rect (%g, %g, %g, %g)>", m_rect.origin.x, m_rect.origin.y, m_rect.size.width,
                     m_rect.size.height);
}
