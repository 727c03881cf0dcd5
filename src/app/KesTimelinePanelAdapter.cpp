/*
 * Passes on the two calls that only one kind of timeline controller takes, choosing by the
 * controller's dynamic type; with a controller of another type the call does nothing.
 */
#include "app/KesTimelinePanelAdapter.h"

#include "timelines/controllers/KesAnimationTimelineController.h"
#include "timelines/controllers/KesEmptyTimelinesController.h"

void KesTimelinePanelAdapter::setPlayableController(const std::shared_ptr<KesPlayable> &playable)
{
    if (auto *timeline = dynamic_cast<KesAnimationTimelineController *>(m_controller.get())) timeline->setPlayableController(playable);
}

void KesTimelinePanelAdapter::setMessage(const QString &message)
{
    if (auto *empty = dynamic_cast<KesEmptyTimelinesController *>(m_controller.get())) empty->setMessage(message);
}
