#pragma once
// Sketch layer records read from the tests' JSON and converted through the
// conversion entry every container calls, with the offset, parent size and
// overrides a container hands in; and readers of what the model layers hold.

#include "sketch/SketchError.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchLayer.h"

#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryTransformable.h"
#include "paths/KesPath.h"
#include "paths/KesPathContour.h"
#include "paths/KesPathPoint.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesPaintColor.h"
#include "values/KesColor.h"

#include "KesTestSketchFixtures.h"

#include <gtest/gtest.h>

struct SketchConversion {
    SketchLayerPtr record;
    KesLayerArray layers;
    SketchErrorPtr error;
};

// The record of the JSON, normalised as a file's layers are (mask 63 → 9),
// then converted.
inline SketchConversion sketchConvert(const SketchJSON &json, SketchImporter &importer, cg::Point offset = {0, 0}, cg::Size parentSize = {0, 0},
                                      const SketchOverrides &overrides = {}, bool normalise = true)
{
    SketchConversion result;
    result.record = SketchLayer::newWithJSON(sketchTree(json), importer, &result.error);
    if (!result.record) return result;
    if (normalise) result.record->tirratizeResizingConstraints();
    result.layers = result.record->KesLayersMaybeRenderedBySketchWithOffset(offset, QStringLiteral("Scene"), parentSize, overrides, importer, &result.error);
    return result;
}

// The one layer a conversion should give.
inline KesLayerPtr sketchOnlyLayer(const SketchJSON &json, SketchImporter &importer, cg::Point offset = {0, 0})
{
    SketchConversion c = sketchConvert(json, importer, offset);
    EXPECT_EQ(c.error, nullptr) << (c.error ? c.error->info().toStdString() : "");
    EXPECT_EQ(c.layers.size(), 1u);
    return c.layers.empty() ? nullptr : c.layers.front();
}

// The leading position of a geometry laid out against no parent, or from the
// leading edges.
inline cg::Point sketchPositionOf(const KesGeometryPtr &geometry)
{
    const auto axis = [&](KesAxis a) {
        const KesAxisLayoutPtr layout = geometry->axisLayoutForAxis(a);
        if (auto l = std::dynamic_pointer_cast<const KesAxisSizableLayout_AnchoredLeading>(layout)) return sketchValue(l->leadingPosition());
        if (auto l = std::dynamic_pointer_cast<const KesAxisPointLayout_AnchoredLeading>(layout)) return sketchValue(l->leadingPosition());
        ADD_FAILURE() << "not a leading layout";
        return 0.0;
    };
    return {axis(KesAxis_X), axis(KesAxis_Y)};
}

inline cg::Size sketchSizeOf(const KesGeometryPtr &geometry)
{
    const auto axis = [&](KesAxis a) {
        auto l = std::dynamic_pointer_cast<const KesAxisSizableLayout_AnchoredLeading>(geometry->axisLayoutForAxis(a));
        return l ? sketchValue(l->dimension()) : -1.0;
    };
    return {axis(KesAxis_X), axis(KesAxis_Y)};
}

inline double sketchRotationZOf(const KesGeometryPtr &geometry)
{
    return sketchValue(std::dynamic_pointer_cast<const KesGeometryTransformable>(geometry)->rotationZ());
}

inline KesPathPtr sketchPathOf(const KesGeometryPtr &geometry)
{
    const auto bezier = std::dynamic_pointer_cast<const KesGeometryBezier>(geometry);
    return bezier ? std::dynamic_pointer_cast<const KesPath>(bezier->path()) : nullptr;
}

// The colour of a colour fill, as 0xRRGGBBAA rounded from its components.
inline std::uint32_t sketchFillColor(const KesFillPtr &fill)
{
    const auto paint = std::dynamic_pointer_cast<const KesPaintColor>(fill->paint());
    if (!paint) return 0;
    const auto color = std::dynamic_pointer_cast<const KesColor>(paint->color());
    const auto rgb = color->rgb();
    const auto byte = [](double v) { return std::uint32_t(std::lround(v * 255)); };
    return byte(rgb.red) << 24 | byte(rgb.green) << 16 | byte(rgb.blue) << 8 | byte(color->alpha());
}
