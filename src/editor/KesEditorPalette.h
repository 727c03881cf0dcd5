#pragma once
// The editor artwork's colours as the overlay layers take them, and the
// palette the magnet guides and measurement lines draw with, made from the
// same artwork (the application installs it when it starts).

#include "platform/color/CGColorSpace.h"

#include <memory>

class KesArtColor;
class KesMagnetGuideColors;

namespace KesEditorPalette {

// Any colour of the artwork as the overlay layers take it (sRGB).
cg::Color colorOfArtwork(const std::shared_ptr<const KesArtColor> &color);

cg::Color selectionColor();
cg::Color guideColor();
cg::Color recordColor();
cg::Color neutralColor();
cg::Color brightNeutralColor();
// The interface palette's blue.
cg::Color blue();
// The colour at another alpha.
cg::Color withAlpha(const cg::Color &color, double alpha);

// The artwork's origin, guide and faint guide colours for the magnet guides,
// which the application installs as KesInstalled<KesMagnetGuideColors>.
std::shared_ptr<KesMagnetGuideColors> magnetGuideColors();

} // namespace KesEditorPalette
