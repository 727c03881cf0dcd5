#pragma once
// The painting terms the icon glyphs are written in: raised and dropped
// fills, layer and plain opacity, ramps along a line, dashed strokes, paths
// turned the other way round, and the frame, design and image forms around
// a glyph. Private to the icon sheet's sources.

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtSheetIcons.h"

#include <initializer_list>

namespace kes::icons {

using Color = KesArtColorPtr;
using Paint = std::function<void(KesArtContext &context, double shadowScale)>;

// Whether every colour given has finite components (a missing colour counts as finite).
bool finiteColors(std::initializer_list<const Color *> colors);

// The frame form's steps around a glyph: nothing is painted when a colour or
// the frame is not finite.
void frameForm(KesArtContext &context, const cg::Rect &design, const cg::Rect &frame, long resizing,
               std::initializer_list<const Color *> colors, const Paint &paint);
// A glyph without a frame form: painted at the current origin, shadows unscaled.
void designForm(KesArtContext &context, std::initializer_list<const Color *> colors, const Paint &paint);
// An unflipped image of the size whose handler runs the drawing.
KesArtImagePtr imageOf(cg::Size size, std::function<void(KesArtContext &context)> draw);

// A gradient of the glyphs' own (the cloud's three stops), made per call as the primary and secondary ones are.
KesArtGradientPtr gradientWithStops(std::vector<KesArtGradient::Stop> stops);

// The gradient fill, then the highlight inside the same path.
void raised(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &path, double scale);
// The drop shadow step with the gradient, then the highlight, in one saved state.
void dropped(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &path, const KesArtShadow &shadow,
             double scale, bool withHighlight = true);
void highlight(KesArtContext &context, const cg::Path &path, double scale);
// The steps composited together in a layer blended at the opacity.
void layerOpacity(KesArtContext &context, double alpha, const std::function<void()> &paint);
// The steps each blended at the opacity by itself.
void plainOpacity(KesArtContext &context, double alpha, const std::function<void()> &paint);
// The gradient drawn along the line from start to end, continued past both
// ends, inside a clip to the path.
void linearGradient(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &clip, cg::Point start, cg::Point end);
// A stroke dashed with the lengths from phase 0.
void strokeDashed(KesArtContext &context, const cg::Path &path, const Color &color, double width, std::initializer_list<double> dashes);

// Black at 0.55 (1, −1)/2, the arrange and embed icons' drop shadow; black at 0.48 (0, −1)/2, the sheets' one.
const KesArtShadow &arrangeShadow();
const KesArtShadow &sheetShadow();

// Paths. A rectangle or circle clockwise (y up) is the counter-clockwise one
// mirrored about its own middle, so the shape stays and its direction turns.
cg::PathRef clockwise(const cg::Path &path);
cg::PathRef rect(double x, double y, double w, double h);
cg::PathRef clockwiseRect(double x, double y, double w, double h);
cg::PathRef circle(cg::Point centre, double radius);
cg::PathRef clockwiseCircle(cg::Point centre, double radius);
// An arc continuing the path from its current point, which lies on the arc's
// start (degrees; counter-clockwise unless told): no joining line, in as many
// equal cubics as asked (0: one per quarter turn begun).
void arcTo(cg::MutablePath &path, cg::Point centre, double radius, double fromDegrees, double toDegrees, bool clockwise,
           int pieces = 0);
// A cubic from the current point, cut into equal pieces of the parameter.
void curveTo(cg::MutablePath &path, cg::Point c1, cg::Point c2, cg::Point end, int pieces);
// All contours of the paths as one path.
cg::PathRef joined(std::initializer_list<cg::PathRef> paths);
cg::PathRef translated(const cg::Path &path, double dx, double dy);
// The symbol disc (radius 12, clockwise from its upper right point) with
// its three chasing arrows as holes, about the centre.
cg::PathRef symbolDisc(cg::Point centre);
// The downward menu triangle whose top edge runs from x to x + 7 at y 4.
cg::PathRef menuTriangle(double x);

} // namespace kes::icons
