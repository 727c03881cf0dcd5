/*
 * Shows one parameter with its name, layer and attribute, and turns edits into commands.
 * setParameter and a context with another model both lead to updateBox, which refills the controls
 * from m_parameter. The name field, the delete button and the two menus send their commands
 * without writing to m_parameter, so a change shows once a new parameter or model is handed in.
 * The box is itself the delegate, menu provider and menu target, reached by casting
 * actionTarget().
 */
#include "inspector/boxes/symbols/KesInspectorBox_Parameter.h"

#include "animation/KesAttribute.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/core/KesInspectorParameterLayerNavigator.h"
#include "inspector/core/KesInspectorParameterSceneNavigator.h"
#include "model/KesCommand.h"
#include "model/KesMenuItem.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "window/menus/KesMenuBuilder.h"

KesInspectorBox_Parameter::KesInspectorBox_Parameter()
{
    addAction(QStringLiteral("deleteButtonClicked:"), [this](QObject *) { deleteButtonClicked(); });
}

KesInspectorBox_Parameter::~KesInspectorBox_Parameter() = default;

bool KesInspectorBox_Parameter::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    // The context is tested first because the later terms read its settings. The section bit makes
    // the box incompatible while the section is closed.
    return context && context->settings()->uiMode() != KesUIMode_Transition
        && (context->settings()->disclosedSections() & KesDisclosedSection_ParametersArguments) != 0 && kes_isKind<KesScene>(object.get());
}

bool KesInspectorBox_Parameter::isEqualToBox(const KesInspectorBoxDescription &other) const
{
    const auto *box = dynamic_cast<const KesInspectorBox_Parameter *>(&other);
    // Parameters are compared by isEqual, not by pointer. A box without a parameter equals no
    // other, not even another empty one.
    return KesInspectorBox::isEqualToBox(other) && box && box->m_parameter && m_parameter && box->m_parameter->isEqual(m_parameter.get());
}

void KesInspectorBox_Parameter::beginUpdateWithContext(const KesContextPtr &context)
{
    // A change of the settings alone leaves the box as it is.
    const KesModelPtr before = this->context() ? this->context()->model() : nullptr;
    // The old model had to be read above, since this call takes in the new context and a later
    // read could no longer show a difference.
    KesInspectorBox::beginUpdateWithContext(context);
    if (!context || context->model() != before) updateBox();
}

void KesInspectorBox_Parameter::setParameter(const KesParameterPtr &parameter)
{
    m_parameter = parameter;
    updateBox();
}

void KesInspectorBox_Parameter::updateBox()
{
    // setParameter can come before the context or the view exists; the parameter is then only
    // stored, and a later update fills the controls.
    if (!context() || !m_nameField) return;
    if (!m_parameter) {
        m_nameField->setStringValue(QString());
        return;
    }
    const QString name = m_parameter->name().value_or(QString());
    const QString layerName = m_parameter->layerName().value_or(QString());
    m_nameField->setStringValue(name);
    m_nameField->setToolTip(QStringLiteral("Parameter Name:\n") + name);
    m_nameField->setPlaceholderString(QStringLiteral("Parameter Name"));
    const QString attributeTitle = KesAttribute::displayNameForAttributeName(m_parameter->attributeName().value_or(QString()));
    // Both pop-ups share this text: layer "Badge" with the attribute title "Opacity" reads "Badge
    // ▸ Opacity".
    const QString link = KesFormat("%@ \u25B8 %@", layerName, attributeTitle);
    // The pop-ups ask this provider for their menus, which arrive at menuForButton. The cast gives
    // null if the target is no menu provider.
    const auto provider = std::dynamic_pointer_cast<KesButtonMenuProvider>(actionTarget());
    for (KesAttributePopUpButton *button : {m_layerButton.data(), m_attributeButton.data()}) {
        button->setKerning(0.5);
        button->setToolTip(QStringLiteral("Linked To:\n") + link);
        button->setMenuProvider(provider);
    }
    m_layerButton->setTitle(layerName);
    m_attributeButton->setTitle(attributeTitle);
}

KesLayerNavigatorPtr KesInspectorBox_Parameter::layerNavigator() const
{
    // A null result covers every missing link: no context, model, parameter or layer name, or no
    // edited scene. menuForButton answers it with an empty menu.
    if (!context() || !context()->model() || !m_parameter || !m_parameter->layerName()) return nullptr;
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(context()->model())->navigatorToEditedScene();
    return scene ? scene->navigatorToLayerWithName(*m_parameter->layerName()) : nullptr;
}

QMenu *KesInspectorBox_Parameter::menuForButton(KesButton &button)
{
    std::vector<KesMenuItemPtr> items;
    // The buttons are told apart by identity, as one method serves both menus. The attribute menu
    // needs only the linked layer, the layer menu the whole edited scene.
    if (&button == m_attributeButton.data()) {
        // A parameter whose layer is gone offers nothing to relink to.
        if (const KesParameterLayerNavigatorPtr layer = KesInspectorParameterLayerNavigator::navigatorOver(layerNavigator()))
            items = KesParameter::menuItemsForAvailableParametersForLayer(*layer, m_parameter);
    } else if (&button == m_layerButton.data()) {
        const KesSceneNavigatorPtr edited =
            context() && context()->model() ? KesModelNavigator::navigatorWithModel(context()->model())->navigatorToEditedScene() : nullptr;
        if (const KesParameterSceneNavigatorPtr scene = KesInspectorParameterSceneNavigator::navigatorOver(edited))
            items = KesParameter::menuItemsForAvailableParametersForSceneNavigator(*scene, m_parameter);
    } else {
        KES_ASSERT(false, "Unhandled button");
    }
    // The box owns the menu. The returned pointer holds only until the next call replaces m_menu
    // or the box is destroyed, so callers must neither delete nor keep it.
    m_menu = KesMenuBuilder::menuFromKesMenuItems(items, nullptr, std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget()),
                                                  QStringLiteral("processEventFromItem:"), true);
    return m_menu.get();
}

void KesInspectorBox_Parameter::performMenuAction(const QString &action, QAction &item)
{
    // The name must equal the one given to the menu builder above; other actions are ignored.
    if (action == QLatin1String("processEventFromItem:")) processEventFromItem(item);
}

void KesInspectorBox_Parameter::processEventFromItem(const QAction &item)
{
    const KesMenuItemPtr entry = KesMenuBuilder::menuItemOfEntry(item);
    // An entry without an event sends nothing. The others carry the full command and its data, so
    // relinking needs no knowledge here of what was chosen.
    if (!entry || !entry->event()) return;
    processEventStream(KesSystemEvent::eventWithCommand(entry->event()->command, entry->event()->data)->stream());
}

void KesInspectorBox_Parameter::deleteButtonClicked()
{
    if (m_parameter) processEventStream(KesSystemEvent::eventWithCommand(KesCommand_DeleteParameter, m_parameter)->stream());
}

void KesInspectorBox_Parameter::nameFieldChangedValue()
{
    if (!m_parameter || !m_nameField) return;
    // The command names the old parameter and describes its replacement in full. Renaming "title"
    // to "caption" repeats the layer and attribute unchanged and puts "caption" under
    // parameterName. A missing layer or attribute name goes out as an empty string.
    const auto data = ns::Dictionary::dictionaryWithPairs({{ns::str("old"), m_parameter},
                                                           {ns::str("layerName"), ns::str(m_parameter->layerName().value_or(QString()))},
                                                           {ns::str("attributeName"), ns::str(m_parameter->attributeName().value_or(QString()))},
                                                           {ns::str("parameterName"), ns::str(m_nameField->stringValue())}});
    processEventStream(KesSystemEvent::eventWithCommand(KesCommand_ReplaceParameter, data)->stream());
}

// A missing parameter name compares as empty, so leaving the field of an unnamed parameter blank
// sends no command.
void KesInspectorBox_Parameter::controlTextDidEndEditing(KesNameTextField *field)
{
    // Ending an edit without a change renames nothing.
    if (field == m_nameField && m_parameter && field->stringValue() != m_parameter->name().value_or(QString())) nameFieldChangedValue();
}

KesInspectorBoxView *KesInspectorBox_Parameter::buildView()
{
    using namespace KesInspectorBoxLayout;
    // Made without a parent and returned as the box's view. The controls below are its children
    // and are deleted with it, at which point the QPointer members turn null.
    m_background = new KesInspectorParameterBackgroundView;
    m_background->setFrame(cg::Rect(0, 0, boxWidth, 70));
    m_nameField = new KesNameTextField(m_background);
    m_nameField->setCell(std::make_unique<KesNameTextFieldCell>());
    // Inside the background's rounded plate (31 to 170 across, from 10 up);
    // the delete button left of it.
    m_nameField->setFrame(cg::Rect(33, 43, 135, 26));
    m_nameField->awakeFromNib();
    m_nameField->setDelegate(std::dynamic_pointer_cast<KesControlTextEditingDelegate>(actionTarget()));
    auto *deleteButton = new KesDeleteButton(m_background);
    deleteButton->setFrame(cg::Rect(6, 45, 20, 20));
    deleteButton->setAction(QStringLiteral("deleteButtonClicked:"));
    deleteButton->setTarget(actionTarget());
    deleteButton->awakeFromNib();
    // Starts hidden; the background view, given the button on the next line, shows and hides it as
    // the pointer enters and leaves.
    deleteButton->setHidden(true);
    m_background->setDeleteButton(deleteButton);
    // The pop-ups get no target or action. Their menu provider is set in updateBox, once there is
    // a parameter to show.
    const auto makeButton = [&](const cg::Rect &frame, const QString &label) {
        auto *button = new KesAttributePopUpButton(m_background);
        button->setFrame(frame);
        button->setLabel(label);
        button->awakeFromNib();
        return button;
    };
    // The first pop-up ends at 33 + 66 = 99 and the second starts at 101 and ends at 169, which
    // leaves a gap of 2 and stays within the plate's edge at 170.
    m_layerButton = makeButton(cg::Rect(33, 8, 66, 38), QStringLiteral("Layer"));
    m_attributeButton = makeButton(cg::Rect(101, 8, 68, 38), QStringLiteral("Attribute"));
    return m_background;
}
