/*
 * Turns left presses from Qt into platform events for mouseDown, and sends the control's action to
 * its target. Other mouse buttons go to the base view.
 */
#include "platform/ui/KesPlatformControl.h"

#include "platform/ui/KesInputConverter.h"

#include <QtGui/QMouseEvent>

KesPlatformControl::KesPlatformControl(QWidget *parent) : KesPlatformView(parent) {}

KesPlatformControl::~KesPlatformControl() = default;

void KesPlatformControl::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

bool KesPlatformControl::sendActionTo(const QString &action, const std::shared_ptr<KesActionTarget> &target)
{
    // The target is held weakly, so a caller passing target() gives null here once the object is
    // gone.
    if (action.isEmpty() || !target) return false;
    target->performAction(action, this);
    return true;
}

void KesPlatformControl::mouseDown(const KesPlatformEvent &) {}

void KesPlatformControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) return KesPlatformView::mousePressEvent(event);
    mouseDown(KesInputConverter::shared().convertMouse(event));
    event->accept();
}
