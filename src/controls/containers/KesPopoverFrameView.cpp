/*
 * Draws the popover shape from four stored values: the drawn height, the pointer's x, the arrow
 * flag and the flip flag. A setter that sees a real change marks the view for redisplay, and
 * drawRect reads all four at its next run. An animation takes the same path, since
 * setAnimatableValue ends in setVisualHeight.
 */
#include "controls/containers/KesPopoverFrameView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "foundation/KesMath.h"
#include "platform/graphics/CGContext.h"

namespace {
const QString kesVisualHeightKey = QStringLiteral("visualHeight");
}

KesPopoverFrameView::KesPopoverFrameView(const cg::Rect &frame, QWidget *parent) : KesPlatformView(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFrame(frame);
    m_pointerXPosition = frame.midX();
}

KesPopoverFrameView::~KesPopoverFrameView() = default;

void KesPopoverFrameView::setVisualHeight(double height)
{
    if (KesEqual(m_visualHeight, height)) return;
    m_visualHeight = height;
    setNeedsDisplay();
}

void KesPopoverFrameView::setPointerXPosition(double x)
{
    if (KesEqual(m_pointerXPosition, x)) return;
    m_pointerXPosition = x;
    setNeedsDisplay();
}

void KesPopoverFrameView::setArrowVisible(bool visible)
{
    if (m_arrowVisible == visible) return;
    m_arrowVisible = visible;
    setNeedsDisplay();
}

void KesPopoverFrameView::setVerticallyFlipped(bool flipped)
{
    if (m_verticallyFlipped == flipped) return;
    m_verticallyFlipped = flipped;
    setNeedsDisplay();
}

// The drawn height animates with the group's duration and curve (no animation of the view's own).
double KesPopoverFrameView::animatableValue(const QString &key) const { return key == kesVisualHeightKey ? m_visualHeight : 0; }

void KesPopoverFrameView::setAnimatableValue(const QString &key, double value)
{
    // Other keys are ignored here and read back as 0 above, so a new animatable property needs a
    // branch in both methods.
    if (key == kesVisualHeightKey) setVisualHeight(value);
}

void KesPopoverFrameView::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect b = bounds();
    // The shape covers only part of the translucent view, so without the clear a taller earlier
    // shape would show below a shorter new one.
    context.clearRect(b);
    context.saveGState();
    if (m_verticallyFlipped) {
        // Mirrored about the bounds' height: the shape hangs upside down from the bottom edge.
        context.translateCTM(0, b.size.height);
        // Together the two steps map y to height - y: in bounds 400 high, a shape 300 high runs
        // from y 400 up to y 100.
        context.scaleCTM(1, -1);
    }
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheetDrawings::drawPopover(art, m_pointerXPosition, cg::Rect(0, 0, b.size.width, m_visualHeight), m_arrowVisible);
    context.restoreGState();
}
