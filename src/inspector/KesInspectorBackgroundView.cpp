/*
 * Paints the inspector's background and keeps its scroller line in step with the preferred
 * scroller style. The constructor subscribes to style changes, and each one runs
 * scrollerStyleDidChange, which updates the hidden flag read by drawRect. viewWasSubstituted
 * places the view against its superview's right edge.
 */
#include "inspector/KesInspectorBackgroundView.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheetEditor.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGContext.h"

#include <QtGui/QMouseEvent>

namespace {

// The components are taken as sRGB values, and the colour must not be null.
cg::Color colorOf(const KesArtColorPtr &color)
{
    const cg::RGBA c = color->rgba();
    return cg::Color{cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB), {c.r, c.g, c.b}, c.a};
}

} // namespace

KesInspectorBackgroundView::KesInspectorBackgroundView(QWidget *parent) : KesPlatformView(parent)
{
    KesWatchPreferredScrollerStyle();
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { scrollerStyleDidChange(); },
                                             KesPreferredScrollerStyleDidChangeNotification);
    // The notification reports later changes only, so the style in force now is read once here.
    scrollerStyleDidChange();
}

// The observer's block captures this, so it must be removed before the view is gone.
KesInspectorBackgroundView::~KesInspectorBackgroundView() { WDMNotificationCenter::removeObserver(this); }

cg::Rect KesInspectorBackgroundView::scrollerLineRect() const { return cg::Rect(179, 0, 1, bounds().size.height); }

void KesInspectorBackgroundView::scrollerStyleDidChange()
{
    m_scrollerLineHidden = KesPreferredScrollerStyle() == KesScrollerStyle::Overlay;
    setNeedsDisplay();
}

void KesInspectorBackgroundView::viewWasSubstituted()
{
    const QWidget *superview = parentWidget();
    // Without a superview there is no right edge to align to, and the frame stays as it is.
    if (!superview) return;
    const double width = KesInspectorWidth();
    cg::Rect frame = this->frame();
    // In a superview 1000 points wide, an inspector width of 200 puts the view at x 800. Its y and
    // height are kept.
    frame.origin.x = superview->width() - width;
    frame.size.width = width;
    setFrame(frame);
}

void KesInspectorBackgroundView::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect b = bounds();
    context.setFillColor(colorOf(KesArtSheetEditor::sidebarBlack()));
    // The background fills the whole bounds and must come first, or it would cover the separator
    // and the scroller line.
    context.fillRect(b);
    context.setFillColor(colorOf(KesArtSheetEditor::sidebarSeparatorColor()));
    context.fillRect(cg::Rect(0, 0, 1, b.size.height));
    if (!m_scrollerLineHidden) {
        context.setFillColor(cg::Color{cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB), {0.15, 0.15, 0.15}, 1.0});
        context.fillRect(scrollerLineRect());
    }
}

void KesInspectorBackgroundView::mousePressEvent(QMouseEvent *event) { event->accept(); }
