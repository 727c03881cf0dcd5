/*
 * Places and paints the timeline inspector's panel. A caller's frame and a change of scroller
 * style both end in setPanelFrame, which works out x and width afresh each time, so a width from
 * an earlier style does not linger. The observer added in the constructor captures this, so the
 * destructor has to remove it.
 */
#include "timelines/controllers/KesTimelineInspectorBackgroundView.h"

#include "artwork/KesArtSheetEditor.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "editor/KesEditorPalette.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/graphics/CGContext.h"

#include <QtGui/QMouseEvent>

KesTimelineInspectorBackgroundView::KesTimelineInspectorBackgroundView(QWidget *parent) : KesFlippedView(parent)
{
    setObjectName(QStringLiteral("timelineInspector"));
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { scrollerStyleDidChange(); },
                                             KesPreferredScrollerStyleDidChangeNotification);
}

KesTimelineInspectorBackgroundView::~KesTimelineInspectorBackgroundView()
{
    WDMNotificationCenter::removeGlobalObserver(this, KesPreferredScrollerStyleDidChangeNotification);
}

// The given width counts only without a parent, where it stands in for the superview's. With a
// parent 1000 wide and an inspector width of 200, x becomes 800.
void KesTimelineInspectorBackgroundView::setPanelFrame(const cg::Rect &frame)
{
    const double width = KesInspectorWidth();
    const double superWidth = parentWidget() ? parentWidget()->width() : frame.size.width;
    setFrame(cg::Rect(superWidth - width, frame.origin.y, width, frame.size.height));
}

void KesTimelineInspectorBackgroundView::scrollerStyleDidChange() { setPanelFrame(frame()); }

void KesTimelineInspectorBackgroundView::mousePressEvent(QMouseEvent *event) { event->accept(); }

void KesTimelineInspectorBackgroundView::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

void KesTimelineInspectorBackgroundView::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect b = bounds();
    context.setFillColor(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::sidebarBlack()));
    context.fillRect(b);
    context.setFillColor(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::sidebarSeparatorColor()));
    context.fillRect(cg::Rect(0, 0, 1, b.size.height));
    // Painted last, so the top line also covers the upper end of the separator.
    context.setFillColor(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::rulerLineColor()));
    context.fillRect(cg::Rect(0, 0, b.size.width, 1));
}
