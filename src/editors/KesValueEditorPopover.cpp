/*
 * Joins a popover to a universal editor and relays both ways: values go down into the editor, and
 * its reports come up to the popover's own delegate. The editor refers back to the popover only
 * weakly, so it does not keep the popover alive. After showing, the focus goes to the window
 * rather than to a control; keyDown then moves it to the control when the first key arrives.
 */
#include "editors/KesValueEditorPopover.h"

#include "editors/KesUniversalValueProviderEditor.h"

#include "controls/text/KesTextField.h"
#include "controls/text/KesTextFieldEditor.h"
#include "foundation/WDMNotificationCenter.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

KesValueEditorPopoverDelegate::~KesValueEditorPopoverDelegate() = default;

std::shared_ptr<KesValueEditorPopover> KesValueEditorPopover::valueEditorPopover()
{
    std::shared_ptr<KesValueEditorPopover> popover(new KesValueEditorPopover());
    const std::shared_ptr<KesUniversalValueProviderEditor> editor = KesUniversalValueProviderEditor::make();
    editor->setPopover(popover);
    popover->setContentViewController(editor);
    popover->setBehavior(KesPopoverBehavior_Semitransient);
    popover->setAppearance(KesPopoverAppearance::VibrantDark);
    editor->setDelegate(popover);
    // The handler captures a plain pointer, since a shared one would keep the popover alive as
    // long as the registration lasts. The destructor ends the registration.
    KesValueEditorPopover *raw = popover.get();
    WDMNotificationCenter::addObserver(
        raw, [raw](const KesNotification &) { raw->valueEditorPopoverDidShow(); }, KesPopoverDidShowNotification, raw);
    return popover;
}

KesValueEditorPopover::~KesValueEditorPopover() { WDMNotificationCenter::removeObserver(this); }

std::shared_ptr<KesUniversalValueProviderEditor> KesValueEditorPopover::universalEditor() const
{
    // The cast is unchecked: it relies on the content controller staying the one that
    // valueEditorPopover installed.
    return std::static_pointer_cast<KesUniversalValueProviderEditor>(contentViewController());
}

std::shared_ptr<KesValueEditorPopoverDelegate> KesValueEditorPopover::delegate() const
{
    // A delegate of the base kind, set through KesPlatformPopover, gives null here and hears no
    // value reports.
    return std::dynamic_pointer_cast<KesValueEditorPopoverDelegate>(KesPlatformPopover::delegate());
}

void KesValueEditorPopover::setValueProvider(const KesValueProviderPtr &provider, bool allowOverrides, KesAttributeKind kind,
                                             const KesContextPtr &context)
{
    universalEditor()->setValueProvider(provider, allowOverrides, kind, context);
}

void KesValueEditorPopover::valueEditorPopoverDidShow()
{
    QWidget *content = universalEditor()->view();
    QWidget *window = content ? content->window() : nullptr;
    if (!window) return;
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
}

void KesValueEditorPopover::keyDown(QKeyEvent *event)
{
    QWidget *responder = universalEditor()->firstResponderView();
    if (!responder) return;
    auto *field = dynamic_cast<KesTextField *>(responder);
    // The window's first responder is its focus widget, active or not; a field counts its editor.
    const QWidget *first = responder->window()->focusWidget();
    const bool isFirst = first == responder || (field && field->isEditing() && first && first == field->fieldEditor());
    // With the responder already in focus nothing is forwarded; only a key that finds it unfocused
    // starts the hand-over.
    if (isFirst) return;
    if (field) {
        if (!field->becomeFirstResponder()) return;
        // The field editor is fetched only after the field has accepted the focus. If there is
        // none, the key is lost but the focus stays.
        if (QWidget *editor = field->fieldEditor()) {
            // sendEvent delivers before it returns and does not take ownership, so the copy can
            // live on the stack.
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(), ushort(event->count()));
            QCoreApplication::sendEvent(editor, &copy);
        }
        return;
    }
    responder->setFocus(Qt::OtherFocusReason);
}

void KesValueEditorPopover::valueProviderEditorDidUpdateProvider(KesValueProviderEditor *editor, const KesValueProviderPtr &provider)
{
    if (const std::shared_ptr<KesValueEditorPopoverDelegate> receiver = delegate())
        receiver->popoverDidChangeValueProvider(this, provider, editor->isTracking());
}

void KesValueEditorPopover::didUpdateSelectedGradientStop(std::size_t index)
{
    if (const std::shared_ptr<KesValueEditorPopoverDelegate> receiver = delegate()) receiver->popoverDidUpdateSelectedGradientStop(this, index);
}
