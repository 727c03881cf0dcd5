#pragma once
// The navigator on the cause of one event (its parent is the event's
// navigator), and the cause catalogue: the causes offered when an event is
// added on a layer or on a scene's background. A catalogue list is an
// ordered array of causes (fresh instances on every call), separators (the
// null object), section titles (strings) and two markers: "#NEW" announces
// that the next cause is for a command that does not exist yet, and a string
// beginning with "#NO_NOTIFICATION:" is a placeholder whose visible text is
// the rest of the string.

#include "interaction/KesCause.h"
#include "navigators/KesNavigator.h"
#include "platform/core/NSCollections.h"

class KesCauseNavigator;
class KesEventNavigator;
class KesSceneNavigator;
using KesCauseNavigatorPtr = std::shared_ptr<const KesCauseNavigator>;
using KesEventNavigatorPtr = std::shared_ptr<const KesEventNavigator>;
using KesSceneNavigatorPtr = std::shared_ptr<const KesSceneNavigator>;

inline const QString KesCauseCatalogueNewCommandMarker = QStringLiteral("#NEW");
inline const QString KesCauseCatalogueNoNotificationMarker = QStringLiteral("#NO_NOTIFICATION:");

class KesCauseNavigator final : public KesNavigator {
    struct Key {};

public:
    // The object must be a KesCause ("Object must be of class …").
    static KesCauseNavigatorPtr navigatorWithCause(const KesObjectPtr &cause, const KesEventNavigatorPtr &parent);
    KesCauseNavigator(Key, KesCausePtr cause, KesEventNavigatorPtr parent);

    const KesCausePtr &cause() const { return m_cause; }
    KesObjectPtr navigatedObject() const override { return m_cause; }
    const KesEventNavigatorPtr &navigatorToEvent() const { return m_parentEvent; }

    // The parent's event with the new cause.
    KesObjectPtr parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const override;

    // ---- the catalogue
    // Seven pointer causes on the layer; magic drag after a separator when
    // asked; for a symbol layer the notifications its scene sends out.
    static ns::MutableArrayPtr causesForLayer(const KesLayerNavigatorPtr &layer, bool includeMagicDrag);
    // Five pointer causes on the background, scene appeared, key down and a
    // timer; for a scene usable as a symbol the commands its group receives
    // and a cause for a new command.
    static ns::MutableArrayPtr causesForScene(const KesSceneNavigatorPtr &scene);

    QString className() const override { return QStringLiteral("KesCauseNavigator"); }

protected:
    KesObjectPtr childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const override;
    KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const override;
    KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const override;
    QString descriptionSegment() const override { return QStringLiteral(" >> Cause"); }

private:
    KesCausePtr m_cause;
    KesEventNavigatorPtr m_parentEvent;
};
