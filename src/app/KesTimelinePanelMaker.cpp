#include "app/KesTimelinePanelMaker.h"

#include "app/KesTimelinePanelAdapter.h"
#include "timelines/controllers/KesEmptyTimelinesController.h"
#include "timelines/controllers/KesTransitionTimelineController.h"
#include "window/KesDocumentWindow.h"
#include "window/KesWindowPlaceholders.h"

namespace {
// The Space state of the document window the view sits in, if any.
std::shared_ptr<KesCanvasWindow> canvasWindowOf(const QWidget *view)
{
    for (const QWidget *w = view; w; w = w->parentWidget())
        if (const auto *window = dynamic_cast<const KesDocumentWindow *>(w)) return window->canvasWindow();
    return nullptr;
}
} // namespace

std::shared_ptr<KesTimelinePanel> KesTimelinePanelMaker::timelineControllerWithContextBridge(KesTimelineKind kind,
                                                                                            const std::shared_ptr<KesContextBridge> &bridge,
                                                                                            QWidget *viewToSubstitute)
{
    const std::shared_ptr<KesCanvasWindow> window = canvasWindowOf(viewToSubstitute);
    switch (kind) {
    case KesTimelineKind::Animation: {
        auto controller = KesAnimationTimelineController::timelineControllerWithContextBridge(bridge, viewToSubstitute);
        if (window) controller->setCanvasWindow(window);
        return std::make_shared<KesTimelinePanelAdapter>(kind, std::move(controller));
    }
    case KesTimelineKind::Transition: {
        auto controller = KesTransitionTimelineController::timelineControllerWithContextBridge(bridge, viewToSubstitute);
        if (window) controller->setCanvasWindow(window);
        return std::make_shared<KesTimelinePanelAdapter>(kind, std::move(controller));
    }
    case KesTimelineKind::Hooks:
        if (m_driversMaker)
            if (KesTimelineControllerPtr drivers = m_driversMaker(bridge, viewToSubstitute)) return std::make_shared<KesTimelinePanelAdapter>(kind, drivers);
        return std::make_shared<KesTimelinePlaceholder>(kind, viewToSubstitute);
    case KesTimelineKind::Empty: break;
    }
    return timelineControllerWithViewToSubstitute(viewToSubstitute);
}

std::shared_ptr<KesTimelinePanel> KesTimelinePanelMaker::timelineControllerWithViewToSubstitute(QWidget *viewToSubstitute)
{
    return std::make_shared<KesTimelinePanelAdapter>(KesTimelineKind::Empty, KesEmptyTimelinesController::timelineControllerWithViewToSubstitute(viewToSubstitute));
}
