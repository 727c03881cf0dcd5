/*
 * Ties a cause to the event that holds it, and builds the lists of causes offered when an event is
 * added. A navigator keeps its cause and the event navigator above it: replacing the cause gives a
 * new event, and the matching navigator is then reached through that event's own cause. The two
 * catalogue functions are static and work from the navigator passed in, through which they also
 * reach the model for commands and notifications. Their lists are flat, so order carries the
 * meaning: a separator, title or marker applies to what follows it.
 */
#include "navigators/KesCauseNavigator.h"

#include "interaction/KesCauseKeyboard.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesCauseTimer.h"
#include "interaction/KesModelMessages.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QSet>

// ---- navigation

KesCauseNavigatorPtr KesCauseNavigator::navigatorWithCause(const KesObjectPtr &cause, const KesEventNavigatorPtr &parent)
{
    // The class check has to come first, because the static cast below checks nothing itself.
    KES_ASSERT_CLASS(cause, KesCause, QStringLiteral("KesCause"));
    return std::make_shared<const KesCauseNavigator>(Key{}, std::static_pointer_cast<const KesCause>(cause), parent);
}

KesCauseNavigator::KesCauseNavigator(Key, KesCausePtr cause, KesEventNavigatorPtr parent)
    : KesNavigator(parent)
    , m_cause(std::move(cause))
    , m_parentEvent(std::move(parent))
{
}

KesObjectPtr KesCauseNavigator::parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const
{
    // Calls for a parent event: a navigator made by detachedNavigatorOnObject has none and cannot
    // rebuild upwards.
    KES_ASSERT_CLASS(object, KesCause, QStringLiteral("KesCause"));
    return m_parentEvent->event()->replacingCause(std::static_pointer_cast<const KesCause>(object));
}

KesObjectPtr KesCauseNavigator::childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &) const
{
    // The second argument is not needed: an event has a single cause, so the rebuilt event already
    // tells which one it is.
    return std::static_pointer_cast<const KesEvent>(parentObject)->cause();
}

KesNavigatorPtr KesCauseNavigator::correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const
{
    // A cause is matched by its place under the event, not by an identity of its own, so the new
    // event navigator is simply asked for its cause.
    const auto event = kes_cast<KesEventNavigator>(parent);
    KES_ASSERT(event != nullptr, "The parent of a cause navigator must be an event navigator");
    return event->navigatorToCause();
}

KesNavigatorPtr KesCauseNavigator::detachedNavigatorOnObject(const KesObjectPtr &object) const
{
    // An object of another kind gives nullptr here rather than failing the class check in
    // navigatorWithCause.
    return kes_isKind<KesCause>(object.get()) ? navigatorWithCause(object, nullptr) : nullptr;
}

// ---- the catalogue

ns::MutableArrayPtr KesCauseNavigator::causesForLayer(const KesLayerNavigatorPtr &layer, bool includeMagicDrag)
{
    // The causes refer to the layer by the name it has at this moment, not by a navigator or an
    // identity.
    const QString name = layer->layer()->name();
    auto causes = ns::MutableArray::array();
    causes->addObject(KesCausePointerClick::causeWithLayerName(name));
    causes->addObject(KesCausePointerDown::causeWithLayerName(name));
    causes->addObject(KesCausePointerUp::causeWithLayerName(name));
    causes->addObject(KesCausePointerEnter::causeWithLayerName(name));
    causes->addObject(KesCausePointerExit::causeWithLayerName(name));
    causes->addObject(KesCausePointerSecondaryClick::causeWithLayerName(name));
    causes->addObject(KesCausePointerDoubleClick::causeWithLayerName(name));
    if (includeMagicDrag) {
        causes->addObject(ns::Null::null());
        causes->addObject(KesCausePointerMagicDrag::causeWithLayerName(name));
    }
    if (layer->layer()->kind() == KesLayerKind_Symbol) {
        causes->addObject(ns::Null::null());
        causes->addObject(ns::str("Notification Received:"));
        // With no parent model the list stays empty, and the menu then shows the placeholder just
        // as for a scene that sends nothing.
        const KesModelNavigatorPtr modelNavigator = layer->navigatorToParentModel();
        QStringList notifications;
        if (modelNavigator) {
            const KesModel &model = *modelNavigator->model();
            notifications = KesAllNotificationsSentOutsideForTransitionGroupOfScene(model, model.symbolSceneForSymbolLayer(*layer->layer()));
        }
        if (notifications.isEmpty()) {
            // Marker and visible text form one string; the menu builder cuts the marker off by its
            // length, so the text must follow it directly.
            causes->addObject(ns::str(KesCauseCatalogueNoNotificationMarker + QStringLiteral("No Notifications Available. Learn More...")));
        } else {
            for (const QString &notification : notifications) causes->addObject(KesCauseNotification::causeWithLayerName(name, notification));
        }
    }
    return causes;
}

ns::MutableArrayPtr KesCauseNavigator::causesForScene(const KesSceneNavigatorPtr &scene)
{
    // The background is addressed through the root layer, so its pointer causes carry that layer's
    // name.
    const QString name = scene->scene()->rootLayer()->name();
    auto causes = ns::MutableArray::array();
    causes->addObject(KesCausePointerClick::causeWithLayerName(name));
    causes->addObject(KesCausePointerDown::causeWithLayerName(name));
    causes->addObject(KesCausePointerUp::causeWithLayerName(name));
    causes->addObject(KesCausePointerSecondaryClick::causeWithLayerName(name));
    causes->addObject(KesCausePointerDoubleClick::causeWithLayerName(name));
    causes->addObject(ns::Null::null());
    causes->addObject(KesCauseSceneAppeared::causeWithTrigger(KesCauseSceneAppearedTrigger_TransitionStart));
    causes->addObject(ns::Null::null());
    causes->addObject(KesCauseKeyboardDown::causeWithKey(u' ', 0));
    causes->addObject(KesCauseTimer::timerWithDelay(0));
    if (scene->scene()->canBeUsedAsSymbol()) {
        causes->addObject(ns::Null::null());
        causes->addObject(ns::str("Command Received From Enclosing Symbol:"));
        const KesModelNavigatorPtr modelNavigator = scene->navigatorToParentModel();
        const QStringList commands =
            modelNavigator ? KesAllCommandsReceivedFromOutsideForTransitionGroupOfScene(*modelNavigator->model(), scene->scene()) : QStringList();
        for (const QString &command : commands) causes->addObject(KesCauseCommand::causeWithCommand(command));
        // Must stand directly before the new command's cause, since the menu builder applies the
        // marker to the next cause it meets and then forgets it.
        causes->addObject(ns::str(KesCauseCatalogueNewCommandMarker));
        // The existing commands are passed as taken names, so that the proposed "Command 1" does
        // not clash with one already listed above.
        const QSet<QString> taken(commands.begin(), commands.end());
        causes->addObject(KesCauseCommand::causeWithCommand(KesModel::availableNameForProposedName(QStringLiteral("Command 1"), taken)));
    }
    return causes;
}
