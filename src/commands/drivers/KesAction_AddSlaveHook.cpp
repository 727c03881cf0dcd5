/*
 * Opens a floating menu of the attributes that a master hook can drive on one layer, when the
 * pointer goes down on the add gizmo outside its title. The gizmo supplies both the master
 * attribute and the slave layer. The layer's suitable attributes are filtered, ordered under
 * titles and turned into menu items, each carrying the two navigators needed for the connection.
 * Nothing is connected here: the model stays untouched and only the interface list changes.
 */
#include "commands/drivers/KesAction_AddSlaveHook.h"

#include "animation/KesAttribute.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesMenuItem.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesStroke.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveAdd.h"
#include "values/KesValueProvider.h"

#include <algorithm>

namespace {

bool onTitle(const KesSystemEvent &event, const KesGizmo_HookSlaveAdd &add)
{
    const KesInteractionSpaceTransformer *transformer = event.transformer().get();
    // The title rectangle is in view coordinates, so the pointer is converted from model space
    // first. Without a transformer the position is compared as it is.
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(event.pointerPosition()) : event.pointerPosition();
    return add.titleViewRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

template <class Style>
bool showsAutomaticVideo(const std::shared_ptr<const Style> &style)
{
    // A hidden fill or stroke does not count, even when its paint is an automatic video.
    return style && style->isVisible() && dynamic_cast<const KesPaintVideoAutomatic *>(style->paint().get()) != nullptr;
}

} // namespace

bool KesAction_AddSlaveHook::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || event->type() != KesSystemEventType_PointerDown) return false;
    const auto *add = dynamic_cast<const KesGizmo_HookSlaveAdd *>(event->gizmo().get());
    // A press on the title is refused, leaving it to other actions.
    return add && !onTitle(*event, *add);
}

KesSystemEventStreamPtr KesAction_AddSlaveHook::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                  KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const auto add = std::dynamic_pointer_cast<const KesGizmo_HookSlaveAdd>(event->gizmo());
    const KesLayerNavigatorPtr &slaveLayer = add->slaveLayerNavigator();
    // Compares pointers, not contents: the gizmo's navigators must stand on the very model of the
    // context, else the menu would carry navigators into an outdated one.
    KES_ASSERT(context->model() == slaveLayer->navigatorToParentModel()->model(), "Navigator is out of date");
    const KesLayerPtr &layer = slaveLayer->layer();
    const KesLayerAttributeNavigatorPtr &master = add->masterHookNavigator();
    const KesScenePtr scene = slaveLayer->navigatorToParentScene()->scene();

    std::vector<KesAttributePtr> candidates;
    // An attribute is offered when it has no value yet, or when it is not already hooked and
    // driving it from the master would not close a loop.
    for (const KesAttributePtr &attribute : layer->attributesSuitableAsSlaveHooks()) {
        const KesObjectPtr &value = attribute->value();
        // Without a value there is no provider to test, so neither the hook nor the cycle check
        // applies.
        if (!value) {
            candidates.push_back(attribute);
            continue;
        }
        // An attribute whose keyframes are already hooked is left out of the menu.
        if (const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(value.get()); keyframed && keyframed->isHooked()) continue;
        // Null when the value is not a value provider; the cycle check is still asked, with that
        // null.
        const auto *provider = dynamic_cast<const KesValueProvider *>(value.get());
        // The master is identified by attribute and layer name within the slave's scene. An
        // attribute that would end up depending on itself through the new link is not offered.
        if (!context->isAttributeCyclicalIfAddedToValueProvider(master->attributeName(), master->layerName(), *scene, provider)) candidates.push_back(attribute);
    }
    // A video that plays by itself: its time is what a designer most wants to drive.
    if (showsAutomaticVideo(layer->fill()))
        if (const KesAttributePtr videoTime = layer->attributeForName(QStringLiteral("fill_videoTime"))) candidates.insert(candidates.begin(), videoTime);
    // Runs after the fill and also inserts at the front, so with both videos the list passed on
    // begins with the stroke's time, followed by the fill's.
    if (showsAutomaticVideo(layer->stroke()))
        if (const KesAttributePtr videoTime = layer->attributeForName(QStringLiteral("stroke_videoTime"))) candidates.insert(candidates.begin(), videoTime);

    // The heading and separator come first and carry no command, so the menu keeps them even when
    // no candidate is left.
    std::vector<KesMenuItemPtr> items{KesMenuItem::itemWithTitle(QStringLiteral("Connect '%1' attribute:").arg(layer->displayName()), std::nullopt,
                                                                 std::optional<KesMenuCommandEvent>{}),
                                      KesMenuItem::itemSeparator()};
    // The ordered list mixes attributes with title strings, hence the casts that sort out the two
    // kinds.
    for (const KesObjectPtr &entry : KesAttribute::orderedAttributesWithTitles(candidates)) {
        if (const auto attribute = kes_cast<KesAttribute>(entry)) {
            // The master is the same in every item, while the slave navigator is made for the
            // attribute of this one. Choosing an item thus needs no further lookup by name.
            const ns::DictionaryPtr data = ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("masterHookNavigator")), master},
                                                                                {ns::String::string(QStringLiteral("slaveHookNavigator")),
                                                                                 slaveLayer->navigatorToAttribute(attribute->name())}});
            items.push_back(KesMenuItem::itemWithTitle(attribute->displayName(), std::nullopt, KesMenuCommandEvent(KesCommand_AddSlaveHook, data), 1));
        } else if (const auto title = kes_cast<ns::String>(entry)) {
            // Titles become items without a command and without the extra argument of 1 that the
            // attribute items get.
            items.push_back(KesMenuItem::itemWithTitle(title->text(), std::nullopt, std::optional<KesMenuCommandEvent>{}));
        } else {
            KES_ASSERT(false, "Object is neither KesAttribute nor NSString %@", entry ? entry->description() : QStringLiteral("(null)"));
        }
    }
    // Works on a copy, since the list belongs to the context; the menu is added after the
    // interfaces already there.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(*context->interfaces());
    interfaces->push_back(KesInterface_FloatingMenu::menuWithItems(items, add, event));
    delegate.setInterfaces(interfaces);
    KesSendUsageEvent(QStringLiteral("add_slave_hook_menu"));
    return nullptr;
}
