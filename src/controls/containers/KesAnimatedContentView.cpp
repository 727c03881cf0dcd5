/*
 * Keeps one desired size and passes each change of it to a weakly held delegate, whether the size
 * is set directly or read from the frame after a forced layout.
 */
#include "controls/containers/KesAnimatedContentView.h"

#include "controls/containers/KesViewWindowChange.h"

#include <QtWidgets/QLayout>

KesAnimatedContentView::KesAnimatedContentView(QWidget *parent) : KesPlatformView(parent) {}
KesAnimatedContentView::~KesAnimatedContentView() = default;

void KesAnimatedContentView::setDesiredSize(cg::Size size)
{
    if (size == m_desiredSize) return;
    // Stored before the call, so a delegate that sets the same size again from its callback
    // returns at the comparison above.
    m_desiredSize = size;
    if (const auto delegate = m_delegate.lock()) delegate->animatedContentViewDidChangeDesiredSize(this, m_desiredSize);
}

void KesAnimatedContentView::updateDesiredSize()
{
    // Layout moves nothing by animation here: widgets change at once.
    QWidget *root = hasWindow() ? window() : this;
    for (QLayout *layout : root->findChildren<QLayout *>()) layout->activate();
    if (root->layout()) root->layout()->activate();
    setDesiredSize(frame().size);
}

bool KesAnimatedContentView::event(QEvent *event)
{
    const bool result = KesPlatformView::event(event);
    if (KesViewDidMoveToWindow(this, event, m_lastWindow)) viewDidMoveToWindow();
    return result;
}
