/*
 * Checks how an observer moves from one context bridge to another.
 * KesContextBridgeChangeObservation leaves the old bridge, subscribes to the new one and calls the
 * selector at once with a null notification, so the observer can take the current context without
 * waiting for a change. Later posts arrive with the bridge as their object. Missing arguments are
 * refused by an assertion.
 */
#include "KesTestProcessing.h"
#include "KesTestSupport.h"

#include "editor/KesContextBridge.h"
#include "foundation/WDMNotificationCenter.h"

TEST(KesContextBridge, AnObserverFollowsItsCurrentBridgeAndTakesItsContextAtOnce)
{
    const auto first = KesTestContextBridge::make(KesTestContext(KesTestModel()));
    const auto second = KesTestContextBridge::make(KesTestContext(KesTestModel()));
    int observer = 0;
    std::vector<KesNotificationObject> calls; // the notification's object, nullptr for the call at once
    const KesContextBridgeSelector selector = [&](const KesNotification *n) { calls.push_back(n ? n->object : nullptr); };
    const KesContextBridge *firstBridge = first.get();
    const KesContextBridge *secondBridge = second.get();

    KesContextBridgeChangeObservation(&observer, nullptr, firstBridge, selector);
    EXPECT_EQ(calls, std::vector<KesNotificationObject>{nullptr});
    KesContextBridgePostChangeNotification(firstBridge);
    KesContextBridgePostChangeNotification(secondBridge);
    EXPECT_EQ(calls, (std::vector<KesNotificationObject>{nullptr, firstBridge}));

    calls.clear();
    KesContextBridgeChangeObservation(&observer, firstBridge, secondBridge, selector);
    // No longer heard, since the observer has moved on; just the second bridge's post adds a call.
    KesContextBridgePostChangeNotification(firstBridge);
    second->setContext(second->current); // bridges post from setContext
    EXPECT_EQ(calls, (std::vector<KesNotificationObject>{nullptr, secondBridge}));
    // The registration is keyed by the address of a local variable and its selector writes to the
    // local calls, so it has to go before both leave scope.
    WDMNotificationCenter::removeObserver(&observer);
}

TEST(KesContextBridge, ObservationAndPostingRefuseMissingParts)
{
    const auto bridge = KesTestContextBridge::make(KesTestContext(KesTestModel()));
    int observer = 0;
    const KesContextBridgeSelector selector = [](const KesNotification *) {};
    EXPECT_KES_ASSERTION(KesContextBridgeChangeObservation(nullptr, nullptr, bridge.get(), selector), "observer != nil");
    EXPECT_KES_ASSERTION(KesContextBridgeChangeObservation(&observer, bridge.get(), nullptr, selector), "currentBridge != nil");
    EXPECT_KES_ASSERTION(KesContextBridgeChangeObservation(&observer, nullptr, bridge.get(), KesContextBridgeSelector()),
                         "[observer respondsToSelector: selector]");
    EXPECT_KES_ASSERTION(KesContextBridgePostChangeNotification(nullptr), "bridge != nil");
}
