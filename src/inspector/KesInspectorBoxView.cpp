/*
 * Moves or resizes an inspector box's view one value at a time, rewriting the whole frame and
 * skipping the call when the value is nearly unchanged.
 */
#include "inspector/KesInspectorBoxView.h"

#include "foundation/KesMath.h"

KesInspectorBoxView::KesInspectorBoxView(QWidget *parent) : KesPlatformView(parent) {}

void KesInspectorBoxView::setY(double y)
{
    if (KesEqual(y, this->y())) return;
    cg::Rect frame = this->frame();
    frame.origin.y = y;
    setFrame(frame);
}

void KesInspectorBoxView::setHeight(double height)
{
    if (KesEqual(height, this->height())) return;
    cg::Rect frame = this->frame();
    frame.size.height = height;
    setFrame(frame);
}
