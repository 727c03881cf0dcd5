/*
 * Builds gradients as plain values and blends their stops. Interpolation walks the stops from the
 * first onwards, so it relies on locations in ascending order.
 */
#include "platform/color/NSGradient+Manipulation.h"

#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/core/KesAssert.h"

#include <algorithm>

namespace cg {

Gradient GradientFromColorToColor(const Color &from, const Color &to) { return GradientWithColorsAndLocations({from, to}, {0, 1}); }

Gradient GradientWithColorsAndLocations(const std::vector<Color> &colors, const std::vector<double> &locations)
{
    KES_ASSERT(locations.empty() || locations.size() == colors.size(), "%lu locations for %lu colours", (unsigned long)locations.size(),
               (unsigned long)colors.size());
    Gradient gradient;
    gradient.space = colors.empty() ? nullptr : colors.front().space;
    gradient.colors = colors;
    gradient.locations = locations;
    // Three colours land at 0, 0.5 and 1; a single one is put at 0, which avoids dividing by zero.
    if (locations.empty())
        for (std::size_t i = 0; i < colors.size(); ++i)
            gradient.locations.push_back(colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1));
    return gradient;
}

std::vector<Color> GradientColors(const Gradient &gradient) { return gradient.colors; }

std::vector<double> GradientLocations(const Gradient &gradient) { return gradient.locations; }

Color GradientInterpolatedColorAtLocation(const Gradient &gradient, double location)
{
    // Taking the shorter list keeps the indexing within both.
    const std::size_t count = std::min(gradient.colors.size(), gradient.locations.size());
    if (count == 0) return Color{};
    // Written as a negation so that a NaN location also answers the first colour.
    if (!(location > gradient.locations[0])) return gradient.colors[0];
    for (std::size_t i = 1; i < count; ++i) {
        const double right = gradient.locations[i];
        if (location > right) continue;
        const double left = gradient.locations[i - 1];
        // The location is already past the left stop here: 0.3 between stops at 0.2 and 0.6 gives
        // t = 0.25. A location exactly on a stop gives t = 1, that stop's colour.
        const double t = right > left ? (location - left) / (right - left) : 1.0;
        const Color &a = gradient.colors[i - 1];
        const Color &b = gradient.colors[i];
        // Starting from the left colour keeps its space, and any components the right one lacks.
        Color mixed = a;
        for (std::size_t k = 0; k < mixed.components.size() && k < b.components.size(); ++k)
            mixed.components[k] = a.components[k] + (b.components[k] - a.components[k]) * t;
        mixed.alpha = a.alpha + (b.alpha - a.alpha) * t;
        return mixed;
    }
    return gradient.colors[count - 1];
}

Gradient GradientCopyWithOpacity(const Gradient &gradient, double alpha)
{
    Gradient copy = gradient;
    for (Color &color : copy.colors) color = ColorWithAlphaComponent(color, alpha);
    return copy;
}

} // namespace cg
