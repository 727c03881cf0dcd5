#include "inspector/KesInspectorSurfaceView.h"

KesInspectorSurfaceView::KesInspectorSurfaceView(QWidget *parent) : KesPlatformView(parent) {}

void KesInspectorSurfaceView::resetCursorRects()
{
    discardCursorRects();
    addCursorRect(bounds(), KesCursor::arrowCursor());
}
