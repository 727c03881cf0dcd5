#include "platform/ui/KesPlatformButton.h"

#include "platform/ui/NSEvent+KestorAdditions.h"

KesPlatformButton::KesPlatformButton(QWidget *parent) : KesPlatformControl(parent) {}

KesPlatformButton::~KesPlatformButton() = default;

void KesPlatformButton::setState(int state)
{
    m_state = state;
    setNeedsDisplay();
}

void KesPlatformButton::setTitle(const QString &title)
{
    m_title = title;
    setNeedsDisplay();
}

void KesPlatformButton::setAlternateTitle(const QString &title)
{
    m_alternateTitle = title;
    setNeedsDisplay();
}

void KesPlatformButton::mouseDown(const KesPlatformEvent &event)
{
    if (!isEnabled()) return;
    setHighlighted(KesEventIsMouseInView(event, this));
    const KesPlatformEvent last = KesEventTrackMouseDragging([this](const KesPlatformEvent &tracked) {
        setHighlighted(KesEventIsMouseInView(tracked, this));
        return true;
    });
    setHighlighted(false);
    if (!KesEventIsMouseInView(last, this)) return;
    if (m_type == KesButtonType::Toggle) setState(nextState());
    sendActionTo(action(), target());
}
