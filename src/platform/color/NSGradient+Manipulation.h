#pragma once
// Gradients from arrays of colours and locations, their stops read back, and
// a copy at another opacity: free functions over cg::Gradient.

#include "platform/color/CGGradient.h"

#include <vector>

namespace cg {

// Two stops, at 0 and 1, in the first colour's space.
Gradient GradientFromColorToColor(const Color &from, const Color &to);
// One location per colour, or none for stops spaced evenly; the gradient is
// in the first colour's space. Other counts are the caller's error.
Gradient GradientWithColorsAndLocations(const std::vector<Color> &colors, const std::vector<double> &locations);
// The stop colours and locations, in stop order.
std::vector<Color> GradientColors(const Gradient &gradient);
std::vector<double> GradientLocations(const Gradient &gradient);
// The colour at a location: the stops' components and alpha interpolated
// linearly between the two stops around it, the end stops' colours outside
// them (the gradient's space; a gradient without stops gives a colour of no space).
Color GradientInterpolatedColorAtLocation(const Gradient &gradient, double location);
// The same locations and space, every colour at the alpha.
Gradient GradientCopyWithOpacity(const Gradient &gradient, double alpha);

} // namespace cg
