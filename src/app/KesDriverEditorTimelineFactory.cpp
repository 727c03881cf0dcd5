/*
 * Picks the timeline panel by kind: a Hooks request with a context bridge gets the drivers panel,
 * and other requests go to a temporary KesTimelinePlaceholderFactory.
 */
#include "app/KesDriverEditorTimelineFactory.h"

#include "app/KesHooksTimelinePanel.h"
#include "window/KesDocumentWindow.h"
#include "window/KesWindowPlaceholders.h"

std::shared_ptr<KesTimelinePanel> KesDriverEditorTimelineFactory::timelineControllerWithContextBridge(KesTimelineKind kind,
                                                                                                      const std::shared_ptr<KesContextBridge> &bridge,
                                                                                                      QWidget *viewToSubstitute)
{
    if (kind == KesTimelineKind::Hooks && bridge) {
        // window() answers the top-level widget, so the view must already sit inside the document
        // window; with no view, or another top-level, the panel gets a null canvas window.
        auto *window = viewToSubstitute ? dynamic_cast<KesDocumentWindow *>(viewToSubstitute->window()) : nullptr;
        return KesHooksTimelinePanel::hooksTimelinePanel(bridge, viewToSubstitute, window ? window->canvasWindow() : nullptr);
    }
    return KesTimelinePlaceholderFactory().timelineControllerWithContextBridge(kind, bridge, viewToSubstitute);
}

std::shared_ptr<KesTimelinePanel> KesDriverEditorTimelineFactory::timelineControllerWithViewToSubstitute(QWidget *viewToSubstitute)
{
    // No kind arrives by this route, so it never yields the drivers panel.
    return KesTimelinePlaceholderFactory().timelineControllerWithViewToSubstitute(viewToSubstitute);
}
