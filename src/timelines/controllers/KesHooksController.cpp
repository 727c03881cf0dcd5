/*
 * Stacks one view for each driver of the edited scene, with a bar below them for adding a driver
 * to the selected layer. A change from the bridge waits in m_waitingContext until a one-shot timer
 * applies it; setContext then either matches views to drivers again or just hands the new context
 * to the views already there. Wheel and magnify events go to the driver view under the pointer,
 * zoom requests to the one with the focus. The menus do not touch the model: a choice in them goes
 * to the bridge as a command.
 */
#include "timelines/controllers/KesHooksController.h"

#include "animation/KesAttribute.h"
#include "artwork/KesArtSheetEditor.h"
#include "canvas/KesEditorView.h"
#include "controls/containers/KesFlippedView.h"
#include "controls/containers/KesScrollView.h"
#include "controls/transport/KesAddMasterHookButton.h"
#include "editor/KesContextBridge.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesStringAdditions.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/text/CTAttributedString.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesMenuPopUp.h"
#include "platform/ui/NSMenu+KestorAdditions.h"
#include "timelines/controllers/KesHookBottomView.h"
#include "timelines/views/KesHookView.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr double kReloadInterval = 16666666 / 1e9;
// A driver view is the base height plus one row for each element of its hook, so a hook with a
// single element takes 57 + 19 = 76.
constexpr double kDriverRowHeight = 19;
constexpr double kDriverBaseHeight = 57;

QColor qColorOf(const KesArtColorPtr &color)
{
    const cg::RGBA c = color->rgba();
    QColor q;
    q.setRgbF(float(c.r), float(c.g), float(c.b), float(c.a));
    return q;
}

// Position and size are rounded separately, so the size does not depend on where the rectangle
// lies: x 10.4 with width 20.4 gives 10 and 20.
QRect qRectOf(const cg::Rect &r) { return QRect(int(std::lround(r.minX())), int(std::lround(r.minY())), int(std::lround(r.width())), int(std::lround(r.height()))); }

// A platform rectangle of a view as Qt's rectangle of the widget.
QRect widgetRectOf(const KesPlatformView &view, const cg::Rect &r)
{
    if (view.isFlipped()) return qRectOf(r);
    // Here y counts from the bottom, so it is turned over: in a view 30 high, a rectangle at y 4
    // with height 20 lands at 30 - 4 - 20 = 6.
    return qRectOf(cg::Rect(r.origin.x, view.bounds().size.height - r.origin.y - r.size.height, r.size.width, r.size.height));
}

// The property under which a menu item keeps its layer's address as a number. The number is
// compared and not turned back into a pointer; the item's handler holds the layer itself.
const char *kRepresentedLayer = "kesRepresentedLayer";

// A menu item's text as shown: an ampersand is a character, not a mnemonic.
QString menuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The rows view takes the width of the scroll view's viewport; its height is the stack's.
class RowsWidthFollower final : public QObject {
public:
    // Being a child of the viewport, the filter is deleted together with the widget it watches.
    RowsWidthFollower(QWidget *viewport, KesPlatformView *rows) : QObject(viewport), m_rows(rows) { viewport->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_rows) {
            const int width = static_cast<QWidget *>(watched)->width();
            // A change of height alone is passed over, as the rows' height comes from setContext.
            if (width != m_rows->width()) m_rows->setFrame(cg::Rect(0, 0, width, m_rows->height()));
        }
        // False lets the viewport go on to handle its resize as usual.
        return false;
    }

private:
    QPointer<KesPlatformView> m_rows;
};

} // namespace

// The rows' scroll view hands its wheel and magnify events here.
class KesHooksController::ScrollRecipient final : public KesScrollEventRecipient {
public:
    // The controller is held weakly, so the recipient does not keep it alive, and events that come
    // after it has gone are dropped.
    explicit ScrollRecipient(std::weak_ptr<KesHooksController> controller) : m_controller(std::move(controller)) {}
    void scrollWheel(const KesPlatformEvent &event) override
    {
        if (const auto c = m_controller.lock()) c->scrollWheel(event);
    }
    void magnifyWithEvent(const KesPlatformEvent &event) override
    {
        if (const auto c = m_controller.lock()) c->magnifyWithEvent(event);
    }

private:
    std::weak_ptr<KesHooksController> m_controller;
};

KesHooksController::KesHooksController(Key) {}

KesHooksController::~KesHooksController()
{
    // The handler registered in setContextBridge captures a bare this, so the observation has to
    // end before the object does.
    WDMNotificationCenter::removeObserver(this);
    if (m_reloadTimer) m_reloadTimer->invalidate();
    // The views are widgets with owners of their own and may outlast the controller, so those
    // still there are told that they have none.
    for (const QPointer<KesHookView> &view : m_hookViews)
        if (view) view->core()->setController(nullptr);
}

std::shared_ptr<KesHooksController> KesHooksController::timelineControllerWithContextBridge(const std::shared_ptr<KesContextBridge> &bridge,
                                                                                           QWidget *viewToSubstitute)
{
    // The object must be in its shared pointer before the next steps: loadView uses weak_from_this
    // and contextDidChange uses shared_from_this, which do not work from inside the constructor.
    auto result = std::make_shared<KesHooksController>(Key{});
    KES_ASSERT_TEXT(bridge != nullptr, "result.contextBridge != nil", "contextBridge must not be nil here.");
    // The view is loaded before the bridge is set, so the rows and the bar exist by the time a
    // context can arrive.
    result->view();
    result->setContextBridge(bridge);
    result->setViewToSubstitute(viewToSubstitute);
    result->substituteViewIfPossible();
    return result;
}

QWidget *KesHooksController::loadView()
{
    // A platform view, so that it takes the placeholder's autoresizing and
    // follows the timeline area's size as the placeholder did.
    auto *root = new KesFlippedView;
    root->setObjectName(QStringLiteral("driverEditor"));
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, qColorOf(KesArtSheetEditor::timelineBackgroundColor()));
    root->setPalette(palette);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new KesScrollView(root);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll view leaves the rows' size alone: their width comes from RowsWidthFollower and
    // their height from setContext.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scrollView);
    auto *rows = new KesFlippedView;
    rows->setObjectName(QStringLiteral("driverRows"));
    rows->setAutoresizingMask(KesViewWidthSizable);
    m_timelinesView = rows;
    m_scrollView->setDocumentView(rows);
    // Until the first context the rows are just high enough for the bar. The lower limit of 1
    // covers a viewport that has no width yet.
    rows->setFrame(cg::Rect(0, 0, std::max(1, m_scrollView->viewport()->width()), KesHookBottomView::kHeight));
    new RowsWidthFollower(m_scrollView->viewport(), rows);

    m_hookBottomView = new KesHookBottomView(rows);
    m_hookBottomView->setObjectName(QStringLiteral("driverBottomBar"));
    m_hookBottomView->setAutoresizingMask(KesViewWidthSizable);
    m_hookBottomView->setFrame(cg::Rect(0, 0, rows->width(), KesHookBottomView::kHeight));
    m_addMasterHookButton = new KesAddMasterHookButton(m_hookBottomView);
    m_addMasterHookButton->setObjectName(QStringLiteral("addDriverButton"));
    m_addMasterHookButton->move(6, 5);
    m_infoLabel = new QLabel(QStringLiteral("Select one layer to add a driver."), m_hookBottomView);
    m_infoLabel->setObjectName(QStringLiteral("driverInfoLabel"));
    QFont font = m_infoLabel->font();
    font.setPointSizeF(ct::SmallSystemFontSize());
    m_infoLabel->setFont(font);
    QPalette labelPalette = m_infoLabel->palette();
    labelPalette.setColor(QPalette::WindowText, qColorOf(KesArtSheetEditor::neutralColor()));
    m_infoLabel->setPalette(labelPalette);
    m_infoLabel->move(10, 8);
    m_infoLabel->adjustSize();
    // With no context there is no selected layer, so the label shows first. From then on
    // updateAddMasterHookButtonWithY shows one of the two and hides the other.
    m_addMasterHookButton->hide();

    // The button's press opens one of the two menus by where it was pressed.
    auto target = std::make_shared<KesActionTarget>();
    // The action is given a weak pointer, so the button's target does not keep the controller
    // alive.
    const std::weak_ptr<KesHooksController> weak = weak_from_this();
    target->addAction(QStringLiteral("beginShowMenu:"), [weak](QObject *) {
        const auto self = weak.lock();
        if (self && self->m_addMasterHookButton) self->beginShowMenu(self->m_addMasterHookButton->mouseLocation());
    });
    m_addMasterHookButton->setTarget(target);
    m_addMasterHookButton->setAction(QStringLiteral("beginShowMenu:"));
    m_buttonTarget = target;

    m_scrollRecipient = std::make_shared<ScrollRecipient>(weak_from_this());
    m_scrollView->setRecipientOfForwardedEvents(m_scrollRecipient);
    return root;
}

QWidget *KesHooksController::timelinesView() const { return m_timelinesView; }
KesScrollView *KesHooksController::scrollView() const { return m_scrollView; }
KesAddMasterHookButton *KesHooksController::addMasterHookButton() const { return m_addMasterHookButton; }
KesHookBottomView *KesHooksController::hookBottomView() const { return m_hookBottomView; }
QLabel *KesHooksController::infoLabel() const { return m_infoLabel; }
QMenu *KesHooksController::shownMenu() const { return m_menu; }

// ---- the bridge and the coalesced reload

void KesHooksController::setContextBridge(const std::shared_ptr<KesContextBridge> &bridge)
{
    // Read before the new bridge replaces it, because the observation call below needs both the
    // old and the new one.
    const KesContextBridge *previous = m_observedBridge;
    m_contextBridge = bridge;
    m_observedBridge = bridge.get();
    if (bridge) KesContextBridgeChangeObservation(this, previous, bridge.get(), [this](const KesNotification *) { contextDidChange(); });
}

void KesHooksController::contextDidChange()
{
    const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock();
    // A null result, from a bridge that has gone or one without a KesContext, is ignored, and a
    // context already waiting stays in place.
    const KesContextPtr next = bridge ? std::dynamic_pointer_cast<const KesContext>(bridge->context()) : nullptr;
    if (!next) return;
    // A context equal to the waiting one brings nothing new. The pointers are compared first,
    // which spares the deeper comparison when they match.
    if (m_waitingContext && (next == m_waitingContext || next->isEqual(m_waitingContext.get()))) return;
    // Must be read before the assignment below. If a context was waiting, its timer is still due
    // and the newer context simply takes its place: three different contexts within one interval
    // lead to one reload, with the third.
    const bool alreadyWaiting = m_waitingContext != nullptr;
    m_waitingContext = next;
    if (alreadyWaiting) return;
    // The timer holds the controller until it has run.
    const std::shared_ptr<KesHooksController> self = shared_from_this();
    m_reloadTimer = KesRunLoopTimer::timer(kReloadInterval, false, [self](KesRunLoopTimer &) { self->reloadTick(); });
    // The common modes let the reload run during a drag as well, not just when the loop is idle.
    KesRunLoop::main().addTimer(m_reloadTimer, KesRunLoopCommonModes);
}

void KesHooksController::reloadTick()
{
    // Serves the timer and a direct call alike: a call ahead of the tick cancels the timer that is
    // still due.
    if (m_reloadTimer) {
        m_reloadTimer->invalidate();
        m_reloadTimer = nullptr;
    }
    if (!m_waitingContext) return;
    const KesContextPtr context = m_waitingContext;
    // Cleared before setContext runs. A context that arrives during the layout then starts a timer
    // of its own; if the old one still counted as waiting, no timer would be started for it.
    m_waitingContext = nullptr;
    setContext(context);
}

void KesHooksController::processEventStream(const KesSystemEventStreamPtr &stream)
{
    // The bridge is held weakly; once it has gone, streams are dropped.
    if (const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock()) bridge->processEventStream(stream);
}

void KesHooksController::sendCommand(long command, const KesObjectPtr &data)
{
    processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, data)));
}

// ---- laying out the drivers

void KesHooksController::setContext(const KesContextPtr &context)
{
    if (!context) return;
    // The drivers are matched again just for another model object or another set of empty masters.
    // Other changes of the context leave the views and their frames as they are.
    const bool sameModel = m_context && m_context->model() == context->model();
    const ns::SetPtr oldEmpty = m_context && m_context->settings() ? m_context->settings()->emptyMasterHooks() : nullptr;
    const ns::SetPtr newEmpty = context->settings() ? context->settings()->emptyMasterHooks() : nullptr;
    // Settings copy their collections, so the same set of empty masters may come as another object.
    const bool sameEmpty = oldEmpty == newEmpty || (oldEmpty && newEmpty && oldEmpty->isEqual(newEmpty.get()));
    const bool onlyPassOn = sameModel && sameEmpty;
    m_context = context;
    if (!onlyPassOn && m_timelinesView) {
        std::vector<KesSceneNavigator::KesHook> hooks;
        const KesSceneNavigatorPtr scene =
            context->model() ? KesModelNavigator::navigatorWithModel(context->model())->navigatorToEditedScene() : nullptr;
        // Without an edited scene the list stays empty, so the existing views all end up as unused
        // and are removed below.
        if (scene) hooks = scene->hooksIncludingEmptyMasterHooks(KesMasterHookSettingsEntry::navigatorsOfEntries(newEmpty));
        // Starts with all current views. A view matched to a hook is taken out, so what remains
        // after the loop no longer has a driver to show.
        std::vector<QPointer<KesHookView>> unused = m_hookViews, laidOut;
        double y = 0;
        const double width = m_timelinesView->width();
        for (const KesSceneNavigator::KesHook &hook : hooks) {
            // The first element stands for the master and is read below, so a hook must have at
            // least one to be laid out.
            if (hook.empty()) continue;
            QPointer<KesHookView> view;
            for (auto it = unused.begin(); it != unused.end(); ++it) {
                const KesHookView *candidate = *it;
                const KesLayerAttributeNavigatorPtr master = candidate ? candidate->core()->masterHookNavigator() : nullptr;
                // The view that already shows this master is used again instead of a new one, even
                // if the number of its rows has changed.
                if (master && master->isEquivalentTo(*hook.front())) {
                    view = *it;
                    // Taking the view out keeps two hooks from sharing it. The loop must end here,
                    // since erasing invalidates the iterator.
                    unused.erase(it);
                    break;
                }
            }
            const bool created = !view;
            if (created) view = new KesHookView;
            if (!view->parentWidget()) {
                view->setAutoresizingMask(KesViewWidthSizable | KesViewMaxYMargin);
                view->setParent(m_timelinesView);
                // Qt hides a widget when its parent changes, so it has to be shown explicitly.
                view->show();
            }
            if (m_window) view->setWindow(m_window);
            const double height = kDriverBaseHeight + kDriverRowHeight * double(hook.size());
            view->setFrame(cg::Rect(0, y, width, height));
            view->core()->setController(shared_from_this());
            view->core()->setContext(m_context, hook);
            // Comes after the frame, the controller and the context are in place. A view used
            // again is not zoomed here, so a reload does not reset it to fit.
            if (created) view->core()->zoomToFitWithAnimation(false);
            // Hooks of 2 and 3 elements take 57 + 38 = 95 and 57 + 57 = 114, so the second view
            // starts at y 95 and the bar at y 209.
            y += height;
            laidOut.push_back(view);
        }
        updateAddMasterHookButtonWithY(y);
        // The views left over are hidden and detached at once but deleted from the event loop, so
        // an event handler of theirs that is still on the stack can finish.
        for (const QPointer<KesHookView> &gone : unused)
            if (gone) {
                gone->core()->setController(nullptr);
                gone->hide();
                gone->setParent(nullptr);
                gone->deleteLater();
            }
        m_hookViews = std::move(laidOut);
        // The bar's height is added to the drivers' so that it can be scrolled into sight: drivers
        // ending at y 209 give rows 239 high.
        if (auto *rows = dynamic_cast<KesPlatformView *>(m_timelinesView.data()))
            rows->setFrame(cg::Rect(0, 0, rows->width(), y + KesHookBottomView::kHeight));
    } else if (!onlyPassOn) {
        updateAddMasterHookButtonWithY(0);
    }
    // When nothing was laid out again, this is the step that brings the new context to the views;
    // they keep the hook they already show.
    for (const QPointer<KesHookView> &view : m_hookViews)
        if (view) view->core()->setContext(m_context, view->core()->hook());
    // The stack has not moved, so the bar stays at its y, and the call renews its width, title and
    // visibility.
    if (onlyPassOn) updateAddMasterHookButtonWithY(m_hookBottomView ? m_hookBottomView->frame().origin.y : 0);
}

// The views come in their order from top to bottom; any that Qt has deleted in the meantime are
// left out.
std::vector<KesHookView *> KesHooksController::hookViews() const
{
    std::vector<KesHookView *> views;
    for (const QPointer<KesHookView> &view : m_hookViews)
        if (view) views.push_back(view);
    return views;
}

std::optional<KesSceneNavigator::KesHook> KesHooksController::hookForContext(const KesContext *context,
                                                                             const KesLayerAttributeNavigatorPtr &masterHookAttributeNavigator) const
{
    // The hook is looked up in the scene that holds the master's own layer, which need not be the
    // edited one. Without a navigator, a layer or a scene there is no result.
    if (!masterHookAttributeNavigator || !masterHookAttributeNavigator->parentLayer()) return std::nullopt;
    const KesSceneNavigatorPtr scene = masterHookAttributeNavigator->parentLayer()->navigatorToParentScene();
    return scene ? scene->hookForContext(context, masterHookAttributeNavigator) : std::nullopt;
}

KesHookView *KesHooksController::hookViewForOrigin(const KesSystemEventOrigin *origin) const
{
    // An origin is recognised by the address of a view's core, so one from outside the driver
    // views gives null.
    for (const QPointer<KesHookView> &view : m_hookViews)
        if (view && view->core().get() == origin) return view;
    return nullptr;
}

KesHookView *KesHooksController::firstResponderHookView() const
{
    QWidget *focus = QApplication::focusWidget();
    // The focus must be on the driver view itself; a focused child inside it does not count.
    for (const QPointer<KesHookView> &view : m_hookViews)
        if (view && view == focus) return view;
    return nullptr;
}

KesHookView *KesHooksController::hookViewAtLocation(cg::Point screenLocation) const
{
    if (!m_timelinesView) return nullptr;
    // The deepest child at a point is asked for in the rows' own coordinates, hence the conversion
    // from the screen.
    const QPoint local = m_timelinesView->mapFromGlobal(QPoint(int(std::lround(screenLocation.x)), int(std::lround(screenLocation.y))));
    QWidget *hit = m_timelinesView->childAt(local);
    // The scroller belongs to its driver view.
    while (hit && hit != m_timelinesView) {
        if (auto *view = dynamic_cast<KesHookView *>(hit)) return view;
        hit = hit->parentWidget();
    }
    return nullptr;
}

// The three zoom requests act on the focused driver view and do nothing when none has the focus.
void KesHooksController::zoomTimelineToFit()
{
    if (KesHookView *view = firstResponderHookView()) view->core()->zoomToFitWithAnimation(true);
}

void KesHooksController::zoomTimelineIn()
{
    if (KesHookView *view = firstResponderHookView()) view->core()->zoomIn();
}

void KesHooksController::zoomTimelineOut()
{
    if (KesHookView *view = firstResponderHookView()) view->core()->zoomOut();
}

// The pointer's position decides here, not the focus. Over the bar, over empty space or over a
// driver without a camera the event has no effect.
void KesHooksController::scrollWheel(const KesPlatformEvent &event)
{
    if (KesHookView *view = hookViewAtLocation(event.locationOnScreen))
        if (view->core()->camera()) view->core()->camera()->scrollWithEvent(event);
}

void KesHooksController::magnifyWithEvent(const KesPlatformEvent &event)
{
    if (KesHookView *view = hookViewAtLocation(event.locationOnScreen))
        if (view->core()->camera()) view->core()->camera()->magnifyWithEvent(event);
}

// ---- the bottom bar

KesScenePtr KesHooksController::selectedSingleScene() const
{
    if (!m_context || !m_context->model()) return nullptr;
    // The scene is found through the deepest edited layer, so it does not depend on how many
    // layers are selected.
    const KesLayerNavigatorPtr deepest = KesModelNavigator::navigatorWithModel(m_context->model())->navigatorToDeepestEditedLayer();
    const KesSceneNavigatorPtr scene = deepest ? deepest->navigatorToParentScene() : nullptr;
    return scene ? scene->scene() : nullptr;
}

KesLayerPtr KesHooksController::selectedSingleLayer() const
{
    if (!m_context || !m_context->model()) return nullptr;
    const KesLayerNavigatorPtr deepest = KesModelNavigator::navigatorWithModel(m_context->model())->navigatorToDeepestEditedLayer();
    // No selection and a selection of several both count as no single layer; the bar then shows
    // its label instead of the button.
    if (!deepest || deepest->layer()->selectedSublayers().size() != 1) return nullptr;
    return deepest->layer()->selectedSublayers().front();
}

void KesHooksController::updateAddMasterHookButtonWithY(double y)
{
    if (!m_hookBottomView) return;
    const cg::Rect frame = m_hookBottomView->frame();
    const double width = m_timelinesView ? m_timelinesView->width() : frame.size.width;
    // Position and width change, while the bar keeps its height and x. The width is taken from the
    // rows, so both stay equally wide.
    m_hookBottomView->setFrame(cg::Rect(frame.origin.x, y, width, frame.size.height));
    const KesLayerPtr layer = selectedSingleLayer();
    if (m_addMasterHookButton) {
        if (layer) m_addMasterHookButton->setTitle(layer->displayName());
        m_addMasterHookButton->setVisible(layer != nullptr);
    }
    if (m_infoLabel) m_infoLabel->setVisible(!layer);
}

QMenu *KesHooksController::newMenu()
{
    // One menu is kept at a time. The last one goes when the next is made, and through the event
    // loop, so a handler of its that is still running is not cut off.
    if (m_menu) m_menu->deleteLater();
    auto *menu = new QMenu(m_addMasterHookButton);
    QFont font = menu->font();
    font.setPointSizeF(ct::SmallSystemFontSize());
    menu->setFont(font);
    m_menu = menu;
    return menu;
}

void KesHooksController::beginShowMenu(cg::Point location)
{
    if (!m_addMasterHookButton) return;
    // The attribute part is tested first and wins if the two rectangles overlap; a press outside
    // both opens nothing.
    if (m_addMasterHookButton->layerAttributeRectangle().contains(location)) beginAddNewMasterHook();
    else if (m_addMasterHookButton->layerNameRectangle().contains(location)) beginChangeLayer();
}

std::vector<KesAttributePtr> KesHooksController::suitableMasterHookAttributes() const
{
    const KesLayerPtr layer = selectedSingleLayer();
    if (!layer || !m_context || !m_context->model()) return {};
    const KesLayerNavigatorPtr deepest = KesModelNavigator::navigatorWithModel(m_context->model())->navigatorToDeepestEditedLayer();
    // The selected layer is a sublayer of the deepest edited one, so its navigator is reached from
    // there.
    const KesLayerNavigatorPtr layerNavigator = deepest ? deepest->navigatorToSublayer(layer) : nullptr;
    std::vector<KesAttributePtr> result;
    for (const KesAttributePtr &attribute : layer->attributesSuitableAsMasterHooks()) {
        // Masters are told apart by the attribute and layer they name, not by
        // their value objects, which a copied layer shares with its original.
        const KesLayerAttributeNavigatorPtr candidate =
            layerNavigator ? KesLayerAttributeNavigator::navigatorWithAttribute(attribute, layerNavigator) : nullptr;
        // An attribute that is already the master of a driver view is left out, so the menu does
        // not offer it twice. Without a navigator to compare, the attribute stays in the list.
        bool drives = false;
        for (const QPointer<KesHookView> &view : m_hookViews) {
            const KesLayerAttributeNavigatorPtr master = view ? view->core()->masterHookNavigator() : nullptr;
            if (master && candidate && master->isEquivalentTo(*candidate)) drives = true;
        }
        if (!drives) result.push_back(attribute);
    }
    return result;
}

void KesHooksController::addMenuItemsForElements(QMenu &menu, const std::vector<KesObjectPtr> &elements)
{
    for (const KesObjectPtr &element : elements) {
        if (const auto title = kes_cast<ns::String>(element)) {
            QAction *item = menu.addAction(menuText(title->text()));
            // Strings are section titles among the attributes, disabled so that they cannot be
            // chosen.
            item->setEnabled(false);
        } else if (const auto attribute = kes_cast<KesAttribute>(element)) {
            // The four spaces are added outside simplified(), which would strip them from the
            // front of the text.
            QAction *item = menu.addAction(QStringLiteral("    ") + menuText(kes::capitalizedWordStringFromCamelCase(attribute->displayName()).simplified()));
            const std::weak_ptr<KesHooksController> weak = weak_from_this();
            // With the item as context the connection ends when the menu is deleted. The attribute
            // is captured by value and so lives until then, while the controller may go earlier.
            QObject::connect(item, &QAction::triggered, item, [weak, attribute] {
                if (const auto self = weak.lock()) self->finishAddNewMasterHook(attribute);
            });
        } else {
            KES_FAIL("Expecting NSString or KesAttribute, got %@", KesDescribe(element));
        }
    }
}

void KesHooksController::beginAddNewMasterHook()
{
    const KesLayerPtr layer = selectedSingleLayer();
    if (!layer || !m_addMasterHookButton) return;
    QMenu *menu = newMenu();
    QAction *header = menu->addAction(menuText(KesFormat("Add driver for '%@' using attribute:", layer->displayName())));
    header->setEnabled(false);
    menu->addSeparator();
    addMenuItemsForElements(*menu, KesAttribute::orderedAttributesWithTitles(suitableMasterHookAttributes()));
    KesPopUpMenuAtRectangle(*menu, widgetRectOf(*m_addMasterHookButton, m_addMasterHookButton->layerAttributeRectangle()), *m_addMasterHookButton, true);
}

void KesHooksController::finishAddNewMasterHook(const KesAttributePtr &attribute)
{
    // The command carries the attribute's name alone, not the layer for which the menu was built.
    if (attribute) sendCommand(KesCommand_AddMasterHook, ns::str(attribute->name()));
}

void KesHooksController::menuItemsForLayer(QMenu &menu, const KesLayerPtr &layer, const KesLayerPtr &root, int indentation)
{
    if (!layer) return;
    // The root gets no item, but its sublayers are still visited. It is passed down unchanged and
    // is recognised by identity or by equality.
    if (layer != root && !layer->isEqual(root.get())) {
        // The root's own sublayers arrive with indentation 1 and start with (1 - 1) * 4 = 0
        // spaces; the layers inside them start with 4.
        QAction *item = menu.addAction(QString(std::max(0, indentation - 1) * 4, QLatin1Char(' ')) + menuText(layer->displayName()));
        item->setCheckable(true);
        item->setProperty(kRepresentedLayer, QVariant::fromValue<quintptr>(quintptr(layer.get())));
        const std::weak_ptr<KesHooksController> weak = weak_from_this();
        QObject::connect(item, &QAction::triggered, item, [weak, layer] {
            if (const auto self = weak.lock()) self->selectLayer(layer);
        });
    }
    const KesLayerArray &sublayers = layer->sublayers();
    // Sublayers are listed from last to first, and a layer's own sublayers follow it directly,
    // before its next sibling.
    for (auto it = sublayers.rbegin(); it != sublayers.rend(); ++it) menuItemsForLayer(menu, *it, root, indentation + 1);
}

void KesHooksController::beginChangeLayer()
{
    const KesScenePtr scene = selectedSingleScene();
    if (!scene || !m_addMasterHookButton) return;
    QMenu *menu = newMenu();
    menuItemsForLayer(*menu, scene->rootLayer(), scene->rootLayer(), 0);
    const KesLayerPtr selected = selectedSingleLayer();
    // Stays null when no single layer is selected or none of the items stands for that very
    // object, as the match is by address and not by equality.
    const QAction *checked = nullptr;
    for (QAction *item : menu->actions())
        if (selected && item->property(kRepresentedLayer).value<quintptr>() == quintptr(selected.get())) checked = item;
    KesMenuAdditions::selectOnlyItem(*menu, checked);
    KesPopUpMenuAtRectangle(*menu, widgetRectOf(*m_addMasterHookButton, m_addMasterHookButton->layerNameRectangle()), *m_addMasterHookButton, false);
}

void KesHooksController::selectLayer(const KesLayerPtr &layer)
{
    if (!layer || !m_context || !m_context->model()) return;
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(m_context->model())->navigatorToEditedScene();
    // The layer dates from when the menu was built, so it is looked up again in the current model.
    // If it cannot be found there, nothing is sent.
    const KesLayerNavigatorPtr navigator = scene ? scene->navigatorToLayer(layer.get()) : nullptr;
    if (!navigator) return;
    // The command names the new selection as a set, here of one layer, together with the navigator
    // of the layer that contains it.
    const auto data = ns::Dictionary::dictionaryWithPairs(
        {{ns::str("selectedLayers"), ns::Set::setWithObjects({layer})}, {ns::str("parentNavigator"), navigator->navigatorToParentLayer()}});
    sendCommand(KesCommand_SelectLayers, data);
}
