#pragma once
// The interface of the canvas and the other views that map between model
// space and view space. The views implement it; the geometry helpers only
// call it.

#include "foundation/KesGeometry3D.h"
#include "platform/geometry/CGPath.h"

class KesInteractionSpaceTransformer {
public:
    virtual ~KesInteractionSpaceTransformer() = default;
    virtual KesPoint3D viewPointForModelPoint(KesPoint3D point) const = 0;
    virtual KesPoint3D modelPointForViewPoint(KesPoint3D point) const = 0;
    virtual KesPoint2D viewPoint2DForModelPoint(KesPoint2D point) const = 0;
    // New paths in the other space (a path of lines stays made of lines).
    virtual cg::PathRef viewPathForModelPath(const cg::PathRef &path) const = 0;
    virtual cg::PathRef modelPathForViewPath(const cg::PathRef &path) const = 0;
    // The factor for the flattening tolerance of curves.
    virtual KesDouble flatnessScale() const = 0;
};
