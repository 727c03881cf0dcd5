/*
 * Shows the projection of the selected scenes in a pop-up and turns a choice into an edit command.
 * A new context leads to a fresh tri-state over the scenes, which sets the button's item, title
 * and enabled state. A choice comes back by action name through performMenuAction and leaves as an
 * event stream; the button is not touched on that path.
 */
#include "inspector/boxes/KesInspectorBox_ProjectionSelector.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "platform/core/NSScalars.h"

bool KesInspectorBox_ProjectionSelector::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    // The null test comes first because the rule takes the context by reference.
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::ProjectionSelector, object, *context);
}

void KesInspectorBox_ProjectionSelector::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    // A missing context or model counts as an empty selection, so the button is still refreshed.
    updateForScenes(context && context->model() ? context->model()->selectedScenes() : KesSceneArray{});
}

void KesInspectorBox_ProjectionSelector::updateForScenes(const KesSceneArray &scenes)
{
    if (!m_projectionButton) return;
    const long state = KesInspectorBoxRules::projectionTriState(scenes);
    const bool mixed = state == KesTriState_Mixed;
    m_projectionButton->setIsMultiple(mixed);
    m_projectionButton->setEnabled(!isInTransitionEditor());
    if (mixed) {
        m_projectionButton->selectItem(nullptr);
        m_projectionButton->setTitle(QStringLiteral("Multiple Projections"));
        return;
    }
    // No state becomes -1, which neither item carries, so the title is empty. Other states serve
    // directly as tags and must stay equal to the 0 and 1 given in buildView.
    const long tag = state == KesTriState_None ? -1 : state;
    m_projectionButton->selectItem(nullptr);
    m_projectionButton->selectItemWithTag(tag);
    m_projectionButton->setTitle(tag < 0 ? QString() : m_projectionButton->titleOfSelectedItem());
}

void KesInspectorBox_ProjectionSelector::projectionSelected(long tag)
{
    // Tag 1 sends 1; any other tag sends 0.
    processEventStream(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithCommand(KesCommand_TogglePerspective, ns::Number::numberWithInteger(tag == 1 ? 1 : 0))));
}

void KesInspectorBox_ProjectionSelector::performMenuAction(const QString &action, QAction &item)
{
    if (action == QLatin1String("projectionSelected:")) projectionSelected(KesMenuItemTag(item));
}

KesInspectorBoxView *KesInspectorBox_ProjectionSelector::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(50);
    m_projectionButton = popUp(view, cg::Rect(5, 5, 170, 40), QStringLiteral("Projection"),
                               {{QStringLiteral("Flat"), 0}, {QStringLiteral("Perspective"), 1}}, QStringLiteral("projectionSelected:"),
                               std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget()));
    return view;
}
