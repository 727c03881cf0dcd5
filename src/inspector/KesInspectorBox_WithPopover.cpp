/*
 * Keeps a box's editor popover in step with the document's visiblePopover setting. A click only
 * sends a command; the popover itself changes when the next context arrives.
 * beginUpdateWithContext then prepares it and sizes the view, and endUpdate opens or closes it, in
 * that order. Both compare the setting with m_isPopoverVisible, which only openPopover and
 * closePopover change, so a prepared popover still counts as closed between the two phases.
 */
#include "inspector/KesInspectorBox_WithPopover.h"

#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxView.h"
#include "model/KesCommand.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesPlatformButton.h"
#include "platform/ui/KesPlatformView.h"

#include <algorithm>

KesInspectorBox_WithPopover::~KesInspectorBox_WithPopover()
{
    // The box goes when its inspector does, which may be while the document
    // window is being destroyed: no fade then.
    if (m_popover && m_isPopoverVisible) m_popover->closeWithoutAnimation();
}

// The methods here that return a value have no return statement, so they rely on KES_ABSTRACT not
// coming back.
KesInspectorStyleEditorMaker KesInspectorBox_WithPopover::editorClass() const { KES_ABSTRACT(this); }
QWidget *KesInspectorBox_WithPopover::popoverButton() const { KES_ABSTRACT(this); }
void KesInspectorBox_WithPopover::updateDisplayedContent() { KES_ABSTRACT(this); }
void KesInspectorBox_WithPopover::makeModelChangesRequiredToOpenPopover() { KES_ABSTRACT(this); }

bool KesInspectorBox_WithPopover::shouldPopoverBeVisibleInContext(const KesContext &context) const
{
    return long(context.settings()->visiblePopover()) == popoverAbility();
}

void KesInspectorBox_WithPopover::beginUpdateWithContext(const KesContextPtr &context)
{
    KesInspectorBox::beginUpdateWithContext(context);
    // A negative height means not measured yet. It must be read before the first setHeight below,
    // or the popover's share would be counted as part of the layout.
    if (m_viewHeightWithoutPopover < 0) {
        m_viewHeightWithoutPopover = view()->height();
        // The controls keep their distance from the box's top while the
        // box grows below them for the popover.
        for (QWidget *child : view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (auto *control = dynamic_cast<KesPlatformView *>(child)) control->setAutoresizingMask(control->autoresizingMask() | KesViewMinYMargin);
    }
    const bool show = context && shouldPopoverBeVisibleInContext(*context);
    double height = m_viewHeightWithoutPopover;
    if (show && !m_isPopoverVisible) {
        preparePopoverForOpening();
        // Only the room is reserved here, so the stacking can already allow for it; the opening
        // waits for endUpdate.
        m_popover->updatePositionWithAnimation(false);
        height += m_popover->desiredSize().height;
    } else {
        // The content is refreshed before the desired height is read. When the popover is about to
        // close, the view already returns to its layout height here.
        updateDisplayedContent();
        if (show && m_popover) height += m_popover->desiredSize().height;
    }
    // The sum starts from the layout height each time, so repeated updates don't add up: with a
    // layout of 60 and a desired height of 200, each update with the popover wanted gives 260.
    view()->setHeight(height);
}

void KesInspectorBox_WithPopover::endUpdate()
{
    const bool show = context() && shouldPopoverBeVisibleInContext(*context());
    if (show && !m_isPopoverVisible) {
        // Needs the popover that beginUpdateWithContext prepared for this same context.
        openPopover();
        m_popover->updatePositionWithAnimation(true);
    } else if (!show && m_isPopoverVisible) {
        closePopover();
    }
}

void KesInspectorBox_WithPopover::preparePopoverForOpening()
{
    KES_ASSERT_TEXT(!m_isPopoverVisible, "!self.isPopoverVisible", "");
    QWidget *button = popoverButton();
    if (auto *platform = dynamic_cast<KesPlatformButton *>(button)) platform->setState(1);
    const KesInspectorStyleEditorMaker maker = editorClass();
    KES_ASSERT(maker != nullptr, "No editor for the popover of %@", className());
    m_editor = maker();
    // The cast shares ownership with the box through its own weak pointer, which
    // inspectorBoxWithNibName fills in; a box made another way would pass a null delegate.
    m_editor->setDelegate(std::dynamic_pointer_cast<KesInspectorStyleEditorDelegate>(actionTarget()));
    const auto *platform = dynamic_cast<KesPlatformView *>(button);
    const cg::Rect frame = platform ? platform->frame() : cg::Rect(button->x(), button->y(), button->width(), button->height());
    // A button at x 20 with width 40 has its centre at 40, which gives an offset of 110.
    const double xOffset = 150 - (frame.origin.x + frame.size.width / 2);
    // A popover left from an earlier opening goes first (a closed one is not opened again).
    m_popover.reset();
    // The popover's usual 220-point window would cut a wider editor (the
    // paint editor's row of six kind buttons): the window takes the
    // editor's width with the popover's margins.
    QWidget *content = m_editor->view();
    const double width = std::max(220.0, KesPopover::frameRectForContentRect(cg::Rect(0, 0, content->width(), content->height())).size.width);
    m_popover = KesPopover::make(cg::Rect(0, 0, width, 700), content, cg::Rect::zero(), button, xOffset,
                                 std::dynamic_pointer_cast<KesPopoverDelegate>(actionTarget()));
    // Runs last so that an override finds both the editor and the popover in place.
    updateDisplayedContent();
}

void KesInspectorBox_WithPopover::openPopover()
{
    if (m_popover) m_popover->open();
    m_isPopoverVisible = true;
}

// Harmless without a popover, so a box that never opened one can call it too. The editor is kept
// until the next preparation replaces it, and the document's setting is left as it is.
void KesInspectorBox_WithPopover::closePopover()
{
    if (m_popover) m_popover->close();
    m_popover.reset();
    m_isPopoverVisible = false;
}

void KesInspectorBox_WithPopover::popoverButtonClicked()
{
    if (!context()) return;
    const long current = long(context()->settings()->visiblePopover());
    const long ability = popoverAbility();
    long target = 0;
    // For an ability of 3, a current value of 3 sends 0 and closes, while 0 or 5 sends 3. The
    // model changes are made before the command, so the update that opens the editor finds them
    // done.
    if (current != ability && ability != 0) {
        makeModelChangesRequiredToOpenPopover();
        target = ability;
    }
    const auto data = ns::Dictionary::dictionaryWithPairs({{ns::str("popover"), ns::Number::numberWithInteger(target)}});
    processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ChangeVisiblePopover, data)));
}

void KesInspectorBox_WithPopover::setHasBinder(bool hasBinder)
{
    // A box that leaves the inspector closes its popover at once.
    if (!hasBinder) viewDidDisappear();
    KesInspectorBox::setHasBinder(hasBinder);
}

void KesInspectorBox_WithPopover::styleEditorDidChangeStyles(KesInspectorStyleEditor *, const KesInspectorStyleArray &) {}
void KesInspectorBox_WithPopover::didUpdateSelectedGradientStop(std::size_t) {}
