/*
 * Splits its width between a left and a right child, leaving one uncovered column between them
 * where the divider is painted. The divider has no stored position: it is the left child's width,
 * read back for painting, hit testing and dragging. Drags and the initial set-up move it through
 * setPositionOfDivider, which applies the limits, while a resize goes through
 * splitViewResizeSubviewsWithOldSize, which does not.
 */
#include "controls/containers/KesLeftSplitView.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheetEditor.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QResizeEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kesLeftSplitUnlimited = std::numeric_limits<double>::max();
}

struct KesLeftSplitView::Private {
    // These become null when a child is deleted elsewhere, so the null checks below cover that
    // case too.
    QPointer<QWidget> left, right;
};

// Autoresizing is off because the two layout methods here set both children's geometry.
KesLeftSplitView::KesLeftSplitView(QWidget *parent) : KesPlatformView(parent), d(std::make_unique<Private>()) { setAutoresizesSubviews(false); }

// The registered closure captures this, so it must not outlive the view.
KesLeftSplitView::~KesLeftSplitView() { WDMNotificationCenter::removeObserver(this); }

QWidget *KesLeftSplitView::leftView() const { return d->left.data(); }
QWidget *KesLeftSplitView::rightView() const { return d->right.data(); }

void KesLeftSplitView::setLeftView(QWidget *view)
{
    d->left = view;
    if (view) view->setParent(this);
}

void KesLeftSplitView::setRightView(QWidget *view)
{
    d->right = view;
    if (view) view->setParent(this);
}

double KesLeftSplitView::maxWidthOfLeftView() { return kesLeftSplitUnlimited; }
double KesLeftSplitView::maxWidthOfRightView() { return kesLeftSplitUnlimited; }

double KesLeftSplitView::dividerPosition() const { return d->left ? d->left->width() : 0; }

double KesLeftSplitView::splitViewConstrainMinCoordinate(double proposed, long dividerIndex) const
{
    if (dividerIndex != 0) return proposed;
    const double x = std::max(proposed, minWidthOfLeftView());
    return maxWidthOfRightView() == kesLeftSplitUnlimited ? x : std::max(bounds().size.width - maxWidthOfRightView(), x);
}

double KesLeftSplitView::splitViewConstrainMaxCoordinate(double proposed, long dividerIndex) const
{
    if (dividerIndex != 0) return proposed;
    return std::min(std::min(bounds().size.width - minWidthOfRightView(), proposed), maxWidthOfLeftView());
}

void KesLeftSplitView::setPositionOfDivider(double position)
{
    // The maximum is applied last and wins when both limits cannot hold: with bounds 600 wide,
    // position 0 rises to 190 and then drops to 100.
    const double limited = splitViewConstrainMaxCoordinate(splitViewConstrainMinCoordinate(position, 0), 0);
    const int w = width(), h = height();
    // Bounds narrower than 500 give a negative limit, such as -100 at 400, which becomes a left
    // width of 0.
    const int leftWidth = std::max(0, int(std::lround(limited)));
    if (d->left) d->left->setGeometry(0, 0, leftWidth, h);
    // The extra 1 keeps the divider's column free: at width 1000 and left width 190, the right
    // view starts at 191 and is 809 wide.
    if (d->right) d->right->setGeometry(leftWidth + 1, 0, std::max(0, w - 1 - leftWidth), h);
    update();
}

void KesLeftSplitView::splitViewResizeSubviewsWithOldSize(cg::Size)
{
    const int w = width(), h = height();
    // The left width stays as it is and the right view takes the rest: growing to 1200 with 190 on
    // the left gives it 1009.
    const int leftWidth = d->left ? d->left->width() : 0;
    if (d->left) d->left->setGeometry(0, 0, leftWidth, h);
    if (d->right) d->right->setGeometry(leftWidth + 1, 0, std::max(0, w - 1 - leftWidth), h);
}

cg::Rect KesLeftSplitView::dividerRect() const { return cg::Rect(dividerPosition(), 0, dividerThickness(), bounds().size.height); }

void KesLeftSplitView::scrollerStyleDidChange()
{
    const QWidget *superview = parentWidget();
    if (!superview) return;
    const cg::Rect f = frame();
    setFrame(cg::Rect(f.origin, cg::Size(superview->width() - KesInspectorWidth(), f.size.height)));
}

void KesLeftSplitView::awakeFromNib()
{
    setPositionOfDivider(0);
    KesWatchPreferredScrollerStyle();
    // Removed first, so that a repeated call does not leave two registrations.
    WDMNotificationCenter::removeGlobalObserver(this, KesPreferredScrollerStyleDidChangeNotification);
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { scrollerStyleDidChange(); },
                                             KesPreferredScrollerStyleDidChangeNotification);
    scrollerStyleDidChange();
}

void KesLeftSplitView::mouseDown(const KesPlatformEvent &event)
{
    const cg::Point start = KesEventMouseLocationInView(event, this);
    // The divider with a little room either side, as the platform's thin dividers have.
    const cg::Rect grip = dividerRect().insetBy(-2, 0);
    if (!grip.contains(start)) return;
    // The distance from the divider's left edge to the press, kept through the drag so the divider
    // does not jump: a press at 192 with the divider at 190 gives 2, and dragging to 302 asks for
    // 300.
    const double offset = start.x - dividerPosition();
    KesEventTrackMouseDragging([this, offset](const KesPlatformEvent &dragged) {
        setPositionOfDivider(KesEventMouseLocationInView(dragged, this).x - offset);
        return true;
    });
}

void KesLeftSplitView::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::RGBA separator = KesArtSheetEditor::sidebarSeparatorColor()->rgba();
    context.setFillColor(cg::Color{nullptr, {separator.r, separator.g, separator.b}, separator.a});
    context.fillRect(dividerRect());
}

void KesLeftSplitView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    splitViewResizeSubviewsWithOldSize(cg::Size(event->oldSize().width(), event->oldSize().height()));
}

void KesLeftSplitView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) return KesPlatformView::mousePressEvent(event);
    mouseDown(KesInputConverter::shared().convertMouse(event));
    event->accept();
}
