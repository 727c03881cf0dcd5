// Causes that come from no input event: timers on the running scene's time,
// the scene appearing at the start and the end of the transition that brings
// it in, and the commands and notifications units of nested symbols send to
// each other (down to a symbol layer's unit, up to the enclosing scene's).

#include "simulator/KesSimulationInteractor.h"

#include "interaction/KesCauseTimer.h"

#include <cmath>

bool KesSimulationInteractor::evaluateTimersForSceneTime(double sceneTime)
{
    // The transition scene of a magic drag stands still: nothing is due in it.
    if (isMagicDragActive()) return false;
    KesEffectArray effects;
    for (const KesEventPtr &event : m_events) {
        auto timer = std::dynamic_pointer_cast<const KesCauseTimer>(event->cause());
        if (timer && evaluateTimerCauseForTime(timer, sceneTime) && event->effect()) effects.push_back(event->effect());
    }
    performEffects(effects);
    return !effects.empty();
}

bool KesSimulationInteractor::evaluateTimerCauseForTime(const std::shared_ptr<const KesCauseTimer> &cause, double sceneTime)
{
    const auto found = m_lastTriggerTimesForTimerCauses.find(cause);
    double due = cause->delay();
    if (found != m_lastTriggerTimesForTimerCauses.end()) {
        if (!(cause->period() > 0)) {
            // A one-shot timer that has fired stays silent in this scene.
            found->second = INFINITY;
            return false;
        }
        due = found->second + cause->period();
    }
    if (!(sceneTime > due)) return false;
    // The time of this evaluation, not the due time: firings drift later by up to a tick.
    m_lastTriggerTimesForTimerCauses[cause] = sceneTime;
    return true;
}

bool KesSimulationInteractor::performSceneTransitionStart()
{
    const KesEffectArray effects = effectsWithCause<KesCauseSceneAppeared>(
        [](const KesCauseSceneAppeared &cause) { return cause.trigger() == KesCauseSceneAppearedTrigger_TransitionStart; });
    performEffects(effects);
    return !effects.empty();
}

bool KesSimulationInteractor::performSceneTransitionEnd()
{
    const KesEffectArray effects = effectsWithCause<KesCauseSceneAppeared>(
        [](const KesCauseSceneAppeared &cause) { return cause.trigger() == KesCauseSceneAppearedTrigger_TransitionEnd; });
    performEffects(effects);
    return !effects.empty();
}

bool KesSimulationInteractor::dispatchSentCommandsAndNotifications()
{
    const bool anything = !m_commandsSent.empty() || !m_notificationsSent.empty();
    const auto commands = std::move(m_commandsSent);
    const auto notifications = std::move(m_notificationsSent);
    m_commandsSent.clear();
    m_notificationsSent.clear();
    const KesSimulationInteractorDelegatePtr unit = delegate();
    if (!unit) return anything;
    for (const auto &command : commands)
        unit->interactorDispatchCommandToChildNamed(*this, command->command().value_or(QString()), command->layerName().value_or(QString()));
    for (const auto &notification : notifications) unit->interactorDispatchNotificationToParent(*this, notification->notification().value_or(QString()));
    return anything;
}

void KesSimulationInteractor::receiveCommandFromParent(const QString &command)
{
    const KesCauseCommandPtr cause = KesCauseCommand::causeWithCommand(command);
    for (const KesCauseCommandPtr &received : m_commandsReceived)
        if (received->isEqualForSimulationTo(*cause)) return;
    m_commandsReceived.push_back(cause);
}

void KesSimulationInteractor::receiveNotificationFromChildNamed(const QString &notification, const QString &layerName)
{
    const KesCauseNotificationPtr cause = KesCauseNotification::causeWithLayerName(layerName, notification);
    for (const KesCauseNotificationPtr &received : m_notificationsReceived)
        if (received->isEqualForSimulationTo(*cause)) return;
    m_notificationsReceived.push_back(cause);
}

bool KesSimulationInteractor::interpretReceivedCommandsAndNotifications()
{
    const auto commands = std::move(m_commandsReceived);
    const auto notifications = std::move(m_notificationsReceived);
    m_commandsReceived.clear();
    m_notificationsReceived.clear();
    KesEffectArray effects;
    for (const KesCauseCommandPtr &received : commands) {
        const KesEffectArray matching = effectsWithCause<KesCauseCommand>([&](const KesCauseCommand &cause) { return received->isEqualForSimulationTo(cause); });
        effects.insert(effects.end(), matching.begin(), matching.end());
    }
    for (const KesCauseNotificationPtr &received : notifications) {
        const KesEffectArray matching =
            effectsWithCause<KesCauseNotification>([&](const KesCauseNotification &cause) { return received->isEqualForSimulationTo(cause); });
        effects.insert(effects.end(), matching.begin(), matching.end());
    }
    performEffects(effects);
    return !effects.empty();
}

bool KesSimulationInteractor::discardReceivedCommandsAndNotifications()
{
    const bool anything = !m_commandsReceived.empty() || !m_notificationsReceived.empty();
    m_commandsReceived.clear();
    m_notificationsReceived.clear();
    return anything;
}
