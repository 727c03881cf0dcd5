#pragma once
// Small steps the inspector and timeline drawings share: polylines and
// polygons, filling and stroking with a colour, the darkening layer, the
// named fonts, and the text box with its placement and shift.

#include "artwork/KesArtContext.h"

#include <QtCore/QString>

#include <initializer_list>
#include <optional>

namespace kes::art {

cg::PathRef polyline(std::initializer_list<cg::Point> points, bool closed = false);
cg::PathRef polygon(std::initializer_list<cg::Point> points); // the closed polyline
// Open polylines as the contours of one path.
cg::PathRef polylines(std::initializer_list<std::initializer_list<cg::Point>> lines);
cg::PathRef line(cg::Point from, cg::Point to);

void fillWith(KesArtContext &context, const cg::Path &path, const KesArtColorPtr &color);
void strokeWith(KesArtContext &context, const cg::Path &path, const KesArtColorPtr &color, double width = 1,
                cg::LineCap cap = cg::LineCap::Butt, cg::LineJoin join = cg::LineJoin::Miter);

// A font by its platform name ("AvenirNext-Medium" …), through the font catalogue's faces.
ct::FontRef namedFont(const char *name, double size);
// The inspector's fonts, made once: "AvenirNext-Medium" at 8 and 12, "AvenirNext-DemiBold" at 12.
enum class InspectorFont { Medium8, Medium12, DemiBold12 };
const ct::FontRef &inspectorFont(InspectorFont which);
// The system font at a weight: 0 regular, 600 semibold, 800 heavy.
ct::FontRef systemFont(double size, int weight);

enum class TextPlacement { Centred, Top };
// Text in a box (KesArtDrawTextInBox) with a placement and a vertical shift d: measured
// at the box's size, drawn in (box.x, Y + d, box.width, th) clipped to the
// box, Y centring the text or hanging it from the box's top. A missing
// string draws nothing.
void drawTextBox(KesArtContext &context, const std::optional<QString> &text, const ct::FontRef &font, const KesArtColorPtr &color,
                 ct::TextAlignment alignment, const cg::Rect &box, TextPlacement placement = TextPlacement::Centred, double shift = 0);
// The text drawn straight into the rectangle: no measuring, no clip.
void drawTextStraight(KesArtContext &context, const std::optional<QString> &text, const ct::FontRef &font, const KesArtColorPtr &color,
                      ct::TextAlignment alignment, const cg::Rect &rect);

// Saves the state and runs `paint` in a transparency layer, restoring after.
template <typename Paint> void inLayer(KesArtContext &context, cg::BlendMode mode, double alpha, Paint paint)
{
    context.save();
    context.setAlpha(alpha);
    context.setBlendMode(mode);
    context.beginTransparencyLayer();
    paint();
    context.endTransparencyLayer();
    context.restore();
}

} // namespace kes::art
