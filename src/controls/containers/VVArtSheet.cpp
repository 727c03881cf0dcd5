/*
 * Keeps one shared palette and paints two table pieces with it, the selected row and the plain
 * header. The accessors hand out references into a single static struct, so they stay valid
 * between calls. Both drawings build their edges from one-point strokes set half a point inside
 * the frame, and the order of fills and strokes decides what shows on top.
 */
#include "controls/containers/VVArtSheet.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtShadow.h"
#include "platform/text/CTAttributedString.h"

#include <cmath>

namespace {
// Members initialise in declaration order: selectionBottom reads selectionTop, and selection reads
// both, so selectionTop has to stay above them.
struct VVArtSheetColors {
    KesArtColorPtr lightSeparator = KesArtColor::colorWithRGBA(0.757, 0.757, 0.757, 1);
    KesArtColorPtr staticText = KesArtColor::colorWithRGBA(0.306, 0.306, 0.306, 1);
    KesArtColorPtr textSelected = KesArtColor::white();
    KesArtColorPtr selectionTop = KesArtColor::colorWithRGBA(0.411, 0.693, 0.982, 1);
    KesArtColorPtr selectionBottom = selectionTop->withSaturation(0.935);
    KesArtColorPtr overlay = KesArtColor::colorWithRGBA(0, 0, 0, 0.158);
    KesArtGradientPtr selection = KesArtGradient::gradientWithColors(selectionTop, selectionBottom);
};

const VVArtSheetColors &vvColors()
{
    // The language guarantees that a local static is built once, on the first call, even with
    // several threads.
    static const VVArtSheetColors colors;
    return colors;
}

cg::PathRef vvLine(cg::Point from, cg::Point to)
{
    cg::MutablePath path;
    path.moveTo(from);
    path.lineTo(to);
    return std::move(path).copy();
}
} // namespace

const KesArtColorPtr &VVArtSheet::lightSeparatorColor() { return vvColors().lightSeparator; }
const KesArtColorPtr &VVArtSheet::staticTextColor() { return vvColors().staticText; }
const KesArtColorPtr &VVArtSheet::tableTextColor() { return vvColors().staticText; }
const KesArtColorPtr &VVArtSheet::tableTextColorSelected() { return vvColors().textSelected; }
const KesArtColorPtr &VVArtSheet::tableSelectionColorTop() { return vvColors().selectionTop; }
const KesArtColorPtr &VVArtSheet::tableSelectionColorBottom() { return vvColors().selectionBottom; }
const KesArtColorPtr &VVArtSheet::darkHighlightOverlay() { return vvColors().overlay; }
const KesArtGradientPtr &VVArtSheet::tableSelectionGradient() { return vvColors().selection; }

void VVArtSheet::drawBrowserRowSelectionWithFrame(KesArtContext &context, const cg::Rect &frame)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    // Only the fill's size is rounded, to the nearest whole number: a frame 100.4 wide and 20.5
    // high is filled 100 by 21, while the lines below keep the exact width.
    context.fillGradient(*tableSelectionGradient(), *KesArtRectangle(cg::Rect(x, y, std::floor(w + 0.5), std::floor(h + 0.5))), 90);
    context.setStroke(darkHighlightOverlay());
    // The half-point inset puts a 1-point line wholly inside the frame: with y = 0 and h = 20 the
    // strokes are centred on 19.5 and 0.5, covering 19 to 20 and 0 to 1. The overlay is
    // translucent, so the gradient shows through darkened.
    context.stroke(*vvLine(cg::Point(x, y + h - 0.5), cg::Point(x + w, y + h - 0.5)), 1);
    context.stroke(*vvLine(cg::Point(x, y + 0.5), cg::Point(x + w, y + 0.5)), 1);
}

// The order matters: the bottom line is stroked before the white fade and so lies under it, while
// the top line comes last and stays at full strength.
void VVArtSheet::drawPlainHeaderWithFrame(KesArtContext &context, const cg::Rect &frame, const QString &title, bool topLine, bool bottomLine)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    if (bottomLine) {
        context.setStroke(lightSeparatorColor());
        context.stroke(*vvLine(cg::Point(x, y + h - 0.5), cg::Point(x + w, y + h - 0.5)), 1);
    }
    const cg::PathRef box = KesArtRectangle(frame);
    // White is opaque at stop 0.5 and runs out to fully transparent at stop 1.
    const KesArtGradientPtr fade = KesArtGradient::gradientWithStops({{KesArtColor::white(), 0.5}, {KesArtColor::white()->withAlpha(0), 1.0}});
    context.fillGradient(*fade, *box, 90);
    KesArtDrawInnerShadow(context, *box, *KesArtShadow::shadowWithColor(KesArtColor::white()->withAlpha(0.11), cg::Size(0, -1), 0));

    const ct::AttributedString text(title, ct::BoldSystemFontOfSize(ct::LabelFontSize()), staticTextColor()->rgba());
    const cg::Rect inset = frame.insetBy(5, 0);
    const double textHeight = ct::AttributedStringBoundingSize(text, inset.size.width).height;
    // Centres the title vertically at the height it takes within the inset width: a 22-point frame
    // and a 16-point text leave 3 points above and below. A text taller than the frame gets a
    // negative offset and overruns both edges equally, where the clip cuts it.
    const cg::Rect textRect(inset.origin.x, inset.origin.y + (inset.size.height - textHeight) / 2, inset.size.width, textHeight);
    context.save();
    context.clipToRect(inset);
    context.drawText(text, textRect, inset);
    // Lifts the clip, which is 5 points short on each side, so that the top line can span the full
    // width.
    context.restore();
    if (topLine) {
        context.setStroke(lightSeparatorColor());
        context.stroke(*vvLine(cg::Point(x, y + 0.5), cg::Point(x + w, y + 0.5)), 1);
    }
}
