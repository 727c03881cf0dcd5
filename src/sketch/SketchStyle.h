#pragma once
// The look of a Sketch layer: fills, borders and their options, outer and
// inner shadows, a blur, the blend mode and opacity, the winding rule, line
// markers and, for text, a text style; and the model's styles made of them.
// What the model cannot show is dropped with a warning (inner shadows
// without one); nothing here stops an import but a malformed record.

#include "sketch/SketchForward.h"

#include "geometry/KesGeometry.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"

#include <cstdint>

class SketchStyle {
public:
    static SketchStylePtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    SketchBorderOptionsPtr borderOptions;
    std::vector<SketchBorderPtr> borders;
    SketchBlurPtr blur;
    SketchGraphicsContextSettingsPtr contextSettings;
    std::int64_t endMarkerType = 0;
    double miterLimit = 0;
    std::int64_t startMarkerType = 0;
    std::int64_t windingRule = 1;
    std::vector<SketchFillPtr> fills;
    SketchTextStylePtr textStyle;
    std::vector<SketchShadowPtr> shadows;
    std::vector<SketchInnerShadowPtr> innerShadows;

    std::vector<KesFillPtr> KesFillsWithImporter(SketchImporter &importer) const;
    std::vector<KesStrokePtr> KesStrokesWithImporter(SketchImporter &importer) const;
    std::vector<KesShadowContainerPtr> outerKesShadowContainersWithImporter(SketchImporter &importer) const;
    KesBlurPtr KesBlurWithImporter(SketchImporter &importer) const;
    // The context settings' opacity, 1 without them.
    double opacity() const;
    // The context settings' blend mode, 0 (normal) without them.
    std::int64_t blendMode() const;
    ::KesWindingRule KesWindingRule() const;
};
