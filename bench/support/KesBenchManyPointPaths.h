#pragma once
// The many-point shapes the path benchmarks draw: a star of N points (2N
// corners at alternating radii) and a self-crossing closed path through N
// points spread at random over its square (a fixed seed, so every run draws
// the same path), both filling a square of the given side. As polylines for
// the path stages, and as one layer in a scene for whole frames.

#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "paths/KesPath.h"
#include "paths/KesPathContour.h"
#include "paths/KesPathPoint.h"
#include "values/KesNumber.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

enum class KesBenchManyPointShape { Star, Crossing };

// The corners, in the square from (0, 0) to (side, side).
inline std::vector<KesPoint2D> kesBenchManyPointCorners(KesBenchManyPointShape shape, int points, double side)
{
    std::vector<KesPoint2D> corners;
    if (shape == KesBenchManyPointShape::Star) {
        const double r = side / 2;
        for (int i = 0; i < 2 * points; ++i) {
            const double angle = std::numbers::pi * i / points - std::numbers::pi / 2;
            const double radius = i % 2 == 0 ? r : r / 2;
            corners.push_back({r + radius * std::cos(angle), r + radius * std::sin(angle)});
        }
        return corners;
    }
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53);
    };
    for (int i = 0; i < points; ++i) corners.push_back({next() * side, next() * side});
    return corners;
}

// One layer of the shape at (left, top) in a square scene of the size:
// a star layer of the points, or a Bezier layer of the corners (non-zero).
inline KesModelPtr kesBenchManyPointModel(KesBenchManyPointShape shape, int points, double side, double left, double top, double sceneSide)
{
    using F = KesGeometryFactories;
    const auto number = [](double v) { return KesNumber::numberWithValue(v); };
    KesGeometryPtr geometry;
    KesLayerKind kind;
    if (shape == KesBenchManyPointShape::Star) {
        kind = KesLayerKind_Star;
        geometry = F::geometryStar(number(left), number(top), number(side), number(side), (unsigned long)points, 0.5);
    } else {
        kind = KesLayerKind_Bezier;
        KesPathPointArray pathPoints;
        for (const KesPoint2D &p : kesBenchManyPointCorners(shape, points, side)) pathPoints.push_back(KesPathPoint::pointWithPosition(p));
        geometry = F::geometryBezier(number(left), number(top), KesPath::pathWithContours({KesPathContour::contourWithPoints(pathPoints, true)}),
                                     KesWindingRule_NonZero);
    }
    const KesLayerPtr layer = KesLayer::layerForKind(kind, QStringLiteral("Shape"))->replacingGeometry(geometry);
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect{{0, 0}, {sceneSide, sceneSide}}, {layer});
    return KesModel::modelWithScenes({scene}, {});
}
