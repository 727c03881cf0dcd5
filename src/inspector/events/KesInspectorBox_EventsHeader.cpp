/*
 * Drives the header of an events section from the context and turns its two buttons into commands.
 * setContext copies the disclosure bit into the section button and names the selected scene or
 * layer in the add button's tool tip. A click on the section button sends a command to disclose or
 * close the section, and one on the add button sends a menu of causes for the selected layer.
 * Neither click writes the settings or the model here; both leave through processEventStream.
 */
#include "inspector/events/KesInspectorBox_EventsHeader.h"
#include "inspector/core/KesInspectorSelection.h"

#include "canvas/KesEditorView.h"
#include "editor/KesContext.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/KesInspectorController.h"
#include "interaction/KesEvent.h"
#include "model/KesCommand.h"
#include "model/KesMenuItem.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

KesInspectorBox_EventsHeader::KesInspectorBox_EventsHeader()
{
    addAction(QStringLiteral("sectionButtonClicked:"), [this](QObject *) { sectionButtonClicked(); });
    addAction(QStringLiteral("addButtonClicked:"), [this](QObject *) { addButtonClicked(); });
}

bool KesInspectorBox_EventsHeader::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    if (!context || (context->settings() && context->settings()->uiMode() == KesUIMode_Transition)) return false;
    // A layer whose content is being edited in this context gets no header; scenes and events have
    // no such condition.
    if (const auto *layer = dynamic_cast<const KesLayer *>(object.get())) return !layer->isLayerAndContentEditedInContext(*context);
    return dynamic_cast<const KesScene *>(object.get()) || dynamic_cast<const KesEvent *>(object.get());
}

bool KesInspectorBox_EventsHeader::isEqualToBox(const KesInspectorBoxDescription &other) const
{
    return KesInspectorBox::isEqualToBox(other) && other.sectionName() == sectionName();
}

std::uint64_t KesInspectorBox_EventsHeader::disclosedSectionType() const
{
    // Any name other than "sceneEvents" counts as the layer section.
    return sectionName() == QLatin1String("sceneEvents") ? KesDisclosedSection_SceneEvents : KesDisclosedSection_LayerEvents;
}

void KesInspectorBox_EventsHeader::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    // Until buildView has run there are no buttons to update, so a context set earlier changes
    // nothing in them.
    if (!m_sectionButton || !context) return;
    const std::uint64_t bit = disclosedSectionType();
    // Without settings the section shows as closed.
    m_sectionButton->setState(context->settings() && (context->settings()->disclosedSections() & bit) == bit ? 1 : 0);
    QString tip;
    const KesNavigatorArray selection =
        context->model() ? KesInspectorSelection::navigatorsForModel(context->model()) : KesNavigatorArray{};
    // Only the first selected navigator gives the name. If it is neither a scene nor a layer, or
    // nothing is selected, the tip stays empty and clears the one set for an earlier selection.
    if (!selection.empty()) {
        if (const auto scene = std::dynamic_pointer_cast<const KesSceneNavigator>(selection.front()); scene && scene->scene())
            tip = QStringLiteral("Add Event to %1").arg(scene->scene()->name());
        else if (const auto layer = std::dynamic_pointer_cast<const KesLayerNavigator>(selection.front()); layer && layer->layer())
            tip = QStringLiteral("Add Event to %1").arg(layer->layer()->displayName());
    }
    m_addButton->setToolTip(tip);
}

void KesInspectorBox_EventsHeader::setLabel(const QString &label)
{
    // Called for its effect, not its result: the section button is created in buildView, and the
    // next line uses it untested.
    view();
    m_sectionButton->setTitle(label);
}

void KesInspectorBox_EventsHeader::sectionButtonClicked()
{
    // The state is taken as it stands after the click: 1, which setContext uses for open, asks to
    // disclose, and 0 asks to close. A missing button also leads to the close command.
    const long command = m_sectionButton && m_sectionButton->state() == 1 ? KesCommand_DiscloseSection : KesCommand_CloseSection;
    processEventStream(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithCommand(command, ns::Number::numberWithUnsignedInteger(disclosedSectionType()))));
}

void KesInspectorBox_EventsHeader::addButtonClicked()
{
    if (!context() || !context()->model()) return;
    const KesNavigatorArray selection = KesInspectorSelection::navigatorsForModel(context()->model());
    // Guards the front() calls below as well, since an empty selection fails the test just as a
    // multiple one does.
    KES_ASSERT_TEXT(selection.size() == 1, "selectionNavigators.count == 1", "The add button shouldn't be visible in this row if there is a multiselection");
    KesLayerNavigatorPtr layer = std::dynamic_pointer_cast<const KesLayerNavigator>(selection.front());
    // A scene's events are added to its root layer, so the scene's navigator is exchanged for that
    // layer's. Any other selection that isn't a layer leaves the pointer null, and no menu is
    // sent.
    if (const auto scene = std::dynamic_pointer_cast<const KesSceneNavigator>(selection.front())) layer = scene->navigatorToRootLayer();
    if (layer) sendAddEventMenu(*this, layer);
}

// Takes the box as a parameter and uses no header state, so other boxes can send the same menu.
void KesInspectorBox_EventsHeader::sendAddEventMenu(KesInspectorBox &box, const KesLayerNavigatorPtr &layer)
{
    // The controller has no add-event origin or transformer of its own yet: its editor view stands for both.
    const KesEditorViewPtr editor = box.inspectorController() ? box.inspectorController()->editor() : nullptr;
    const std::vector<KesMenuItemPtr> items = KesEventNavigator::menuItemsForAddEventsForLayer(layer, nullptr, true, editor, editor);
    box.processEventStream(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithCommand(KesCommand_ShowMenu, ns::Array::arrayWithObjects(ns::Array::Storage(items.begin(), items.end())))));
}

KesInspectorBoxView *KesInspectorBox_EventsHeader::buildView()
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, 180, 28));
    m_sectionButton = new KesSectionButton(view);
    m_sectionButton->setFrame(cg::Rect(0, 0, 150, 28));
    m_sectionButton->setAction(QStringLiteral("sectionButtonClicked:"));
    m_sectionButton->setTarget(actionTarget());
    m_addButton = new KesAddButton(view);
    // Centred in the 28 high header (4 + 20 + 4). It starts 2 after the section button's end at
    // 150 and leaves 8 free at the right of the 180 wide view.
    m_addButton->setFrame(cg::Rect(152, 4, 20, 20));
    m_addButton->setAction(QStringLiteral("addButtonClicked:"));
    m_addButton->setTarget(actionTarget());
    m_addButton->awakeFromNib();
    // The add button is the header's companion: the controller hides it
    // where another header adds the events (a scene's layer events).
    m_sectionButton->setProxyView(m_addButton);
    m_sectionButton->awakeFromNib();
    return view;
}
