/*
 * Draws a row's eye or padlock and turns a click into a call on the browser delegate. The setters
 * write into one shared state object, which decides which glyph shows, whether it shows at all and
 * what a click would change. Visibility, lock and Option changes also pass through stateDidChange
 * to keep the button's own state in step, while hover and selection only repaint. Option comes
 * from a modifier monitor that is renewed whenever the view's parent changes.
 */
#include "panels/KesBrowserEyeView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditor.h"
#include "panels/KesBrowserViewRowView.h"
#include "panels/core/KesBrowserEyeViewDelegate.h"
#include "platform/ui/KesModifierFlagsMonitor.h"

#include <QtCore/QEvent>

KesBrowserEyeView::KesBrowserEyeView(QWidget *parent) : KesPlatformButton(parent)
{
    setButtonType(KesButtonType::Toggle);
    setState(m_state.state());
    updateModifierMonitor();
}

// The observer captures this, so its token is dropped before the members it writes to are
// destroyed.
KesBrowserEyeView::~KesBrowserEyeView() { m_modifierMonitor.reset(); }

// Expects the cell as parent and the row as grandparent; if either is absent the answer is false.
bool KesBrowserEyeView::isPointerInsideRow() const
{
    const QWidget *cell = parentWidget();
    const QWidget *row = cell ? cell->parentWidget() : nullptr;
    if (!row) return false;
    // A browser row knows whether its outline has the pointer over it.
    if (const auto *browserRow = dynamic_cast<const KesBrowserViewRowView *>(row)) return browserRow->isPointerInside();
    const auto *view = dynamic_cast<const KesPlatformView *>(row);
    if (!view) return false;
    return view->bounds().contains(view->mouseLocation());
}

void KesBrowserEyeView::setIsItemHovered(bool hovered)
{
    // The pointer is tested only at this call, so the comparison uses the combined result: hovered
    // true with the pointer elsewhere counts as false.
    const bool stored = hovered && isPointerInsideRow();
    if (stored == m_state.isItemHovered) return;
    m_state.isItemHovered = stored;
    update();
}

void KesBrowserEyeView::setIsItemSelected(bool selected)
{
    if (selected == m_isItemSelected) return;
    m_isItemSelected = selected;
    update();
}

void KesBrowserEyeView::setIsItemVisible(bool visible)
{
    if (visible == m_state.isItemVisible) return;
    m_state.isItemVisible = visible;
    stateDidChange();
}

void KesBrowserEyeView::setIsItemLocked(bool locked)
{
    if (locked == m_state.isItemLocked) return;
    m_state.isItemLocked = locked;
    stateDidChange();
}

void KesBrowserEyeView::setIsOptionPressed(bool pressed)
{
    if (pressed == m_state.isOptionPressed) return;
    m_state.isOptionPressed = pressed;
    stateDidChange();
}

void KesBrowserEyeView::stateDidChange()
{
    setState(m_state.state());
    update();
}

bool KesBrowserEyeView::sendActionTo(const QString &action, const std::shared_ptr<KesActionTarget> &target)
{
    if (m_browserDelegate) {
        // Worked out before the delegate is called, so a flag changed during that call cannot
        // alter this click.
        const KesBrowserEyeState::Click click = m_state.click();
        if (click.changesLock) m_browserDelegate->isLockedForItemHasChangedTo(m_item, click.newValue);
        else m_browserDelegate->isVisibleForItemHasChangedTo(m_item, click.newValue);
    }
    return KesPlatformButton::sendActionTo(action, target);
}

bool KesBrowserEyeView::event(QEvent *event)
{
    const bool handled = KesPlatformButton::event(event);
    if (event->type() == QEvent::ParentChange) updateModifierMonitor();
    return handled;
}

void KesBrowserEyeView::updateModifierMonitor()
{
    // One monitor at most: a new one replaces the old; out of a window, none.
    m_modifierMonitor.reset();
    if (!hasWindow()) return;
    // The observer reports later changes only; without this read, an Option key already held would
    // go unnoticed.
    setIsOptionPressed((KesModifierFlagsMonitor::modifierFlags() & KesPlatformModifierFlag_Option) != 0);
    m_modifierMonitor = KesModifierFlagsMonitor::addObserver(
        [this](const KesPlatformEvent &event) { setIsOptionPressed((event.modifierFlags & KesPlatformModifierFlag_Option) != 0); });
}

void KesBrowserEyeView::drawRect(cg::Context &context, const cg::Rect &)
{
    const bool lock = displaysLock();
    // A visible layer's eye and an unlocked layer's padlock show only under the pointer.
    if (!m_state.isIconVisible()) return;
    const cg::Rect bounds = this->bounds();
    // Moved down but not shortened: with bounds 16 high from y 0, the padlock's frame runs from 3
    // to 19.
    const cg::Rect frame(bounds.origin.x, bounds.origin.y + (lock ? 3 : 2), bounds.size.width, bounds.size.height);
    KesArtContext art(context, isFlipped());
    art.save();
    // Set outside the layer, so a disabled glyph and its darkening fade together as one image.
    art.setAlpha(isEnabled() ? 1.0 : 0.6);
    art.clipToRect(frame);
    // Inside the layer the glyph is the only thing painted, which lets the source-atop fill below
    // leave the row's background alone.
    art.beginTransparencyLayer();
    if (lock) KesArtSheetEditor::drawSmallLock(art, frame, m_state.isMarked());
    else KesArtSheetEditor::drawSmallEye(art, frame, m_state.isMarked());
    if (isHighlighted()) {
        // Darkens only the drawn glyph.
        art.setBlendMode(cg::BlendMode::SourceAtop);
        art.setFill(KesArtColor::black()->withAlpha(0.1));
        art.fillRect(frame);
    }
    art.endTransparencyLayer();
    art.restore();
}
