/*
 * Builds the header row above a scene's parameters, with a button that opens the section and one
 * that adds a parameter. setContext copies the section's bit from the settings to the section
 * button and fits the arrow and tool tip to the one selected scene. Clicks change nothing here:
 * they send commands, and the add button's command carries a ready list of menu items.
 */
#include "inspector/boxes/symbols/KesInspectorBox_ParametersHeader.h"
#include "inspector/core/KesInspectorSelection.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorParameterSceneNavigator.h"
#include "model/KesCommand.h"
#include "model/KesMenuItem.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

namespace {

// Gives a navigator only when exactly one object is selected and it is a scene. An empty
// selection, two scenes or a single object of another kind all give null.
KesSceneNavigatorPtr soleSceneNavigator(const KesContext *context)
{
    if (!context || !context->model()) return nullptr;
    const KesNavigatorArray selection = KesInspectorSelection::navigatorsForModel(context->model());
    return selection.size() == 1 ? std::dynamic_pointer_cast<const KesSceneNavigator>(selection.front()) : nullptr;
}

} // namespace

KesInspectorBox_ParametersHeader::KesInspectorBox_ParametersHeader()
{
    addAction(QStringLiteral("sectionButtonClicked:"), [this](QObject *) { sectionButtonClicked(); });
    addAction(QStringLiteral("addButtonClicked:"), [this](QObject *) { addButtonClicked(); });
}

bool KesInspectorBox_ParametersHeader::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    // The context is tested before its settings are read; a null one is never compatible.
    return context && context->settings()->uiMode() != KesUIMode_Transition && kes_isKind<KesScene>(object.get());
}

bool KesInspectorBox_ParametersHeader::isEqualToBox(const KesInspectorBoxDescription &other) const
{
    return KesInspectorBox::isEqualToBox(other) && other.sectionName() == sectionName();
}

void KesInspectorBox_ParametersHeader::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    // The add button is made together with the section button, so this test covers it too.
    if (!m_sectionButton || !context) return;
    const std::uint64_t bit = disclosedSectionType();
    m_sectionButton->setState((context->settings()->disclosedSections() & bit) == bit ? 1 : 0);
    // Without a sole scene the arrow and tool tip keep their last values, while the open state
    // above is set in either case.
    if (const KesSceneNavigatorPtr scene = soleSceneNavigator(context.get())) {
        m_sectionButton->setShowDisclosureArrow(!scene->scene()->parameters().empty());
        m_addButton->setToolTip(KesFormat("Add Parameter to %@", scene->scene()->name()));
    }
}

void KesInspectorBox_ParametersHeader::setLabel(const QString &label)
{
    // Asking for the view first makes sure m_sectionButton exists, as only buildView sets it.
    view();
    m_sectionButton->setTitle(label);
}

void KesInspectorBox_ParametersHeader::sectionButtonClicked()
{
    // The state is read as already switched by the click. A closed section's button goes from 0 to
    // 1, and 1 sends the command to open.
    const long command = m_sectionButton && m_sectionButton->state() == 1 ? KesCommand_DiscloseSection : KesCommand_CloseSection;
    processEventStream(KesSystemEvent::eventWithCommand(command, ns::Number::numberWithUnsignedInteger(disclosedSectionType()))->stream());
}

void KesInspectorBox_ParametersHeader::addButtonClicked()
{
    const KesSceneNavigatorPtr scene = soleSceneNavigator(context().get());
    // The navigator is used below without another check, so a sole selected scene is a
    // precondition. The header supports it by refusing multiselection.
    KES_ASSERT(scene != nullptr, "The add button should only be visible if a single scene is selected");
    const KesParameterSceneNavigatorPtr parameters = KesInspectorParameterSceneNavigator::navigatorOver(scene);
    // No current parameter is passed, unlike in the menus of a parameter's own box, because this
    // adds a new one.
    const std::vector<KesMenuItemPtr> items = KesParameter::menuItemsForAvailableParametersForSceneNavigator(*parameters);
    // The items travel as the command's data, so the menu is not opened here. The array stores
    // general objects, hence the copy from the typed vector.
    processEventStream(KesSystemEvent::eventWithCommand(KesCommand_ShowMenu, ns::Array::arrayWithObjects(ns::Array::Storage(items.begin(), items.end())))
                           ->stream());
}

KesInspectorBoxView *KesInspectorBox_ParametersHeader::buildView()
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, 180, 28));
    m_sectionButton = new KesSectionButton(view);
    m_sectionButton->setFrame(cg::Rect(0, 0, 150, 28));
    m_sectionButton->setTitle(QStringLiteral("Parameters"));
    // This name and the add button's must match the constructor's registrations for clicks to
    // arrive.
    m_sectionButton->setAction(QStringLiteral("sectionButtonClicked:"));
    m_sectionButton->setTarget(actionTarget());
    m_sectionButton->awakeFromNib();
    m_addButton = new KesAddButton(view);
    m_addButton->setFrame(cg::Rect(152, 4, 20, 20));
    m_addButton->setAction(QStringLiteral("addButtonClicked:"));
    m_addButton->setTarget(actionTarget());
    m_addButton->awakeFromNib();
    return view;
}
