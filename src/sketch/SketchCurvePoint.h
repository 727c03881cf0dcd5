#pragma once
// One curve point of a Sketch outline ("_class" "curvePoint"), and the model
// path made of a list of them. Coordinates are fractions of the layer's
// frame, (0, 0) its top-left corner and (1, 1) its bottom-right, y growing
// downwards; curveTo is the control point of the segment arriving at the
// vertex and curveFrom that of the segment leaving it, each counting only
// when its flag is set. Rectangles, shape paths and the shapes of shape
// groups are all drawn from such lists.

#include "sketch/SketchForward.h"

#include "paths/KesPathsForward.h"
#include "platform/geometry/CGGeometry.h"

#include <cstdint>

class SketchPoint {
public:
    static SketchPointPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    double cornerRadius = 0;
    cg::Point curveFrom;
    std::int64_t curveMode = 0;
    cg::Point curveTo;
    bool hasCurveFrom = false;
    bool hasCurveTo = false;
    cg::Point point;
    QString do_objectID; // null when absent

    // One contour of the points, placed by the offset and scaled by the
    // frame's size (its origin is not added), under the layer's flips about
    // its centre turned by the rotation (degrees).
    static KesPathPtr KesPathFromPoints(const std::vector<SketchPointPtr> &points, cg::Rect frame, cg::Point offset, bool isClosed, bool flippedX,
                                        bool flippedY, double rotation);
    // Four distinct corner points of their bounding box without handles.
    static bool isRectangle(const std::vector<SketchPointPtr> &points);
};

// The name the record has among the layer records of the import.
using SketchCurvePoint = SketchPoint;
