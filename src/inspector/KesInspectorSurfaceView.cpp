/*
 * Gives the inspector's scrolled content its cursor and lets an animation drive the scroll bar by
 * key. The bar is a plain pointer that this view does not own.
 */
#include "inspector/KesInspectorSurfaceView.h"

#include <QtWidgets/QScrollBar>
#include <cmath>

KesInspectorSurfaceView::KesInspectorSurfaceView(QWidget *parent) : KesPlatformView(parent) {}

void KesInspectorSurfaceView::resetCursorRects()
{
    discardCursorRects();
    addCursorRect(bounds(), KesCursor::arrowCursor());
}

double KesInspectorSurfaceView::animatableValue(const QString &key) const
{
    // An unknown key or a missing bar reads 0.
    return key == QLatin1String("scrollOffset") && m_scrollBar ? double(m_scrollBar->value()) : 0;
}

void KesInspectorSurfaceView::setAnimatableValue(const QString &key, double value)
{
    // Bar positions are whole numbers, so the value is rounded: 10.4 gives 10 and 10.5 gives 11.
    // The bar itself limits the result to its range.
    if (key == QLatin1String("scrollOffset") && m_scrollBar) m_scrollBar->setValue(int(std::lround(value)));
}
