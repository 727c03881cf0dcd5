/*
 * Turns the editor's current context into the stack of boxes the inspector shows, and passes the
 * boxes' edits back. A context change only schedules a timer; the update it runs takes the
 * context, reads the selected objects, refreshes the binder, chooses the boxes and lays them out.
 * Edits go the other way, through processEventStream to the context bridge, with an update
 * straight after. Both paths consult m_schedule, which knows whether an update is pending. Between
 * updates, m_context and m_selectedObjects describe what is on show, which may lag behind the
 * bridge.
 */
#include "inspector/KesInspectorController.h"
#include "inspector/core/KesInspectorSelection.h"

#include "controls/containers/KesInspectorMetrics.h"
#include "controls/containers/KesScrollView.h"
#include "controls/containers/KesSectionView.h"
#include "editor/KesSystemEvent.h"
#include "foundation/WDMNotificationCenter.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "inspector/KesInspectorBackgroundView.h"
#include "inspector/KesInspectorSurfaceView.h"
#include "inspector/boxes/KesInspectorBox_BehaviorHeader.h"
#include "inspector/boxes/KesInspectorBox_Opacity.h"
#include "inspector/boxes/KesInspectorBox_Polygon.h"
#include "inspector/boxes/KesInspectorBox_Star.h"
#include "inspector/boxes/KesInspectorBox_Oval.h"
#include "inspector/boxes/KesInspectorBox_Corner.h"
#include "inspector/boxes/KesInspectorBox_PathPoint.h"
#include "inspector/KesInspectorBox_WithPopover.h"
#include "inspector/boxes/KesInspectorBox_ScrollHeader.h"
#include "inspector/boxes/KesInspectorBox_ScrollX.h"
#include "inspector/boxes/KesInspectorBox_ScrollY.h"
#include "inspector/boxes/KesInspectorBox_ScrollXWithPaging.h"
#include "inspector/boxes/KesInspectorBox_ScrollYWithPaging.h"
#include "inspector/boxes/KesInspectorBox_ResizingConstraints.h"
#include "inspector/boxes/KesInspectorBox_PositionDimensions.h"
#include "inspector/boxes/KesInspectorBox_Transform.h"
#include "inspector/boxes/KesInspectorBox_Anchor.h"
#include "inspector/boxes/KesInspectorBox_ProjectionSelector.h"
#include "inspector/boxes/KesInspectorBox_Perspective.h"
#include "inspector/boxes/KesInspectorBox_Fill.h"
#include "inspector/boxes/KesInspectorBox_StrokeHeader.h"
#include "inspector/boxes/KesInspectorBox_Stroke.h"
#include "inspector/boxes/KesInspectorBox_Shadow.h"
#include "inspector/boxes/KesInspectorBox_BlurHeader.h"
#include "inspector/boxes/KesInspectorBox_Blur.h"
#include "inspector/boxes/KesInspectorBox_CornerHeader.h"
#include "inspector/boxes/KesInspectorBox_OvalHeader.h"
#include "inspector/boxes/KesInspectorBox_PathPointHeader.h"
#include "inspector/boxes/KesInspectorBox_PolygonHeader.h"
#include "inspector/boxes/KesInspectorBox_PositionDimensionsHeader.h"
#include "inspector/boxes/KesInspectorBox_ProjectionHeader.h"
#include "inspector/boxes/KesInspectorBox_ResizingConstraintsHeader.h"
#include "inspector/boxes/KesInspectorBox_StarHeader.h"
#include "inspector/boxes/KesInspectorBox_TransformHeader.h"
#include "inspector/boxes/KesInspectorBox_LayerName.h"
#include "inspector/boxes/KesInspectorBox_SceneDimensions.h"
#include "inspector/boxes/KesInspectorBox_SceneName.h"
#include "inspector/boxes/KesInspectorBox_Timeline.h"
#include "inspector/boxes/KesInspectorBox_Transition.h"
#include "inspector/boxes/KesInspectorBox_Video.h"
#include "inspector/boxes/KesInspectorBox_VideoAutomatic.h"
#include "inspector/boxes/KesInspectorBox_VideoManual.h"
#include "inspector/boxes/KesInspectorBox_SymbolLayer.h"
#include "inspector/boxes/KesInspectorBox_SymbolLayerHeader.h"
#include "inspector/boxes/KesInspectorBox_SymbolScene.h"
#include "inspector/boxes/KesInspectorBox_Text.h"
#include "inspector/boxes/KesInspectorBox_TextHeader.h"
#include "inspector/core/KesInspectorCatalogue.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesLog.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtWidgets/QVBoxLayout>
#include <map>

namespace {

using Maker = std::function<KesInspectorBoxPtr(const QString &section, KesInspectorController *controller)>;

// The lambda keeps the bare pointer, so className has to outlive the table of makers; the table
// passes string literals, which do.
template <class Box>
Maker maker(const char *className)
{
    return [className](const QString &section, KesInspectorController *controller) -> KesInspectorBoxPtr {
        return KesInspectorBox::inspectorBoxWithNibName<Box>(QString::fromLatin1(className), section, controller);
    };
}

// The video boxes are made twice: the fill instance (section "fill") and the stroke one.
template <class Box>
Maker videoMaker(const char *className)
{
    // The section is known only when the maker is called, so one table entry serves both
    // instances: the last argument is true for "fill" and false for any other section.
    return [className](const QString &section, KesInspectorController *controller) -> KesInspectorBoxPtr {
        return KesInspectorBox::inspectorBoxWithNibName<Box>(QString::fromLatin1(className), section, controller, section == QLatin1String("fill"));
    };
}

// The box classes built so far, by class name; the catalogue's other
// places make no box yet.
const std::map<QString, Maker> &makers()
{
    // Built on the first call and kept until the program ends. A key has to equal the className of
    // its catalogue entry, or initialize finds no maker and leaves that place empty.
    static const std::map<QString, Maker> table = {
        {QStringLiteral("KesInspectorBox_ProjectionHeader"), maker<KesInspectorBox_ProjectionHeader>("KesInspectorBox_ProjectionHeader")},
        {QStringLiteral("KesInspectorBox_TransformHeader"), maker<KesInspectorBox_TransformHeader>("KesInspectorBox_TransformHeader")},
        {QStringLiteral("KesInspectorBox_PositionDimensionsHeader"),
         maker<KesInspectorBox_PositionDimensionsHeader>("KesInspectorBox_PositionDimensionsHeader")},
        {QStringLiteral("KesInspectorBox_OvalHeader"), maker<KesInspectorBox_OvalHeader>("KesInspectorBox_OvalHeader")},
        {QStringLiteral("KesInspectorBox_PathPointHeader"), maker<KesInspectorBox_PathPointHeader>("KesInspectorBox_PathPointHeader")},
        {QStringLiteral("KesInspectorBox_StarHeader"), maker<KesInspectorBox_StarHeader>("KesInspectorBox_StarHeader")},
        {QStringLiteral("KesInspectorBox_PolygonHeader"), maker<KesInspectorBox_PolygonHeader>("KesInspectorBox_PolygonHeader")},
        {QStringLiteral("KesInspectorBox_CornerHeader"), maker<KesInspectorBox_CornerHeader>("KesInspectorBox_CornerHeader")},
        {QStringLiteral("KesInspectorBox_ResizingConstraintsHeader"),
         maker<KesInspectorBox_ResizingConstraintsHeader>("KesInspectorBox_ResizingConstraintsHeader")},
        {QStringLiteral("KesInspectorBox_BehaviorHeader"), maker<KesInspectorBox_BehaviorHeader>("KesInspectorBox_BehaviorHeader")},
        // The geometry, shape, scrolling, style, blur and opacity boxes.
        {QStringLiteral("KesInspectorBox_Opacity"), maker<KesInspectorBox_Opacity>("KesInspectorBox_Opacity")},
        {QStringLiteral("KesInspectorBox_Polygon"), maker<KesInspectorBox_Polygon>("KesInspectorBox_Polygon")},
        {QStringLiteral("KesInspectorBox_Star"), maker<KesInspectorBox_Star>("KesInspectorBox_Star")},
        {QStringLiteral("KesInspectorBox_Oval"), maker<KesInspectorBox_Oval>("KesInspectorBox_Oval")},
        {QStringLiteral("KesInspectorBox_Corner"), maker<KesInspectorBox_Corner>("KesInspectorBox_Corner")},
        {QStringLiteral("KesInspectorBox_PathPoint"), maker<KesInspectorBox_PathPoint>("KesInspectorBox_PathPoint")},
        {QStringLiteral("KesInspectorBox_ScrollHeader"), maker<KesInspectorBox_ScrollHeader>("KesInspectorBox_ScrollHeader")},
        {QStringLiteral("KesInspectorBox_ScrollX"), maker<KesInspectorBox_ScrollX>("KesInspectorBox_ScrollX")},
        {QStringLiteral("KesInspectorBox_ScrollY"), maker<KesInspectorBox_ScrollY>("KesInspectorBox_ScrollY")},
        {QStringLiteral("KesInspectorBox_ScrollXWithPaging"), maker<KesInspectorBox_ScrollXWithPaging>("KesInspectorBox_ScrollXWithPaging")},
        {QStringLiteral("KesInspectorBox_ScrollYWithPaging"), maker<KesInspectorBox_ScrollYWithPaging>("KesInspectorBox_ScrollYWithPaging")},
        {QStringLiteral("KesInspectorBox_ResizingConstraints"), maker<KesInspectorBox_ResizingConstraints>("KesInspectorBox_ResizingConstraints")},
        {QStringLiteral("KesInspectorBox_PositionDimensions"), maker<KesInspectorBox_PositionDimensions>("KesInspectorBox_PositionDimensions")},
        {QStringLiteral("KesInspectorBox_Transform"), maker<KesInspectorBox_Transform>("KesInspectorBox_Transform")},
        {QStringLiteral("KesInspectorBox_Anchor"), maker<KesInspectorBox_Anchor>("KesInspectorBox_Anchor")},
        {QStringLiteral("KesInspectorBox_ProjectionSelector"), maker<KesInspectorBox_ProjectionSelector>("KesInspectorBox_ProjectionSelector")},
        {QStringLiteral("KesInspectorBox_Perspective"), maker<KesInspectorBox_Perspective>("KesInspectorBox_Perspective")},
        {QStringLiteral("KesInspectorBox_Fill"), maker<KesInspectorBox_Fill>("KesInspectorBox_Fill")},
        {QStringLiteral("KesInspectorBox_StrokeHeader"), maker<KesInspectorBox_StrokeHeader>("KesInspectorBox_StrokeHeader")},
        {QStringLiteral("KesInspectorBox_Stroke"), maker<KesInspectorBox_Stroke>("KesInspectorBox_Stroke")},
        {QStringLiteral("KesInspectorBox_Shadow"), maker<KesInspectorBox_Shadow>("KesInspectorBox_Shadow")},
        {QStringLiteral("KesInspectorBox_BlurHeader"), maker<KesInspectorBox_BlurHeader>("KesInspectorBox_BlurHeader")},
        {QStringLiteral("KesInspectorBox_Blur"), maker<KesInspectorBox_Blur>("KesInspectorBox_Blur")},
        // The names, text, scene size and time, symbols and video boxes.
        {QStringLiteral("KesInspectorBox_LayerName"), maker<KesInspectorBox_LayerName>("KesInspectorBox_LayerName")},
        {QStringLiteral("KesInspectorBox_SceneName"), maker<KesInspectorBox_SceneName>("KesInspectorBox_SceneName")},
        {QStringLiteral("KesInspectorBox_TextHeader"), maker<KesInspectorBox_TextHeader>("KesInspectorBox_TextHeader")},
        {QStringLiteral("KesInspectorBox_Text"), maker<KesInspectorBox_Text>("KesInspectorBox_Text")},
        {QStringLiteral("KesInspectorBox_SymbolLayerHeader"), maker<KesInspectorBox_SymbolLayerHeader>("KesInspectorBox_SymbolLayerHeader")},
        {QStringLiteral("KesInspectorBox_SceneDimensions"), maker<KesInspectorBox_SceneDimensions>("KesInspectorBox_SceneDimensions")},
        {QStringLiteral("KesInspectorBox_Timeline"), maker<KesInspectorBox_Timeline>("KesInspectorBox_Timeline")},
        {QStringLiteral("KesInspectorBox_Transition"), maker<KesInspectorBox_Transition>("KesInspectorBox_Transition")},
        {QStringLiteral("KesInspectorBox_SymbolScene"), maker<KesInspectorBox_SymbolScene>("KesInspectorBox_SymbolScene")},
        {QStringLiteral("KesInspectorBox_SymbolLayer"), maker<KesInspectorBox_SymbolLayer>("KesInspectorBox_SymbolLayer")},
        {QStringLiteral("KesInspectorBox_Video"), videoMaker<KesInspectorBox_Video>("KesInspectorBox_Video")},
        {QStringLiteral("KesInspectorBox_VideoManual"), videoMaker<KesInspectorBox_VideoManual>("KesInspectorBox_VideoManual")},
        {QStringLiteral("KesInspectorBox_VideoAutomatic"), videoMaker<KesInspectorBox_VideoAutomatic>("KesInspectorBox_VideoAutomatic")},
    };
    return table;
}

// Empty without a context or a model, which later steps take as nothing selected. The objects keep
// the order of the navigators.
std::vector<KesObjectPtr> inspectedObjects(const KesContextPtr &context)
{
    std::vector<KesObjectPtr> objects;
    if (!context || !context->model()) return objects;
    for (const KesNavigatorPtr &navigator : KesInspectorSelection::navigatorsForModel(context->model()))
        objects.push_back(navigator->navigatedObject());
    return objects;
}

// A missing stream, or one without a current event, counts as not continuous and is routed as a
// finished edit would be.
bool isContinuousStream(const KesSystemEventStreamPtr &stream)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->isContinuous();
}

} // namespace

KesInspectorController::KesInspectorController() { initialize(); }

KesInspectorController::~KesInspectorController()
{
    // The timer's callback and the observers' lambdas capture this, so both have to be cut off
    // before the controller goes; a timer still in the run loop would otherwise call update on a
    // destroyed object.
    if (m_updateTimer) m_updateTimer->invalidate();
    WDMNotificationCenter::removeObserver(this);
}

void KesInspectorController::initialize()
{
    m_binder = KesBinder::binder();
    for (const KesInspectorCatalogueEntry &entry : KesInspectorCatalogue::staticEntries()) {
        const auto it = makers().find(QString::fromLatin1(entry.className));
        // A class without a maker still takes a null place, so m_staticBoxes matches the catalogue
        // index for index: if the third entry has no maker, m_staticBoxes[2] is null and the
        // fourth entry's box is still at [3]. Code that walks the list has to allow for nulls.
        m_staticBoxes.push_back(it == makers().end() ? nullptr : it->second(QString::fromLatin1(entry.sectionName), this));
    }
}

double KesInspectorController::inspectorWidth() { return KesInspectorWidth(); }

// The first match in catalogue order wins. For a class made for two sections, such as a video box,
// that is the box of whichever section the catalogue lists first.
KesInspectorBoxPtr KesInspectorController::staticBoxWithClassName(const QString &className) const
{
    for (const KesInspectorBoxPtr &box : m_staticBoxes)
        if (box && box->className() == className) return box;
    return nullptr;
}

QWidget *KesInspectorController::loadView()
{
    auto *background = new KesInspectorBackgroundView;
    auto *layout = new QVBoxLayout(background);
    layout->setContentsMargins(1, 0, 0, 0);
    m_scrollView = new KesScrollView(background);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setAutoFillBackground(false);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_surface = new KesInspectorSurfaceView;
    // The 1 taken off is the layout's left margin, so for an inspector width of 240 the surface is
    // 239 wide. The height of 10 lasts until the first stacking pass, which sets the stack's
    // height and keeps this width.
    m_surface->setFrame(cg::Rect(0, 0, inspectorWidth() - 1, 10));
    m_scrollView->setDocumentView(m_surface);
    // The stacking pass scrolls by animating the surface's scrollOffset, so the surface has to
    // know which bar to move.
    m_surface->setScrollBar(m_scrollView->verticalScrollBar());
    // The scroll area fills its document view's background; the surface shows the inspector's black.
    m_surface->setAutoFillBackground(false);
    layout->addWidget(m_scrollView);
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { updateWidthBasedOnScrollerStyle(); },
                                             KesPreferredScrollerStyleDidChangeNotification);
    // A scroll moves the boxes under a resting pointer: their hover areas follow.
    WDMNotificationCenter::addObserver(this, [this](const KesNotification &) { scrollViewBoundsDidChange(); },
                                       QStringLiteral("NSViewBoundsDidChangeNotification"), m_scrollView->viewport());
    return background;
}

KesScrollView *KesInspectorController::scrollView()
{
    // view() comes first so that the view is loaded and loadView has filled the member returned
    // here; surface() relies on the same step.
    view();
    return m_scrollView;
}

KesInspectorSurfaceView *KesInspectorController::surface()
{
    view();
    return m_surface;
}

void KesInspectorController::updateWidthBasedOnScrollerStyle()
{
    QWidget *root = view();
    if (auto *background = dynamic_cast<KesInspectorBackgroundView *>(root)) background->viewWasSubstituted();
    // A fixed width, so that a surrounding layout can neither stretch nor squeeze the inspector
    // when the scroller style changes.
    root->setFixedWidth(int(std::lround(inspectorWidth())));
}

void KesInspectorController::setContextBridge(const std::shared_ptr<KesContextBridge> &bridge)
{
    const std::shared_ptr<KesContextBridge> previous = m_contextBridge.lock();
    // Setting the same bridge again stops here, so the change observation is not set up a second
    // time.
    if (previous == bridge) return;
    m_contextBridge = bridge;
    // Moves the observation from the old bridge to the new one; either may be null. The local
    // previous keeps the old bridge alive through the call, since m_contextBridge is weak and has
    // already been pointed elsewhere.
    KesContextBridgeChangeObservation(this, previous.get(), bridge.get(), [this](const KesNotification *) { contextDidChange(); });
    // The binder gets this controller as its bridge instead of the real one, so edits made through
    // it pass through processEventStream and its check for a pending update.
    m_binder->setContextBridge(this);
}

void KesInspectorController::contextDidChange()
{
    const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock();
    // With the bridge or its context gone, no update is scheduled and the boxes last shown stay as
    // they are.
    if (!bridge || !bridge->context()) return;
    // The new context is compared with the one last shown, not with the one before it, because
    // m_context changes in update. Several changes ahead of the timer are thus all measured
    // against what is on the screen.
    if (m_schedule.contextDidChange(m_context.get(), *bridge->context())) scheduleUpdate();
}

void KesInspectorController::scheduleUpdate()
{
    const double delay = KesInspectorUpdateSchedule::delayForTime(KesRunLoop::main().now());
    m_updateTimer = KesRunLoopTimer::timer(delay, false, [this](KesRunLoopTimer &) { update(); });
    // The event tracking mode is named as well so that the timer can fire while a drag is being
    // tracked, when the run loop is not in its default mode.
    KesRunLoop::main().addTimer(m_updateTimer, KesRunLoopCommonModes | KesRunLoopMode::EventTracking);
}

// Runs from the timer, and directly from processEventStream. With nothing pending it skips the
// boxes and just settles the schedule and the timer, so an extra call costs little.
void KesInspectorController::update()
{
    // The binder, the show rule and the boxes ask for one selection.
    const KesInspectorSelection::UpdateScope selection;
    if (m_schedule.needsUpdate()) {
        const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock();
        const KesContextPtr current = bridge ? std::dynamic_pointer_cast<const KesContext>(bridge->context()) : nullptr;
        if (current) {
            // Has to be read before m_context is replaced below, or the old and new popover would
            // always compare equal. Having no earlier context counts as 0, so a first context with
            // popover 2 gives popoverChanged as true.
            const long before = m_context ? long(m_context->settings()->visiblePopover()) : 0;
            const bool popoverChanged = before != long(current->settings()->visiblePopover());
            // The order matters: the box lists are built from m_context and m_selectedObjects, and
            // the boxes read their values through the binder, so all three are brought up to date
            // before the boxes are.
            m_context = current;
            m_selectedObjects = inspectedObjects(current);
            m_binder->update();
            updateBoxesWithPopoverVisibility(popoverChanged);
        }
    }
    // Also reached when no context could be had, so the schedule is told the update is over even
    // though the boxes did not change.
    m_schedule.didUpdate();
    if (m_updateTimer) {
        // A direct call can come before the timer fires. Cancelling it here keeps it from firing
        // later for a change that has already been shown.
        m_updateTimer->invalidate();
        m_updateTimer.reset();
    }
}

// Chooses the boxes, updates them and lays them out, in that order. popoverChanged lets the
// catalogue pick a box to scroll to; the null places of m_staticBoxes are passed along so that the
// list still lines up with the catalogue.
void KesInspectorController::updateBoxesWithPopoverVisibility(bool popoverChanged)
{
    KesInspectorBoxDescriptionArray places(m_staticBoxes.begin(), m_staticBoxes.end());
    // The parameter, argument and event boxes go in as callbacks, so they are built when the
    // catalogue asks for them.
    const KesInspectorBoxDescriptionArray fresh = KesInspectorCatalogue::boxesForSelection(
        {m_selectedObjects, m_context.get(), places, [this] { return parameterBoxes(); }, [this] { return argumentBoxes(); },
         [this] { return eventBoxes(); }});
    // m_boxes is still the list on show when it is passed in. A fresh box equal to a shown one
    // gives way to the earlier instance, which keeps its view across the update.
    m_boxes = KesInspectorCatalogue::keepingInstances(fresh, m_boxes, places);
    const long visiblePopover = m_context ? long(m_context->settings()->visiblePopover()) : 0;
    // Null when nothing calls for scrolling; the check for a grown popover further down may still
    // supply a target.
    KesInspectorBoxPtr target =
        std::dynamic_pointer_cast<KesInspectorBox>(KesInspectorCatalogue::scrollTarget(m_boxes, popoverChanged, visiblePopover));
    // The box of an open popover, with its height before the update.
    std::shared_ptr<KesInspectorBox_WithPopover> open;
    double openHeight = 0;
    // Measured ahead of the loop that updates the boxes, because that loop can change the height:
    // a box going from 120 to 160 counts as grown, one that stays at 120 does not. isViewLoaded is
    // tested so that asking for the height never loads a view.
    for (const KesInspectorBoxDescriptionPtr &description : m_boxes)
        if (auto box = std::dynamic_pointer_cast<KesInspectorBox_WithPopover>(description); box && box->isPopoverVisible() && box->isViewLoaded()) {
            open = box;
            openHeight = box->view()->height();
        }
    for (const KesInspectorBoxDescriptionPtr &description : m_boxes) {
        const auto box = std::dynamic_pointer_cast<KesInspectorBox>(description);
        // Each entry has to be a KesInspectorBox: the stacking pass and the endUpdate loop below
        // cast without checking.
        KES_ASSERT(box != nullptr);
        // Set before the box's first update, which may read values through the binder. Boxes kept
        // from an earlier pass already have one.
        if (!box->hasBinder()) box->setBinder(m_binder);
        box->beginUpdateWithContext(m_context);
    }
    // A popover that grew (its editor took a taller form) is brought into
    // view as one that opens is: its new rows would be cut off below.
    if (!target && open && open->isPopoverVisible() && open->view()->height() > openHeight + 0.5) target = open;
    // Layout waits until all boxes have begun their update, since it stacks them by the heights
    // they have then, and comes before endUpdate, so each box ends its update already in place.
    updateBoxViewsAndScrollToBox(target);
    for (const KesInspectorBoxDescriptionPtr &description : m_boxes) std::static_pointer_cast<KesInspectorBox>(description)->endUpdate();
}

// Receives the edits made in the boxes. The schedule routes a stream by whether it is continuous
// and by its own pending state; a stream that gets through is followed by an update. Without a
// bridge the stream is dropped silently.
void KesInspectorController::processEventStream(const KesSystemEventStreamPtr &stream)
{
    const std::shared_ptr<KesContextBridge> bridge = m_contextBridge.lock();
    if (!bridge) return;
    switch (m_schedule.routeForStream(isContinuousStream(stream))) {
    case KesInspectorUpdateSchedule::Route::Drop:
        KesLog("%@: Cannot process event stream while needs update.", className());
        return;
    case KesInspectorUpdateSchedule::Route::UpdateFirst: {
        // A finished edit: its values were made for the objects shown, so it
        // goes on when the pending update leaves them inspected.
        const std::vector<KesObjectPtr> shown = m_selectedObjects;
        // This call replaces m_selectedObjects, so the copy in shown has to be taken before it.
        update();
        // An edit made for one layer must not land on another: if the update leaves different
        // objects inspected, the stream is logged and dropped. Otherwise it goes on to the bridge
        // like any other.
        if (!KesInspectorUpdateSchedule::inspectsSameObjects(shown, m_selectedObjects)) {
            KesLog("%@: Cannot process event stream while needs update.", className());
            return;
        }
        break;
    }
    case KesInspectorUpdateSchedule::Route::Process: break;
    }
    bridge->processEventStream(stream);
    // Processing may change the context and so schedule a timer through contextDidChange. Updating
    // at once shows the result without that delay, and cancels the timer.
    update();
}

// The playable is held weakly: without one the inspector reports that it is not playing, and
// setIsPlaying does nothing.
bool KesInspectorController::isPlaying() const
{
    const auto playable = m_playable.lock();
    return playable && playable->isPlaying();
}

void KesInspectorController::setIsPlaying(bool playing)
{
    if (const auto playable = m_playable.lock()) playable->setIsPlaying(playing);
}

// Gives the shown sections in the order of the surface's children, which raise() changes. The
// stacking pass compares this list with the one it is about to show to decide whether to animate,
// so the order counts as much as the members.
std::vector<KesSectionView *> KesInspectorController::sectionViews() const
{
    std::vector<KesSectionView *> sections;
    // Does not load the view: before loadView has run, the list is simply empty.
    if (!m_surface) return sections;
    // isHidden is tested rather than isVisible, which is also false for all sections while the
    // window itself is not shown.
    for (QWidget *child : m_surface->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (auto *section = dynamic_cast<KesSectionView *>(child); section && !section->isHidden()) sections.push_back(section);
    return sections;
}

void KesInspectorController::scrollViewBoundsDidChange()
{
    if (!m_surface) return;
    // Searches all descendants, not just direct children as sectionViews does, because views with
    // tracking areas can sit deep inside the boxes.
    for (QWidget *child : m_surface->findChildren<QWidget *>())
        if (auto *view = dynamic_cast<KesPlatformView *>(child); view && !view->trackingAreas().empty()) view->resyncTrackingAreas();
}

// True only over a shown section. An empty stretch of the inspector below the last section does
// not grab the event, and neither does anything before the view is loaded.
bool KesInspectorController::grabsEvent(const KesPlatformEvent &event) const
{
    for (KesSectionView *section : sectionViews())
        if (KesEventIsMouseInView(event, section)) return true;
    return false;
}
