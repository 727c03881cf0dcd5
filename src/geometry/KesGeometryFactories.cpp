/*
 * Assembles new geometries by wrapping plain numbers as providers, building one layout per axis
 * and filling the remaining constructor arguments with defaults. Shapes that carry a width and
 * height get sizable layouts; path geometries and 3D transforms get point layouts, which hold a
 * position only. The conversion from an existing geometry differs in that it takes its layouts, z,
 * rotation and scale from the source. No state is kept between calls.
 */
#include "geometry/KesGeometryFactories.h"

#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryPathSource.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"

#include "platform/core/KesAssert.h"
#include "values/KesNumber.h"

namespace {

// Turns a constant into a value provider, since the constructors take providers even for fixed
// defaults.
KesValueProviderPtr num(double v) { return KesNumber::numberWithValue(v); }
// Position and extent of one axis go into a single layout, so x belongs with width and y with
// height.
KesAxisSizableLayoutPtr sizedX(const KesValueProviderPtr &x, const KesValueProviderPtr &w) { return KesAxisSizableLayout_AnchoredLeading::layoutForX(x, w); }
KesAxisSizableLayoutPtr sizedY(const KesValueProviderPtr &y, const KesValueProviderPtr &h) { return KesAxisSizableLayout_AnchoredLeading::layoutForY(y, h); }

} // namespace

std::shared_ptr<const KesGeometryRect> KesGeometryFactories::geometryRect(const VP &x, const VP &y, const VP &width, const VP &height)
{
    // After the two layouts come z and the three rotations, all 0, and then the scale, 1. The
    // calls below repeat this run of five, and its order matters because all five have the same
    // type and a swap would still compile.
    return std::make_shared<KesGeometryRect>(sizedX(x, width), sizedY(y, height), num(0), num(0), num(0), num(0), num(1));
}

std::shared_ptr<const KesGeometryRoundRect> KesGeometryFactories::geometryRoundRect(const VP &x, const VP &y, const VP &width, const VP &height,
                                                                                   const VP &cornerRadius, unsigned long roundedCorners, long cornerKind)
{
    // The radius is a provider and so can vary with the context, while the corner set and kind are
    // plain values stored as given.
    return std::make_shared<KesGeometryRoundRect>(sizedX(x, width), sizedY(y, height), num(0), num(0), num(0), num(0), num(1), cornerRadius,
                                                  roundedCorners, cornerKind);
}

std::shared_ptr<const KesGeometryOval> KesGeometryFactories::geometryOval(const VP &x, const VP &y, const VP &width, const VP &height)
{
    // The three arguments after the scale belong to the oval alone and are fixed here; callers
    // cannot choose them through this function.
    return std::make_shared<KesGeometryOval>(sizedX(x, width), sizedY(y, height), num(0), num(0), num(0), num(0), num(1), num(0), num(360), true);
}

std::shared_ptr<const KesGeometryPolygon> KesGeometryFactories::geometryPolygon(const VP &x, const VP &y, const VP &width, const VP &height,
                                                                               unsigned long sides)
{
    return std::make_shared<KesGeometryPolygon>(sizedX(x, width), sizedY(y, height), num(0), num(0), num(0), num(0), num(1), sides);
}

std::shared_ptr<const KesGeometryStar> KesGeometryFactories::geometryStar(const VP &x, const VP &y, const VP &width, const VP &height, unsigned long sides,
                                                                         double innerRadiusRatio)
{
    // The ratio arrives as a plain number and is wrapped as a provider, whereas the number of
    // sides is passed on as a plain count.
    return std::make_shared<KesGeometryStar>(sizedX(x, width), sizedY(y, height), num(0), num(0), num(0), num(0), num(1), sides, num(innerRadiusRatio));
}

std::shared_ptr<const KesGeometryBezier> KesGeometryFactories::geometryBezier(const VP &x, const VP &y, const KesGeometryPathSourcePtr &path, KesWindingRule windingRule)
{
    // No width or height is needed, because a path geometry reads its size from the bounds of its
    // path: a path 80 wide makes a layer 80 wide.
    return std::make_shared<KesGeometryBezier>(KesAxisPointLayout_AnchoredLeading::layoutForX(x), KesAxisPointLayout_AnchoredLeading::layoutForY(y), num(0),
                                               num(0), num(0), num(0), num(1), path, windingRule);
}

std::shared_ptr<const KesGeometryBezier> KesGeometryFactories::geometryBezier(KesPoint3D position, KesRotation3D rotation, double scale,
                                                                             const KesGeometryPathSourcePtr &path, KesWindingRule windingRule)
{
    // Unlike the overload above, this one takes plain numbers and sets z, rotation and scale as
    // well, each wrapped as a constant provider.
    return std::make_shared<KesGeometryBezier>(KesAxisPointLayout_AnchoredLeading::layoutForX(num(position.x)),
                                               KesAxisPointLayout_AnchoredLeading::layoutForY(num(position.y)), num(position.z), num(rotation.x),
                                               num(rotation.y), num(rotation.z), num(scale), path, windingRule);
}

std::shared_ptr<const KesGeometryBezier> KesGeometryFactories::geometryBezierFromGeometry(const KesGeometryPtr &geometry, const KesGeometryPathSourcePtr &path,
                                                                                         KesWindingRule windingRule, const KesLayoutContext &context)
{
    // The source must be a KesGeometryTransformable, because z, rotation and scale are read
    // through that class.
    const auto transformable = kes_cast<KesGeometryTransformable>(geometry);
    KES_ASSERT(transformable, "A path layer is made from the geometry of a layer.");
    // A sizable layout has to be resolved in the context to become a point, while a point layout
    // is handed on unchanged. A layout of neither kind, or a null one, becomes null.
    const auto reduce = [&context](const KesAxisLayoutPtr &layout) -> KesAxisPointLayoutPtr {
        if (const auto sized = std::dynamic_pointer_cast<const KesAxisSizableLayout>(layout)) return sized->reducingToPointLayout(context);
        return std::dynamic_pointer_cast<const KesAxisPointLayout>(layout);
    };
    // Only the layouts are reduced in the context; z, rotation and scale are handed on as
    // providers, not read as numbers. The source's width and height are not carried over, since
    // the new size follows from the path given.
    return std::make_shared<KesGeometryBezier>(reduce(geometry->axisLayoutForAxis(KesAxis_X)), reduce(geometry->axisLayoutForAxis(KesAxis_Y)),
                                               transformable->z(), transformable->rotationX(), transformable->rotationY(), transformable->rotationZ(),
                                               transformable->scale(), path, windingRule);
}

std::shared_ptr<const KesGeometry3DTransform> KesGeometryFactories::geometry3DTransform(const VP &x, const VP &y)
{
    // Takes point layouts as the path geometries do, so there is no size to pass.
    return std::make_shared<KesGeometry3DTransform>(KesAxisPointLayout_AnchoredLeading::layoutForX(x), KesAxisPointLayout_AnchoredLeading::layoutForY(y),
                                                    num(0), num(0), num(0), num(0), num(1));
}

std::shared_ptr<const KesGeometryScrollRect> KesGeometryFactories::geometryScrollRect(const VP &x, const VP &y, const VP &width, const VP &height,
                                                                                     bool scrollsX, bool scrollsY)
{
    // An axis that does not scroll gets a null scroll. One that does starts from the same two
    // constants whatever the width or height: with scrollsX true and scrollsY false, the result
    // has a horizontal scroll and a null vertical one.
    return std::make_shared<KesGeometryScrollRect>(sizedX(x, width), sizedY(y, height), num(0), num(0), num(0), num(0), num(1),
                                                   scrollsX ? KesAxisScrollWithDimension::scrollWithWidth(num(100), num(0)) : nullptr,
                                                   scrollsY ? KesAxisScrollWithDimension::scrollWithHeight(num(100), num(0)) : nullptr);
}

std::shared_ptr<const KesGeometryScene> KesGeometryFactories::geometryScene(double x, double y, double width, double height)
{
    // The scene builds itself from plain numbers; no layouts or providers are made here.
    return KesGeometryScene::geometrySceneWithX(x, y, width, height);
}
