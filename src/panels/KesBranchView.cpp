/*
 * Feeds mouse input and size changes to a graph model and shows the result through layers that a
 * host paints. Handlers change the graph first and then call updateLayers, which passes the graph
 * to the layers and asks for a repaint. The pressed flag and click count carry a press over to its
 * moves and its release.
 */
#include "panels/KesBranchView.h"

#include "controls/transport/KesViewLayerHost.h"

#include "platform/text/CTTextLayout.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <limits>

namespace {

const ct::FontRef &branchLabelFont()
{
    static const ct::FontRef font = ct::Font::create(QStringLiteral("AvenirNext-DemiBold"), 11);
    return font;
}

// Handed to the graph as its way to measure labels; the infinite width keeps a label on one line
// however long it is.
double branchLabelWidth(const QString &label)
{
    ct::TextAttributes attributes;
    attributes.font = branchLabelFont();
    return ct::TextSuggestFrameSize(label, attributes, cg::Size(std::numeric_limits<double>::infinity(), 22)).width;
}

} // namespace

KesBranchView::KesBranchView(QWidget *parent)
    : KesPlatformView(parent), m_graph(branchLabelWidth), m_host(std::make_unique<KesViewLayerHost>(*this))
{
    setObjectName(QStringLiteral("KesBranchView"));
    // Without tracking Qt sends moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    m_layers = std::make_unique<KesBranchViewLayers>(m_host->layer());
}

KesBranchView::~KesBranchView() = default;

void KesBranchView::setRootVersionNode(const KesVersionNodePtr &root, const KesVersionPtr &focusedVersion, bool animate)
{
    // The size goes in first, so the graph takes the tree with the view's current bounds.
    m_graph.setBoundsSize(bounds().size);
    m_graph.setRootVersionNode(root, focusedVersion);
    // A tree handed over while the knob is dragged follows at once.
    updateLayers(animate && !m_graph.isDraggingScrollLayer());
}

void KesBranchView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    m_host->layOut();
    m_graph.setBoundsSize(bounds().size);
    updateLayers(false);
}

void KesBranchView::paintEvent(QPaintEvent *) { m_host->paint(); }

void KesBranchView::updateLayers(bool animate)
{
    m_layers->update(m_graph, animate, bounds().size);
    setNeedsDisplay();
}

void KesBranchView::viewDidChangeBackingProperties()
{
    m_host->takeBackingScale(backingScaleFactor(), true);
    m_layers->takeBackingScale(backingScaleFactor());
}

KesPoint2D KesBranchView::pointOf(QPointF qtPoint) const
{
    const cg::Point p = pointFromQtPoint(qtPoint);
    return {p.x, p.y};
}

void KesBranchView::updateCursor()
{
    const KesPoint2D k = m_graph.scrollLayerPosition();
    const KesPoint2D p = pointOf(mapFromGlobal(QCursor::pos()));
    // The drag is tested first, so the hand stays closed even when the pointer strays from the
    // knob. Otherwise a distance of 6.9 shows the open hand and exactly 7 the arrow.
    const KesCursorPtr cursor = m_graph.isDraggingScrollLayer() ? KesCursor::closedHandCursor()
                                : KesPoint2DDistance(p, k) < 7    ? KesCursor::openHandCursor()
                                                                  : KesCursor::arrowCursor();
    setCursor(cursor->qtCursor());
}

void KesBranchView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) return;
    m_pressed = true;
    m_clickCount = 1;
    m_graph.mouseDown(pointOf(event->position()));
    updateCursor();
}

void KesBranchView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the second press of a double-click here instead of to mousePressEvent, so the graph
    // sees a release with count 1 and then one with count 2.
    if (event->button() != Qt::LeftButton) return;
    m_pressed = true;
    m_clickCount = 2;
    m_graph.mouseDown(pointOf(event->position()));
}

void KesBranchView::mouseMoveEvent(QMouseEvent *event)
{
    KesPlatformView::mouseMoveEvent(event);
    // A held press turns moves into drags, and hovers are not updated until it ends.
    if (m_pressed)
        m_graph.mouseDragged(pointOf(event->position()));
    else
        m_graph.updateHoversWithPoint(pointOf(event->position()));
    updateCursor();
    updateLayers(true);
}

void KesBranchView::mouseReleaseEvent(QMouseEvent *event)
{
    // Ignores a release that no left press in this view began, and other buttons let go during a
    // drag.
    if (!m_pressed || event->button() != Qt::LeftButton) return;
    m_pressed = false;
    m_graph.mouseUp(pointOf(event->position()), m_clickCount);
    updateCursor();
    updateLayers(true);
}

void KesBranchView::leaveEvent(QEvent *event)
{
    KesPlatformView::leaveEvent(event);
    // A drag may leave the view while Qt still sends it the moves, so the hover is left alone
    // until a leave without a press.
    if (m_pressed) return;
    // No node and a point far outside the view, so that nothing stays hovered.
    m_graph.updateWithHoveredVersionNode(nullptr, {-1e6, -1e6});
    updateLayers(true);
}
