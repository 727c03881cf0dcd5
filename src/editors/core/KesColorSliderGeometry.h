#pragma once
// The geometry the hue and alpha sliders share, in the slider's bounds (at
// the origin): the bar is the bounds inset by half the knob horizontally
// and by ceil((H − T) / 2) vertically, made integral; the track is the bar
// inset by 1 horizontally; the knob (K × K) stands at x = 1 + (track width
// − 1) × value / maximum (the value in single precision) and
// y = ceil((H − K) / 2), so its centre runs from the track's left edge to
// one point short of its right edge.

#include "platform/geometry/CGGeometry.h"

namespace KesColorSliderGeometry {

constexpr double kTrackHeight = 10;
constexpr double kKnobSize = 24;

cg::Rect barRect(cg::Size bounds, double trackHeight = kTrackHeight, double knobSize = kKnobSize);
cg::Rect trackRect(cg::Size bounds, double trackHeight = kTrackHeight, double knobSize = kKnobSize);
cg::Rect knobRect(cg::Size bounds, float value, double maximum, double trackHeight = kTrackHeight, double knobSize = kKnobSize);

} // namespace KesColorSliderGeometry
