#pragma once
// A magnet along a path (the outline a new bezier point is inserted into):
// attracts to the nearest point of the path.

#include "geometry/KesMagnet.h"

class KesMagnet_Path final : public KesMagnet {
public:
    static std::shared_ptr<const KesMagnet_Path> magnetWithPath(cg::PathRef path, double priority, KesMagnetOriginPtr origin,
                                                                KesMagnetStatus status);
    KesMagnet_Path(cg::PathRef path, double priority, KesMagnetOriginPtr origin, KesMagnetStatus status, bool ghost)
        : KesMagnet(priority, std::move(origin), status, ghost), m_path(std::move(path)) {}

    // Shared for the magnet's life, never copied.
    const cg::PathRef &path() const { return m_path; }

    double viewSnapDistance() const override;
    double distanceFromPoint(KesPoint2D point) const override;
    KesVector2D attractionOffsetOfPoint(KesPoint2D point) const override;
    cg::Rect bounds() const override;
    KesMagnetPtr ghost() const override;

    bool passesThroughPoint(KesPoint2D point) const;
    // The crossings with the infinite line through the line's two points, in path order.
    std::vector<KesPoint2D> intersectionsWithLine(KesLine2D line) const;

    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override;

    QString className() const override { return QStringLiteral("KesMagnet_Path"); }

protected:
    int intersectionClassRank() const override { return 2; }

private:
    cg::PathRef m_path;
};
