/*
 * Sets one or more attributes from a command's dictionary, either on the current selection or on
 * one named layer. The model is threaded through the loop: an entry is applied to the result of
 * the entry before it, and the context is rebuilt to match. The delegate sees only the final
 * model, so intermediate ones are not published. Undo and usage are recorded after that, and only
 * when the event is not continuous.
 */
#include "commands/structure/KesAction_AdjustAttributeValue.h"

#include "animation/KesAttribute.h"
#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesDuplicable.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

namespace {

// One entry of command 105 on the model: the selection of the deepest edited
// layer (its parent's while a path's points are edited), else the selected scenes.
KesModelPtr adjustSelectionAttribute(const KesModelPtr &model, const QString &name, const KesObjectPtr &value, const KesContext &context)
{
    // The navigators are made afresh from the model passed in, because an earlier entry of the
    // same command may already have replaced the one in the context.
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(model);
    KesLayerNavigatorPtr edited = modelNavigator->navigatorToDeepestEditedLayer();
    // An edited layer without a parent layer is a scene's root. With nothing selected in it there
    // is no sublayer to change, so the value goes to the model navigator instead.
    const bool sceneRootWithoutSelection = edited && !edited->navigatorToParentLayer() && edited->layer()->selectedSublayers().empty();
    if (edited && !sceneRootWithoutSelection) {
        // While a layer's content is edited, the layer itself is the target, and it is reached as
        // a selected sublayer of its parent. Without a parent the call falls through to the model
        // navigator.
        if (edited->layer()->isContentEdited()) edited = edited->navigatorToParentLayer();
        if (edited) return kes_cast<KesModel>(edited->adjustAttributeOfSelectedSublayersToValue(name, value, context));
    }
    return modelNavigator->adjustAttribute(name, value, context);
}

} // namespace

bool KesAction_AdjustAttributeValue::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return kes_edited_layer::isCommandEvent(stream, KesCommand_AdjustAttributeValue) ||
           kes_edited_layer::isCommandEvent(stream, KesCommand_AdjustAttributeValueOfLayer);
}

KesSystemEventStreamPtr KesAction_AdjustAttributeValue::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                           KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEvent &event = *stream->currentEvent();
    const auto data = kes_cast<ns::Dictionary>(event.commandData());
    KES_ASSERT(data != nullptr, "data != nil");
    const auto attributes = kes_cast<ns::Dictionary>(data->objectForKey(QStringLiteral("attributes")));
    const auto actionName = kes_cast<ns::String>(data->objectForKey(QStringLiteral("actionName")));
    const bool ofLayer = event.command() == KesCommand_AdjustAttributeValueOfLayer;

    KesModelPtr model = context->model();
    KesContextPtr current = std::static_pointer_cast<const KesContext>(context->shared_from_this());
    const std::vector<KesObjectPtr> keys = attributes ? attributes->allKeys() : std::vector<KesObjectPtr>{};
    for (const KesObjectPtr &key : keys) {
        const auto nameString = kes_cast<ns::String>(key);
        KES_ASSERT(nameString != nullptr, "[attributeName isKindOfClass: NSString.class]");
        const QString &name = nameString->text();
        const KesObjectPtr value = attributes->objectForKey(key.get());
        KES_ASSERT_TEXT(value && !kes_cast<ns::Null>(value), "(id)newValue != NSNull.null");
        KES_ASSERT_TEXT(KesConformsToDuplicable(value.get()), "[newValue conformsToProtocol: @protocol(KesDuplicable)]",
                        "Object must conform to %@ (is class %@). %@", QStringLiteral("KesDuplicable"), value->className(),
                        QStringLiteral("I think values should duplicable, because of multi-selection."));
        // The layer is looked up by name in the current model for each entry, since a navigator
        // from the previous round would still lead to the older model.
        if (ofLayer) {
            const auto layerName = kes_cast<ns::String>(data->objectForKey(QStringLiteral("layerName")));
            KES_ASSERT(layerName != nullptr, "layerName != nil");
            const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene();
            const KesLayerNavigatorPtr layer = scene ? scene->navigatorToLayerWithName(layerName->text()) : nullptr;
            KES_ASSERT(layer != nullptr, "layerNavigator != nil");
            model = kes_cast<KesModel>(layer->adjustHookAttributeToValue(name, value, *current));
        } else {
            model = adjustSelectionAttribute(model, name, value, *current);
        }
        // Without this the next entry would be evaluated against a context whose model lacks the
        // changes just made.
        current = current->replacingModel(model);
    }
    delegate.setModel(model);
    // A value still being dragged: the final event of the gesture registers the step.
    if (event.isContinuous()) return nullptr;
    // One key and no "actionName" gives "Change" with that attribute's display name; two keys give
    // "Change Attributes", and so does a missing or empty "attributes".
    QString title;
    if (actionName)
        title = actionName->text();
    else if (keys.size() == 1)
        title = QStringLiteral("Change %1").arg(KesAttribute::displayNameForAttributeName(kes_cast<ns::String>(keys.front())->text()));
    else
        title = QStringLiteral("Change Attributes");
    delegate.registerUndoWithName(title);
    KesSendUsageEvent(QStringLiteral("change_attributes"));
    return nullptr;
}
