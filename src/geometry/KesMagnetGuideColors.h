#pragma once
// The colours the magnet guides draw with: magnet origins, guides and faint
// guides. The canvas artwork installs its own palette; until then these
// defaults serve (and tests read them).

#include "platform/color/CGColorSpace.h"

#include <memory>

class KesMagnetGuideColors {
public:
    virtual ~KesMagnetGuideColors() = default;
    virtual cg::Color originColor() const = 0;
    virtual cg::Color guideColor() const = 0;
    virtual cg::Color faintGuideColor() const = 0;

    // The installed palette (the defaults when none is).
    static const KesMagnetGuideColors &current();
    // Installs a palette; nullptr restores the defaults.
    static void install(std::shared_ptr<const KesMagnetGuideColors> colors);
};
