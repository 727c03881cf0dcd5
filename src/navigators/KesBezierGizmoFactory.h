#pragma once
// The on-canvas handles of a bezier path: the path navigator only chooses
// which handles it shows and in which order; the handle objects, their
// drawing and hit testing are the scene editor's. The scene-editor handles
// implement this factory and install it through
// KesInstalled<KesBezierGizmoFactory> when the application starts; asking for
// handles before one is installed is a programming error.

#include "platform/core/KesInstalled.h"
#include "foundation/KesCurve.h"
#include "paths/KesPathPoint.h"
#include "platform/core/KesObject.h"

#include <cstddef>
#include <memory>

class KesPathNavigator;
using KesPathNavigatorPtr = std::shared_ptr<const KesPathNavigator>;

class KesBezierGizmoFactory {
public:
    virtual ~KesBezierGizmoFactory() = default;
    // The handle of one point, or of one of its tangents.
    virtual KesObjectPtr controlPointGizmo(const KesPathNavigatorPtr &navigator, std::size_t contourIndex, std::size_t pointIndex,
                                           KesPathPointType pointType) const = 0;
    // The handle of the segment starting at the point.
    virtual KesObjectPtr segmentGizmo(const KesPathNavigatorPtr &navigator, const KesCurve &curve, std::size_t contourIndex,
                                      std::size_t pointIndex) const = 0;
    // The handle at an open end from which extending starts.
    virtual KesObjectPtr startExtendingGizmo(const KesPathNavigatorPtr &navigator, std::size_t contourIndex, std::size_t pointIndex) const = 0;
    // The handle at the end being extended, which closes the contour or finishes extending.
    virtual KesObjectPtr finishExtendingGizmo(const KesPathNavigatorPtr &navigator, std::size_t contourIndex, std::size_t pointIndex) const = 0;
};
