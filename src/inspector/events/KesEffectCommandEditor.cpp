/*
 * Turns what the user types, picks or clicks for a Send Command effect into calls on the delegate.
 * The constructor wires the pop-up, the label, the name field and the icon to one Parts object,
 * which receives their actions, menu choices and edits and passes them on. Data flows the other
 * way only through setEvent, which copies the effect's layer and command into the button's title
 * and the field. Both menus are made when they are opened, from what the delegate returns at that
 * moment, so they need no refresh in between.
 */
#include "inspector/events/KesEffectCommandEditor.h"

#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesArtSheetEditorGlyphs.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesButtonFonts.h"
#include "controls/buttons/KesClickableImageView.h"
#include "controls/text/KesNameTextField.h"
#include "inspector/KesInspectorAttributeLabel.h"
#include "inspector/events/KesEffectNameMenu.h"
#include "interaction/KesEffectCommand.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/NSMenu+KestorAdditions.h"

#include <QtWidgets/QMenu>

KesEffectCommandEditorDelegate::~KesEffectCommandEditorDelegate() = default;

// What the controls talk to: they hold their partners weakly, and the editor is a widget.
class KesEffectCommandEditor::Parts final : public KesActionTarget,
                                            public KesMenuActionTarget,
                                            public KesButtonMenuProvider,
                                            public KesControlTextEditingDelegate,
                                            public KesClickableImageViewDelegate {
public:
    explicit Parts(KesEffectCommandEditor *editor) : m_editor(editor)
    {
        // The action names must equal the strings the editor's constructor gives to the icon and
        // the label, since an action is found by its name alone.
        addAction(QStringLiteral("showCommandMenu"), [this](QObject *) { m_editor->showCommandMenu(); });
        addAction(QStringLiteral("didClickCommandLabel:"), [this](QObject *) { m_editor->showCommandMenu(); });
    }
    QMenu *menuForButton(KesButton &) override { return m_editor->targetMenu(); }
    void performMenuAction(const QString &action, QAction &item) override
    {
        if (!m_editor->m_delegate) return;
        // The layer is passed on even when it is null, which the delegate reads as no target,
        // whereas a command item that carries no string is dropped.
        if (action == QLatin1String("changeLayerName:"))
            m_editor->m_delegate->commandEditorDidChangeTargetLayer(m_editor, kes_cast<KesLayer>(KesMenuItemRepresentedObject(item)));
        else if (action == QLatin1String("didChangeCommand:"))
            if (const auto name = kes_cast<ns::String>(KesMenuItemRepresentedObject(item)))
                m_editor->m_delegate->commandEditorDidChangeCommand(m_editor, name->text());
    }
    // The text is reported as it stands, without a comparison with the effect's present command,
    // so the delegate also hears of unchanged and empty names.
    void controlTextDidEndEditing(KesNameTextField *field) override
    {
        if (m_editor->m_delegate) m_editor->m_delegate->commandEditorDidChangeCommand(m_editor, field->stringValue());
    }
    // Hovering over the icon lights the label too, as both open the same menu. The label has to
    // exist before the icon that reports here, and the constructor makes them in that order.
    void clickableImageViewDidChangeIsHovered(KesClickableImageView *, bool hovered) override { m_editor->m_label->setIsMouseOver(hovered); }

private:
    KesEffectCommandEditor *m_editor;
};

namespace {

// Holds the two preconditions of editing: there is an event, and its effect is a KesEffectCommand.
// A null effect fails the second check, because a dynamic_cast of null gives null, and the message
// then names it "nil". setEvent counts on this when it uses effect() without a null test.
void checkCommandEvent(const KesEventPtr &event)
{
    KES_ASSERT_TEXT(event != nullptr, "event != nil", "Command Editor needs an event");
    KES_ASSERT_TEXT(dynamic_cast<const KesEffectCommand *>(event->effect().get()) != nullptr,
                    "[event.effect isKindOfClass: KesEffectCommand.class]", "Effect %@ is not supported by Command Editor",
                    event->effect() ? event->effect()->className() : QStringLiteral("nil"));
}

} // namespace

KesEffectCommandEditor::KesEffectCommandEditor(const KesEventPtr &event, KesEffectCommandEditorDelegate *delegate, const cg::Rect &frame,
                                               QWidget *parent)
    : KesPlatformView(parent), m_delegate(delegate), m_parts(std::make_shared<Parts>(this))
{
    setFrame(frame);
    const double w = frame.size.width;
    m_popupButton = new KesAttributePopUpButton(this);
    // The view is flipped, so y counts from the top. With a width of 135 the label covers x 5 to
    // 131 and y 2 to 12, the field x 23 to 131 and y 12 to 42, and this button the full width and
    // y 45 to 78.
    m_popupButton->setFrame(cg::Rect(0, 45, w, 33));
    m_popupButton->setLabel(QStringLiteral("TARGET SYMBOL"));
    m_popupButton->setKerning(0.5);
    m_popupButton->setMenuProvider(m_parts);
    m_popupButton->awakeFromNib();

    m_label = new KesInspectorAttributeLabel(this);
    m_label->setFrame(cg::Rect(5, 2, w - 9, 10));
    m_label->setLabel(QStringLiteral("COMMAND"));
    m_label->setHasPopUpAction(true);
    m_label->setTarget(m_parts);
    m_label->setAction(QStringLiteral("didClickCommandLabel:"));

    m_commandTextView = KesEffectNameMenu::makeNameField(this, cg::Rect(23, 12, w - 27, 30), QStringLiteral("Command"), m_parts);
    m_iconView = KesEffectNameMenu::makeIcon(this, cg::Rect(3, 16, 20, 20), KesArtSheetEditorGlyphs::imageOfCommand(), m_parts,
                                             QStringLiteral("showCommandMenu"), m_parts);
    m_label->raise(); // above the field and the icon

    checkCommandEvent(event);
    // Comes last because it writes to the button and the field made above.
    setEvent(event);
}

KesEffectCommandEditor::~KesEffectCommandEditor() = default;

void KesEffectCommandEditor::setEvent(const KesEventPtr &event)
{
    checkCommandEvent(event);
    m_event = event;
    // m_event is weak, so effect() finds the event here because the caller's pointer keeps it
    // alive. An effect without a layer or a command leaves the title or the field empty.
    const auto *command = effect();
    m_popupButton->setTitle(command->layerName().value_or(QString()));
    m_commandTextView->setStringValue(command->command().value_or(QString()));
}

// The result owns nothing: the lock taken here ends with the method, so use the pointer at once
// and don't store it. It is also null when the effect is of another class.
const KesEffectCommand *KesEffectCommandEditor::effect() const
{
    const KesEventPtr shown = event();
    return shown ? dynamic_cast<const KesEffectCommand *>(shown->effect().get()) : nullptr;
}

QMenu *KesEffectCommandEditor::targetMenu()
{
    if (!event()) return nullptr;
    // deleteLater keeps the old menu until control returns to the event loop, so a menu that is
    // still closing is not destroyed in the middle of its own events.
    if (m_targetMenu) m_targetMenu->deleteLater();
    auto *menu = new QMenu(this);
    menu->setFont(KesQtFontForFont(KesArtSheetAdditions::inspectorFont()));
    const std::optional<QString> current = effect()->layerName();
    for (const KesLayerPtr &layer : m_delegate ? m_delegate->symbolLayersForCommandEditor(this) : KesLayerArray{}) {
        QAction *item = KesMenuAddItem(*menu, layer->name(), QStringLiteral("changeLayerName:"), m_parts);
        KesMenuItemSetRepresentedObject(*item, layer);
        // Layers are matched by name: with layers A and B and target B, only B's item gets state
        // 1, and without a target none does. Layers that share the target's name are all marked.
        KesMenuItemSetState(*item, current && *current == layer->name() ? 1 : 0);
    }
    m_targetMenu = menu;
    return menu;
}

void KesEffectCommandEditor::showCommandMenu()
{
    const KesEffectCommand *command = effect();
    if (!command || !m_delegate) return;
    // The last menu goes in to be disposed of and the new one takes its place. The member is a
    // QPointer, so it reads null if the old menu has already been destroyed along with its parent.
    m_commandMenu = KesEffectNameMenu::popUp(*m_commandTextView, QStringLiteral("Command"), m_delegate->commandsForCommandEditor(this),
                                             command->command().value_or(QString()), QStringLiteral("didChangeCommand:"), m_parts,
                                             m_commandMenu);
}
