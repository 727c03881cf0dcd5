#pragma once
// What the geometry of a path layer needs of the layer's bezier path: its
// bounds and outline, whether it is open or a single segment, and the
// mirrored and resized paths. The bezier path model implements it; paths
// are immutable values stored under their own identity; a document
// validation accepts them without a walk of their own.

#include "foundation/KesAxis.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesValidator.h"
#include "platform/core/KesObject.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/geometry/CGPath.h"
#include "values/KesValueProvider.h"

class KesGeometryPathSource;
using KesGeometryPathSourcePtr = std::shared_ptr<const KesGeometryPathSource>;

// The transforms carry a "source" prefix because the bezier path model has
// operations of the plain names that answer paths of its own type.
class KesGeometryPathSource : public KesObject, public KesDuplicable, public KesNoValidation {
public:
    // The bounds of the curves, in layer coordinates.
    virtual cg::Rect bounds() const = 0;
    // The outline (owned by the path).
    virtual cg::PathRef cgPath() const = 0;
    virtual bool isAnyContourOpen() const = 0;
    // YES for a single straight segment.
    virtual bool isSimpleLine() const = 0;
    // Mirrored on the axis within its own bounds.
    virtual KesGeometryPathSourcePtr sourceFlippingAboutAxis(KesAxis axis) const = 0;
    // Scaled and moved so that its bounds become the rectangle.
    virtual KesGeometryPathSourcePtr sourceResizingToBounds(const cg::Rect &bounds) const = 0;
    virtual KesGeometryPathSourcePtr sourceReplacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const { return copy(); }
    KesGeometryPathSourcePtr copy() const { return std::static_pointer_cast<const KesGeometryPathSource>(self()); }
};
