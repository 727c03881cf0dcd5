#pragma once
// What the PDF import asks of colour spaces beyond the platform's own: the
// shared Lab space, pattern and indexed spaces over a base, separation spaces
// that carry their target space, tint palette and colourant name, colours
// made from PDF operands and the initial colour of a space. Free functions
// over shared space references (the receiver first).

#include "platform/color/CGGradient.h"

#include <optional>

namespace cg {

// The shared CIE Lab space (white point 0.95 / 1.0 / 1.089, a and b over −128 … 128).
ColorSpaceRef ColorSpaceLab();
// A pattern space over the base; without one, the pattern space without base.
ColorSpaceRef ColorSpacePatternWithBase(ColorSpaceRef base);
// A new separation space: one component (gray model) whose tints are the
// palette's colours in the target space.
ColorSpaceRef ColorSpaceSeparationWithTarget(ColorSpaceRef target, std::shared_ptr<const Gradient> palette, const QString &name);
// Carries both a target and a palette.
bool ColorSpaceIsSeparation(const ColorSpace *space);
ColorSpaceRef ColorSpaceSeparationTargetColorSpace(const ColorSpace *space);
std::shared_ptr<const Gradient> ColorSpaceSeparationTintPalette(const ColorSpace *space);
std::optional<QString> ColorSpaceSeparationName(const ColorSpace *space);
// An indexed space of `count` entries over the receiver: nullptr without a
// table, for a separation receiver (logged "Cannot create Indexed Color
// Space from Separation Color Space."), or when the platform refuses (a short table).
ColorSpaceRef ColorSpaceIndexedWithCount(const ColorSpaceRef &receiver, std::size_t count, const std::optional<QByteArray> &lookup);
// A separation space's target; else the base of a pattern or indexed space; nullptr without.
ColorSpaceRef ColorSpaceBaseColorSpace(const ColorSpaceRef &receiver);
// n numbers for a space of c components: c (alpha 1) or c + 1 (the last is
// alpha), anything else none. A separation space answers the palette's colour
// at the tint, with the alpha.
std::optional<Color> ColorSpaceColorWithComponents(const ColorSpaceRef &receiver, const std::vector<double> &components);
// The initial colour: black (or index 0) by the component count, the clear
// colour for a pattern space, a separation space's palette at tint 0.
std::optional<Color> ColorSpaceDefaultColor(const ColorSpaceRef &receiver);

} // namespace cg
