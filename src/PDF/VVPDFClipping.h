#pragma once
// What a layer that can clip a group offers: its clipping outline in layer
// space (a bezier layer's path; none for a text layer, whose clip the layer
// itself carries). Bezier and text layers adopt it.

#include "platform/graphics/NSBezierPath.h"

class VVPDFClipping {
public:
    virtual ~VVPDFClipping() = default;
    virtual ns::BezierPathPtr path() const = 0;
};
