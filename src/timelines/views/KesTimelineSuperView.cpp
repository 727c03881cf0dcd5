/*
 * Keeps a timeline's container fitted to whatever widget is its parent, and passes its own size on
 * to its scroll view. Resizes of the parent arrive through an event filter, and a change of parent
 * moves that filter and fits the frame anew. Each new frame then reaches the scroll view through
 * the resize event. The filter has to sit on the current parent, so the watched pointer and the
 * parent are brought in line before the frame is computed.
 */
#include "timelines/views/KesTimelineSuperView.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "platform/graphics/CGContext.h"

#include <QtCore/QEvent>
#include <QtWidgets/QScrollArea>

KesTimelineSuperView::KesTimelineSuperView(QWidget *parent) : KesPlatformView(parent)
{
    setObjectName(QStringLiteral("timelineSuperView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    watchSuperview();
    followSuperview();
}

KesTimelineSuperView::~KesTimelineSuperView()
{
    if (m_watchedSuperview) m_watchedSuperview->removeEventFilter(this);
}

void KesTimelineSuperView::watchSuperview()
{
    QWidget *superview = parentWidget();
    if (superview == m_watchedSuperview) return;
    if (m_watchedSuperview) m_watchedSuperview->removeEventFilter(this);
    m_watchedSuperview = superview;
    if (superview) superview->installEventFilter(this);
}

void KesTimelineSuperView::followSuperview()
{
    const QWidget *superview = parentWidget();
    if (!superview) return;
    // A superview of 300 × 60 gives a frame of 300 × 100; one of 300 × 400 is matched exactly.
    const int h = std::max(superview->height(), int(kMinimumHeight));
    const QRect frame(0, 0, superview->width(), h);
    if (geometry() != frame) setGeometry(frame);
}

void KesTimelineSuperView::layoutSubviews()
{
    // Looks at direct children only and stops at the first scroll area; later ones keep their
    // geometry.
    for (QObject *child : children()) {
        if (auto *scrollView = dynamic_cast<QScrollArea *>(child)) {
            scrollView->setGeometry(0, 0, width(), height());
            return;
        }
    }
}

// With y growing upwards, height − 1 is the topmost row of points.
cg::Rect KesTimelineSuperView::separatorFrame() const { return cg::Rect(0, height() - 1, width(), 1); }

bool KesTimelineSuperView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedSuperview && event->type() == QEvent::Resize) followSuperview();
    return KesPlatformView::eventFilter(watched, event);
}

void KesTimelineSuperView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    layoutSubviews();
}

void KesTimelineSuperView::changeEvent(QEvent *event)
{
    KesPlatformView::changeEvent(event);
    // Qt sends this event after the parent has changed, so parentWidget() is already the new one,
    // or null.
    if (event->type() == QEvent::ParentChange) {
        watchSuperview();
        followSuperview();
    }
}

bool KesTimelineSuperView::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) layoutSubviews();
    return KesPlatformView::event(event);
}

void KesTimelineSuperView::drawRect(cg::Context &context, const cg::Rect &)
{
    context.setFillColor(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::timelineBackgroundColor()));
    context.fillRect(bounds());
    context.setFillColor(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::rulerLineColor()));
    context.fillRect(separatorFrame());
}
