/*
 * Follows a context bridge and turns newly appeared haptic interfaces into trackpad feedback. A
 * change notification leads to the bridge's current interfaces, which are compared with those
 * remembered from the last change. The remembered array and the running count carry over between
 * changes.
 */
#include "editor/KesHapticGenerator.h"

#include "editor/KesInterfaceBehaviors.h"
#include "foundation/KesCollectionBehavior.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/core/KesLog.h"
#include "platform/ui/KesHapticFeedbackPerformer.h"

namespace {

ns::MutableSetPtr hapticSet(const KesInterfaceArrayPtr &interfaces)
{
    // The haptic behavior decides which members count as equal; a null array gives an empty set.
    ns::MutableSetPtr set = kes::setWithBehavior(KesHapticFeedbackBehavior());
    if (interfaces)
        for (const KesInterfacePtr &interface : *interfaces)
            if (dynamic_cast<const KesHapticInterface *>(interface.get())) set->addObject(interface);
    return set;
}

} // namespace

KesHapticGenerator::~KesHapticGenerator()
{
    // The registered callback captures this object, so it must not outlive it.
    if (m_observedBridge) WDMNotificationCenter::removeObserver(this);
}

void KesHapticGenerator::setContextBridge(const std::shared_ptr<KesContextBridge> &bridge)
{
    const KesContextBridge *previous = m_observedBridge;
    m_contextBridge = bridge;
    m_observedBridge = bridge.get();
    KesContextBridgeChangeObservation(this, previous, bridge.get(), [this](const KesNotification *) { contextDidChange(); });
}

void KesHapticGenerator::contextDidChange()
{
    const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock();
    const KesProcessingContextPtr context = bridge ? bridge->context() : nullptr;
    const KesInterfaceArrayPtr newInterfaces = context ? context->interfaces() : nullptr;
    const KesInterfaceArrayPtr oldInterfaces = m_interfaces;
    // The same array again ends here, leaving the count as it was.
    if (newInterfaces == oldInterfaces) return;
    m_interfaces = newInterfaces;
    performHapticFromOldInterfaces(oldInterfaces, newInterfaces);
}

void KesHapticGenerator::performHapticFromOldInterfaces(const KesInterfaceArrayPtr &oldInterfaces, const KesInterfaceArrayPtr &newInterfaces)
{
    const ns::MutableSetPtr oldSet = hapticSet(oldInterfaces);
    const ns::MutableSetPtr newSet = hapticSet(newInterfaces);
    ns::MutableSetPtr added = kes::setWithBehavior(KesHapticFeedbackBehavior());
    for (const KesObjectPtr &member : newSet->allObjects())
        if (!oldSet->containsObject(member.get())) added->addObject(member);
    // Going from {A} to {A, B} adds B and counts one; going back to {A} adds nothing and resets
    // the count to 0.
    if (added->count() == 0) {
        m_hapticsPerformedInSequence = 0;
        return;
    }
    // The cast holds because hapticSet admits haptic interfaces only.
    const auto *haptic = dynamic_cast<const KesHapticInterface *>(added->anyObject().get());
    KesInstalled<KesHapticFeedbackPerformer>::current()->performFeedbackPattern(haptic->hapticPattern(), 0);
    ++m_hapticsPerformedInSequence;
    // Counting from 0, the fourth change in a row that adds something logs, after its feedback was
    // requested.
    if (m_hapticsPerformedInSequence > 3)
        KesLog("Warning: Too many haptics in sequence.\nOld: %@\nNew: %@\nAdded: %@", oldSet, newSet, added);
}
