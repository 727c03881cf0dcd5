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
    // The plane form of modelPointForViewPoint (z 0).
    virtual KesPoint2D modelPoint2DForViewPoint(KesPoint2D point) const
    {
        const KesPoint3D model = modelPointForViewPoint({point.x, point.y, 0});
        return {model.x, model.y};
    }
    // The origin and the far corner mapped separately: the mapped origin, and
    // the difference of the mapped corners as size.
    virtual cg::Rect viewRectForModelRect(cg::Rect rect) const;
    virtual cg::Rect modelRectForViewRect(cg::Rect rect) const;
    // Between the screen and the view (x and y through the view's place on
    // the screen; z becomes 0). A transformer that is not on a screen keeps
    // view coordinates as screen coordinates.
    virtual KesPoint3D viewPointForScreenPoint(KesPoint3D point) const { return {point.x, point.y, 0}; }
    virtual KesPoint3D screenPointForViewPoint(KesPoint3D point) const { return {point.x, point.y, 0}; }
    // New paths in the other space (a path of lines stays made of lines).
    virtual cg::PathRef viewPathForModelPath(const cg::PathRef &path) const = 0;
    virtual cg::PathRef modelPathForViewPath(const cg::PathRef &path) const = 0;
    // The path in view space through the view rectangle of the model's unit
    // square (translated by its origin, scaled by its size): the form of a
    // transformer whose mapping is a scale and a shift.
    cg::PathRef viewPathByMappingUnitSquare(const cg::PathRef &path) const;
    cg::PathRef modelPathByMappingUnitSquare(const cg::PathRef &path) const;
    // The part of model space that can be interacted with.
    virtual cg::Rect interactionRect() const = 0;
    // The view's size; by default that of the view rectangle of the
    // interaction rectangle (which is the model rectangle the view shows).
    virtual KesSize2D size() const;
    // Device pixels per view point.
    virtual KesDouble contentsScale() const = 0;
    // The factor for the flattening tolerance of curves.
    virtual KesDouble flatnessScale() const = 0;
    // The model-to-view mapping as one transform, which caches of view-space
    // drawings key on (it changes with every pan and zoom). By default the
    // affine map through the view points of the model's origin and unit axes.
    virtual ca::Transform3D viewFromModelTransform() const;
};
