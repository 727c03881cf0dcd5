/*
 * Runs a four-cell corner picker built from layers. The corner mask is the shared state:
 * setCorners stores it, copies each bit into its cell and tells the observers, and clicks go
 * through it too. Tracking only changes the cells' highlight; the release point decides what is
 * switched and whether the action is sent. The cells and the cross exist only after awakeFromNib,
 * so the loops over the cells skip null entries.
 */
#include "controls/buttons/KesRoundedCornerButton.h"

#include "artwork/KesInspectorArtSheet.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/ui/NSEvent+KestorAdditions.h"
#include "platform/ui/NSWindow+WDMAdditions.h"

#include <QtGui/QPaintEvent>

namespace {

// A cell's frame and bit, in the button's coordinates (y down).
KesRoundedCornerLayerRef kesRoundedCornerCell(const cg::Rect &frame, unsigned corner)
{
    auto cell = KesRoundedCornerLayer::make();
    cell->setFrame(frame);
    cell->setCorner(corner);
    return cell;
}

// Each cell tests its own bit: a mask of 5 turns on the cells with bits 1 and 4 and turns off
// those with 2 and 8.
void kesRoundedCornerSetState(KesRoundedCornerLayer &cell, unsigned corners) { cell.setState((corners & cell.corner()) ? 1 : 0); }

} // namespace

KesRoundedCornerButton::KesRoundedCornerButton(QWidget *parent)
    : KesPlatformButton(parent), m_host(std::make_unique<KesViewLayerHost>(*this, true))
{
}

KesRoundedCornerButton::~KesRoundedCornerButton() = default;

const ca::LayerRef &KesRoundedCornerButton::layer() const { return m_host->layer(); }

void KesRoundedCornerButton::awakeFromNib()
{
    m_host->layOut();
    layer()->setContentsScale(backingScaleFactor());
    // The frames leave column 19 to 20 and row 11 to 12 free for the cross, so a point there hits
    // no cell.
    m_cornerTL = kesRoundedCornerCell(cg::Rect(0, 0, 19, 11), KesRoundedCornerTopLeft);
    m_cornerTR = kesRoundedCornerCell(cg::Rect(20, 0, 19, 11), KesRoundedCornerTopRight);
    m_cornerBL = kesRoundedCornerCell(cg::Rect(0, 12, 19, 11), KesRoundedCornerBottomLeft);
    m_cornerBR = kesRoundedCornerCell(cg::Rect(20, 12, 19, 11), KesRoundedCornerBottomRight);
    for (const KesRoundedCornerLayerRef &cell : {m_cornerTL, m_cornerBL, m_cornerTR, m_cornerBR}) {
        cell->setContentsScale(backingScaleFactor());
        layer()->addSublayer(cell);
    }
    // The 1-point bars between the cells.
    m_cross = ca::ShapeLayer::make();
    m_cross->setFrame(bounds());
    cg::MutablePath cross;
    // Twelve points trace one plus-shaped outline, a bar across at y 11 to 12 and one down at x 19
    // to 20. As a single path, the translucent fill does not darken where the bars meet.
    const cg::Point corners[] = {{0, 11},  {0, 12},  {19, 12}, {19, 23}, {20, 23}, {20, 12},
                                 {39, 12}, {39, 11}, {20, 11}, {20, 0},  {19, 0},  {19, 11}};
    cross.moveTo(corners[0]);
    for (std::size_t i = 1; i < std::size(corners); ++i) cross.lineTo(corners[i]);
    cross.closeSubpath();
    m_cross->setPath(std::move(cross).copy());
    m_cross->setFillColor(KesLayerColor(*KesInspectorArtSheet::accentColor()->withAlpha(0.2)));
    layer()->addSublayer(m_cross);
}

std::vector<KesRoundedCornerLayerRef> KesRoundedCornerButton::cellsInHitOrder() const { return {m_cornerTL, m_cornerTR, m_cornerBR, m_cornerBL}; }

// The inspector sets both at every update: the cells paint again only when
// their look changes, and the button with them.
void KesRoundedCornerButton::setCorners(unsigned corners)
{
    for (const KesRoundedCornerLayerRef &cell : cellsInHitOrder())
        if (cell) kesRoundedCornerSetState(*cell, corners);
    // Compared before the assignment below, which would otherwise make the two equal.
    const bool changed = corners != m_corners;
    m_corners = corners;
    // Runs on a copy, so an observer may add another one during the call without upsetting the
    // loop. The new mask and the cell states are already in place, and an unchanged mask is
    // announced as well.
    for (const auto &observer : std::vector<std::function<void()>>(m_cornersObservers)) observer();
    if (changed) setNeedsDisplay();
}

void KesRoundedCornerButton::setMultipleCorners(unsigned corners)
{
    const bool changed = corners != m_multipleCorners;
    m_multipleCorners = corners;
    for (const KesRoundedCornerLayerRef &cell : cellsInHitOrder())
        if (cell) cell->setIsMultiple(corners & cell->corner());
    if (changed) setNeedsDisplay();
}

void KesRoundedCornerButton::highlightCornerAtLocation(cg::Point point)
{
    for (const KesRoundedCornerLayerRef &cell : cellsInHitOrder())
        if (cell) cell->setHighlighted(cell->frame().contains(point));
}

void KesRoundedCornerButton::setCornerStateAtLocation(cg::Point point)
{
    for (const KesRoundedCornerLayerRef &cell : cellsInHitOrder()) {
        if (!cell || !cell->frame().contains(point)) continue;
        // With a mask of 5, a click at top-right gives 5 | 2 = 7, and a second click gives 7 & ~2
        // = 5.
        const bool on = cell->state() != 1;
        cell->setState(on ? 1 : 0);
        // The lift puts a cell that is on above the cross, which was added last and would
        // otherwise cover it.
        cell->setZPosition(on ? 999 : 0);
        return setCorners(on ? m_corners | cell->corner() : m_corners & ~cell->corner());
    }
    // A point on the cross changes no bit, but the observers are still called.
    setCorners(m_corners);
}

void KesRoundedCornerButton::notifyTarget() { sendActionTo(action(), target()); }

void KesRoundedCornerButton::mouseDown(const KesPlatformEvent &event)
{
    // A disabled button leaves the press to the base class, with no highlight or tracking here.
    if (!isEnabled()) return KesPlatformButton::mouseDown(event);
    if (!isFirstResponder()) {
        setNeedsDisplay();
        if (hasWindow()) KesWindowMakeFirstResponder(window(), nullptr);
    }
    highlightCornerAtLocation(KesEventMouseLocationInView(event, this));
    // Tracking hands back its last event, whose location is used below in place of the press
    // location. A drag from one cell to another therefore switches the one under the release.
    const KesPlatformEvent last = KesEventTrackMouseDragging([this](const KesPlatformEvent &tracked) {
        if (!isFirstResponder()) highlightCornerAtLocation(KesEventMouseLocationInView(tracked, this));
        return true;
    });
    if (!isFirstResponder() && !KesEventIsMouseInView(event, this)) {
        if (hasWindow()) KesWindowMakeFirstResponder(window(), this);
    } else if (KesEventIsMouseInView(last, this)) {
        setCornerStateAtLocation(KesEventMouseLocationInView(last, this));
        // Sent after the switch, so the target reads the new mask.
        notifyTarget();
    }
    // Clears the pressed look on each path through the tracking, including a release outside.
    for (const KesRoundedCornerLayerRef &cell : cellsInHitOrder())
        if (cell) cell->setHighlighted(false);
    setNeedsDisplay();
}

void KesRoundedCornerButton::viewDidChangeBackingProperties()
{
    m_host->takeBackingScale(backingScaleFactor(), true);
    setNeedsDisplay();
}

void KesRoundedCornerButton::paintEvent(QPaintEvent *) { m_host->paint(); }

void KesRoundedCornerButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    // The host's layer has to follow the widget's new size; the cells keep the frames they were
    // made with.
    m_host->layOut();
}
