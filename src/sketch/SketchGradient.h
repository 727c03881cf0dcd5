#pragma once
// A linear, radial or angular gradient of a Sketch document: its stops and
// its end points relative to the layer's bounds, and the model's gradient
// paint made of it. A radial gradient is circular in the model (its centre
// at "from", its radius the distance to "to"); an elliptic one warns. An
// angular gradient starts at the top in the model and at the right in
// Sketch, so its stops move a quarter turn and a wrap colour closes the
// circle at 0 and 1. A gradient without stops, or of another type, gives no
// paint, and fills and borders then take the default paint.

#include "sketch/SketchForward.h"

#include "platform/geometry/CGGeometry.h"
#include "styles/KesPaint.h"
#include "values/KesGradient.h"

#include <cstdint>

class SketchGradient {
public:
    static SketchGradientPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    double elipseLength = 0;
    cg::Point from;
    std::int64_t gradientType = 0; // 0 linear, 1 radial, 2 angular
    std::vector<SketchGradientStopPtr> stops;
    cg::Point to;

    // Nil without stops.
    KesGradientPtr KesGradient() const;
    KesGradientPtr KesGradientRotatedBy90Degrees() const;
    // The colours and locations of the angular gradient as handed to the
    // model, which orders them by location.
    void getRotatedColors(KesColorArray *colors, KesNumberArray *locations) const;
    KesPaintPtr KesPaintWithAttributePrefix(const QString &prefix, SketchImporter &importer) const;
    // Opaque white at the top to opaque black at the bottom.
    static KesPaintPtr defaultKesPaintWithAttributePrefix(const QString &prefix);
};
