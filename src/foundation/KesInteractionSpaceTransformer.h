#pragma once
// The interface of the canvas and the other views that map between model
// space and view space (the canvas camera's side of the exchange with the
// objects it shows). The views implement it; the geometry helpers, magnets
// and overlay interfaces only call it.

#include "foundation/KesGeometry3D.h"
#include "platform/geometry/CGPath.h"

class KesInteractionSpaceTransformer {
public:
    virtual ~KesInteractionSpaceTransformer() = default;
    virtual KesPoint3D viewPointForModelPoint(KesPoint3D point) const = 0;
    virtual KesPoint3D modelPointForViewPoint(KesPoint3D point) const = 0;
    // The plane form of viewPointForModelPoint (z 0).
    virtual KesPoint2D viewPoint2DForModelPoint(KesPoint2D point) const
    {
        const KesPoint3D view = viewPointForModelPoint({point.x, point.y, 0});
        return {view.x, view.y};
    }
    // Between the screen and the view (x and y through the view's place on
    // the screen; z becomes 0). A transformer that is not on a screen keeps
    // view coordinates as screen coordinates.
    virtual KesPoint3D viewPointForScreenPoint(KesPoint3D point) const { return {point.x, point.y, 0}; }
    virtual KesPoint3D screenPointForViewPoint(KesPoint3D point) const { return {point.x, point.y, 0}; }
    // New paths in the other space (a path of lines stays made of lines).
    virtual cg::PathRef viewPathForModelPath(const cg::PathRef &path) const = 0;
    virtual cg::PathRef modelPathForViewPath(const cg::PathRef &path) const = 0;
    // The part of model space that can be interacted with.
    virtual cg::Rect interactionRect() const = 0;
    // Device pixels per view point.
    virtual KesDouble contentsScale() const = 0;
    // The factor for the flattening tolerance of curves.
    virtual KesDouble flatnessScale() const = 0;
};
