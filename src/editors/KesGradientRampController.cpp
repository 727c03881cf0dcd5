/*
 * Turns presses, keys, menu choices and drags on the ramp into new gradient objects and shows the
 * result. An action asks the edited gradient for a changed one, works out which index is to be
 * selected in it and hands both to setEditedGradient, which stores them, has updateViews match the
 * stop views to them and then tells the delegate. Stop view i stands for colour i once updateViews
 * has run, so index, gradient and views change together. The actions read m_editedGradient
 * unchecked, so an original gradient must be set before they run.
 */
#include "editors/KesGradientRampController.h"

#include "editors/KesPoofWindow.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesAlertSound.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/KesViewAnimation.h"
#include "platform/ui/NSCursor+KestorAdditions.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace {

// Asserts the original gradient once the ramp's view is shown.
class KesRampShowWatch final : public QObject {
public:
    // The parent is the ramp view, so Qt deletes the watch with the view if the controller has not
    // done it first.
    KesRampShowWatch(std::function<void()> shown, QObject *parent) : QObject(parent), m_shown(std::move(shown)) {}

protected:
    // Returns false so that the ramp still gets the event; the filter only looks on.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) m_shown();
        return false;
    }

private:
    std::function<void()> m_shown;
};

} // namespace

KesGradientRampControllerDelegate::~KesGradientRampControllerDelegate() = default;

std::shared_ptr<KesGradientRampController> KesGradientRampController::make()
{
    // Plain new, because the constructor is private to the class. The shared owner is also what
    // weak_from_this in loadView depends on.
    return std::shared_ptr<KesGradientRampController>(new KesGradientRampController());
}

KesGradientRampController::KesGradientRampController() : m_locationFormatter(KesNumberFormatter::percentFormatter()) {}

KesGradientRampController::~KesGradientRampController()
{
    // Should the view outlive the controller, it must not keep the bare handler pointer, nor the
    // watch, whose callback captures this. The QPointers read null if Qt has already destroyed the
    // widgets, and then there is nothing to undo.
    if (m_rampView) m_rampView->setHandler(nullptr);
    if (m_rampView && m_showWatch) {
        m_rampView->removeEventFilter(m_showWatch);
        delete m_showWatch.data();
    }
}

KesGradientRampView *KesGradientRampController::view() { return static_cast<KesGradientRampView *>(KesViewController::view()); }

QWidget *KesGradientRampController::loadView()
{
    auto *ramp = new KesGradientRampView();
    ramp->resize(int(kViewWidth), int(kViewHeight));
    ramp->setHandler(this);
    m_rampView = ramp;
    // The check waits for the show event, so the view may be built first and given its gradient
    // later, as long as that happens before it appears.
    m_showWatch = new KesRampShowWatch(
        [this] { KES_ASSERT_TEXT(m_originalGradient != nullptr, "self.originalGradient != nil", "Set before displaying."); }, ramp);
    ramp->installEventFilter(m_showWatch);

    // The menus belong to the ramp view, so their entries hold the controller weakly and lock it
    // for each choice; one made after the controller is gone does nothing.
    const std::weak_ptr<KesGradientRampController> weak = weak_from_this();
    auto item = [&](QMenu *menu, const QString &title, void (KesGradientRampController::*action)()) {
        QAction *entry = menu->addAction(title);
        QObject::connect(entry, &QAction::triggered, menu, [weak, action] {
            if (const auto ramp = weak.lock()) ((*ramp).*action)();
        });
        return entry;
    };
    m_rampMenu = new QMenu(ramp);
    item(m_rampMenu, QStringLiteral("Add Stop"), &KesGradientRampController::add);
    item(m_rampMenu, QStringLiteral("Reverse Gradient"), &KesGradientRampController::reverse);
    m_stopMenu = new QMenu(ramp);
    // Has no action: it only shows the selected stop's location, which updateViews writes into it.
    m_stopLocationMenuItem = m_stopMenu->addAction(QString());
    m_stopMenu->addSeparator();
    item(m_stopMenu, QStringLiteral("Duplicate Stop"), &KesGradientRampController::duplicate);
    item(m_stopMenu, QStringLiteral("Delete Stop"), &KesGradientRampController::deleteSelectedStop);
    m_stopMenu->addSeparator();
    item(m_stopMenu, QStringLiteral("Reverse Gradient"), &KesGradientRampController::reverse);
    addAction(QStringLiteral("add:"), [this](QObject *) { add(); });
    addAction(QStringLiteral("delete:"), [this](QObject *) { deleteSelectedStop(); });
    addAction(QStringLiteral("duplicate:"), [this](QObject *) { duplicate(); });
    addAction(QStringLiteral("reverse:"), [this](QObject *) { reverse(); });
    setView(ramp);
    return ramp;
}

// Null until the first updateViews has made the stop views.
KesGradientStopView *KesGradientRampController::selectedStop() const
{
    return m_selectedIndex < m_stops.size() ? m_stops[m_selectedIndex].data() : nullptr;
}

// Reads the colour from the stop's view, not from the gradient, so it is current only after
// updateViews; setEditedGradient keeps to that order.
KesColorPtr KesGradientRampController::selectedColor() const
{
    const KesGradientStopView *stop = selectedStop();
    return stop ? stop->color() : nullptr;
}

void KesGradientRampController::setOriginalGradient(const KesGradientPtr &gradient) { setOriginalGradient(gradient, m_selectedIndex); }

// Clamps the index to the gradient: index 5 with 3 stops selects 2. The gradient needs at least
// one stop, or count() - 1 would wrap round. m_originalGradient is set before the call because
// setEditedGradient compares with it to tell a load from an edit.
void KesGradientRampController::setOriginalGradient(const KesGradientPtr &gradient, std::size_t selectedIndex)
{
    KES_ASSERT_TEXT(gradient != nullptr, "originalGradient != nil");
    m_originalGradient = gradient;
    setEditedGradient(gradient, std::min(selectedIndex, gradient->count() - 1));
}

// Stores the new state and refreshes the views before it tells anyone, so a delegate that asks the
// ramp back gets the new gradient, index and colour. The comparison is by pointer: an equal
// gradient in another object still counts as a change.
void KesGradientRampController::setEditedGradient(const KesGradientPtr &gradient, std::size_t selectedIndex)
{
    KES_ASSERT_TEXT(gradient != nullptr, "editedGradient != nil");
    KES_ASSERT_TEXT(selectedIndex < gradient->count(), "selectedIndex < editedGradient.count", "Selection %lu out of range 0..%lu",
                    selectedIndex, gradient->count() - 1);
    const std::size_t previousIndex = m_selectedIndex;
    const KesGradientPtr previous = m_editedGradient;
    m_selectedIndex = selectedIndex;
    m_editedGradient = gradient;
    updateViews();
    // Held strongly so that the delegate cannot go away between the two calls.
    const std::shared_ptr<KesGradientRampControllerDelegate> receiver = delegate();
    if (!receiver) return;
    if (gradient != previous) {
        if (gradient != m_originalGradient) receiver->gradientRampControllerDidUpdateGradient(*this, gradient);
        receiver->gradientRampControllerDidSelectColor(*this, selectedColor());
    } else if (selectedIndex != previousIndex) {
        receiver->gradientRampControllerDidSelectColor(*this, selectedColor());
    }
}

// The same text serves as the stop's tooltip and as the first line of the stop menu.
QString KesGradientRampController::locationText(double location) const
{
    return m_locationFormatter->stringForObjectValue(ns::Number::numberWithDouble(location));
}

// Reuses the stop views: the list grows or shrinks at its end, then each view is rewritten from
// the gradient. A view is therefore not tied to a colour: when colour 0 of 3 is removed, view 2 is
// deleted, and views 0 and 1 take over the two colours that are left.
void KesGradientRampController::updateViews()
{
    KesGradientRampView *ramp = view();
    ramp->setGradient(m_editedGradient);
    const std::size_t count = m_editedGradient->count();
    while (m_stops.size() < count) {
        auto *stop = new KesGradientStopView(cg::Rect(0, 0, 0, 0), ramp);
        // Qt keeps a child hidden when it is added to a parent that is already visible, until it
        // is shown.
        stop->show();
        m_stops.emplace_back(stop);
    }
    while (m_stops.size() > count) {
        // A QPointer does not own its widget, so popping alone would leave the view on the ramp.
        delete m_stops.back().data();
        m_stops.pop_back();
    }
    for (std::size_t i = 0; i < count; ++i) {
        KesGradientStopView *stop = m_stops[i];
        const double location = m_editedGradient->locationAtIndex(i);
        stop->setIndex(i);
        stop->setColor(m_editedGradient->colors()[i]);
        stop->setLocation(location);
        // Every view is deselected first, so one that was selected under an old index does not
        // stay so beside the new one.
        stop->setSelected(false);
        stop->setToolTip(locationText(location));
        stop->setFrame(KesGradientRampGeometry::stopFrameForLocation(location));
    }
    KesGradientStopView *selected = selectedStop();
    selected->setSelected(true);
    // Stacked by rank: the selected stop last, so it is drawn on top.
    std::vector<KesGradientStopView *> order;
    for (const auto &stop : m_stops) order.push_back(stop);
    std::stable_sort(order.begin(), order.end(), [](const KesGradientStopView *a, const KesGradientStopView *b) { return a->compare(*b) < 0; });
    // Each raise puts its view above those raised before it, so ascending rank becomes the
    // stacking order.
    for (KesGradientStopView *stop : order) stop->raise();
    if (m_stopLocationMenuItem) m_stopLocationMenuItem->setText(locationText(selected->location()));
}

// Called after setEditedGradient, when setSelected has given the stop its focus policy. Keys the
// focused stop leaves alone go up to its parent, the ramp view, and from there to rampKeyDown.
void KesGradientRampController::makeSelectedStopFirstResponder()
{
    if (KesGradientStopView *stop = selectedStop()) stop->becomeFirstResponder();
}

// Passing the gradient object already in use makes this a change of selection only. A press on the
// stop already selected reports nothing, but still gives it the focus.
void KesGradientRampController::selectStop(KesGradientStopView *stop)
{
    setEditedGradient(m_editedGradient, stop->index());
    makeSelectedStopFirstResponder();
}

// Several stops may share a location, so the highest index found there is selected: if 1 and 2
// both lie at it, 2 is.
void KesGradientRampController::addStopAtLocation(double location)
{
    const KesGradientPtr added = m_editedGradient->addingLocation(location);
    const std::vector<std::size_t> same = added->indexesOfLocation(location);
    KES_ASSERT(!same.empty());
    setEditedGradient(added, *std::max_element(same.begin(), same.end()));
    makeSelectedStopFirstResponder();
}

void KesGradientRampController::add()
{
    // While the ramp menu is open the pointer has moved on to the entry, so the point where the
    // menu opened counts instead.
    const cg::Point point = m_isRampMenuOpen ? m_rampMenuLocation : view()->mouseLocation();
    addStopAtLocation(KesGradientRampGeometry::gradientLocationForPoint(point));
}

// The new stop lands on the selected one's location, so the rule for shared locations in
// addStopAtLocation decides the selection here.
void KesGradientRampController::duplicate() { addStopAtLocation(m_editedGradient->locationAtIndex(m_selectedIndex)); }

void KesGradientRampController::deleteSelectedStop()
{
    if (m_editedGradient->count() < 3) return KesBeep();
    const KesGradientPtr removed = m_editedGradient->removingColorAtIndex(m_selectedIndex);
    // The index stays, so the colour that followed becomes selected. If the last one went, the
    // selection steps back: with index 2 of 3 removed, min(2, 1) gives 1.
    setEditedGradient(removed, std::min(m_selectedIndex, removed->count() - 1));
}

// Mirrors the index so that the same colour stays selected: of 4 stops, index 1 becomes 4 - 1 - 1
// = 2.
void KesGradientRampController::reverse()
{
    const KesGradientPtr reversed = m_editedGradient->reversing();
    setEditedGradient(reversed, reversed->count() - 1 - m_selectedIndex);
}

void KesGradientRampController::moveSelectedStopTo(double location)
{
    // Keeps steps past an end on the ramp: 0.95 plus a step of 0.1 ends at 1.
    location = KesClampTo(location, 0, 1);
    std::size_t finalIndex = m_selectedIndex;
    const KesGradientPtr moved = m_editedGradient->movingColorAtIndex(m_selectedIndex, location, &finalIndex);
    // The view being dragged stays the selected one.
    std::swap(m_stops[m_selectedIndex], m_stops[finalIndex]);
    // A stop dragged past its neighbour from index 0 to 1 has had views 0 and 1 swapped, so the
    // view that has the focus, and any fade, is again the selected one. updateViews then rewrites
    // the other views to fit the new order.
    setEditedGradient(moved, finalIndex);
    makeSelectedStopFirstResponder();
}

void KesGradientRampController::moveLeft()
{
    const std::size_t count = m_editedGradient->count();
    if (KesEventIsCommandPressed()) {
        // Adding count first keeps the unsigned index from going below zero: from 0 of 3, (0 + 3 -
        // 1) % 3 gives 2.
        setEditedGradient(m_editedGradient, (m_selectedIndex + count - 1) % count);
        return makeSelectedStopFirstResponder();
    }
    const double step = KesGradientRampGeometry::keyboardIncrement(KesEventIsShiftPressed(), KesEventIsOptionPressed());
    moveSelectedStopTo(m_editedGradient->locationAtIndex(m_selectedIndex) - step);
}

void KesGradientRampController::moveRight()
{
    const std::size_t count = m_editedGradient->count();
    if (KesEventIsCommandPressed()) {
        // Wraps at the end: from 2 of 3, (2 + 1) % 3 gives 0.
        setEditedGradient(m_editedGradient, (m_selectedIndex + 1) % count);
        return makeSelectedStopFirstResponder();
    }
    const double step = KesGradientRampGeometry::keyboardIncrement(KesEventIsShiftPressed(), KesEventIsOptionPressed());
    moveSelectedStopTo(m_editedGradient->locationAtIndex(m_selectedIndex) + step);
}

KesGradientStopView *KesGradientRampController::stopAtPoint(cg::Point pointInRamp) const
{
    // The topmost first: the selected stop, then the others from the highest index.
    std::vector<KesGradientStopView *> order;
    for (const auto &stop : m_stops) order.push_back(stop);
    // The opposite order to updateViews, so that where stops overlap the press finds the one drawn
    // on top.
    std::stable_sort(order.begin(), order.end(), [](const KesGradientStopView *a, const KesGradientStopView *b) { return a->compare(*b) > 0; });
    for (KesGradientStopView *stop : order)
        if (KesGradientStopView *hit = stop->hitTest(pointInRamp)) return hit;
    return nullptr;
}

void KesGradientRampController::rampMouseDown(const KesPlatformEvent &event)
{
    if (!m_editedGradient) return;
    const cg::Point point = KesEventMouseLocationInView(event, view());
    // The stops are tried first, so a double click on a stop selects it and does not add another
    // there.
    if (KesGradientStopView *stop = stopAtPoint(point)) selectStop(stop);
    else if (event.clickCount == 2 && KesGradientRampGeometry::isPointInsideGradientRect(point))
        addStopAtLocation(KesGradientRampGeometry::gradientLocationForPoint(point));
    // A drag starting anywhere in the ramp drags the selected stop.
    KesPlatformEvent dragged;
    KesEventTrackMouseDragging([&](const KesPlatformEvent &tracked) {
        if (tracked.type != KesPlatformEventType_LeftMouseDragged) return true;
        dragged = tracked;
        return false;
    });
    // The drag event is copied out of the callback, and the session starts only after the tracking
    // call has returned.
    if (dragged.type == KesPlatformEventType_LeftMouseDragged) mouseDragged(dragged);
}

void KesGradientRampController::mouseDragged(const KesPlatformEvent &event)
{
    KesGradientStopView *stop = selectedStop();
    if (!stop) return;
    const cg::Point grab = KesEventMouseLocationInView(event, stop);
    const cg::Rect frame = stop->frame().offsetBy(grab.x, grab.y);
    KesDraggingSession session(view(), frame, grab, *this);
    // Cleared in draggingSessionEndedAtPoint, not here, so that the final report already goes out
    // as not tracking.
    m_isTracking = true;
    // The session is a local object, so the pointer may be set only while run is in progress.
    m_session = &session;
    session.run(event);
    m_session = nullptr;
}

unsigned KesGradientRampController::draggingSessionSourceOperationMask(KesDraggingSession &, bool) { return KesDragOperationDelete; }

bool KesGradientRampController::isScreenPointInDeleteZone(cg::Point screenPoint)
{
    const cg::Point point = view()->convertPointFromScreen(screenPoint);
    // The stop count is part of the test because draggingSessionEndedAtPoint removes the stop
    // without checking the count itself.
    return KesGradientRampGeometry::isPointInDeleteZone(point, view()->bounds(), m_editedGradient->count());
}

// Keeps at most one cursor of the drag on the cursor stack: the old one is popped before the new
// one is pushed. The nullptr passed at the end of a drag takes the last one off.
void KesGradientRampController::setDragCursor(const KesCursorPtr &cursor)
{
    if (m_dragCursor) KesCursor::pop();
    m_dragCursor = cursor;
    if (cursor) KesCursor::push(cursor);
}

void KesGradientRampController::draggingSessionMovedToPoint(KesDraggingSession &session, cg::Point screenPoint)
{
    const bool deletes = isScreenPointInDeleteZone(screenPoint);
    const KesCursorPtr cursor = deletes ? KesCursorAdditions::disappearingItemCursor() : KesCursor::arrowCursor();
    // Replaced only when it differs, so that the cursor stack is not popped and pushed at every
    // move.
    if (!m_dragCursor || !m_dragCursor->isEqual(cursor.get())) setDragCursor(cursor);
    KesGradientStopView *stop = selectedStop();
    KesViewAnimator::setAlphaValueAtOnce(stop, deletes ? 0.5 : 1);
    // In the delete zone the stop stays at its last location. Elsewhere it follows the pointer,
    // and snapping comes before the conversion because it works on points, not locations.
    if (!deletes) {
        cg::Point point = view()->convertPointFromScreen(screenPoint);
        if (KesEventIsShiftPressed()) point = KesGradientRampGeometry::pointSnappedToTicks(point);
        moveSelectedStopTo(KesGradientRampGeometry::gradientLocationForPoint(point));
    }
    // Outside the zone the stop view itself shows the move, so the session gets an empty picture.
    session.setItemImage(deletes ? selectedStop()->drawImage() : QImage());
}

void KesGradientRampController::draggingSessionEndedAtPoint(KesDraggingSession &, cg::Point screenPoint, unsigned)
{
    // Restored before the removal: updateViews deletes the last view, which need not be this one,
    // and a faded view would go on to show another stop.
    KesViewAnimator::setAlphaValueAtOnce(selectedStop(), 1);
    m_isTracking = false;
    setDragCursor(nullptr);
    if (isScreenPointInDeleteZone(screenPoint)) {
        const KesGradientPtr removed = m_editedGradient->removingColorAtIndex(m_selectedIndex);
        setEditedGradient(removed, std::min(m_selectedIndex, removed->count() - 1));
        KesPoofWindow::showAtPoint(screenPoint, selectedStop()->frame().size);
        return;
    }
    // Sent directly, because setEditedGradient reports nothing when given the gradient it already
    // has.
    if (const std::shared_ptr<KesGradientRampControllerDelegate> receiver = delegate())
        receiver->gradientRampControllerDidUpdateGradient(*this, m_editedGradient);
}

void KesGradientRampController::rampRightMouseDown(const KesPlatformEvent &event)
{
    if (!m_editedGradient) return;
    const cg::Point point = KesEventMouseLocationInView(event, view());
    if (KesGradientStopView *stop = stopAtPoint(point)) {
        // Selected before the menu opens, since its entries act on the selected stop and its first
        // line shows that stop's location.
        selectStop(stop);
        KesPopUpMenuPositioningItem(*m_stopMenu, nullptr, point, *view());
        return;
    }
    if (!KesGradientRampGeometry::isPointInsideGradientRect(point)) return;
    // The flag is up only while the pop-up call runs, so add must be triggered before that call
    // returns to use the saved point.
    m_isRampMenuOpen = true;
    m_rampMenuLocation = point;
    KesPopUpMenuPositioningItem(*m_rampMenu, nullptr, point, *view());
    m_isRampMenuOpen = false;
}

// Answers true for a key it acted on, including a delete refused with a beep, so that the ramp
// view does not pass it on.
bool KesGradientRampController::rampKeyDown(QKeyEvent *event)
{
    if (!m_editedGradient) return false;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: deleteSelectedStop(); return true;
    case Qt::Key_Left: moveLeft(); return true;
    case Qt::Key_Right: moveRight(); return true;
    default: return false;
    }
}

QMenu *KesGradientRampController::rampMenu() const { return m_rampMenu; }
QMenu *KesGradientRampController::stopMenu() const { return m_stopMenu; }
QAction *KesGradientRampController::stopLocationMenuItem() const { return m_stopLocationMenuItem; }
