#pragma once
// A fill of a Sketch style and the model's fill made of it: a colour, a
// gradient (the default gradient when it gives no paint) or an image pattern
// with its fit; a type the model has no paint for is painted in the record's
// colour with a warning. The opacity and blend mode of a single fill are not
// carried over.

#include "sketch/SketchForward.h"

#include "styles/KesFill.h"

#include <cstdint>

class SketchFill {
public:
    static SketchFillPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    SketchColorPtr color;
    SketchGraphicsContextSettingsPtr contextSettings;
    QString do_objectID;
    double patternTileScale = 0;
    std::int64_t fillType = 0; // 0 colour, 1 gradient, 4 image pattern
    SketchGradientPtr gradient;
    SketchFileReferencePtr image;
    double noiseIntensity = 0;
    std::int64_t patternFillType = 0; // 0 tile, 1 fill, 2 stretch, 3 fit
    std::int64_t noiseIndex = 0;
    bool isEnabled = false;

    KesFillPtr KesFillWithImporter(SketchImporter &importer) const;
    // The model's fit mode of a pattern fill type.
    static long fitModeForPatternFillType(std::int64_t patternFillType);
};
