#pragma once
// The origins of the magnets that scenes, layers and bezier path points
// offer. A scene or layer origin stands for its navigator: it outlines the
// scene frame or the layer in root parent space, is told apart by the
// navigator's equality key and follows the navigator into newer models. A
// path point origin names one point of a path by its contour and point index
// and keeps the position it was made with.

#include "geometry/KesMagnetNavigators.h"
#include "geometry/KesMagnetOrigin.h"

#include <mutex>

class KesSceneNavigatorMagnetOrigin final : public KesMagnetOrigin {
public:
    static KesMagnetOriginPtr originWithNavigator(KesMagnetSceneNavigatorPtr navigator);
    explicit KesSceneNavigatorMagnetOrigin(KesMagnetSceneNavigatorPtr navigator);

    const KesMagnetSceneNavigatorPtr &navigator() const { return m_navigator; }

    cg::PathRef magnetOriginPathInContext(const KesEvaluationContext *context, double flatnessScale) const override;
    cg::Rect magnetOriginBoundsInContext(const KesEvaluationContext *context, double flatnessScale) const override;
    QString magnetOriginEqualityKey() const override { return m_navigator->layerEqualityKey(); }
    bool magnetOriginShouldOnlyHighlightOutline() const override { return true; }
    bool isValidForModel(const KesModel *model) const override;
    KesMagnetOriginPtr equivalentOriginForModel(const KesModel *model) const override;

    QString className() const override { return QStringLiteral("KesSceneNavigatorMagnetOrigin"); }

private:
    KesMagnetSceneNavigatorPtr m_navigator;
};

class KesLayerNavigatorMagnetOrigin final : public KesMagnetOrigin {
public:
    static KesMagnetOriginPtr originWithNavigator(KesMagnetLayerNavigatorPtr navigator);
    explicit KesLayerNavigatorMagnetOrigin(KesMagnetLayerNavigatorPtr navigator);

    const KesMagnetLayerNavigatorPtr &navigator() const { return m_navigator; }

    // The layer's outline mapped into root parent space.
    cg::PathRef magnetOriginPathInContext(const KesEvaluationContext *context, double flatnessScale) const override;
    cg::Rect magnetOriginBoundsInContext(const KesEvaluationContext *context, double flatnessScale) const override;
    QString magnetOriginEqualityKey() const override { return m_navigator->layerEqualityKey(); }
    bool magnetOriginShouldOnlyHighlightOutline() const override { return true; }
    bool isValidForModel(const KesModel *model) const override;
    KesMagnetOriginPtr equivalentOriginForModel(const KesModel *model) const override;

    QString className() const override { return QStringLiteral("KesLayerNavigatorMagnetOrigin"); }

private:
    KesMagnetLayerNavigatorPtr m_navigator;
};

class KesPathPointMagnetOrigin;
using KesPathPointMagnetOriginPtr = std::shared_ptr<KesPathPointMagnetOrigin>;

// Unlike the model's values its properties can be set; each access is atomic.
class KesPathPointMagnetOrigin final : public KesMagnetOrigin {
public:
    // The indexes must name a point of the parent's path.
    static KesPathPointMagnetOriginPtr pathPointMagnetOriginWithPosition(KesPoint2D position, long contourIndex, long pointIndex,
                                                                          KesMagnetPathNavigatorPtr parent);
    KesPathPointMagnetOrigin(KesPoint2D position, long contourIndex, long pointIndex, KesMagnetPathNavigatorPtr parent);

    // In root parent space.
    KesPoint2D position() const;
    void setPosition(KesPoint2D position);
    long contourIndex() const;
    void setContourIndex(long contourIndex);
    long pointIndex() const;
    void setPointIndex(long pointIndex);
    KesMagnetPathNavigatorPtr parent() const;
    void setParent(KesMagnetPathNavigatorPtr parent);
    // The point at the indexes of the parent's path.
    KesObjectPtr pathPoint() const;

    cg::PathRef magnetOriginPathInContext(const KesEvaluationContext *, double) const override { return nullptr; }
    // The zero-size rectangle at the position.
    cg::Rect magnetOriginBoundsInContext(const KesEvaluationContext *context, double flatnessScale) const override;
    // The bezier layer's key and the indexes, whatever the position.
    QString magnetOriginEqualityKey() const override;
    bool magnetOriginShouldOnlyHighlightOutline() const override { return false; }
    bool isValidForModel(const KesModel *model) const override;
    // The same point of the same path in the other model; nullptr when the path or the point is gone.
    KesMagnetOriginPtr equivalentOriginForModel(const KesModel *model) const override;

    QString className() const override { return QStringLiteral("KesPathPointMagnetOrigin"); }
    QString description() const override;

private:
    mutable std::mutex m_mutex;
    KesPoint2D m_position;
    long m_contourIndex;
    long m_pointIndex;
    KesMagnetPathNavigatorPtr m_parent;
};
