/*
 * Shows with one check box whether the selected layers have a blur, and switches it for them.
 * setContext merges the layers' answers into a single state for the box, and a click sends a
 * toggle command with the box's new state. The model is changed only by way of that event.
 */
#include "inspector/boxes/KesInspectorBox_BlurHeader.h"

#include "controls/buttons/KesCheckBox.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesTriState.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "model/KesCommand.h"
#include "platform/core/NSScalars.h"

KesInspectorBox_BlurHeader::KesInspectorBox_BlurHeader()
{
    // The name is the link between button and method: buildView gives the check box the same
    // string, and a difference between the two would leave clicks unanswered.
    addAction(QStringLiteral("checkBoxClicked:"), [this](QObject *) { checkBoxClicked(); });
}

bool KesInspectorBox_BlurHeader::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::BlurHeader, object, *context);
}

void KesInspectorBox_BlurHeader::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    // The merge starts from None, so an empty selection ends as None and not as Off.
    KesTriState hasBlur = KesTriState_None;
    for (const KesLayerPtr &layer : selectedSublayersOfDeepestEditedLayer())
        hasBlur = KesTriStateMerge(hasBlur, layer->blur() ? KesTriState_On : KesTriState_Off);
    if (!m_checkBox) return;
    m_checkBox->setState(int(KesControlStateFromTriState(hasBlur)));
    // Set anew for each context, so the box becomes usable again after leaving the transition
    // editor.
    m_checkBox->setEnabled(!isInTransitionEditor());
}

void KesInspectorBox_BlurHeader::checkBoxClicked()
{
    // Only state 1 counts as on. Any other state, or a check box that is gone, sends 0.
    const bool on = m_checkBox && m_checkBox->state() == 1;
    processEventStream(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithCommand(KesCommand_ToggleBlur, ns::Number::numberWithInteger(on ? 1 : 0))));
}

KesInspectorBoxView *KesInspectorBox_BlurHeader::buildView()
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, 180, 40));
    m_checkBox = new KesCheckBox(view);
    m_checkBox->setFrame(cg::Rect(5, 5, 120, 30));
    m_checkBox->setTitle(QStringLiteral("Blur"));
    m_checkBox->setAlternateTitle(QStringLiteral("Blur"));
    m_checkBox->setButtonType(KesButtonType::Toggle);
    m_checkBox->setAction(QStringLiteral("checkBoxClicked:"));
    // The target is what receives the named action, so it's set together with the action before
    // the button is woken.
    m_checkBox->setTarget(actionTarget());
    m_checkBox->awakeFromNib();
    return view;
}
