/*
 * Forwards received focus through a queued block that holds only a guarded pointer, because the
 * container may be destroyed before the block runs.
 */
#include "controls/buttons/KesFontSearchFieldContainer.h"

#include "foundation/KesOperationQueue+Delay.h"

#include <QtCore/QPointer>

KesFontSearchFieldContainer::KesFontSearchFieldContainer(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

void KesFontSearchFieldContainer::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    QPointer<KesFontSearchFieldContainer> me(this);
    KesPerformOnMainQueue([me] {
        if (!me) return;
        const QList<QWidget *> children = me->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // With no direct child widget, nothing happens and the container keeps the focus.
        if (!children.isEmpty()) children.front()->setFocus(Qt::OtherFocusReason);
    });
}
