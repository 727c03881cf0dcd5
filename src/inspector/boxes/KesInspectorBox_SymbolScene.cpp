/*
 * Shows whether scenes are usable as symbols and turns a click into an attribute edit. buildView
 * creates the check box, setContext fills it from the model, and the click travels through the
 * registered action to checkBoxClicked, which sends one event stream.
 */
#include "inspector/boxes/KesInspectorBox_SymbolScene.h"

#include "controls/buttons/KesCheckBox.h"
#include "editor/KesContext.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorSymbols.h"
#include "model/KesScene.h"
#include "platform/core/NSScalars.h"

KesInspectorBox_SymbolScene::KesInspectorBox_SymbolScene()
{
    addAction(QStringLiteral("checkBoxClicked:"), [this](QObject *) { checkBoxClicked(); });
}

// The null test on context comes first because the mode is read through it.
bool KesInspectorBox_SymbolScene::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && kes_isKind<KesScene>(object.get()) && context->settings()->uiMode() != KesUIMode_Transition;
}

void KesInspectorBox_SymbolScene::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    if (!m_checkBox || !context || !context->model()) return;
    // The tri-state over the model's scenes becomes the check box's int state, so a mixed
    // selection keeps its own look.
    m_checkBox->setState(int(KesControlStateFromTriState(KesInspectorSymbols::usableAsSymbol(*context->model()))));
    m_checkBox->setTitle(QStringLiteral("Usable as Symbol"));
    m_checkBox->setHighlightTintColor(nullptr);
}

void KesInspectorBox_SymbolScene::checkBoxClicked()
{
    // Only state 1 sends 1; any other state, or no check box, sends 0.
    const bool on = m_checkBox && m_checkBox->state() == 1;
    processEventStream(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithAttributeName(QStringLiteral("canBeUsedAsSymbol"), ns::num(on ? 1 : 0))));
}

KesInspectorBoxView *KesInspectorBox_SymbolScene::buildView()
{
    // The check box covers 5 to 35 of the 40 height, leaving a margin of 5 at both ends.
    KesInspectorBoxView *view = KesInspectorBoxLayout::boxView(40);
    m_checkBox = new KesCheckBox(view);
    m_checkBox->setFrame(cg::Rect(5, 5, KesInspectorBoxLayout::boxWidth - 10, 30));
    m_checkBox->setTitle(QStringLiteral("Usable as Symbol"));
    m_checkBox->setAlternateTitle(QStringLiteral("Usable as Symbol"));
    m_checkBox->setButtonType(KesButtonType::Toggle);
    m_checkBox->setAction(QStringLiteral("checkBoxClicked:"));
    m_checkBox->setTarget(actionTarget());
    m_checkBox->awakeFromNib();
    return view;
}
