#pragma once
// What the glyphs of a text are filled with: one colour, or a picture of the
// paint at the size of the text's bounds tiled from the bounds' origin.

#include "foundation/KesGeometry2D.h"
#include "platform/color/CGColorSpace.h"
#include "platform/imageio/CGImage.h"

struct KesTextFillColor {
    cg::Color color;        // when there is no pattern
    cg::ImagePtr pattern;   // the tile's picture, or nullptr
    cg::Rect tile;          // where one tile sits (the text's bounds)
    bool isPattern() const { return pattern != nullptr; }
};
