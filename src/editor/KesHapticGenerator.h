#pragma once
// Gives one trackpad feedback whenever a new context of the followed bridge
// holds a haptic interface that the previous context did not hold (haptic
// interfaces compare by their haptic equality). Losing one performs nothing;
// many new ones in one change still perform one feedback. More than three
// changes in a row that each perform one are logged as a warning.

#include "editor/KesContextBridge.h"

#include <memory>

class KesHapticGenerator {
public:
    KesHapticGenerator() = default;
    ~KesHapticGenerator();
    KesHapticGenerator(const KesHapticGenerator &) = delete;
    KesHapticGenerator &operator=(const KesHapticGenerator &) = delete;

    // Follows the bridge (held weakly) instead of the previous one and looks at its context at once.
    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge);
    std::shared_ptr<KesContextBridge> contextBridge() const { return m_contextBridge.lock(); }

    void contextDidChange();
    void performHapticFromOldInterfaces(const KesInterfaceArrayPtr &oldInterfaces, const KesInterfaceArrayPtr &newInterfaces);

    const KesInterfaceArrayPtr &interfaces() const { return m_interfaces; }
    void setInterfaces(KesInterfaceArrayPtr interfaces) { m_interfaces = std::move(interfaces); }
    unsigned long hapticsPerformedInSequence() const { return m_hapticsPerformedInSequence; }
    void setHapticsPerformedInSequence(unsigned long count) { m_hapticsPerformedInSequence = count; }

private:
    std::weak_ptr<KesContextBridge> m_contextBridge;
    const KesContextBridge *m_observedBridge = nullptr;
    KesInterfaceArrayPtr m_interfaces;
    unsigned long m_hapticsPerformedInSequence = 0;
};
