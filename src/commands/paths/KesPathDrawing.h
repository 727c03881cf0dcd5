#pragma once
// What the two drawing commands share: the snapping of a press on the path
// being drawn and of the tangent pulled out of a new point.

#include "foundation/KesGeometry3D.h"
#include "geometry/KesMagnetTypes.h"

class KesSystemEvent;

// Every line kind attracts a point being drawn.
inline constexpr KesMagnetLineKind kKesPathDrawingLines = 0x3F;

// The flags of a press: the pixel grid always, guides unless Command, the
// direction locks with Shift.
KesMagnetSettings KesPathDrawingPressFlags(const KesSystemEvent &event);
// The flags of a tangent being pulled out: only the direction locks, with Shift.
KesMagnetSettings KesPathDrawingHandleFlags(const KesSystemEvent &event);
