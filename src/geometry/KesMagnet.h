#pragma once
// A magnet is one thing a drag can snap to: a point, a line (an edge, a
// centre line, a constraint line), a path, or the pixel grid. Magnets are
// immutable; each knows its origin, priority, status and whether it is the
// faint ghost copy of a mandatory magnet in force. Reaches are in view points
// and turned into model units through the transformer (only along x).

#include "foundation/KesLine2D.h"
#include "geometry/KesIron.h"
#include "geometry/KesMagnetOrigin.h"

#include <vector>

class KesMagnet;
class KesMagnet_Line;
class KesMagnet_Point;
using KesMagnetPtr = std::shared_ptr<const KesMagnet>;
using KesMagnet_PointPtr = std::shared_ptr<const KesMagnet_Point>;

// The model reach of each view distance that a snapping step meets, worked
// out through the transformer once for the step instead of once per magnet.
class KesMagnetReach {
public:
    explicit KesMagnetReach(const KesInteractionSpaceTransformer *transformer) : m_transformer(transformer) {}
    const KesInteractionSpaceTransformer *transformer() const { return m_transformer; }
    // KesMagnet::modelDistanceForViewDistance; an infinite distance stays infinite.
    double modelDistance(double viewDistance) const;

private:
    const KesInteractionSpaceTransformer *m_transformer;
    mutable double m_view[4] = {};
    mutable double m_model[4] = {};
    mutable int m_count = 0;
};

class KesMagnet : public KesInterface, public KesInterfaceInSceneEditor, public KesInterfaceRecyclable {
public:
    KesMagnet(double priority, KesMagnetOriginPtr origin, KesMagnetStatus status, bool ghost)
        : m_isGhost(ghost), m_priority(priority), m_origin(std::move(origin)), m_status(status) {}

    bool isGhost() const { return m_isGhost; }
    double priority() const { return m_priority; }
    const KesMagnetOriginPtr &origin() const { return m_origin; }
    KesMagnetStatus status() const { return m_status; }
    bool isMandatory() const { return m_status == KesMagnetStatus_Limiting || m_status == KesMagnetStatus_Hidden; }

    virtual double viewSnapDistance() const;
    virtual double distanceFromPoint(KesPoint2D point) const;
    virtual KesVector2D attractionOffsetOfPoint(KesPoint2D point) const;
    virtual bool isCompatibleWithLineKind(KesMagnetLineKind kinds) const;
    virtual bool producesMeasurementLines() const { return true; }
    virtual cg::Rect bounds() const;
    virtual KesMagnetPtr ghost() const;

    bool attractsIronPoint(const KesIron_Point &iron, const KesInteractionSpaceTransformer *transformer) const;
    bool attractsIron(const KesIron &iron, const KesInteractionSpaceTransformer *transformer) const
    {
        return attractsIron(iron, KesMagnetReach(transformer));
    }
    KesVector2D attractionOffsetOfIron(const KesIron &iron, const KesInteractionSpaceTransformer *transformer) const
    {
        return attractionOffsetOfIron(iron, KesMagnetReach(transformer));
    }
    // The same with the reaches of the snapping step.
    virtual bool attractsIron(const KesIron &iron, const KesMagnetReach &reach) const;
    KesVector2D attractionOffsetOfIron(const KesIron &iron, const KesMagnetReach &reach) const;
    // The magnet as a line, for the pair tests of a snapping step; nullptr for the other kinds.
    virtual const KesMagnet_Line *asLine() const { return nullptr; }

    // Intersection points with another magnet (each a point magnet keeping both as parents).
    std::vector<KesMagnet_PointPtr> intersection(const KesMagnetPtr &magnet) const;
    static std::vector<KesMagnet_PointPtr> intersectionsOfMagnet(const KesMagnetPtr &a, const KesMagnetPtr &b);

    // Interface
    bool isValidForModel(const KesModel *model) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override;
    // The platform's alignment feedback.
    long hapticPattern() const { return 1; }
    bool isEqualForHapticFeedback(const KesInterface *other) const { return isEqualForLayerRecyclation(other); }
    KesHashValue hashForHapticFeedback() const { return hashForLayerRecyclation(); }

    // The reach in model units: |x of the view origin − x of (distance, 0, 0)| mapped to model space.
    static double modelDistanceForViewDistance(double viewDistance, const KesInteractionSpaceTransformer *transformer);

protected:
    // Point 0, line 1, path 2: the order in which intersection rules name their pairs.
    virtual int intersectionClassRank() const { return -1; }
    // A quick refusal: YES only when no point of the rectangle can lie within the model reach.
    virtual bool isBeyondReachOfRect(const cg::Rect &, double) const { return false; }
    bool originKeysEqual(const KesMagnet &other) const;
    KesHashValue originKeyHash() const;

private:
    bool m_isGhost;
    double m_priority;
    KesMagnetOriginPtr m_origin;
    KesMagnetStatus m_status;
};

class KesMagnet_Point final : public KesMagnet {
public:
    static KesMagnet_PointPtr magnetWithPosition(KesPoint2D position, double priority, KesMagnetOriginPtr origin,
                                                 KesMagnetStatus status, std::vector<KesMagnetPtr> parentMagnets = {});
    KesMagnet_Point(KesPoint2D position, double priority, KesMagnetOriginPtr origin, KesMagnetStatus status,
                    std::vector<KesMagnetPtr> parentMagnets, bool ghost)
        : KesMagnet(priority, std::move(origin), status, ghost), m_position(position),
          m_parentMagnets(std::move(parentMagnets)) {}

    KesPoint2D position() const { return m_position; }
    const std::vector<KesMagnetPtr> &parentMagnets() const { return m_parentMagnets; }

    double viewSnapDistance() const override;
    double distanceFromPoint(KesPoint2D point) const override;
    KesVector2D attractionOffsetOfPoint(KesPoint2D point) const override;
    cg::Rect bounds() const override { return cg::Rect(m_position.x, m_position.y, 0, 0); }
    KesMagnetPtr ghost() const override;
    using KesMagnet::attractsIron;
    bool attractsIron(const KesIron &iron, const KesMagnetReach &reach) const override;
    // The attraction of the point alone, for a caller that already knows its parents attract the iron.
    bool attractsIronGivenParentsAttract(const KesIron &iron, const KesInteractionSpaceTransformer *transformer) const
    {
        return KesMagnet::attractsIron(iron, KesMagnetReach(transformer));
    }
    bool attractsIronGivenParentsAttract(const KesIron &iron, const KesMagnetReach &reach) const
    {
        return KesMagnet::attractsIron(iron, reach);
    }

    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override;

    QString className() const override { return QStringLiteral("KesMagnet_Point"); }
    QString description() const override;

protected:
    int intersectionClassRank() const override { return 0; }

private:
    KesPoint2D m_position;
    std::vector<KesMagnetPtr> m_parentMagnets;
};

class KesMagnet_Line final : public KesMagnet {
public:
    static std::shared_ptr<const KesMagnet_Line> magnetWithLine(KesLine2D line, KesMagnetLineKind kind, bool infinite,
                                                                double priority, KesMagnetOriginPtr origin,
                                                                KesMagnetStatus status);
    KesMagnet_Line(KesLine2D line, KesMagnetLineKind kind, bool infinite, double priority, KesMagnetOriginPtr origin,
                   KesMagnetStatus status, bool ghost)
        : KesMagnet(priority, std::move(origin), status, ghost), m_line(line), m_stepLine(stepLineOf(line, infinite)), m_kind(kind),
          m_isInfinite(infinite) {}

    KesLine2D line() const { return m_line; }
    KesMagnetLineKind kind() const { return m_kind; }
    bool isInfinite() const { return m_isInfinite; }
    // The line a step works with. An infinite line along an axis (at a finite
    // coordinate) is known by its coordinate alone, whatever two points made
    // it: ({x, 0}, {x, 1}) or ({0, y}, {1, y}), so that its distances, offsets
    // and crossings are exact and equal lines answer alike. Any other line is itself.
    KesLine2D stepLine() const { return m_stepLine; }

    double viewSnapDistance() const override;
    double distanceFromPoint(KesPoint2D point) const override;
    KesVector2D attractionOffsetOfPoint(KesPoint2D point) const override;
    bool isCompatibleWithLineKind(KesMagnetLineKind kinds) const override { return (kinds & m_kind) != 0; }
    const KesMagnet_Line *asLine() const override { return this; }
    bool producesMeasurementLines() const override { return m_kind != KesMagnetLineKind_Direction; }
    cg::Rect bounds() const override { return KesLine2DGetBounds(m_isInfinite, m_line); }
    KesMagnetPtr ghost() const override;

    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override;

    QString className() const override { return QStringLiteral("KesMagnet_Line"); }
    QString description() const override;

protected:
    int intersectionClassRank() const override { return 1; }
    bool isBeyondReachOfRect(const cg::Rect &rect, double reach) const override;

private:
    static KesLine2D stepLineOf(KesLine2D line, bool infinite);

    KesLine2D m_line;
    KesLine2D m_stepLine;
    KesMagnetLineKind m_kind;
    bool m_isInfinite;
};

class KesMagnet_Grid final : public KesMagnet {
public:
    static std::shared_ptr<const KesMagnet_Grid> magnetWithSize(KesSize2D size, KesVector2D offset);
    KesMagnet_Grid(KesSize2D size, KesVector2D offset)
        : KesMagnet(1, nullptr, KesMagnetStatus_Grid, false), m_size(size), m_offset(offset) {}

    KesSize2D size() const { return m_size; }
    KesVector2D offset() const { return m_offset; }

    double viewSnapDistance() const override;
    double distanceFromPoint(KesPoint2D point) const override;
    KesVector2D attractionOffsetOfPoint(KesPoint2D point) const override;
    // Only points on both edge kinds (corners, free points) snap to the grid.
    bool isCompatibleWithLineKind(KesMagnetLineKind kinds) const override { return (kinds & 3) == 3; }
    cg::Rect bounds() const override { return cg::Rect::infinite(); }
    KesMagnetPtr ghost() const override;

    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *,
                                const ca::LayerRef &) const override { return nullptr; }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override;

    QString className() const override { return QStringLiteral("KesMagnet_Grid"); }
    QString description() const override;

private:
    KesSize2D m_size;
    KesVector2D m_offset;
};
