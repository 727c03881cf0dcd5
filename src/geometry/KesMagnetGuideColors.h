#pragma once
// The colours the magnet guides draw with: magnet origins, guides and faint
// guides, as KesInstalled<KesMagnetGuideColors> holds them. The canvas
// artwork installs its own palette; until then the built-in defaults serve
// (and tests read them).

#include "platform/color/CGColorSpace.h"
#include "platform/core/KesInstalled.h"

#include <memory>

class KesMagnetGuideColors {
public:
    virtual ~KesMagnetGuideColors() = default;
    virtual cg::Color originColor() const = 0;
    virtual cg::Color guideColor() const = 0;
    virtual cg::Color faintGuideColor() const = 0;

    // The defaults.
    static std::shared_ptr<KesMagnetGuideColors> builtIn();
};
