/*
 * Opens a menu of the edited scene's layers when the press falls on the title part of the add row.
 * The scene is found from the deepest edited layer, its layers are turned into items by a
 * recursive walk from the root, and the menu is added after the interfaces already showing. No
 * selection changes here: each item carries a KesCommand_SelectLayers event with its layer and
 * that layer's parent navigator.
 */
#include "commands/drivers/KesAction_ChangeDriver.h"

#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveAdd.h"

bool KesAction_ChangeDriver::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || event->type() != KesSystemEventType_PointerDown) return false;
    // A press without a gizmo ends here too, because a dynamic_cast of a null pointer gives null.
    const auto *add = dynamic_cast<const KesGizmo_HookSlaveAdd *>(event->gizmo().get());
    if (!add) return false;
    const KesInteractionSpaceTransformer *transformer = event->transformer().get();
    // The title rectangle is in view space while the pointer position is in model space, so the
    // point is converted first. Without a transformer it is used as it is.
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(event->pointerPosition()) : event->pointerPosition();
    return add->titleViewRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

KesSystemEventStreamPtr KesAction_ChangeDriver::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const KesScenePtr scene = selectedSingleSceneForContext(context);
    KES_ASSERT(scene != nullptr, "scene != nil");
    // Starting at -1 puts the root's direct sublayers at indentation 0: the root itself gets no
    // item, and the recursion passes -1 + 1.
    const std::vector<KesMenuItemPtr> items = menuItemsForLayer(scene->rootLayer(), -1, context);
    // The list is copied, so the context's own list stays as it was and the menu comes last.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(*context->interfaces());
    interfaces->push_back(KesInterface_FloatingMenu::menuWithItems(items, std::dynamic_pointer_cast<const KesInterface>(event->gizmo()), event));
    delegate.setInterfaces(interfaces);
    KesSendUsageEvent(QStringLiteral("add_hook_driver_menu"));
    return nullptr;
}

KesScenePtr KesAction_ChangeDriver::selectedSingleSceneForContext(const KesContext *context)
{
    // Gives null when there is no edited layer or it has no parent scene; executeEventStream
    // asserts against that before building the menu.
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    const KesSceneNavigatorPtr scene = edited ? edited->navigatorToParentScene() : nullptr;
    return scene ? scene->scene() : nullptr;
}

std::vector<KesMenuItemPtr> KesAction_ChangeDriver::menuItemsForLayer(const KesLayerPtr &layer, long indentation, const KesContext *context)
{
    std::vector<KesMenuItemPtr> items;
    const KesScenePtr scene = selectedSingleSceneForContext(context);
    // The root is recognised by isEqual, not by pointer. Without a scene nothing is left out.
    if (!scene || !layer->isEqual(scene->rootLayer().get())) items.push_back(menuItemWithLayer(layer, indentation, context));
    const KesLayerArray &sublayers = layer->sublayers();
    // Walks backwards because the last sublayer is the topmost. For a root holding A and B, with C
    // inside B, the items are B at 0, C at 1, A at 0.
    for (auto it = sublayers.rbegin(); it != sublayers.rend(); ++it)
        for (KesMenuItemPtr &item : menuItemsForLayer(*it, indentation + 1, context)) items.push_back(std::move(item));
    return items;
}

KesMenuItemPtr KesAction_ChangeDriver::menuItemWithLayer(const KesLayerPtr &layer, long indent, const KesContext *context)
{
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    // The layer is looked up in the edited scene, so it must belong to that scene; the navigator
    // is needed for the parent that goes into the command's data.
    const KesLayerNavigatorPtr navigator = modelNavigator->navigatorToEditedScene()->navigatorToLayer(layer.get());
    KES_ASSERT(navigator != nullptr, "layerNavigator != nil");
    const ns::DictionaryPtr data = ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("selectedLayers")), ns::Set::setWithObjects({layer})},
                                                                        {ns::String::string(QStringLiteral("parentNavigator")), navigator->navigatorToParentLayer()}});
    const KesLayerNavigatorPtr edited = modelNavigator->navigatorToDeepestEditedLayer();
    const KesLayerArray &selected = edited->layer()->selectedSublayers();
    // Compares pointers and needs exactly one selected sublayer of the deepest edited layer; with
    // none or two selected, no item is checked. That edited layer exists whenever
    // executeEventStream got past its scene assert.
    const bool checked = selected.size() == 1 && selected.front() == layer;
    return KesMenuItem::itemWithTitle(layer->displayName(), std::nullopt, KesMenuCommandEvent(KesCommand_SelectLayers, data), indent, checked);
}
