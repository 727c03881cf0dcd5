/*
 * Turns a press into a click and hands drawing to an optional cell that the button owns. A press
 * highlights the button while the pointer is inside, which a cell can read back through its
 * control view as it draws. The background style lives in the cell when there is one, otherwise in
 * the button.
 */
#include "platform/ui/KesPlatformButton.h"

#include "platform/ui/NSEvent+KestorAdditions.h"

KesPlatformButton::KesPlatformButton(QWidget *parent) : KesPlatformControl(parent) {}

KesPlatformButton::~KesPlatformButton() = default;

// The window's controllers set every button's state and title at each
// update: only a change paints the button again.
void KesPlatformButton::setState(int state)
{
    if (state == m_state) return;
    m_state = state;
    setNeedsDisplay();
}

void KesPlatformButton::setTitle(const QString &title)
{
    if (title == m_title) return;
    m_title = title;
    setNeedsDisplay();
}

void KesPlatformButton::setAlternateTitle(const QString &title)
{
    if (title == m_alternateTitle) return;
    m_alternateTitle = title;
    setNeedsDisplay();
}

void KesPlatformButton::setCell(std::unique_ptr<KesPlatformButtonCell> cell)
{
    // The assignment below destroys the old cell, so its pointer to the button is cleared first.
    if (m_cell) m_cell->m_controlView = nullptr;
    m_cell = std::move(cell);
    if (m_cell) m_cell->m_controlView = this;
    setNeedsDisplay();
}

KesBackgroundStyle KesPlatformButton::backgroundStyle() const { return m_cell ? m_cell->backgroundStyle() : m_backgroundStyle; }

void KesPlatformButton::setBackgroundStyle(KesBackgroundStyle style)
{
    if (m_cell) return m_cell->setBackgroundStyle(style);
    m_backgroundStyle = style;
}

void KesPlatformButton::drawRect(cg::Context &context, const cg::Rect &)
{
    if (m_cell) m_cell->drawWithFrame(context, bounds(), *this);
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
    // The state switches before the action goes out, so a target that reads it sees the new value:
    // 1 after a click from 0 or -1, 0 after a click from 1.
    if (m_type == KesButtonType::Toggle) setState(nextState());
    sendActionTo(action(), target());
}
