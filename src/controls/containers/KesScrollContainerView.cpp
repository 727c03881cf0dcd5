/*
 * Matches a floating container's extent to the document view on one axis, keeping its other
 * dimension, and ends its notifications when it leaves.
 */
#include "controls/containers/KesScrollContainerView.h"

#include "foundation/WDMNotificationCenter.h"

KesScrollContainerView::KesScrollContainerView(QWidget *parent) : KesPlatformView(parent) {}

// The frame observer added by KesScrollView captures a raw pointer to this container, so it must
// not outlive it.
KesScrollContainerView::~KesScrollContainerView() { WDMNotificationCenter::removeObserver(this); }

void KesScrollContainerView::synchronizedViewDocumentFrameDidChange(const QWidget *documentView)
{
    if (!documentView) return;
    const cg::Rect f = frame();
    if (m_isHorizontal)
        setFrameSize(cg::Size(f.size.width, documentView->height()));
    else
        setFrameSize(cg::Size(documentView->width(), f.size.height));
}

void KesScrollContainerView::removeFromSuperview()
{
    WDMNotificationCenter::removeObserver(this);
    setParent(nullptr);
}
