#pragma once
// A border of a Sketch style and the model's stroke made of it, with the
// style's border options. The miter limit is always 1000 (the style's own is
// not carried over); a pattern border, and one of a type the model has no
// paint for, is drawn in its colour.

#include "sketch/SketchForward.h"

#include "styles/KesStroke.h"

#include <cstdint>

class SketchBorder {
public:
    static SketchBorderPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    SketchColorPtr color;
    SketchGraphicsContextSettingsPtr contextSettings;
    QString do_objectID;
    std::int64_t fillType = 0; // 0 colour, 1 gradient, 4 pattern
    SketchGradientPtr gradient;
    bool isEnabled = false;
    std::int64_t position = 0; // 0 centre, 1 inside, 2 outside
    double thickness = 0;

    KesStrokePtr KesStrokeWithBorderOptions(const SketchBorderOptions &options, SketchImporter &importer) const;
};
