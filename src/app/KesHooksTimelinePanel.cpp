/*
 * Wires a hooks controller to the context bridge and wraps it as a timeline panel; looking up the
 * view of an event goes straight to that controller.
 */
#include "app/KesHooksTimelinePanel.h"

#include "timelines/views/KesHookView.h"

std::shared_ptr<KesHooksTimelinePanel> KesHooksTimelinePanel::hooksTimelinePanel(const std::shared_ptr<KesContextBridge> &bridge,
                                                                                QWidget *viewToSubstitute, std::shared_ptr<KesCanvasWindow> window)
{
    std::shared_ptr<KesHooksController> controller = KesHooksController::timelineControllerWithContextBridge(bridge, viewToSubstitute);
    // Without a window the controller simply keeps the state it was made with.
    if (window) controller->setWindow(std::move(window));
    return std::make_shared<KesHooksTimelinePanel>(std::move(controller));
}

QWidget *KesHooksTimelinePanel::viewOfEventOrigin(const KesSystemEventOriginPtr &origin) const
{
    return m_controller->hookViewForOrigin(origin.get());
}
