/*
 * Registers and posts under one notification name with the bridge itself as the object, which ties
 * a posted change to the observers of that bridge.
 */
#include "editor/KesContextBridge.h"

#include "foundation/WDMNotificationCenter.h"
#include "platform/core/KesAssert.h"

void KesContextBridgeChangeObservation(const void *observer, const KesContextBridge *previousBridge,
                                       const KesContextBridge *currentBridge, const KesContextBridgeSelector &selector)
{
    KES_ASSERT_TEXT(observer != nullptr, "observer != nil");
    KES_ASSERT_TEXT(currentBridge != nullptr, "currentBridge != nil");
    KES_ASSERT_TEXT(static_cast<bool>(selector), "[observer respondsToSelector: selector]");
    // Removal comes before adding: when both bridges are the same, the opposite order could take
    // away the new registration as well.
    if (previousBridge)
        WDMNotificationCenter::removeObserver(observer, KesContextBridgeContextDidChangeNotification, previousBridge);
    // The lambda keeps its own copy of the selector, so the caller's may go away; whatever it
    // captures by reference must outlast the observation.
    WDMNotificationCenter::addObserver(
        observer, [selector](const KesNotification &notification) { selector(&notification); },
        KesContextBridgeContextDidChangeNotification, currentBridge);
    selector(nullptr);
}

void KesContextBridgePostChangeNotification(const KesContextBridge *bridge)
{
    KES_ASSERT_TEXT(bridge != nullptr, "bridge != nil");
    WDMNotificationCenter::postNotificationName(KesContextBridgeContextDidChangeNotification, bridge);
}
