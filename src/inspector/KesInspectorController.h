#pragma once
// The document window's attribute inspector. It follows the window's
// current context bridge, turns each burst of context changes into one
// update of its boxes (a one-shot run-loop timer in the common and
// event-tracking modes, waiting the delay the core computes from the
// run loop's clock), stacks the box views into section views inside its
// scroll view, and is the one road by which boxes and the binder send
// command streams to the bridge. It is itself a context bridge (showing the
// context of its last update) and an event-grabbing overlay of the canvas:
// a press inside any section view is the inspector's.
//
// Which boxes show is the core's catalogue and show rule; the static boxes
// whose classes exist are made once at creation, the other places stay
// empty. While an update is pending a continuous stream is dropped and a
// finished one runs the update first (KesInspectorUpdateSchedule).

#include "canvas/KesEditorView.h"
#include "controls/containers/KesViewController.h"
#include "editor/KesContextBridge.h"
#include "editor/KesSceneThumbnailSource.h"
#include "inspector/KesInspectorBox.h"
#include "inspector/core/KesBinder.h"
#include "inspector/core/KesInspectorEventBoxCache.h"
#include "inspector/core/KesInspectorUpdateSchedule.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesGrabsEvent.h"

#include <QtCore/QPointer>
#include <memory>
#include <vector>

class KesInspectorSurfaceView;
class KesScrollView;
class KesSectionView;

class KesInspectorController final : public KesViewController, public KesContextBridge, public KesPlayable, public KesGrabsEvent {
public:
    KesInspectorController();
    ~KesInspectorController() override;

    static double inspectorWidth();

    // KesContextBridge: the shown context; streams go the routing road.
    KesProcessingContextPtr context() const override { return m_context; }
    void processEventStream(const KesSystemEventStreamPtr &stream) override;

    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge);
    std::shared_ptr<KesContextBridge> contextBridge() const { return m_contextBridge.lock(); }
    void contextDidChange();
    void update();

    // KesPlayable: forwarded to the window's controller.
    bool isPlaying() const override;
    void setIsPlaying(bool playing) override;
    void setPlayableController(const std::shared_ptr<KesPlayable> &playable) { m_playable = playable; }
    void setThumbnailProvider(const std::shared_ptr<KesSceneThumbnailSource> &provider) { m_thumbnails = provider; }
    std::shared_ptr<KesSceneThumbnailSource> thumbnailProvider() const { return m_thumbnails.lock(); }
    void setEditor(const KesEditorViewPtr &editor) { m_editor = editor; }
    KesEditorViewPtr editor() const { return m_editor.lock(); }

    bool grabsEvent(const KesPlatformEvent &event) const override;

    const KesBinderPtr &binder() const { return m_binder; }
    const std::vector<KesInspectorBoxPtr> &staticBoxes() const { return m_staticBoxes; }
    const KesInspectorBoxDescriptionArray &boxes() const { return m_boxes; }
    const std::vector<KesObjectPtr> &selectedObjects() const { return m_selectedObjects; }
    const KesInspectorUpdateSchedule &schedule() const { return m_schedule; }
    // The static box of the class (the first instance), when it is built.
    KesInspectorBoxPtr staticBoxWithClassName(const QString &className) const;

    void updateBoxesWithPopoverVisibility(bool popoverChanged);
    // The cards of the inspected object's events, kept across the events' versions.
    KesInspectorBoxDescriptionArray eventBoxes();
    // A single scene's parameter boxes, and the selected instances' argument boxes.
    KesInspectorBoxDescriptionArray parameterBoxes();
    KesInspectorBoxDescriptionArray argumentBoxes();
    void updateBoxViewsAndScrollToBox(const KesInspectorBoxPtr &target);
    void updateWidthBasedOnScrollerStyle();
    // Every view of the boxes with hover areas re-reads where the pointer is.
    void scrollViewBoundsDidChange();

    KesScrollView *scrollView();
    KesInspectorSurfaceView *surface();
    std::vector<KesSectionView *> sectionViews() const;

    // The class name of the inspector as its log lines give it.
    static QString className() { return QStringLiteral("KesInspectorController"); }

protected:
    QWidget *loadView() override;

private:
    void initialize();
    void scheduleUpdate();

    KesBinderPtr m_binder;
    std::vector<KesInspectorBoxPtr> m_staticBoxes; // one per catalogue entry; null where not built
    KesInspectorBoxDescriptionArray m_boxes;
    std::vector<KesObjectPtr> m_selectedObjects;
    KesContextPtr m_context;
    KesInspectorUpdateSchedule m_schedule;
    KesInspectorEventBoxCache m_eventBoxCache;
    // The two events headers, made once: layer events, scene events.
    KesInspectorBoxPtr m_eventsHeaders[2];
    // The parameters and arguments headers, made once.
    KesInspectorBoxPtr m_parametersHeader;
    KesInspectorBoxPtr m_argumentsHeader;
    std::weak_ptr<KesContextBridge> m_contextBridge;
    std::weak_ptr<KesPlayable> m_playable;
    std::weak_ptr<KesSceneThumbnailSource> m_thumbnails;
    std::weak_ptr<KesEditorView> m_editor;
    KesRunLoopTimerPtr m_updateTimer;
    QPointer<KesScrollView> m_scrollView;
    QPointer<KesInspectorSurfaceView> m_surface;
};
using KesInspectorControllerPtr = std::shared_ptr<KesInspectorController>;
