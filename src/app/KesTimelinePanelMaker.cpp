/*
 * Builds the panel for a requested timeline kind and puts its view where the substituted view
 * stood. Both public calls take the same path: record the old view's layout slot, let make build
 * the controller or panel over that view, then insert the new view at the recorded index. A slot
 * that could not be found leaves the new view where the substitution put it.
 */
#include "app/KesTimelinePanelMaker.h"

#include "app/KesHooksTimelinePanel.h"
#include "app/KesTimelinePanelAdapter.h"
#include "timelines/controllers/KesEmptyTimelinesController.h"
#include "timelines/controllers/KesTransitionTimelineController.h"
#include "window/KesDocumentWindow.h"
#include "window/KesWindowPlaceholders.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>

namespace {

// Where the view to substitute sits in its superview's box layout: the
// substitution keeps only its frame, so the new view takes its slot there
// to keep following the window's layout.
struct KesLayoutSlot {
    // Qt clears this if the layout is deleted while the panel is being made, so the later check
    // finds null instead of a dangling pointer.
    QPointer<QBoxLayout> layout;
    int index = -1;
};

// Only the superview's own layout is searched: a view held by a layout nested inside it gives
// index -1, and a null view, one without a parent or a layout of another type gives the empty
// slot.
KesLayoutSlot kesLayoutSlotOf(QWidget *view)
{
    QWidget *superview = view ? view->parentWidget() : nullptr;
    auto *layout = superview ? dynamic_cast<QBoxLayout *>(superview->layout()) : nullptr;
    return layout ? KesLayoutSlot{layout, layout->indexOf(view)} : KesLayoutSlot{};
}

std::shared_ptr<KesTimelinePanel> kesTakingSlot(const KesLayoutSlot &slot, std::shared_ptr<KesTimelinePanel> panel)
{
    QWidget *view = panel ? panel->view() : nullptr;
    // The last test keeps a view that is already in the layout from being inserted twice. For
    // example, with the old view at index 1 of three, its removal leaves two items, and inserting
    // at 1 puts the new view between them again.
    if (view && slot.layout && slot.index >= 0 && slot.layout->indexOf(view) < 0) slot.layout->insertWidget(slot.index, view);
    return panel;
}

// The Space state of the document window the view sits in, if any.
std::shared_ptr<KesCanvasWindow> canvasWindowOf(const QWidget *view)
{
    // The climb starts at the view itself and stops at the nearest document window; a null view
    // gives null.
    for (const QWidget *w = view; w; w = w->parentWidget())
        if (const auto *window = dynamic_cast<const KesDocumentWindow *>(w)) return window->canvasWindow();
    return nullptr;
}
} // namespace

std::shared_ptr<KesTimelinePanel> KesTimelinePanelMaker::timelineControllerWithContextBridge(KesTimelineKind kind,
                                                                                            const std::shared_ptr<KesContextBridge> &bridge,
                                                                                            QWidget *viewToSubstitute)
{
    // Read before the substitution takes the view out of its layout.
    const KesLayoutSlot slot = kesLayoutSlotOf(viewToSubstitute);
    return kesTakingSlot(slot, make(kind, bridge, viewToSubstitute));
}

std::shared_ptr<KesTimelinePanel> KesTimelinePanelMaker::make(KesTimelineKind kind, const std::shared_ptr<KesContextBridge> &bridge,
                                                             QWidget *viewToSubstitute)
{
    // Looked up before the controller is made, because the climb through the parents needs the old
    // view still in its window.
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
        // The window is handed over here even when it is null, whereas the two cases above skip
        // their call then.
        if (bridge) return KesHooksTimelinePanel::hooksTimelinePanel(bridge, viewToSubstitute, window);
        return std::make_shared<KesTimelinePlaceholder>(kind, viewToSubstitute);
    case KesTimelineKind::Empty: break;
    }
    // The kind is written out as Empty so the adapter names what was built, whatever value led
    // here.
    return std::make_shared<KesTimelinePanelAdapter>(KesTimelineKind::Empty, KesEmptyTimelinesController::timelineControllerWithViewToSubstitute(viewToSubstitute));
}

std::shared_ptr<KesTimelinePanel> KesTimelinePanelMaker::timelineControllerWithViewToSubstitute(QWidget *viewToSubstitute)
{
    const KesLayoutSlot slot = kesLayoutSlotOf(viewToSubstitute);
    return kesTakingSlot(slot, make(KesTimelineKind::Empty, nullptr, viewToSubstitute));
}
