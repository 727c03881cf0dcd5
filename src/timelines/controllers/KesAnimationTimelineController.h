#pragma once
// The controller of the animation timeline under the canvas: it lays out
// the timeline view in its vertical scroll view, the scroller along the
// bottom and the timeline inspector at the right, follows its context
// bridge (the document) and shows the bridge's contexts at most once per
// 1/60 s: a reload waits in the run loop's common modes, so it also fires
// inside a drag, and the newest context replaces an older one still
// waiting. The view asks for the waiting context before every stream it
// builds, so a press right after a change sees it. Streams go to the
// bridge; play and pause go to the playable controller (the window's).
// The transition timeline's controller derives from it.

#include "canvas/KesEditorView.h"
#include "controls/containers/KesViewController.h"
#include "platform/core/KesAssert.h"
#include "timelines/controllers/KesTimelineController.h"

#include <QtCore/QPointer>
#include <mutex>

class KesContextBridge;
class KesScrollView;
class KesTimelineInspectorController;
class KesTimelineView;

class KesAnimationTimelineController : public KesViewController,
                                       public KesPlayable,
                                       public KesTimelineController,
                                       public std::enable_shared_from_this<KesAnimationTimelineController> {
public:
    // The interval of the coalesced reload.
    static constexpr double kReloadInterval = 16666666e-9;

    // A nil bridge is a programming error ("contextBridge must not be nil here.").
    static std::shared_ptr<KesAnimationTimelineController> timelineControllerWithContextBridge(const std::shared_ptr<KesContextBridge> &bridge,
                                                                                              QWidget *viewToSubstitute);
    ~KesAnimationTimelineController() override;

    virtual QString nibName() const { return QStringLiteral("KesTimeline"); }
    void setup();

    KesTimelineView *timelineView() const;
    KesScrollView *timelineScrollView() const;
    std::shared_ptr<KesPlayable> playableController() const { return m_playableController.lock(); }
    void setPlayableController(const std::shared_ptr<KesPlayable> &playable) { m_playableController = playable; }
    std::shared_ptr<KesContextBridge> contextBridge() const { return m_contextBridge.lock(); }
    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge);
    // The window's Space state, handed to the view.
    void setCanvasWindow(const std::shared_ptr<KesCanvasWindow> &window);

    void setContext(const KesContextPtr &context);
    KesContextPtr contextWaitingToReplaceCurrentContextOnTick() const;
    // The bridge published a context.
    void contextDidChange();
    void reloadTick();
    void ensureTimelineContextIsUpToDate();
    // The controller's view changed its frame.
    void viewFrameChanged();

    // ---- the timeline controller's role
    QWidget *view() override { return KesViewController::view(); }
    void zoomTimelineToFit() override;
    void zoomTimelineIn() override;
    void zoomTimelineOut() override;
    KesContextPtr context() const override { return m_context; }
    void processEventStream(const KesSystemEventStreamPtr &stream) override;
    std::shared_ptr<KesTimelineInspectorController> timelineInspectorController() const override { return m_timelineInspectorController; }
    void setTimelineInspectorController(const std::shared_ptr<KesTimelineInspectorController> &inspector) override;

    // ---- playing
    bool isPlaying() const override;
    void setIsPlaying(bool playing) override;

protected:
    KesAnimationTimelineController();
    QWidget *loadView() override;
    // The subclass's own view.
    virtual KesTimelineView *makeTimelineView();
    template <class Controller>
    static std::shared_ptr<Controller> makeWithContextBridge(std::shared_ptr<Controller> controller, const std::shared_ptr<KesContextBridge> &bridge,
                                                             QWidget *viewToSubstitute);

private:
    class PanelView;
    void layOutPanel();

    std::weak_ptr<KesPlayable> m_playableController;
    std::shared_ptr<KesTimelineInspectorController> m_timelineInspectorController;
    QPointer<KesTimelineView> m_timelineView;
    QPointer<KesScrollView> m_timelineScrollView;
    QPointer<QWidget> m_superView;
    KesContextPtr m_context;
    std::weak_ptr<KesContextBridge> m_contextBridge;
    const KesContextBridge *m_observedBridge = nullptr;
    mutable std::mutex m_waitingMutex;
    KesContextPtr m_contextWaitingToReplaceCurrentContextOnTick;
    std::shared_ptr<KesCanvasWindow> m_canvasWindow;
};
using KesAnimationTimelineControllerPtr = std::shared_ptr<KesAnimationTimelineController>;

template <class Controller>
std::shared_ptr<Controller> KesAnimationTimelineController::makeWithContextBridge(std::shared_ptr<Controller> controller,
                                                                                  const std::shared_ptr<KesContextBridge> &bridge, QWidget *viewToSubstitute)
{
    controller->setContextBridge(bridge);
    KES_ASSERT_TEXT(controller->contextBridge() != nullptr, "result.contextBridge != nil", "contextBridge must not be nil here.");
    controller->setViewToSubstitute(viewToSubstitute);
    controller->view();
    controller->substituteViewIfPossible();
    controller->setup();
    return controller;
}
