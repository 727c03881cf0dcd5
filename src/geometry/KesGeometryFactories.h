/*
 * Declares stateless static functions that each answer a shared pointer to a constant geometry, so
 * later changes go through the geometry's own edit methods, which answer new objects. Most
 * arguments are value providers; plain numbers are used where a value is a count, a flag or a
 * constant.
 */
#pragma once
// Complete geometries of every member class from plain arguments, every
// other field at its default (z 0, no rotation, scale 1): for new layers,
// imported layers and shape layers converted into paths.

#include "geometry/KesGeometry.h"

// Forward declarations suffice for the signatures. A caller that uses a result as a KesGeometryPtr
// must include the header of its class, because that conversion needs the complete type.
class KesGeometryRect;
class KesGeometryRoundRect;
class KesGeometryOval;
class KesGeometryPolygon;
class KesGeometryStar;
class KesGeometryBezier;
class KesGeometry3DTransform;
class KesGeometryScrollRect;
class KesGeometryScene;
class KesGeometryPathSource;
using KesGeometryPathSourcePtr = std::shared_ptr<const KesGeometryPathSource>;

struct KesGeometryFactories {
    using VP = KesValueProviderPtr;
    static std::shared_ptr<const KesGeometryRect> geometryRect(const VP &x, const VP &y, const VP &width, const VP &height);
    // Only cornerRadius can follow a provider; the other two corner arguments are fixed values.
    static std::shared_ptr<const KesGeometryRoundRect> geometryRoundRect(const VP &x, const VP &y, const VP &width, const VP &height,
                                                                         const VP &cornerRadius, unsigned long roundedCorners, long cornerKind);
    static std::shared_ptr<const KesGeometryOval> geometryOval(const VP &x, const VP &y, const VP &width, const VP &height);
    static std::shared_ptr<const KesGeometryPolygon> geometryPolygon(const VP &x, const VP &y, const VP &width, const VP &height, unsigned long sides);
    static std::shared_ptr<const KesGeometryStar> geometryStar(const VP &x, const VP &y, const VP &width, const VP &height, unsigned long sides,
                                                               double innerRadiusRatio);
    // The size comes from the path's bounds. Pass providers here when x or y should vary; the
    // overload below fixes every value as a constant.
    static std::shared_ptr<const KesGeometryBezier> geometryBezier(const VP &x, const VP &y, const KesGeometryPathSourcePtr &path, KesWindingRule windingRule);
    static std::shared_ptr<const KesGeometryBezier> geometryBezier(KesPoint3D position, KesRotation3D rotation, double scale, const KesGeometryPathSourcePtr &path,
                                                                   KesWindingRule windingRule);
    // Keeps the layer where it was: its layouts reduced to points, its own z, rotation and scale.
    static std::shared_ptr<const KesGeometryBezier> geometryBezierFromGeometry(const KesGeometryPtr &geometry, const KesGeometryPathSourcePtr &path,
                                                                               KesWindingRule windingRule, const KesLayoutContext &context);
    static std::shared_ptr<const KesGeometry3DTransform> geometry3DTransform(const VP &x, const VP &y);
    // The two flags decide separately whether each axis receives a scroll.
    static std::shared_ptr<const KesGeometryScrollRect> geometryScrollRect(const VP &x, const VP &y, const VP &width, const VP &height, bool scrollsX,
                                                                           bool scrollsY);
    // Takes plain numbers only, so a scene cannot be given providers through this function.
    static std::shared_ptr<const KesGeometryScene> geometryScene(double x, double y, double width, double height);
};
