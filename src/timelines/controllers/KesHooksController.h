#pragma once
// The driver editor under the canvas: one driver view per driver of the
// edited scene, stacked in a vertical scroll area, and under the last one a
// bottom bar with the add-driver button. The button names the selected
// layer; its right part opens the menu of that layer's attributes that can
// become drivers, its left part the menu of the scene's layers. With no
// single selected layer an information label stands in its place.
//
// Contexts reach the views at most once per 1/60 s: the newest bridge
// context waits for a run-loop timer in the common modes (so the views
// follow the model during a drag), and any input applies a waiting one at
// once. A model change, or a change of the settings' empty master hooks,
// lays the views out again, keeping the view (camera, zoom, popover) of
// every driver that still exists; any other context only passes on.

#include "controls/containers/KesViewController.h"
#include "timelines/views/KesHookViewCore.h"

#include <QtCore/QPointer>

#include <memory>
#include <vector>

class KesActionTarget;
class KesAddMasterHookButton;
class KesContextBridge;
class KesHookBottomView;
class KesHookView;
class KesRunLoopTimer;
class KesScrollView;
class QLabel;
class QMenu;

class KesHooksController final : public KesViewController,
                                 public KesHookViewController,
                                 public std::enable_shared_from_this<KesHooksController> {
    struct Key {};

public:
    explicit KesHooksController(Key);
    ~KesHooksController() override;
    // Builds the view, follows the bridge (which schedules the first reload)
    // and takes the placeholder's place. A nil bridge is an internal error.
    static std::shared_ptr<KesHooksController> timelineControllerWithContextBridge(const std::shared_ptr<KesContextBridge> &bridge,
                                                                                   QWidget *viewToSubstitute);

    // ---- the bridge
    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge);
    std::shared_ptr<KesContextBridge> contextBridge() const { return m_contextBridge.lock(); }
    void contextDidChange();
    void reloadTick();
    void ensureHookContextsAreUpToDate() override { reloadTick(); }
    const KesContextPtr &context() const { return m_context; }
    const KesContextPtr &contextWaitingToReplaceCurrentContextOnTick() const { return m_waitingContext; }
    // Lays the driver views out for the context.
    void setContext(const KesContextPtr &context);
    void processEventStream(const KesSystemEventStreamPtr &stream) override;

    // ---- the driver views
    std::vector<KesHookView *> hookViews() const;
    std::optional<KesSceneNavigator::KesHook> hookForContext(const KesContext *context,
                                                             const KesLayerAttributeNavigatorPtr &masterHookAttributeNavigator) const override;
    const KesHookViewCore *hookViewWithActiveInteraction() const override { return m_activeInteraction; }
    void setHookViewWithActiveInteraction(const KesHookViewCore *view) override { m_activeInteraction = view; }
    // The driver view whose core is the origin, or nullptr.
    KesHookView *hookViewForOrigin(const KesSystemEventOrigin *origin) const;
    // The window's first responder when it is one of the driver views.
    KesHookView *firstResponderHookView() const;
    // The driver view under a screen point, or nullptr.
    KesHookView *hookViewAtLocation(cg::Point screenLocation) const;
    void zoomTimelineToFit();
    void zoomTimelineIn();
    void zoomTimelineOut();
    // Forwarded by the rows' scroll view: to the camera of the view under the pointer.
    void scrollWheel(const KesPlatformEvent &event);
    void magnifyWithEvent(const KesPlatformEvent &event);
    // The window's Space state, handed to every driver view.
    void setWindow(std::shared_ptr<KesCanvasWindow> window) { m_window = std::move(window); }

    // ---- the bottom bar and its menus
    QWidget *timelinesView() const;
    KesScrollView *scrollView() const;
    KesAddMasterHookButton *addMasterHookButton() const;
    KesHookBottomView *hookBottomView() const;
    QLabel *infoLabel() const;
    void updateAddMasterHookButtonWithY(double y);
    // The button's press at a point in its own coordinates.
    void beginShowMenu(cg::Point location);
    void beginAddNewMasterHook();
    void beginChangeLayer();
    // The menu shown last (it stays open after the press returns).
    QMenu *shownMenu() const;
    // The selected layer's attributes that can drive, less those that already drive.
    std::vector<KesAttributePtr> suitableMasterHookAttributes() const;
    // Its items: a string is a title, an attribute an item (any other element is an internal error).
    void addMenuItemsForElements(QMenu &menu, const std::vector<KesObjectPtr> &elements);
    void finishAddNewMasterHook(const KesAttributePtr &attribute);
    void selectLayer(const KesLayerPtr &layer);
    KesScenePtr selectedSingleScene() const;
    KesLayerPtr selectedSingleLayer() const;

protected:
    QWidget *loadView() override;

private:
    class ScrollRecipient;
    void sendCommand(long command, const KesObjectPtr &data);
    void menuItemsForLayer(QMenu &menu, const KesLayerPtr &layer, const KesLayerPtr &root, int indentation);
    QMenu *newMenu();

    std::weak_ptr<KesContextBridge> m_contextBridge;
    const KesContextBridge *m_observedBridge = nullptr;
    KesContextPtr m_context;
    KesContextPtr m_waitingContext;
    std::shared_ptr<KesRunLoopTimer> m_reloadTimer;
    QPointer<QWidget> m_timelinesView;
    QPointer<KesScrollView> m_scrollView;
    QPointer<KesAddMasterHookButton> m_addMasterHookButton;
    QPointer<KesHookBottomView> m_hookBottomView;
    QPointer<QLabel> m_infoLabel;
    QPointer<QMenu> m_menu;
    const KesHookViewCore *m_activeInteraction = nullptr;
    std::vector<QPointer<KesHookView>> m_hookViews;
    std::shared_ptr<ScrollRecipient> m_scrollRecipient;
    std::shared_ptr<KesActionTarget> m_buttonTarget;
    std::shared_ptr<KesCanvasWindow> m_window;
};
