/*
 * Shows and changes the trigger of a scene-appeared cause through a pop-up. buildView tags the
 * menu items with trigger values, updateBox marks the item whose tag equals the cause's trigger,
 * and a pick comes back through performMenuAction as a command carrying the tag. The pick itself
 * leaves the menu as it is; mark and title follow the event at the next updateBox.
 */
#include "inspector/events/KesInspectorBox_EventSceneAppeared.h"

#include "inspector/KesInspectorBoxView.h"
#include "artwork/KesArtSheetAdditions.h"
#include "controls/buttons/KesButtonFonts.h"
#include "interaction/KesCauseTimer.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/NSMenu+KestorAdditions.h"

#include <QtWidgets/QMenu>

const KesCauseSceneAppeared &KesInspectorBox_EventSceneAppeared::cause() const
{
    const auto *appeared = event() ? dynamic_cast<const KesCauseSceneAppeared *>(event()->cause().get()) : nullptr;
    KES_ASSERT_TEXT(appeared != nullptr, "[self.event.cause isKindOfClass: KesCauseSceneAppeared.class]", "");
    return *appeared;
}

void KesInspectorBox_EventSceneAppeared::updateBox()
{
    // The event is tested first because cause() asserts on a missing one.
    if (event() && m_triggerPopUpButton) {
        QMenu *menu = m_triggerPopUpButton->menu();
        QAction *current = nullptr;
        for (QAction *item : menu->actions())
            if (KesMenuItemTag(*item) == cause().trigger()) current = item;
        KesMenuAdditions::selectOnlyItem(*menu, current);
        // A trigger that matches no item leaves current null, and the title is then emptied so
        // that it doesn't keep showing an earlier event's trigger.
        m_triggerPopUpButton->setTitle(current ? current->text() : QString());
    }
    KesInspectorBox_Event::updateBox();
}

void KesInspectorBox_EventSceneAppeared::performMenuAction(const QString &action, QAction &item)
{
    // The string must stay equal to the action given to the items in buildView; other actions go
    // on to the base card.
    if (action == QLatin1String("triggerPopUpButtonDidPick:")) triggerPopUpButtonDidPick(item);
    else KesInspectorBox_Event::performMenuAction(action, item);
}

void KesInspectorBox_EventSceneAppeared::triggerPopUpButtonDidPick(const QAction &item)
{
    send(KesCommand_UpdateSceneAppearedCause,
         ns::Dictionary::dictionaryWithPairs({{ns::str("event"), event()}, {ns::str("trigger"), ns::Number::numberWithInteger(KesMenuItemTag(item))}}));
}

KesInspectorBoxView *KesInspectorBox_EventSceneAppeared::buildView()
{
    KesInspectorBoxView *view = KesInspectorBox_Event::buildView();
    m_triggerPopUpButton = new KesAttributePopUpButton(view);
    m_triggerPopUpButton->setLabel(QStringLiteral("WHEN"));
    m_triggerPopUpButton->setKerning(0.5);
    auto *menu = new QMenu(m_triggerPopUpButton);
    menu->setFont(KesQtFontForFont(KesArtSheetAdditions::inspectorFont()));
    const auto target = std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget());
    const std::pair<long, const char *> items[] = {{KesCauseSceneAppearedTrigger_TransitionStart, "Transition Starts"},
                                                   {KesCauseSceneAppearedTrigger_TransitionEnd, "Transition Ends"}};
    // The tag is the trigger value itself, so reading and sending need no table between menu
    // positions and triggers.
    for (const auto &[tag, title] : items)
        KesMenuItemSetTag(*KesMenuAddItem(*menu, QString::fromLatin1(title), QStringLiteral("triggerPopUpButtonDidPick:"), target), tag);
    m_triggerPopUpButton->setMenu(menu);
    m_triggerPopUpButton->awakeFromNib();
    return view;
}

void KesInspectorBox_EventSceneAppeared::layOutCause(const cg::Rect &causeArea)
{
    // The button's top edge lies 4 under the cause pop-up (37 - 33), and it takes the full width
    // of the area.
    if (m_triggerPopUpButton)
        m_triggerPopUpButton->setFrame(cg::Rect(causeArea.minX(), causeArea.maxY() - causePopUpHeight - 37, causeArea.width(), 33));
}
