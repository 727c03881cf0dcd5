// Resizing constraints: the per-axis value of the mask and the model's axis
// layouts it asks for, replacing the leading-anchored ones of a fresh geometry.

#include "sketch/SketchLayer.h"

#include "foundation/KesMath.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryTransformable.h"
#include "platform/core/KesAssert.h"
#include "values/KesNumber.h"

namespace {

KesValueProviderPtr number(double value) { return KesNumber::numberWithValue(value); }

// A missing provider counts as 0. The null context suits constants such as those made by number.
double valueWithoutContext(const KesValueProviderPtr &provider) { return provider ? provider->doubleValueInContext(nullptr) : 0; }

} // namespace

// Each axis has three bits: the lowest three for X, the next three for Y. A mask of 44 (binary
// 101100) gives 4 for X and 5 for Y. Higher bits are ignored, so the result lies between 0 and 7.
std::int64_t SketchLayer::normalizedResizingConstraint(std::uint64_t resizingConstraint, KesAxis axis)
{
    return std::int64_t(axis == KesAxis_X ? resizingConstraint & 7 : (resizingConstraint >> 3) & 7);
}

// Bit 2 decides whether the size follows the parent: 0, 1, 4 and 5 keep it, while 2, 3, 6 and 7
// let it change, with only 7 scaling in proportion. Normalized values cover every case, so the
// failure is reached only by a value that did not come from normalizedResizingConstraint.
SketchLayer::SizableKind SketchLayer::sizableKindForAxisValue(std::int64_t value)
{
    switch (value) {
    case 0:
    case 1: return SizableKind::AnchoredLeading;
    case 4: return SizableKind::AnchoredTrailing;
    case 5: return SizableKind::FloatingPosition;
    case 7: return SizableKind::ProportionalResizing;
    case 2:
    case 3:
    case 6: return SizableKind::FixedMargins;
    default: KES_FAIL("Invalid resizingConstraint %ld", long(value));
    }
}

// A point has no size, so bit 2 makes no difference: 0 and 2, 1 and 3, 4 and 6, 5 and 7 pair up.
// Without bit 4 the point holds to the leading side; with it, bit 1 chooses floating over
// trailing.
SketchLayer::PointKind SketchLayer::pointKindForAxisValue(std::int64_t value)
{
    switch (value) {
    case 0:
    case 1:
    case 2:
    case 3: return PointKind::AnchoredLeading;
    case 4:
    case 6: return PointKind::AnchoredTrailing;
    case 5:
    case 7: return PointKind::FloatingPosition;
    default: KES_FAIL("Invalid resizingConstraint %ld", long(value));
    }
}

KesAxisSizableLayoutPtr SketchLayer::sizableAxisLayoutForLeading(double leading, double dimension, double parentLeading, double parentDimension,
                                                                 std::uint64_t resizingConstraint, bool hasCustomDesiredAnchor, double desiredAnchor,
                                                                 KesAxis axis)
{
    // L and T are the margins before and after the layer, so L + d + T is the parent's dimension.
    // Either is negative when the layer sticks out on that side.
    const double L = leading - parentLeading;
    const double T = (parentLeading + parentDimension) - (leading + dimension);
    const double d = dimension;
    // A parent of zero size would mean dividing by zero, so the position becomes 0.5 and the
    // proportional size 1.
    const bool noParent = KesEqual(parentDimension, 0);
    const SizableKind kind = sizableKindForAxisValue(normalizedResizingConstraint(resizingConstraint, axis));
    // The anchor is the fraction of the layer's own size at which its position is measured. By
    // default that is the edge the layer holds to: 1 for trailing, 0 otherwise.
    const double a = hasCustomDesiredAnchor ? desiredAnchor : kind == SizableKind::AnchoredTrailing ? 1 : 0;
    const double relativePosition = noParent ? 0.5 : (L + a * d) / parentDimension;
    // Take leading 20, dimension 100 and a parent from 0 to 200, so L is 20 and T is 80. Leading
    // stores position 20, trailing with anchor 1 stores 80, and floating stores 20 / 200 = 0.1.
    // With a custom anchor of 0.5 these become 70, 130 and 0.35. Proportional also stores the size
    // as 100 / 200 = 0.5.
    switch (kind) {
    case SizableKind::AnchoredLeading: return std::make_shared<const KesAxisSizableLayout_AnchoredLeading>(axis, number(a), number(L + a * d), number(d));
    case SizableKind::AnchoredTrailing:
        return std::make_shared<const KesAxisSizableLayout_AnchoredTrailing>(axis, number(a), number(T + (1 - a) * d), number(d));
    case SizableKind::FloatingPosition:
        return std::make_shared<const KesAxisSizableLayout_FloatingPosition>(axis, number(a), number(relativePosition), number(d));
    case SizableKind::ProportionalResizing:
        return std::make_shared<const KesAxisSizableLayout_ProportionalResizing>(axis, number(a), number(relativePosition),
                                                                                 number(noParent ? 1 : d / parentDimension));
    // The dimension is not stored here; only the two margins are, so the size depends on the
    // parent's.
    case SizableKind::FixedMargins: return std::make_shared<const KesAxisSizableLayout_FixedMargins>(axis, number(a), number(L), number(T));
    }
    return nullptr;
}

// Like the sizable version but with no dimension or anchor: a point at 50 in a parent from 0 to
// 200 is stored as 50 from the leading side, 150 from the trailing side, or 0.25 when floating.
KesAxisPointLayoutPtr SketchLayer::pointAxisLayoutForLeading(double leading, double parentLeading, double parentDimension, std::uint64_t resizingConstraint,
                                                             KesAxis axis)
{
    const double L = leading - parentLeading;
    const double T = parentLeading + parentDimension - leading;
    switch (pointKindForAxisValue(normalizedResizingConstraint(resizingConstraint, axis))) {
    case PointKind::AnchoredLeading: return std::make_shared<const KesAxisPointLayout_AnchoredLeading>(axis, number(L));
    case PointKind::AnchoredTrailing: return std::make_shared<const KesAxisPointLayout_AnchoredTrailing>(axis, number(T));
    case PointKind::FloatingPosition:
        return std::make_shared<const KesAxisPointLayout_FloatingPosition>(axis, number(KesEqual(parentDimension, 0) ? 0.5 : L / parentDimension));
    }
    return nullptr;
}

// The frame is in the parent's own coordinates, hence the parent leading of 0 on both axes. The
// whole mask goes to each call, and the axis picks its bits. Both out pointers must be non-null.
void SketchLayer::getSizableAxisLayoutX(KesAxisSizableLayoutPtr *layoutX, KesAxisSizableLayoutPtr *layoutY, cg::Rect frame, bool hasCustomDesiredAnchor,
                                        cg::Point desiredAnchor, cg::Size parentSize, std::uint64_t resizingConstraint)
{
    *layoutX = sizableAxisLayoutForLeading(frame.origin.x, frame.size.width, 0, parentSize.width, resizingConstraint, hasCustomDesiredAnchor, desiredAnchor.x,
                                           KesAxis_X);
    *layoutY = sizableAxisLayoutForLeading(frame.origin.y, frame.size.height, 0, parentSize.height, resizingConstraint, hasCustomDesiredAnchor,
                                           desiredAnchor.y, KesAxis_Y);
}

// Both out pointers are written without a check here too, and the origin is relative to the
// parent.
void SketchLayer::getPointAxisLayoutX(KesAxisPointLayoutPtr *layoutX, KesAxisPointLayoutPtr *layoutY, cg::Point origin, cg::Size parentSize,
                                      std::uint64_t resizingConstraint)
{
    *layoutX = pointAxisLayoutForLeading(origin.x, 0, parentSize.width, resizingConstraint, KesAxis_X);
    *layoutY = pointAxisLayoutForLeading(origin.y, 0, parentSize.height, resizingConstraint, KesAxis_Y);
}

double SketchLayer::usableDimension(double dimension)
{
    constexpr double smallest = 0.01;
    // Zero, negative sizes and values KesIsReal rejects all become 0.01; 250 stays 250.
    return KesIsReal(dimension) && dimension > smallest ? dimension : smallest;
}

// The resizable test comes first, so a geometry that is of both kinds keeps its size handling. A
// geometry of neither kind comes back untouched, without the rotation.
KesGeometryPtr SketchLayer::geometryForGeometry(const KesGeometryPtr &geometry, cg::Size parentSize, std::uint64_t resizingConstraint, double rotationZ)
{
    if (kes_isKind<KesGeometryResizable>(geometry.get())) return geometryForResizableGeometry(geometry, parentSize, resizingConstraint, rotationZ);
    if (kes_isKind<KesGeometryMovable>(geometry.get())) return geometryForMovableGeometry(geometry, parentSize, resizingConstraint, rotationZ);
    return geometry;
}

namespace {

// The sign is flipped on the way into the model: 30 is stored as -30. The geometry must be a
// KesGeometryTransformable, since the cast result is used directly.
KesGeometryPtr rotated(const KesGeometryPtr &geometry, double rotationZ)
{
    const auto transformable = std::dynamic_pointer_cast<const KesGeometryTransformable>(geometry);
    return transformable->replacingRotationZ(number(-rotationZ));
}

} // namespace

// Reads position and size from the old layouts, turns them into a frame, and derives new layouts
// from that frame and the mask. Both axes must still be anchored leading, as asserted below, so
// this cannot be run again on a result that got another layout.
KesGeometryPtr SketchLayer::geometryForResizableGeometry(const KesGeometryPtr &geometry, cg::Size parentSize, std::uint64_t resizingConstraint,
                                                         double rotationZ)
{
    const auto oldAxisLayoutX = std::dynamic_pointer_cast<const KesAxisSizableLayout_AnchoredLeading>(geometry->axisLayoutForAxis(KesAxis_X));
    const auto oldAxisLayoutY = std::dynamic_pointer_cast<const KesAxisSizableLayout_AnchoredLeading>(geometry->axisLayoutForAxis(KesAxis_Y));
    KES_ASSERT_TEXT(oldAxisLayoutX, "[oldAxisLayoutX isKindOfClass: KesAxisSizableLayout_AnchoredLeading.class]");
    KES_ASSERT_TEXT(oldAxisLayoutY, "[oldAxisLayoutY isKindOfClass: KesAxisSizableLayout_AnchoredLeading.class]");
    // The given sizes are kept beside the usable ones so that the branch without a parent can tell
    // whether anything needs replacing.
    const double givenWidth = valueWithoutContext(oldAxisLayoutX->dimension());
    const double givenHeight = valueWithoutContext(oldAxisLayoutY->dimension());
    const double width = usableDimension(givenWidth);
    const double height = usableDimension(givenHeight);
    const double x = valueWithoutContext(oldAxisLayoutX->leadingPosition());
    const double y = valueWithoutContext(oldAxisLayoutY->leadingPosition());
    const bool custom = !KesEqual(rotationZ, 0);
    // With a rotation, the old position is taken as the layer's centre; without one, as its
    // leading edge. For position 100 and width 40, a rotated layer gets a frame starting at 80,
    // and the leading layout adds 0.5 × 40 back to store 100 again.
    const cg::Point anchor = custom ? cg::Point(0.5, 0.5) : cg::Point(0, 0);
    const cg::Rect frame(x - width * anchor.x, y - height * anchor.y, width, height);
    KesGeometryPtr result = geometry;
    // Only a size of zero on both axes counts as no parent. When just one is zero, the layouts are
    // still rebuilt, and sizableAxisLayoutForLeading handles that axis.
    if (!(parentSize.width == 0 && parentSize.height == 0)) {
        KesAxisSizableLayoutPtr layoutX, layoutY;
        getSizableAxisLayoutX(&layoutX, &layoutY, frame, custom, anchor, parentSize, resizingConstraint);
        result = result->replacingAxisLayoutX(layoutX, layoutY);
    } else if (width != givenWidth || height != givenHeight) {
        // Without a parent the built layouts stay, with a size the model takes.
        result = result->replacingAxisLayoutX(
            std::make_shared<const KesAxisSizableLayout_AnchoredLeading>(KesAxis_X, oldAxisLayoutX->anchor(), oldAxisLayoutX->leadingPosition(), number(width)),
            std::make_shared<const KesAxisSizableLayout_AnchoredLeading>(KesAxis_Y, oldAxisLayoutY->anchor(), oldAxisLayoutY->leadingPosition(),
                                                                         number(height)));
    }
    // Both branches end here, so the rotation is set even when the layouts were left alone.
    return rotated(result, rotationZ);
}

// The counterpart for geometries without a size: no minimum dimension or anchor is needed, and the
// old leading position is the point itself. A parent of zero size is not singled out, so a
// floating axis then gets 0.5.
KesGeometryPtr SketchLayer::geometryForMovableGeometry(const KesGeometryPtr &geometry, cg::Size parentSize, std::uint64_t resizingConstraint, double rotationZ)
{
    const auto oldAxisLayoutX = std::dynamic_pointer_cast<const KesAxisPointLayout_AnchoredLeading>(geometry->axisLayoutForAxis(KesAxis_X));
    const auto oldAxisLayoutY = std::dynamic_pointer_cast<const KesAxisPointLayout_AnchoredLeading>(geometry->axisLayoutForAxis(KesAxis_Y));
    // The positions read next are leading distances, so any other kind of layout would be misread.
    KES_ASSERT_TEXT(oldAxisLayoutX, "[oldAxisLayoutX isKindOfClass: KesAxisPointLayout_AnchoredLeading.class]");
    KES_ASSERT_TEXT(oldAxisLayoutY, "[oldAxisLayoutY isKindOfClass: KesAxisPointLayout_AnchoredLeading.class]");
    const cg::Point origin(valueWithoutContext(oldAxisLayoutX->leadingPosition()), valueWithoutContext(oldAxisLayoutY->leadingPosition()));
    KesAxisPointLayoutPtr layoutX, layoutY;
    getPointAxisLayoutX(&layoutX, &layoutY, origin, parentSize, resizingConstraint);
    return rotated(geometry->replacingAxisLayoutX(layoutX, layoutY), rotationZ);
}
