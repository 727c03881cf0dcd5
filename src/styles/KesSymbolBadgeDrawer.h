#pragma once
// The badge that stands for a symbol instance in the layer browser. The
// badge is generated canvas artwork, which implements this drawer and
// installs it through KesInstalled<KesSymbolBadgeDrawer> when the
// application starts; drawing a symbol thumbnail before one is installed is
// a programming error.

#include "platform/core/KesInstalled.h"
#include <memory>

namespace cg {
class Context;
struct Rect;
}

// The artwork's resizing behaviour that keeps the badge at its design size, centred in the frame.
inline constexpr long KesSymbolBadgeResizingCenter = 3;

class KesSymbolBadgeDrawer {
public:
    virtual ~KesSymbolBadgeDrawer() = default;
    // Draws the badge into the context, scaled into the frame by the resizing behaviour.
    virtual void drawSymbolThumbnailWithFrame(cg::Context &context, const cg::Rect &frame, long resizing) const = 0;
};
