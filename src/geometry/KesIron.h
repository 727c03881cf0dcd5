#pragma once
// What a drag moves and magnets attract: a single point, or a rectangle that
// is attracted through nine points (corners, edge middles, centre), each
// carrying the line kinds it lies on. Irons are values made for one request.

#include "foundation/KesGeometry2D.h"
#include "geometry/KesInterface.h"
#include "geometry/KesMagnetTypes.h"

#include <vector>

class KesIron;
class KesIron_Point;
using KesIronPtr = std::shared_ptr<const KesIron>;
using KesIron_PointPtr = std::shared_ptr<const KesIron_Point>;

class KesIron : public KesInterface, public KesInterfaceInSceneEditor {
public:
    // Which of the two irons this is, stored so that the magnets' hot paths
    // switch on it.
    enum class Shape : std::uint8_t { Point, Rect };
    Shape shape() const { return m_shape; }

    virtual cg::Rect bounds() const = 0;
    // The iron moved by the offset; the base answers the iron itself.
    virtual KesIronPtr ironByApplyingOffset(KesVector2D offset) const;

    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *,
                                const ca::LayerRef &) const override { return nullptr; }
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override;

protected:
    explicit KesIron(Shape shape) : m_shape(shape) {}

private:
    Shape m_shape;
};

class KesIron_Point final : public KesIron {
public:
    static KesIron_PointPtr ironPointWithPosition(KesPoint2D position, KesMagnetLineKind compatibleLineKinds);
    KesIron_Point(KesPoint2D position, KesMagnetLineKind compatibleLineKinds)
        : KesIron(Shape::Point), m_position(position), m_compatibleLineKinds(compatibleLineKinds) {}

    KesPoint2D position() const { return m_position; }
    KesMagnetLineKind compatibleLineKinds() const { return m_compatibleLineKinds; }
    cg::Rect bounds() const override { return cg::Rect(m_position.x, m_position.y, 0, 0); }
    KesIronPtr ironByApplyingOffset(KesVector2D offset) const override;

    QString className() const override { return QStringLiteral("KesIron_Point"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override;

private:
    KesPoint2D m_position;
    KesMagnetLineKind m_compatibleLineKinds;
};

class KesIron_Rect final : public KesIron {
public:
    static std::shared_ptr<const KesIron_Rect> ironRectWithRect(cg::Rect rect);
    explicit KesIron_Rect(cg::Rect rect);

    cg::Rect rect() const { return m_rect; }
    // Corners, edge middles and centre in reading order, top-left first.
    const std::vector<KesIron_PointPtr> &importantIronPoints() const { return m_importantIronPoints; }
    cg::Rect bounds() const override { return m_rect; }
    KesIronPtr ironByApplyingOffset(KesVector2D offset) const override;

    QString className() const override { return QStringLiteral("KesIron_Rect"); }
    QString description() const override;

private:
    cg::Rect m_rect;
    std::vector<KesIron_PointPtr> m_importantIronPoints;
};
