#include "platform/color/NSGradient+Manipulation.h"

#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/core/KesAssert.h"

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
    if (locations.empty())
        for (std::size_t i = 0; i < colors.size(); ++i)
            gradient.locations.push_back(colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1));
    return gradient;
}

std::vector<Color> GradientColors(const Gradient &gradient) { return gradient.colors; }

std::vector<double> GradientLocations(const Gradient &gradient) { return gradient.locations; }

Gradient GradientCopyWithOpacity(const Gradient &gradient, double alpha)
{
    Gradient copy = gradient;
    for (Color &color : copy.colors) color = ColorWithAlphaComponent(color, alpha);
    return copy;
}

} // namespace cg
