// The add-event menus: the cause menu of a layer or a scene's background,
// the command menu for a symbol-layer target, the notification menu for the
// enclosing symbol, and the home-scene item. Every item that can be chosen
// carries the command event the editing commands carry out.

#include "interaction/KesCauseMessage.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesModelMessages.h"
#include "model/KesCommand.h"
#include "model/KesScene.h"
#include "navigators/KesCauseNavigator.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesEventTarget.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/core/NSURL.h"
#include "platform/defaults/KesDefaults.h"

#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <cmath>
#include <limits>

namespace {

const QString kDefaultDocumentationSite = QStringLiteral("https://tirra.app");
const QString kNotificationsPage = QStringLiteral("/documentation/symbol-notifications");
const QString kCommandsPage = QStringLiteral("/documentation/symbol-commands");

using Items = std::vector<KesMenuItemPtr>;
using Origin = std::shared_ptr<const KesSystemEventOrigin>;
using Transformer = std::shared_ptr<const KesInteractionSpaceTransformer>;

// An item without an event is a heading or a title; one with an event runs that command when
// chosen.
KesMenuItemPtr item(const QString &title, const std::optional<QString> &explanation, const std::optional<KesMenuCommandEvent> &event, long indentation,
                    KesMenuItemDecoration decoration)
{
    return KesMenuItem::itemWithTitle(title, explanation, event, indentation, false, decoration);
}

// The origin and the transformer stay null, as opening a page depends on neither.
KesMenuCommandEvent openDocumentation(const QString &page)
{
    return KesMenuCommandEvent{KesCommand_OpenURL, ns::URL::URLWithString(KesEventNavigator::documentationURLForPath(page)), nullptr, nullptr};
}

// Gives a null string when the layer has no parent scene, so the "fromScene" entry is then empty
// rather than absent.
QString sceneNameOf(const KesLayerNavigatorPtr &layer)
{
    const KesSceneNavigatorPtr scene = layer->navigatorToParentScene();
    return scene ? scene->scene()->name() : QString();
}

// Puts the null object in place of a missing target, so the "target" key is present in the event
// data either way.
KesObjectPtr targetOrNull(const KesObjectPtr &target) { return target ? target : KesObjectPtr(ns::Null::null()); }

// The event of an item that adds an event with an effect for the target.
KesMenuCommandEvent addEventForTarget(const KesLayerNavigatorPtr &layer, const KesCausePtr &cause, const KesObjectPtr &target, const QString &key,
                                      const QString &value)
{
    // The last entry's key tells which effect is meant: "command" for a symbol layer,
    // "notification" for the enclosing symbol. For the command "Open" the data holds fromScene,
    // cause, target and command = "Open". The layer's name is not stored separately here, unlike
    // in the items that add an event without choosing an effect.
    auto data = ns::MutableDictionary::dictionary();
    data->setObject(ns::str(sceneNameOf(layer)), QStringLiteral("fromScene"));
    data->setObject(cause, QStringLiteral("cause"));
    data->setObject(targetOrNull(target), QStringLiteral("target"));
    data->setObject(ns::str(value), key);
    return KesMenuCommandEvent{KesCommand_AddEvent, data->copy(), nullptr, nullptr};
}

} // namespace

QString KesEventNavigator::documentationURLForPath(const QString &path)
{
    // The site is a preference; anything but a plain web address falls back
    // to the product's own, so a menu item never opens another kind of URL.
    QString site = KesInstalled<KesDefaults>::current()->stringForKey(QStringLiteral("KesDocumentationSite")).value_or(QString()).trimmed();
    // An unset preference arrives as an empty string and fails this check, as do a bare word
    // without a scheme, a file URL and a web scheme without a host. In these cases the built-in
    // site is used.
    const QUrl url(site, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        site = kDefaultDocumentationSite;
    while (site.endsWith(u'/')) site.chop(1);
    // The trailing slashes are gone by now, so the path has to begin with its own slash. A site
    // ending in "//" still gives a single slash before "documentation".
    return site + path;
}

ns::MutableArrayPtr KesEventNavigator::causesForEventsForLayer(const KesLayerNavigatorPtr &layer, const KesObjectPtr &target)
{
    // The root layer stands for the scene's background, which has its own catalogue, without
    // enter, exit or magic drag.
    if (layer->layer()->kind() == KesLayerKind_Root) return KesCauseNavigator::causesForScene(layer->navigatorToParentScene());
    const KesEventTarget *t = KesEventTarget::of(target.get());
    // Magic drag is offered when there is no target, or the target is a scene or the enclosing
    // symbol. It is left out when the target is a layer, where the event would send a command
    // instead of leading to a scene.
    return KesCauseNavigator::causesForLayer(layer, !t || !t->layerNavigator());
}

std::vector<KesMenuItemPtr> KesEventNavigator::menuItemsForAddEventsForLayer(const KesLayerNavigatorPtr &layer, const KesObjectPtr &target,
                                                                             bool isOnlySelectingCause, const Origin &origin, const Transformer &transformer)
{
    // NaN in both coordinates marks that no pointer position is known. It travels on in the event
    // data, so a reader has to test it with isnan, because NaN compares unequal even to itself.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return menuItemsForAddEventsForLayer(layer, target, isOnlySelectingCause, KesPoint2D{nan, nan}, origin, transformer);
}

std::vector<KesMenuItemPtr> KesEventNavigator::menuItemsForAddEventsForLayer(const KesLayerNavigatorPtr &layer, const KesObjectPtr &target,
                                                                             bool isOnlySelectingCause, KesPoint2D pointerPosition, const Origin &origin,
                                                                             const Transformer &transformer)
{
    // May be null when the menu merely selects a cause. Without isOnlySelectingCause, a null
    // target fails the assertion further down at the first cause.
    const KesEventTarget *t = KesEventTarget::of(target.get());
    Items items;
    items.push_back(item(QStringLiteral("Add New Event Caused By:"), QString(), std::nullopt, 0, KesMenuItemDecoration_Header));
    items.push_back(KesMenuItem::itemSeparator());

    // Set by the "#NEW" marker and cleared after the next cause. It changes that item's title and
    // decoration, not the cause the item carries.
    bool newCommand = false;
    long commandCauses = 0;
    const ns::MutableArrayPtr causes = causesForEventsForLayer(layer, target);
    for (std::size_t i = 0; i < causes->count(); ++i) {
        const KesObjectPtr entry = causes->objectAtIndex(i);
        // Entries are told apart by class: the null object is a separator, a string is a title or
        // marker, and what remains must be a cause. The first two skip the end of the loop, so a
        // pending "#NEW" outlives them.
        if (kes_isKind<ns::Null>(entry.get())) {
            items.push_back(KesMenuItem::itemSeparator());
            continue;
        }
        if (const auto text = kes_cast<ns::String>(entry)) {
            const QString string = text->text();
            if (string == KesCauseCatalogueNewCommandMarker) {
                // The marker adds no item of its own; it waits for the cause that follows.
                newCommand = true;
            } else if (string.startsWith(KesCauseCatalogueNoNotificationMarker)) {
                // Dropping the prefix leaves "No Notifications Available. Learn More..." as the
                // title. Choosing the item opens the documentation page and adds no event.
                items.push_back(item(string.mid(KesCauseCatalogueNoNotificationMarker.size()),
                                     QStringLiteral("Scenes displayed inside this symbol do not send any Notifications to this enclosing symbol. To learn how "
                                                    "to add these Notifications, please click and read our documentation."),
                                     openDocumentation(kNotificationsPage), 1, KesMenuItemDecoration_Notification));
            } else {
                items.push_back(item(string, QString(), std::nullopt, 1, KesMenuItemDecoration_Plain));
            }
            continue;
        }
        const auto cause = kes_cast<KesCause>(entry);
        KES_ASSERT(cause != nullptr, "Unexpected entry %@ in the cause catalogue", KesDescribe(entry.get()));
        // The cause still holds the proposed free name, so choosing "New Command…" adds an event
        // for a command with that name, for example "Command 1".
        const QString title = newCommand ? QStringLiteral("New Command…") : cause->title();
        KesMenuItemDecoration decoration = KesMenuItemDecoration_Plain;
        if (kes_isKind<KesCausePointerMagicDrag>(cause.get())) decoration = KesMenuItemDecoration_FancyEmphasis;
        if (kes_isKind<KesCauseNotification>(cause.get())) decoration = KesMenuItemDecoration_Notification;
        if (kes_isKind<KesCauseCommand>(cause.get())) {
            // With existing commands "A" and "B", both get the command decoration and the new one,
            // at a count of 2, gets the image space, which keeps it in line with them. With no
            // commands the count is 0, and the new item takes the command decoration itself.
            decoration = newCommand && commandCauses > 0 ? KesMenuItemDecoration_ImageSpace : KesMenuItemDecoration_Command;
            ++commandCauses;
        }

        // Here the cause settles the choice, so the item adds the event directly. Its data names
        // the layer and the pointer position but no effect; the scene target, if there is one,
        // says where the event leads.
        if ((t && t->sceneNavigator()) || isOnlySelectingCause) {
            auto data = ns::MutableDictionary::dictionary();
            data->setObject(ns::str(sceneNameOf(layer)), QStringLiteral("fromScene"));
            data->setObject(ns::str(layer->layer()->name()), QStringLiteral("layerName"));
            data->setObject(cause, QStringLiteral("cause"));
            data->setObject(targetOrNull(target), QStringLiteral("target"));
            data->setObject(ns::num(pointerPosition.x), QStringLiteral("pointerPosition.x"));
            data->setObject(ns::num(pointerPosition.y), QStringLiteral("pointerPosition.y"));
            items.push_back(item(title, cause->explanation(), KesMenuCommandEvent{KesCommand_AddEvent, data->copy(), origin, transformer}, 1, decoration));
        } else {
            // A layer or the enclosing symbol needs a further choice, of which command or
            // notification to send, so the cause becomes a submenu.
            KES_ASSERT_TEXT(t && (t->layerNavigator() || t->isEnclosingSymbol()), "target.layerNavigator != nil || target.isEnclosingSymbol",
                            "The target of a cause menu must be a scene, a layer or the enclosing symbol");
            // The submenu item carries no event of its own; the events sit on its subitems.
            items.push_back(KesMenuItemSubmenu::itemWithSubitems(menuItemsForChoosingEffectWhenAddingEventFromLayerNavigator(layer, cause, target), title,
                                                                 cause->explanation(), std::nullopt, 1, decoration));
        }
        // Cleared after one cause, so later commands would again show their own titles.
        newCommand = false;
    }
    return items;
}

std::vector<KesMenuItemPtr> KesEventNavigator::menuItemsForChoosingEffectWhenAddingEventFromLayerNavigator(const KesLayerNavigatorPtr &layer, const KesCausePtr &cause,
                                                                                       const KesObjectPtr &target)
{
    const KesEventTarget *t = KesEventTarget::of(target.get());
    // This overload sorts by target. A scene must not come here, because the cause menu gives it a
    // direct item with no effect to choose.
    KES_ASSERT(t != nullptr, "The target %@ is not an event target", KesDescribe(target.get()));
    KES_ASSERT_TEXT(!t->sceneNavigator(), "target.sceneNavigator == nil", "Target should not be a scene here");
    if (t->isEnclosingSymbol()) return menuItemsForChoosingEffectForEnclosingSymbolTargetWhenAddingEventFromLayerNavigator(layer, cause);
    // With a scene ruled out and the enclosing symbol handled, the target has to be a layer: the
    // overload called here uses its navigator without a null check.
    return menuItemsForChoosingEffectWhenAddingEventFromLayerNavigator(layer, cause, t->layerNavigator());
}

std::vector<KesMenuItemPtr> KesEventNavigator::menuItemsForChoosingEffectWhenAddingEventFromLayerNavigator(const KesLayerNavigatorPtr &layer,
                                                                                                       const KesCausePtr &cause,
                                                                                                       const KesLayerNavigatorPtr &symbolLayer)
{
    Items items;
    items.push_back(item(KesFormat("Send Command To %@:", symbolLayer->layer()->name()), std::nullopt, std::nullopt, 0, KesMenuItemDecoration_Plain));
    // Stays empty when there is no model, when the target is not a symbol layer, or when its
    // scene's group receives nothing. All three end in the item that links to the documentation.
    QStringList commands;
    if (const KesModelNavigatorPtr modelNavigator = layer->navigatorToParentModel()) {
        const KesModel &model = *modelNavigator->model();
        // Only symbol layers are targets; another layer shows no scene.
        const KesLayer &target = *symbolLayer->layer();
        if (target.kind() == KesLayerKind_Symbol)
            commands = KesAllCommandsReceivedFromOutsideForTransitionGroupOfScene(model, model.symbolSceneForSymbolLayer(target));
    }
    for (const QString &command : commands)
        items.push_back(item(command, std::nullopt, addEventForTarget(layer, cause, symbolLayer, QStringLiteral("command"), command), 0,
                             KesMenuItemDecoration_Command));
    if (commands.isEmpty())
        items.push_back(item(QStringLiteral("No Commands Available. Learn More..."),
                             QStringLiteral("Scenes displayed inside this symbol do not listen to any Commands. To learn how to add these Commands, please "
                                            "click and read our documentation."),
                             openDocumentation(kCommandsPage), 0, KesMenuItemDecoration_Command));
    return items;
}

std::vector<KesMenuItemPtr> KesEventNavigator::menuItemsForChoosingEffectForEnclosingSymbolTargetWhenAddingEventFromLayerNavigator(const KesLayerNavigatorPtr &layer, const KesCausePtr &cause)
{
    // The enclosing symbol is a target object of its own and not a layer, as a scene does not know
    // here which symbol layers display it.
    const KesObjectPtr enclosingSymbol = KesEventTarget_EnclosingSymbol::target();
    Items items;
    items.push_back(item(QStringLiteral("Send Notification To Enclosing Symbol:"), std::nullopt, std::nullopt, 0, KesMenuItemDecoration_Plain));
    QStringList notifications;
    const KesModelNavigatorPtr modelNavigator = layer->navigatorToParentModel();
    const KesSceneNavigatorPtr scene = layer->navigatorToParentScene();
    // The names come from the scene that holds the layer, since that scene is the sender; the
    // command menu looks at the scene shown in the target instead.
    if (modelNavigator && scene) notifications = KesAllNotificationsSentOutsideForTransitionGroupOfScene(*modelNavigator->model(), scene->scene());
    for (const QString &notification : notifications)
        items.push_back(item(notification, std::nullopt, addEventForTarget(layer, cause, enclosingSymbol, QStringLiteral("notification"), notification), 0,
                             KesMenuItemDecoration_Notification));
    // Unlike the command list, this one ends with an item for a new name, so it can be used even
    // when nothing is sent yet. If "Notification 1" is taken, the model is asked for a free name
    // in its place.
    const QSet<QString> taken(notifications.begin(), notifications.end());
    const QString fresh = KesModel::availableNameForProposedName(QStringLiteral("Notification 1"), taken);
    // The first item below the heading shows the notification decoration: this one when the list
    // is empty, otherwise the existing names, with this one indented by the image space.
    items.push_back(item(QStringLiteral("New Notification…"), std::nullopt,
                         addEventForTarget(layer, cause, enclosingSymbol, QStringLiteral("notification"), fresh), 0,
                         notifications.isEmpty() ? KesMenuItemDecoration_Notification : KesMenuItemDecoration_ImageSpace));
    return items;
}

KesMenuItemPtr KesEventNavigator::menuItemForChangingHomeSceneTo(const KesScenePtr &scene)
{
    // The event carries the scene object itself, not its name.
    return item(scene->name(), std::nullopt, KesMenuCommandEvent{KesCommand_ChangeHomeScene, scene, nullptr, nullptr}, 1, KesMenuItemDecoration_Plain);
}
