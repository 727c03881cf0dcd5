/*
 * Lays out a slider's bar, track and knob from its bounds alone; the knob takes its travel from
 * the track, which is cut from the bar.
 */
#include "editors/core/KesColorSliderGeometry.h"

#include <cmath>

namespace KesColorSliderGeometry {

cg::Rect barRect(cg::Size bounds, double trackHeight, double knobSize)
{
    const cg::Rect b(0, 0, bounds.width, bounds.height);
    return b.insetBy(knobSize / 2, std::ceil((bounds.height - trackHeight) / 2)).integral();
}

cg::Rect trackRect(cg::Size bounds, double trackHeight, double knobSize)
{
    return barRect(bounds, trackHeight, knobSize).insetBy(1, 0);
}

cg::Rect knobRect(cg::Size bounds, float value, double maximum, double trackHeight, double knobSize)
{
    const double width = trackRect(bounds, trackHeight, knobSize).width();
    // Bounds 200 wide with the default sizes give a track of 174, so x runs from 1 to 174.
    const double x = 1 + (width - 1) * double(value) / maximum;
    return cg::Rect(x, std::ceil((bounds.height - knobSize) / 2), knobSize, knobSize);
}

} // namespace KesColorSliderGeometry
