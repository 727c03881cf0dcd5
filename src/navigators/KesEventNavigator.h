#pragma once
// The navigators through which one event of a model is edited: the event
// navigator (under the model navigator), the navigator on its effect, and
// the transition navigator, the effect navigator of every transition kind.
// Each edit answers a new model in which the event was replaced through the
// model navigator's replaceEventsWhileMaintainingEffectInstanceSharing, so
// an edit that keeps a shared transition equal for sharing (a new duration)
// reaches every event that shares it, and one that does not (another target
// or kind) takes only this event out of the sharing.
//
// The add-event menus are class operations of the event navigator
// (KesEventNavigator+Menus.cpp): the cause menu of a layer or a scene
// background, the command and notification menus for a target, and the
// home-scene item.
//
// Classes are named by their class names (as the commands' data carries them).

#include "foundation/KesGeometry2D.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEvent.h"
#include "model/KesMenuItem.h"
#include "navigators/KesNavigator.h"
#include "platform/core/NSCollections.h"

#include <cstdint>
#include <optional>

class KesCauseNavigator;
class KesEffectNavigator;
class KesEffectTransitionNavigator;
class KesEventNavigator;
class KesInteractionSpaceTransformer;
class KesSceneNavigator;
class KesSystemEventOrigin;
class KesModel;
class KesScene;
using KesModelPtr = std::shared_ptr<const KesModel>;
using KesScenePtr = std::shared_ptr<const KesScene>;
using KesCauseNavigatorPtr = std::shared_ptr<const KesCauseNavigator>;
using KesEffectNavigatorPtr = std::shared_ptr<const KesEffectNavigator>;
using KesEffectTransitionNavigatorPtr = std::shared_ptr<const KesEffectTransitionNavigator>;
using KesEventNavigatorPtr = std::shared_ptr<const KesEventNavigator>;
using KesEventNavigatorArray = std::vector<KesEventNavigatorPtr>;
using KesSceneNavigatorPtr = std::shared_ptr<const KesSceneNavigator>;

// Navigators that may stand for an event (the inspector asks any selection navigator).
class KesPotentialEventNavigator {
public:
    virtual ~KesPotentialEventNavigator() = default;
    virtual bool isEventNavigator() const = 0;
    virtual KesEventNavigatorPtr eventNavigatorOrNil() const = 0;
};

class KesEventNavigator final : public KesNavigatorWithReplacableRootObject, public KesPotentialEventNavigator {
    struct Key {};

public:
    // The object must be a KesEvent ("Object must be of class …"); the parent
    // is the model navigator of the model holding it, or nullptr (detached).
    static KesEventNavigatorPtr navigatorWithEvent(const KesObjectPtr &event, const KesModelNavigatorPtr &parent);
    KesEventNavigator(Key, KesEventPtr event, KesModelNavigatorPtr parent);

    const KesEventPtr &event() const { return m_event; }
    KesObjectPtr navigatedObject() const override { return m_event; }
    const KesModelNavigatorPtr &navigatorToModel() const { return m_parentModel; }
    // The cause must be present (asserted).
    KesCauseNavigatorPtr navigatorToCause() const;
    // Of the effect's navigator class; nullptr for kinds without one and for no effect.
    KesEffectNavigatorPtr navigatorToEffect() const;

    bool isEventNavigator() const override { return true; }
    KesEventNavigatorPtr eventNavigatorOrNil() const override { return meEvent(); }
    // An event has no animatable attributes: always nullptr.
    KesObjectPtr valueForAttribute(const QString &attributeName, const KesNavigatorContext &context) const;

    // ---- rebuilding
    // The parent step: the model with this event replaced, effect sharing kept.
    KesObjectPtr parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const override;
    // The effect navigator's parent step: the event with that effect.
    KesEventPtr navigatedObjectByReplacingEffectWith(const KesEffectPtr &effect) const;
    KesObjectPtr replaceCause(const KesCausePtr &cause) const;
    KesObjectPtr replaceEffect(const KesEffectPtr &effect) const;

    // ---- editing (each answers the new model)
    // The cause must be of the kind changed (asserted).
    KesObjectPtr changeCauseCommand(const std::optional<QString> &command) const;
    KesObjectPtr changeCauseNotification(const std::optional<QString> &notification) const;
    KesObjectPtr changeCauseSceneAppearedTrigger(long trigger) const;
    // A fresh cause of the class: pointer kinds on the layer, key-down or
    // key-up for the space bar, a timer of delay 0, "Command 1", or
    // "Notification 1" on the layer; another class is an internal error.
    KesObjectPtr setCause(const QString &causeClassName, const std::optional<QString> &layerName) const;
    // The effect must be absent or of that kind (asserted).
    KesObjectPtr changeEffectCommandLayerName(const std::optional<QString> &layerName, const std::optional<QString> &command) const;
    KesObjectPtr changeEffectNotification(const std::optional<QString> &notification) const;
    // The effect must be absent or a transition: a magic move for none or a
    // magic move, the same kind to the new scene otherwise; an equal
    // transition another event holds is shared. The event leaves its old
    // sharing group.
    KesObjectPtr changeTransitionEffectTargetSceneName(const QString &sceneName) const;
    // One of KesEffectCommand, KesEffectNotification, the three transition
    // kinds and KesEffectDebugBeep; another class leaves the model as it is.
    KesObjectPtr changeEffectClass(const QString &effectClassName, KesTransitionSnapshotStyle snapshotStyle,
                                   const std::optional<QString> &layerName) const;
    // The current transition's target; else the first other scene of the
    // model in scene order; a null text when there is none.
    QString nameOfTargetSceneForChangingEffect() const;

    // ---- add-event menus (KesEventNavigator+Menus.cpp)
    // The cause catalogue for the layer: the scene list for a root layer,
    // else the layer list, with magic drag when the target has no layer.
    static ns::MutableArrayPtr causesForEventsForLayer(const KesLayerNavigatorPtr &layer, const KesObjectPtr &target);
    // The cause menu without a pointer position (NaN, NaN).
    static std::vector<KesMenuItemPtr> menuItemsForAddEventsForLayer(const KesLayerNavigatorPtr &layer, const KesObjectPtr &target,
                                                                     bool isOnlySelectingCause,
                                                                     const std::shared_ptr<const KesSystemEventOrigin> &origin,
                                                                     const std::shared_ptr<const KesInteractionSpaceTransformer> &transformer);
    static std::vector<KesMenuItemPtr> menuItemsForAddEventsForLayer(const KesLayerNavigatorPtr &layer, const KesObjectPtr &target,
                                                                     bool isOnlySelectingCause, KesPoint2D pointerPosition,
                                                                     const std::shared_ptr<const KesSystemEventOrigin> &origin,
                                                                     const std::shared_ptr<const KesInteractionSpaceTransformer> &transformer);
    // For a layer or enclosing-symbol target; a scene target is an internal error.
    static std::vector<KesMenuItemPtr> menuItemsForChoosingEffectWhenAddingEventFromLayerNavigator(const KesLayerNavigatorPtr &layer, const KesCausePtr &cause,
                                                                               const KesObjectPtr &target);
    // The command menu for a symbol layer.
    static std::vector<KesMenuItemPtr> menuItemsForChoosingEffectWhenAddingEventFromLayerNavigator(const KesLayerNavigatorPtr &layer,
                                                                                               const KesCausePtr &cause,
                                                                                               const KesLayerNavigatorPtr &symbolLayer);
    // The notification menu.
    static std::vector<KesMenuItemPtr> menuItemsForChoosingEffectForEnclosingSymbolTargetWhenAddingEventFromLayerNavigator(const KesLayerNavigatorPtr &layer,
                                                                                        const KesCausePtr &cause);
    static KesMenuItemPtr menuItemForChangingHomeSceneTo(const KesScenePtr &scene);
    // The documentation pages the menus open: the site of the preference
    // "KesDocumentationSite" (an http or https address) followed by the path.
    static QString documentationURLForPath(const QString &path);

    QString className() const override { return QStringLiteral("KesEventNavigator"); }

protected:
    KesObjectPtr childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const override;
    KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const override;
    KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const override;
    QString descriptionSegment() const override { return QStringLiteral(" >> Event"); }

private:
    KesEventNavigatorPtr meEvent() const { return std::static_pointer_cast<const KesEventNavigator>(self()); }
    const KesModelPtr &model() const;
    // The transition another event of the model holds that is equal for
    // sharing to the given one, else the given one.
    KesEffectTransitionPtr sharedInstanceOfTransition(const KesEffectTransitionPtr &transition) const;

    KesEventPtr m_event;
    KesModelNavigatorPtr m_parentModel;
};

// The navigator on the effect of an event, made through the effect's navigator class.
class KesEffectNavigator : public KesNavigatorWithReplacableRootObject {
protected:
    struct Key {};

public:
    // The effect must be a KesEffect ("Can only navigate this class.").
    static KesEffectNavigatorPtr navigatorWithEffect(const KesObjectPtr &effect, const KesEventNavigatorPtr &parent);
    KesEffectNavigator(Key, KesEffectPtr effect, KesEventNavigatorPtr parent);

    const KesEffectPtr &effect() const { return m_effect; }
    KesObjectPtr navigatedObject() const override { return m_effect; }
    const KesEventNavigatorPtr &navigatorToEvent() const { return m_parentEvent; }
    KesModelNavigatorPtr navigatorToParentModel() const;
    // Nothing sets it.
    std::size_t index() const { return 0; }

    KesObjectPtr parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const override;
    // The effect must be a snapshot ("Cannot replace style of this effect class %@").
    KesObjectPtr changeTransitionBasicStyle(KesTransitionSnapshotStyle style) const;

    QString className() const override { return QStringLiteral("KesEffectNavigator"); }

protected:
    KesObjectPtr childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const override;
    KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const override;
    KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const override;
    QString descriptionSegment() const override;
    // A navigator of the receiver's class on the effect.
    virtual KesNavigatorPtr navigatorOfSameClass(const KesEffectPtr &effect, const KesEventNavigatorPtr &parent) const;

private:
    KesEffectPtr m_effect;
    KesEventNavigatorPtr m_parentEvent;
};

// The effect navigator of every transition kind.
class KesEffectTransitionNavigator final : public KesEffectNavigator {
public:
    // The effect must be a KesEffectTransition.
    static KesEffectTransitionNavigatorPtr navigatorWithEffect(const KesObjectPtr &effect, const KesEventNavigatorPtr &parent);
    KesEffectTransitionNavigator(Key, KesEffectTransitionPtr effect, KesEventNavigatorPtr parent);

    KesEffectTransitionPtr transition() const { return std::static_pointer_cast<const KesEffectTransition>(effect()); }
    // The transition's changingDuration with a negative or NaN duration
    // counted as 0; within 1e-4 of the current one the effect stays the same
    // object. The instant kind has no duration.
    KesObjectPtr changeDuration(double duration) const;

    QString className() const override { return QStringLiteral("KesEffectTransitionNavigator"); }

protected:
    KesNavigatorPtr navigatorOfSameClass(const KesEffectPtr &effect, const KesEventNavigatorPtr &parent) const override;
};
