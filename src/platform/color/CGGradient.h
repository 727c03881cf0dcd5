#pragma once
// A platform gradient: colour stops (colours and locations, in stop order) in
// one colour space. Drawing code turns it into its own gradient objects.

#include "platform/color/CGColorSpace.h"

#include <vector>

namespace cg {

struct Gradient {
    const ColorSpace *space = nullptr;
    std::vector<Color> colors;
    std::vector<double> locations;
    std::size_t numberOfColorStops() const { return colors.size(); }
};

} // namespace cg
