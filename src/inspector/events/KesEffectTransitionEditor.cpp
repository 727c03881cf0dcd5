/*
 * Keeps a pop-up of scene names in step with an event and its document. updateTargetMenu takes the
 * event and the delegate's scene names and either rebuilds the menu or only restores its tick and
 * title. A choice goes from the item through MenuTarget to the delegate. The menu is filled ahead
 * of its opening, so a change in the scenes shows after the next setEvent or updateTargetMenu.
 */
#include "inspector/events/KesEffectTransitionEditor.h"

#include "artwork/KesArtSheetAdditions.h"
#include "controls/buttons/KesButtonFonts.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "interaction/KesEffectTransition.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/NSMenu+KestorAdditions.h"

#include <QtWidgets/QMenu>

KesEffectTransitionEditorDelegate::~KesEffectTransitionEditorDelegate() = default;

// Takes the item's text as the scene's name and ignores the action's name, as this menu has only
// one action. The items' titles must therefore stay the bare scene names.
class KesEffectTransitionEditor::MenuTarget final : public KesMenuActionTarget {
public:
    explicit MenuTarget(KesEffectTransitionEditor *editor) : m_editor(editor) {}
    void performMenuAction(const QString &, QAction &item) override
    {
        if (m_editor && m_editor->m_delegate) m_editor->m_delegate->newTargetSceneWasSet(item.text());
    }

private:
    KesEffectTransitionEditor *m_editor;
};

namespace {

// The constructor and setEvent both demand an event with a KesEffectTransition; a null effect
// fails the second check and is reported as "nil".
void checkTransitionEvent(const KesEventPtr &event)
{
    KES_ASSERT_TEXT(event != nullptr, "event != nil", "Transition Editor needs an event");
    KES_ASSERT_TEXT(dynamic_cast<const KesEffectTransition *>(event->effect().get()) != nullptr,
                    "[event.effect isKindOfClass: KesEffectTransition.class]", "Effect %@ is not supported by Transition Editor",
                    event->effect() ? event->effect()->className() : QStringLiteral("nil"));
}

} // namespace

KesEffectTransitionEditor::KesEffectTransitionEditor(const KesEventPtr &event, KesEffectTransitionEditorDelegate *delegate, const cg::Rect &frame,
                                                     QWidget *parent)
    : KesPlatformView(parent), m_delegate(delegate), m_menuTarget(std::make_shared<MenuTarget>(this))
{
    checkTransitionEvent(event);
    // Stored directly, not through setEvent, which would refresh the menu of a button that does
    // not exist yet.
    m_event = event;
    setFrame(frame);
    m_targetPopUpButton = new KesAttributePopUpButton(this);
    // With the editor's height of 48 the button spans y 13 to 46.
    m_targetPopUpButton->setFrame(cg::Rect(0, frame.size.height - 35, frame.size.width, 33));
    m_targetPopUpButton->setLabel(QStringLiteral("TO SCENE"));
    m_targetPopUpButton->setKerning(0.5);
    m_targetPopUpButton->setAutoresizingMask(2);
    // updateTargetMenu refills the button's menu and never makes one, so an empty menu has to be
    // in place before the first call.
    m_targetPopUpButton->setMenu(new QMenu(m_targetPopUpButton));
    m_targetPopUpButton->awakeFromNib();
    updateTargetMenu();
}

KesEffectTransitionEditor::~KesEffectTransitionEditor() = default;

void KesEffectTransitionEditor::setEvent(const KesEventPtr &event)
{
    checkTransitionEvent(event);
    m_event = event;
    updateTargetMenu();
}

void KesEffectTransitionEditor::updateTargetMenu()
{
    const KesEventPtr shown = event();
    const auto *transition = shown ? dynamic_cast<const KesEffectTransition *>(shown->effect().get()) : nullptr;
    const QString target = transition ? transition->targetSceneName() : QString();
    QStringList targets;
    // With scenes A, B and C, an event in A and target C, the list is B, C and C is on. If the
    // event is gone, all scenes are listed and the target is empty.
    for (const QString &name : m_delegate ? m_delegate->sceneNames() : QStringList())
        if (!shown || name != shown->sceneName()) targets << name;
    // A refresh that lists the same scenes with the same one on (most edits
    // of a document) keeps the menu as it is.
    if (m_hasBuiltMenu && targets == m_menuTargets && target == m_menuCurrent) {
        // A choice that changed nothing leaves its item on: the current one is on again.
        QMenu *menu = m_targetPopUpButton->menu();
        KesMenuAdditions::selectOnlyItem(*menu, KesMenuItemWithTitle(*menu, target));
        m_targetPopUpButton->setTitle(target);
        return;
    }
    QMenu *menu = m_targetPopUpButton->menu();
    menu->clear();
    menu->setFont(KesQtFontForFont(KesArtSheetAdditions::inspectorFont()));
    // Stays null if the target is not among the listed scenes; the button still shows the target's
    // name, with no item on.
    QAction *current = nullptr;
    for (const QString &name : targets) {
        QAction *item = KesMenuAddItem(*menu, name, QStringLiteral("targetSceneChanged:"), m_menuTarget);
        if (name == target) current = item;
    }
    KesMenuAdditions::selectOnlyItem(*menu, current);
    m_targetPopUpButton->setTitle(target);
    // Without this flag a first call with no scenes and an empty target would equal the members'
    // initial values and pass for unchanged, leaving the menu without its font.
    m_hasBuiltMenu = true;
    m_menuTargets = targets;
    m_menuCurrent = target;
}
