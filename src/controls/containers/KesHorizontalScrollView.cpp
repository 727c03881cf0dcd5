#include "controls/containers/KesHorizontalScrollView.h"

#include "platform/ui/KesInputConverter.h"

#include <QtGui/QWheelEvent>
#include <cmath>

KesHorizontalScrollView::KesHorizontalScrollView(QWidget *parent) : QScrollArea(parent) { setFrameShape(QFrame::NoFrame); }
KesHorizontalScrollView::~KesHorizontalScrollView() = default;

bool KesHorizontalScrollView::scrollsForEvent(const KesPlatformEvent &event)
{
    // NaN is not zero: such an event scrolls as usual.
    return event.scrollingDeltaX != 0 || std::isnan(event.scrollingDeltaX);
}

void KesHorizontalScrollView::wheelEvent(QWheelEvent *event)
{
    if (scrollsForEvent(KesInputConverter::shared().convertWheel(event))) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Ignored, so Qt hands it to the parent.
    event->ignore();
}
