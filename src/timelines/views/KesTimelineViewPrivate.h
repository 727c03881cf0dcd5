#pragma once
// The timeline view's state, shared by its sources (set-up and context,
// camera, input, popover), and the port that stands for the view where
// events, streams and the popover hold their origin, stream delegate and
// delegate by shared pointer: it answers for the view while the view lives
// and for nothing afterwards.

#include "timelines/views/KesTimelineView.h"

#include "canvas/KesEditorView.h"
#include "controls/containers/KesScrollEventRecipient.h"
#include "editor/KesInterface_EditValueInTimeline.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editors/KesValueEditorPopover.h"
#include "platform/ui/KesLayerAnimationRepaint.h"
#include "timelines/core/builders/KesAnimationTimelineGizmoBuilder.h"
#include "timelines/core/gizmos/KesHookRulerCALayer.h"
#include "timelines/core/layout/KesTimelineTransformer.h"

#include <QtCore/QPointer>
#include <QtWidgets/QScrollBar>

class KesScrollView;

class KesTimelineView::Port final : public KesSystemEventOrigin, public KesSystemEventStreamOriginDelegate, public KesValueEditorPopoverDelegate {
public:
    explicit Port(KesTimelineView *view) : m_view(view) {}
    KesTimelineView *view() const { return m_view.data(); }

    KesSystemEventOriginKind originKind() const override { return m_view ? m_view->originKind() : KesSystemEventOriginKind_Other; }
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override
    {
        return m_view ? m_view->gizmosForContext(context) : std::vector<KesPointerTargetPtr>();
    }
    void eventStream(KesSystemEventStreamProtocol &, const KesPlatformEvent &event) override
    {
        if (m_view) m_view->autoscroll(event);
    }
    void popoverDidChangeValueProvider(KesValueEditorPopover *, const KesValueProviderPtr &provider, bool tracking) override
    {
        if (m_view) m_view->popoverDidChangeValueProvider(provider, tracking);
    }
    void popoverDidUpdateSelectedGradientStop(KesValueEditorPopover *, std::size_t index) override
    {
        if (m_view) m_view->popoverDidUpdateSelectedGradientStop(index);
    }
    void popoverWillClose(KesPlatformPopover *) override
    {
        if (m_view) m_view->popoverWillClose();
    }

private:
    QPointer<KesTimelineView> m_view;
};

// The scroll view forwards its wheel and magnify events to the camera.
class KesTimelineCameraForwarder final : public KesScrollEventRecipient {
public:
    explicit KesTimelineCameraForwarder(KesTimelineView *view) : m_view(view) {}
    void scrollWheel(const KesPlatformEvent &event) override
    {
        if (m_view && m_view->camera()) m_view->camera()->scrollWheel(event);
    }
    void magnifyWithEvent(const KesPlatformEvent &event) override
    {
        if (m_view && m_view->camera()) m_view->camera()->magnifyWithEvent(event);
    }

private:
    QPointer<KesTimelineView> m_view;
};

struct KesTimelineView::Private {
    bool isInitialized = false;
    bool didPanWhileSpaceWasPressed = false;
    KesContextPtr context;
    std::weak_ptr<KesAnimationTimelineController> controller;
    std::vector<KesInterfacePtr> gizmos;
    KesCameraPtr camera;
    KesHookRulerCALayerRef rulerLayer;
    QPointer<QScrollBar> scroller;
    KesInterfacesManagerPtr interfacesManager;
    KesCursorPtr cursor;
    double timelinesHeight = kEmptyTimelinesHeight;
    std::shared_ptr<KesValueEditorPopover> valueEditorPopover;
    std::shared_ptr<const KesInterface_EditValueInTimeline> editValueInterface;
    std::shared_ptr<KesTimelineTransformer> transformer = std::make_shared<KesTimelineTransformer>(0, 1, 0, kRulerHeight);
    std::shared_ptr<Port> port;
    std::shared_ptr<KesCanvasWindow> window = std::make_shared<KesCanvasWindow>();
    std::function<bool()> windowActive;
    ca::LayerRef layer;
    std::shared_ptr<KesTimelineCameraForwarder> forwarder;
    // Held as a plain widget: it is compared while the scroll view is being
    // destroyed, when it is no longer a scroll view.
    QPointer<QWidget> observedScrollView;
    QPointer<QWidget> observedViewport;
    // The shown handles' builder, and another for the lists the commands
    // ask for (so that their contexts leave the shown one's comparison alone).
    KesAnimationTimelineGizmoBuilder shownBuilder;
    std::unique_ptr<KesAnimationTimelineGizmoBuilder> originBuilder = std::make_unique<KesAnimationTimelineGizmoBuilder>();
    // Whether the last update of the overlay drew an interface of the context.
    bool drewContextInterfaces = true;
    // The shown builder's changed rows of the last list (none from another builder).
    std::optional<std::vector<KesAnimationTimelineGizmoBuilder::RowSpan>> shownChangedRowSpans;
    KesLayerAnimationRepaint animationRepaint;
    bool syncingScroller = false;
};

// The scroll view the view is the document of, or null.
KesScrollView *KesTimelineEnclosingScrollView(const QWidget *view);
