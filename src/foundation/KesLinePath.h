#pragma once
// An immutable path made only of straight segments (move-to, line-to and
// close). Curved outlines are flattened into it at a tolerance that follows
// the zoom; it converts between model and view space, applies 3D
// transforms point by point and snaps its axis-aligned edges to pixels.

#include "foundation/KesGeometry3D.h"
#include "platform/core/KesObject.h"
#include "platform/geometry/CGPath.h"

#include <vector>

class KesInteractionSpaceTransformer;
class KesLinePath;
using KesLinePathPtr = std::shared_ptr<const KesLinePath>;

class KesLinePath : public KesObject {
public:
    // The path must consist of lines only.
    static KesLinePathPtr linePathWithPath(const cg::PathRef &path);
    static KesLinePathPtr linePathSkippingCheckWithPath(const cg::PathRef &path);
    static KesLinePathPtr linePathWithRect(cg::Rect rect);
    // Every curve within about 0.15 of the true outline once the transform
    // and the flatness scale have been applied, but never closer than 2^-20
    // of the path's larger side (a path of a billion units keeps a few
    // hundred points a curve).
    static KesLinePathPtr linePathByFlatteningPath(const cg::PathRef &path, const ca::Transform3D &transform, KesDouble flatnessScale);
    // The length of a run of a contour: the distances into each inner point
    // (indexes after fromIndex, modulo the count, before toIndex).
    static KesDouble lengthOfRunInContour(const std::vector<cg::Point> &contour, std::size_t fromIndex, std::size_t toIndex);
    // Moves the inner points of a run by offsets interpolated along the run's length.
    static void translatePointsInRunInContour(std::vector<cg::Point> &contour, std::size_t fromIndex, std::size_t toIndex,
                                              KesVector2D fromOffset, KesVector2D toOffset);

    explicit KesLinePath(cg::PathRef path);

    const cg::PathRef &path() const { return m_path; }
    KesLinePathPtr viewPathForModelPathUsingTransformer(const KesInteractionSpaceTransformer &transformer) const;
    KesLinePathPtr modelPathForViewPathUsingTransformer(const KesInteractionSpaceTransformer &transformer) const;
    // Each point through the transform; nullptr when a point falls behind the viewer.
    KesLinePathPtr transformedBy(const ca::Transform3D &transform) const;
    cg::Rect boundingBox() const;
    KesLinePathPtr sharpenedForLineWidth(KesDouble lineWidth) const;

    QString className() const override { return QStringLiteral("KesLinePath"); }
    QString description() const override;

private:
    cg::PathRef m_path;
};

// How much the transform enlarges the path: the larger of the width and
// height ratios of its bounding box after and before (a ratio that is zero,
// NaN or infinite counts as 1); 0 when the transformed box cannot be built.
KesDouble KesCATransform3DGetScaleFactorForPath(const cg::PathRef &path, const ca::Transform3D &t);
