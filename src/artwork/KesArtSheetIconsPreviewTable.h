#pragma once
// The table both preview sheets are painted from: each glyph instance with
// its size, its place on either sheet and the colour pairs it takes there.

#include "platform/geometry/CGGeometry.h"

#include <vector>

namespace kes::icons {

enum class PreviewGlyph {
    Mirror, Text, SendToBack, Rectangle, AlignHorizontalCenter, AlignVerticalCenter, Export, FlipVertical, Shapes,
    AlignHorizontalRight, BringToFront, Align, Combine, AlignVerticalTop, Embed, Symbol, Star, Feedback, AlignVerticalBottom,
    FlipHorizontal, Intersection, Oval, Scene, Expand, Union, Difference, AlignHorizontalLeft, Polygon, Bezier, Contract,
    AlignVerticalDistribute, UnembedNotUsed, Scroll, History, Layers, Simulator, AlignHorizontalDistribute, Cloud, Canvas1,
};

// A colour pair: the palette's utility, tool, hook, neutral and warm
// neutral pairs, the red swatch pair, the light sheet's primary, secondary
// and cloud parameters, the warm neutral top colour taken twice, or none.
enum class PreviewPair { U, T, H, N, W, R, P, S, C, WTopTwice, None };

struct PreviewInstance {
    PreviewGlyph glyph;
    cg::Size size;
    cg::Point light, dark;
    PreviewPair lightPrimary, lightSecondary, darkPrimary, darkSecondary;
};

// The 46 instances in painting order.
const std::vector<PreviewInstance> &previewInstances();

} // namespace kes::icons
