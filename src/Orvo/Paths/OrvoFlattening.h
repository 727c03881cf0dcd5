#pragma once
// Curves into polylines for the GPU renderer: the segment count follows the
// length of the control polygon scaled per axis (one segment per 4 scaled
// units, at least 4), and the points come from forward differencing in
// single precision, as every backend of the renderer must produce them for
// triangulations to match. Each curve appends n + 1 points: the start first
// (repeating the polyline's last point, which triangulation removes), the
// end exactly as given last.

#include "Orvo/Paths/OrvoPoint2DBuffer.h"
#include "Orvo/Surfaces/OrvoUtilities.h"

#include <cstdint>

// ceil(length × 0.25) as a count, 4 when that is 3 or less, not finite or
// beyond the int32 range (tested before it is converted).
std::int32_t OrvoFlatteningSegmentCount(float controlPolygonLength);
void OrvoFlattenQuadCurve(OrvoFloat2 start, OrvoFloat2 control, OrvoFloat2 end, OrvoFloat2 scale, OrvoPoint2DBuffer &output);
void OrvoFlattenCubicCurve(OrvoFloat2 start, OrvoFloat2 control1, OrvoFloat2 control2, OrvoFloat2 end, OrvoFloat2 scale,
                           OrvoPoint2DBuffer &output);
