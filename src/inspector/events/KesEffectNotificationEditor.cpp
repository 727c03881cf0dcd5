/*
 * Shows the name held by a notification effect and reports a new one, typed or chosen, to the
 * delegate. The constructor builds the label, the field and the icon around one Parts object and
 * then calls setEvent, which fills the field. Every report runs from a control to Parts and on to
 * the delegate, and the field takes the effect's own value again at the next setEvent. Since the
 * event is held weakly, the effect is looked up afresh at each use and may be gone.
 */
#include "inspector/events/KesEffectNotificationEditor.h"

#include "artwork/KesArtSheetEditorGlyphs.h"
#include "controls/buttons/KesClickableImageView.h"
#include "controls/text/KesNameTextField.h"
#include "inspector/KesInspectorAttributeLabel.h"
#include "inspector/events/KesEffectNameMenu.h"
#include "interaction/KesEffectCommand.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesMenuItems.h"

#include <QtWidgets/QMenu>

KesEffectNotificationEditorDelegate::~KesEffectNotificationEditorDelegate() = default;

// Stands in for the editor towards its controls: it takes the clicks on the label and the icon,
// the end of an edit, the menu choices and the icon's hover. The controls need a shared object
// they can point to weakly, and a widget owned by its Qt parent is not one.
class KesEffectNotificationEditor::Parts final : public KesActionTarget,
                                                 public KesMenuActionTarget,
                                                 public KesControlTextEditingDelegate,
                                                 public KesClickableImageViewDelegate {
public:
    explicit Parts(KesEffectNotificationEditor *editor) : m_editor(editor)
    {
        // Icon and label have an action each, but both open the same menu. The names must match
        // those set in the editor's constructor.
        addAction(QStringLiteral("showNotificationMenu"), [this](QObject *) { m_editor->showNotificationMenu(); });
        addAction(QStringLiteral("didClickNotificationLabel:"), [this](QObject *) { m_editor->showNotificationMenu(); });
    }
    void performMenuAction(const QString &action, QAction &item) override
    {
        // This object serves a single menu, so any other action is ignored, as is a choice made
        // while there is no delegate.
        if (!m_editor->m_delegate || action != QLatin1String("didChangeNotification:")) return;
        if (const auto name = kes_cast<ns::String>(KesMenuItemRepresentedObject(item)))
            m_editor->m_delegate->notificationEditorDidChangeNotification(m_editor, name->text());
    }
    void controlTextDidEndEditing(KesNameTextField *field) override
    {
        // Sent at each end of an edit, even if the name is unchanged or empty; what an empty name
        // becomes is up to the delegate.
        if (m_editor->m_delegate) m_editor->m_delegate->notificationEditorDidChangeNotification(m_editor, field->stringValue());
    }
    void clickableImageViewDidChangeIsHovered(KesClickableImageView *, bool hovered) override { m_editor->m_label->setIsMouseOver(hovered); }

private:
    KesEffectNotificationEditor *m_editor;
};

namespace {

// An event with a KesEffectNotification is the precondition for both the constructor and setEvent.
// A missing effect fails the second check and appears as "nil" in its message.
void checkNotificationEvent(const KesEventPtr &event)
{
    KES_ASSERT_TEXT(event != nullptr, "event != nil", "Notification Editor needs an event");
    KES_ASSERT_TEXT(dynamic_cast<const KesEffectNotification *>(event->effect().get()) != nullptr,
                    "[event.effect isKindOfClass: KesEffectNotification.class]", "Effect %@ is not supported by Notification Editor",
                    event->effect() ? event->effect()->className() : QStringLiteral("nil"));
}

} // namespace

KesEffectNotificationEditor::KesEffectNotificationEditor(const KesEventPtr &event, KesEffectNotificationEditorDelegate *delegate,
                                                         const cg::Rect &frame, QWidget *parent)
    : KesPlatformView(parent), m_delegate(delegate), m_parts(std::make_shared<Parts>(this))
{
    setFrame(frame);
    const double w = frame.size.width;
    m_label = new KesInspectorAttributeLabel(this);
    m_label->setFrame(cg::Rect(5, 3, w - 9, 10));
    m_label->setLabel(QStringLiteral("NOTIFICATION"));
    m_label->setHasPopUpAction(true);
    m_label->setTarget(m_parts);
    m_label->setAction(QStringLiteral("didClickNotificationLabel:"));
    // In this flipped view the label covers y 3 to 13 and the field starts at y 12, so the two
    // overlap by one point; the label is raised below for that reason.
    m_notificationTextView = KesEffectNameMenu::makeNameField(this, cg::Rect(23, 12, w - 27, 30), QStringLiteral("Notification"), m_parts);
    m_iconView = KesEffectNameMenu::makeIcon(this, cg::Rect(3, 17, 20, 20), KesArtSheetEditorGlyphs::imageOfNotification(), m_parts,
                                             QStringLiteral("showNotificationMenu"), m_parts);
    m_label->raise(); // above the field and the icon

    checkNotificationEvent(event);
    // The field must exist by now, since setEvent writes the name into it.
    setEvent(event);
}

KesEffectNotificationEditor::~KesEffectNotificationEditor() = default;

void KesEffectNotificationEditor::setEvent(const KesEventPtr &event)
{
    checkNotificationEvent(event);
    m_event = event;
    // effect() is used without a null test: the check above has passed, and the caller's pointer
    // keeps the weakly held event alive during this call. An effect without a name empties the
    // field.
    m_notificationTextView->setStringValue(effect()->notification().value_or(QString()));
}

// Gives a pointer to use at once, not to keep, because the lock on the event is released on
// return.
const KesEffectNotification *KesEffectNotificationEditor::effect() const
{
    const KesEventPtr shown = event();
    return shown ? dynamic_cast<const KesEffectNotification *>(shown->effect().get()) : nullptr;
}

// Opens the menu with the delegate's names at that moment and the effect's name as the current
// one. Once the event is gone, or without a delegate, nothing opens.
void KesEffectNotificationEditor::showNotificationMenu()
{
    const KesEffectNotification *notification = effect();
    if (!notification || !m_delegate) return;
    // The stored menu is passed in to be disposed of and then replaced by the new one.
    m_notificationMenu = KesEffectNameMenu::popUp(*m_notificationTextView, QStringLiteral("Notification"),
                                                  m_delegate->notificationsForNotificationEditor(this),
                                                  notification->notification().value_or(QString()), QStringLiteral("didChangeNotification:"),
                                                  m_parts, m_notificationMenu);
}
