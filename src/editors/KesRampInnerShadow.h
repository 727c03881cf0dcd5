#pragma once
// The artwork's ramp shadow (rampShadow) cast inwards on a shape: the
// shape's outside, filled in a layer with the shadow set and kept only
// where it falls inside the shape, at the shadow colour's own alpha. The
// triangle and the ring draw it over their colours.

#include "platform/geometry/CGPath.h"

namespace cg {
class Context;
}

// The path's fill rule is even-odd when `evenOdd` (the ring's band).
void KesDrawRampInnerShadow(cg::Context &context, const cg::Path &shape, bool evenOdd);
