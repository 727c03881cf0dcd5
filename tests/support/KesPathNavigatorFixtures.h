#pragma once
// Paths and bezier layers for the path navigator tests: points by position,
// handles and selection; contours; a bezier layer holding a path; a model
// Home: root ⟶ Outer (Inner (Shape, Other), Side) with Shape the bezier; and
// reading the path of a layer back out of a result.

#include "KesNavigatorFixtures.h"

#include "geometry/KesGeometryTransformable.h"
#include "navigators/KesPathNavigator.h"
#include "platform/core/KesAssert.h"
#include "KesTestNear.h"

#include <functional>
#include <string>

namespace kes_path_navigators {

using namespace kes_navigators;

inline KesPathPointPtr pt(double x, double y, std::uint64_t selection = 0)
{
    return KesPathPoint::pointWithPosition({x, y}, {0, 0}, {0, 0}, 0.0, selection);
}

inline KesPathPointPtr hp(double x, double y, KesVector2D entering, KesVector2D exiting, std::uint64_t selection = 0)
{
    return KesPathPoint::pointWithPosition({x, y}, entering, exiting, 0.0, selection);
}

inline KesPathContourPtr contour(const KesPathPointArray &points, bool closed = false)
{
    return KesPathContour::contourWithPoints(points, closed);
}

// The selected contours derived from the points' selections.
inline KesPathPtr pathOf(const KesPathContourArray &contours, bool edited = false, bool extended = false)
{
    return KesPath::pathWithContours({}, {}, edited, extended)->replacingContours(contours);
}

// A free-standing navigator: its edits answer paths.
inline KesPathNavigatorPtr freeNavigator(const KesPathContourArray &contours, bool edited = false, bool extended = false)
{
    return KesPathNavigatorOfPath(pathOf(contours, edited, extended));
}

inline KesPathPtr asPath(const KesObjectPtr &result)
{
    auto path = kes_cast<KesPath>(result);
    EXPECT_TRUE(path != nullptr) << "not a path: " << KesDescribe(result).toStdString();
    return path;
}

inline KesLayerPtr bezier(const char *name, const KesPathPtr &path, double left = 0, double top = 0)
{
    const KesLayerPtr plain = layer(KesLayerKind_Bezier, name, {{"left", left}, {"top", top}});
    const auto *geometry = dynamic_cast<const KesGeometryBezier *>(plain->geometry().get());
    return plain->replacingGeometry(geometry->replacingPath(path));
}

inline KesPathPtr pathOfLayer(const KesLayerPtr &layer)
{
    const auto *geometry = layer ? dynamic_cast<const KesGeometryBezier *>(layer->geometry().get()) : nullptr;
    return geometry ? kes_cast<KesPath>(geometry->path()) : nullptr;
}

// Home: root ⟶ Outer (Inner (Shape, Other), Side), Shape a bezier with the path.
inline KesModelPtr nestedModel(const KesPathPtr &path, double left = 0, double top = 0)
{
    const KesLayerPtr inner = group("Inner", {bezier("Shape", path, left, top), rect("Other")});
    return model({scene("Home", {group("Outer", {inner, rect("Side")})})});
}

inline KesPathNavigatorPtr pathNavigatorTo(const KesModelPtr &model, const char *layerName = "Shape")
{
    return navigatorTo(model, "Home", layerName)->navigatorToPath();
}

inline std::vector<double> xsOf(const KesPathContourPtr &contour)
{
    std::vector<double> xs;
    for (const KesPathPointPtr &point : contour->points()) xs.push_back(point->position().x);
    return xs;
}

inline std::vector<std::uint64_t> selectionsOf(const KesPathPtr &path)
{
    std::vector<std::uint64_t> selections;
    for (const KesPathContourPtr &c : path->contours())
        for (const KesPathPointPtr &p : c->points()) selections.push_back(p->selection());
    return selections;
}

} // namespace kes_path_navigators
