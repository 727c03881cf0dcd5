#pragma once
// The platform's shadow record: a colour (none: the platform's default), an
// offset and a blur radius, in the space of what casts it. A plain value; the
// PDF layer tree, the PDF text's shadow attribute and the conversion to model
// layers carry it.

#include "platform/color/CGColorSpace.h"
#include "platform/geometry/CGGeometry.h"

#include <optional>

namespace ns {

struct Shadow {
    std::optional<cg::Color> shadowColor;
    cg::Size shadowOffset{0, 0};
    double shadowBlurRadius = 0;
};

} // namespace ns
