/*
 * Turns left-button mouse events into a drag of the surrounding player window; in any other window
 * they go only to the platform view.
 */
#include "simulator/player/KesSimulatorBackgroundView.h"

#include "simulator/player/KesSimulatorWindow.h"

#include <QtGui/QMouseEvent>

KesSimulatorBackgroundView::KesSimulatorBackgroundView(QWidget *parent) : KesPlatformView(parent) {}

void KesSimulatorBackgroundView::mousePressEvent(QMouseEvent *event)
{
    auto *window = dynamic_cast<KesSimulatorWindow *>(this->window());
    if (!window || event->button() != Qt::LeftButton) return KesPlatformView::mousePressEvent(event);
    // Global positions are used because the window moves under the pointer, which would shift
    // local ones. A press taken here does not reach the base class, whereas moves and releases do.
    window->beginWindowDrag(event->globalPosition().toPoint());
}

void KesSimulatorBackgroundView::mouseMoveEvent(QMouseEvent *event)
{
    if (auto *window = dynamic_cast<KesSimulatorWindow *>(this->window()); window && (event->buttons() & Qt::LeftButton))
        window->continueWindowDrag(event->globalPosition().toPoint());
    KesPlatformView::mouseMoveEvent(event);
}

void KesSimulatorBackgroundView::mouseReleaseEvent(QMouseEvent *event)
{
    if (auto *window = dynamic_cast<KesSimulatorWindow *>(this->window())) window->endWindowDrag();
    KesPlatformView::mouseReleaseEvent(event);
}
