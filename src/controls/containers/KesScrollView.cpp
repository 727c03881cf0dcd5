/*
 * Scrolls a document while keeping floating containers aligned with it and passing input on to a
 * recipient. Wheel events are converted, applied to the scroll bars and then forwarded. A bar's
 * move reaches scrollContentsBy, which posts the bounds notice, and the view's own observer
 * answers it by repositioning the containers. Document resizes take a second path, from the event
 * filter through the frame notice to each container. Both paths are set up in addFloatingSubview,
 * not in the constructor.
 */
#include "controls/containers/KesScrollView.h"

#include "controls/containers/KesScrollContainerView.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtCore/QPointer>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
const QString kesFrameDidChange = QStringLiteral("NSViewFrameDidChangeNotification");
const QString kesBoundsDidChange = QStringLiteral("NSViewBoundsDidChangeNotification");
const QString kesVibrantDark = QStringLiteral("NSAppearanceNameVibrantDark");

// The platform's magnify record of a pinch (the only native gesture read).
KesPlatformEvent kesMagnifyRecord(const QNativeGestureEvent *gesture)
{
    KesPlatformEvent record;
    record.type = KesPlatformEventType_Magnify;
    record.locationOnScreen = cg::Point(gesture->globalPosition().x(), gesture->globalPosition().y());
    record.magnification = gesture->value();
    record.modifierFlags = KesModifierFlagsFromQt(gesture->modifiers());
    return record;
}
} // namespace

struct KesScrollView::Private {
    bool isObserving = false;
    // The containers are owned as child widgets of the scroll view; these pointers only follow
    // them and turn null when one is deleted.
    QPointer<KesScrollContainerView> horizontal;
    QPointer<KesScrollContainerView> vertical;
    std::weak_ptr<KesScrollEventRecipient> recipient;
    QString appearance;
    // The document view whose frame changes are posted.
    QPointer<QWidget> postingDocument;
};

KesScrollView::KesScrollView(QWidget *parent) : QScrollArea(parent), d(std::make_unique<Private>())
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
}

KesScrollView::~KesScrollView()
{
    WDMNotificationCenter::removeObserver(this);
    if (d->postingDocument) d->postingDocument->removeEventFilter(this);
}

QWidget *KesScrollView::documentView() const { return widget(); }

void KesScrollView::setDocumentView(QWidget *view)
{
    // QScrollArea takes ownership of the view and deletes the document it held before.
    setWidget(view);
    if (view) view->move(0, 0);
}

cg::Rect KesScrollView::documentVisibleRect() const
{
    const QWidget *document = widget();
    if (!document) return cg::Rect();
    // The viewport's rectangle in the document's coordinates.
    const QPoint origin = document->mapFrom(viewport(), QPoint(0, 0));
    // Scrolling moves the document inside the viewport: with the document at y -120, the
    // viewport's corner maps to y 120 in the document.
    return cg::Rect(origin.x(), origin.y(), viewport()->width(), viewport()->height());
}

bool KesScrollView::isObserving() const { return d->isObserving; }
KesScrollContainerView *KesScrollView::horizontalContainerView() const { return d->horizontal.data(); }
KesScrollContainerView *KesScrollView::verticalContainerView() const { return d->vertical.data(); }
std::shared_ptr<KesScrollEventRecipient> KesScrollView::recipientOfForwardedEvents() const { return d->recipient.lock(); }
void KesScrollView::setRecipientOfForwardedEvents(const std::shared_ptr<KesScrollEventRecipient> &recipient) { d->recipient = recipient; }

void KesScrollView::addFloatingSubview(QWidget *view, int axis)
{
    QWidget *document = widget();
    const bool horizontal = axis == KesScrollAxisHorizontal;
    if ((horizontal || axis == KesScrollAxisVertical) && view) {
        // Each axis has one container, made for its first subview and shared by later ones.
        QPointer<KesScrollContainerView> &slot = horizontal ? d->horizontal : d->vertical;
        if (!slot) {
            slot = new KesScrollContainerView(this);
            slot->setFrame(cg::Rect());
            slot->setZPosition(horizontal ? 3000 : 3001);
            slot->setIsHorizontal(horizontal);
            slot->show();
            // Raise order stands for the z positions: the vertical container on top.
            if (d->horizontal) d->horizontal->raise();
            if (d->vertical) d->vertical->raise();
            // The document has to be set before an axis gets its first subview, because the filter
            // and the frame observer are attached only when a container is created. The comparison
            // keeps the second container from installing the filter again.
            if (document && d->postingDocument != document) {
                if (d->postingDocument) d->postingDocument->removeEventFilter(this);
                d->postingDocument = document;
                document->installEventFilter(this);
            }
            KesScrollContainerView *container = slot.data();
            if (document)
                WDMNotificationCenter::addObserver(
                    container, [container](const KesNotification &note) { container->synchronizedViewDocumentFrameDidChange(static_cast<const QWidget *>(note.object)); },
                    kesFrameDidChange, document);
        }
        KesScrollContainerView *container = slot.data();
        const cg::Rect subviewFrame(view->x(), view->y(), view->width(), view->height());
        const double documentHeight = document ? document->height() : 0;
        if (horizontal) {
            // The union widens the container to take in the new subview: a frame from x 0 to 200
            // joined with a subview from 150 to 250 ends at 250. The height it yields is then
            // replaced by the document's.
            container->setFrame(container->frame().unionWith(subviewFrame));
            container->setFrameSize(cg::Size(container->frame().size.width, documentHeight));
        } else {
            const cg::Rect f = container->frame();
            // Only the height can grow here: a container 300 high given a subview at y 280, 40
            // high, becomes 320. Its width follows the document through the frame notice.
            container->setFrameSize(cg::Size(f.size.width, std::max(f.size.height, subviewFrame.maxY())));
        }
        // setParent moves a widget to the new parent's origin and hides it, so the geometry is
        // saved and put back and the view is shown again.
        const QRect geometry = view->geometry();
        view->setParent(container);
        view->setGeometry(geometry);
        view->show();
    }
    // Kept apart from container creation so that adding a subview after stopSynchronizing starts
    // the observation again, while the flag prevents a second observer.
    if (!d->isObserving && (d->horizontal || d->vertical)) {
        d->isObserving = true;
        WDMNotificationCenter::addObserver(
            this, [this](const KesNotification &) { synchronizedViewContentBoundsDidChange(); }, kesBoundsDidChange, viewport());
    }
}

void KesScrollView::stopSynchronizing()
{
    // Ends only the scroll view's bounds observation; the containers' frame observers are
    // registered under the containers and stay.
    WDMNotificationCenter::removeObserver(this, kesBoundsDidChange, viewport());
    d->isObserving = false;
}

void KesScrollView::synchronizedViewContentBoundsDidChange()
{
    const cg::Rect visible = documentVisibleRect();
    const QWidget *document = widget();
    const cg::Rect documentBounds = document ? cg::Rect(0, 0, document->width(), document->height()) : cg::Rect();
    // Scrolled to (30, 120), the vertical container moves to x -30 and stays at y 0, while the
    // horizontal one stays at x 0 and moves to y -120.
    if (d->vertical) d->vertical->setFrame(cg::Rect(cg::Point(documentBounds.origin.x - visible.origin.x, 0), d->vertical->frame().size));
    if (d->horizontal) d->horizontal->setFrame(cg::Rect(cg::Point(0, documentBounds.origin.y - visible.origin.y), d->horizontal->frame().size));
}

void KesScrollView::awakeFromNib()
{
    // Clearing a QPointer forgets the container without deleting it, so this belongs before the
    // first floating subview is added.
    d->horizontal.clear();
    d->vertical.clear();
    d->isObserving = false;
    d->appearance = kesVibrantDark;
}

QString KesScrollView::appearanceName() const { return d->appearance; }

void KesScrollView::removeFromSuperview()
{
    stopSynchronizing();
    setParent(nullptr);
}

void KesScrollView::willRemoveSubview(QObject *)
{
    const auto isEmpty = [](const KesScrollContainerView *container) {
        return !container || container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
    };
    // A container that was never made counts as empty; one remaining subview on either axis keeps
    // the observation going.
    if (isEmpty(d->horizontal) && isEmpty(d->vertical)) stopSynchronizing();
}

void KesScrollView::scrollByWheelEvent(const KesPlatformEvent &event)
{
    const auto scrollBy = [&event](QScrollBar *bar, double delta) {
        if (!bar || delta == 0 || std::isnan(delta)) return;
        // Precise deltas are already in points, others count wheel notches. A delta of -1 with 3
        // lines and a single step of 20 gives -60, and subtracting it raises the bar by 60. The
        // bar itself clamps to its range.
        const double points = event.hasPreciseScrollingDeltas ? delta : delta * QApplication::wheelScrollLines() * bar->singleStep();
        bar->setValue(bar->value() - int(std::lround(points)));
    };
    scrollBy(horizontalScrollBar(), event.scrollingDeltaX);
    scrollBy(verticalScrollBar(), event.scrollingDeltaY);
}

void KesScrollView::scrollWheel(const KesPlatformEvent &event)
{
    // Scrolling comes first, so the recipient sees the new position when it handles the event.
    if (!KesEventIsOptionPressed()) scrollByWheelEvent(event);
    if (const auto recipient = d->recipient.lock()) recipient->scrollWheel(event);
}

void KesScrollView::magnifyWithEvent(const KesPlatformEvent &event)
{
    // The platform's scroll view does not magnify unless asked to: nothing of its own.
    if (const auto recipient = d->recipient.lock()) recipient->magnifyWithEvent(event);
}

bool KesScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            magnifyWithEvent(kesMagnifyRecord(gesture));
            // Returning true ends the handling of a pinch here; other native gestures go on to
            // QScrollArea.
            return true;
        }
    }
    return QScrollArea::viewportEvent(event);
}

void KesScrollView::wheelEvent(QWheelEvent *event)
{
    // QScrollArea's own wheel handling is not called, as it would scroll a second time. Accepting
    // the event keeps it from passing to an enclosing widget.
    scrollWheel(KesInputConverter::shared().convertWheel(event));
    event->accept();
}

void KesScrollView::mousePressEvent(QMouseEvent *event) { event->accept(); }

void KesScrollView::scrollContentsBy(int dx, int dy)
{
    // The base class moves the document, so it must run before the notice: the observer works out
    // the container positions from where the document now lies.
    QScrollArea::scrollContentsBy(dx, dy);
    WDMNotificationCenter::postNotificationName(kesBoundsDidChange, viewport());
}

bool KesScrollView::event(QEvent *event)
{
    if (event->type() == QEvent::ChildRemoved) {
        // A child being deleted is no longer a widget by now: any child counts.
        willRemoveSubview(static_cast<QChildEvent *>(event)->child());
    }
    return QScrollArea::event(event);
}

bool KesScrollView::eventFilter(QObject *watched, QEvent *event)
{
    // Scrolling moves the document within the viewport, so Move events arrive then too; the
    // containers just take the same size again. The event is not consumed, and the document still
    // receives it.
    if (watched == d->postingDocument && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        WDMNotificationCenter::postNotificationName(kesFrameDidChange, watched);
    return QScrollArea::eventFilter(watched, event);
}
