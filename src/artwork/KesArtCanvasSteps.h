#pragma once
// Steps the canvas glyphs and the cursors share beside those of
// KesArtDrawingSteps.h: whole circles traced in a chosen direction (so a
// circle traced against its outline is a hole under the non-zero rule),
// rings, the linear ramp between two points, and turning by an angle that
// may not be a number.

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtGradient.h"
#include "artwork/KesArtResizing.h"

namespace kes::art {

// A closed circle from its rightmost point, counter-clockwise (y up) unless told clockwise.
void addCircle(cg::MutablePath &path, cg::Point centre, double radius, bool clockwise = false);
// The ring between two radii about a centre: the inner circle counter-clockwise, the outer clockwise.
cg::PathRef ring(cg::Point centre, double innerRadius, double outerRadius);
// The gradient drawn linearly from one point to another over the clip,
// extended past its ends as the options say; reported as a gradient over the clip's bounds.
void drawLinearGradient(KesArtContext &context, const KesArtGradient &gradient, cg::Point from, cg::Point to, unsigned options);
// Rotates the context by the angle in degrees; an angle that is not a finite number turns by 0.
void rotateByDegrees(KesArtContext &context, double degrees);

// The frame form around a glyph drawn in a design square of side s.
template <typename Paint> void inFrame(KesArtContext &context, double s, const cg::Rect &frame, long resizing, Paint paint)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, s, s), frame, resizing, [&](KesArtContext &art, double) { paint(art); });
}

} // namespace kes::art
