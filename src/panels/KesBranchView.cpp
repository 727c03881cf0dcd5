#include "panels/KesBranchView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesArtText.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/graphics/CGContext.h"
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

double branchLabelWidth(const QString &label)
{
    ct::TextAttributes attributes;
    attributes.font = branchLabelFont();
    return ct::TextSuggestFrameSize(label, attributes, cg::Size(std::numeric_limits<double>::infinity(), 22)).width;
}

} // namespace

KesBranchView::KesBranchView(QWidget *parent) : KesPlatformView(parent), m_graph(branchLabelWidth)
{
    setObjectName(QStringLiteral("KesBranchView"));
    setMouseTracking(true);
}

void KesBranchView::setRootVersionNode(const KesVersionNodePtr &root, const KesVersionPtr &focusedVersion, bool)
{
    m_graph.setBoundsSize(bounds().size);
    m_graph.setRootVersionNode(root, focusedVersion);
    setNeedsDisplay();
}

void KesBranchView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    m_graph.setBoundsSize(bounds().size);
}

void KesBranchView::drawRect(cg::Context &cgContext, const cg::Rect &)
{
    KesVersionNode *root = m_graph.rootVersionNode().get();
    if (!root) return; // nothing before the first tree, not even the background
    KesArtContext context(cgContext);
    context.setFill(KesArtSheetEditor::sidebarBlack());
    context.fillRect(bounds());
    // Connections below dots below rings, labels at the bottom.
    KesBranchGraph::applyTransitively(root, [&](KesVersionNode &node) {
        if (!KesBranchGraph::showsLabel(node)) return;
        const bool strong = m_graph.isHighlighted(node) && node.parent();
        context.save();
        context.setAlpha(strong ? 1 : 0.6);
        context.setFill(strong ? KesInspectorArtSheet::accentColor() : KesArtSheetEditor::neutralColor());
        cg::MutablePath rounded;
        rounded.addRect(node.drawingLabelRect);
        context.fill(*rounded.copy());
        context.restore();
        KesArtDrawTextInBox(context, node.drawingLabel, branchLabelFont(),
                            strong ? KesArtSheetEditor::darkNeutralColor() : KesArtSheetEditor::brightNeutralColor(), ct::TextAlignment::Left,
                            cg::Rect(node.drawingLabelRect.origin.x + 5, node.drawingLabelRect.origin.y, node.drawingLabelRect.size.width - 5,
                                     node.drawingLabelRect.size.height));
    });
    KesBranchGraph::applyTransitively(root, [&](KesVersionNode &node) {
        if (!node.drawingPath) return;
        context.setStroke(m_graph.isHighlighted(node) ? KesArtSheetEditor::selectionColor() : KesArtSheetEditor::neutralColor());
        context.stroke(*node.drawingPath, KesBranchGraph::versionConnectionWidth, cg::LineCap::Round);
    });
    const double r = KesBranchGraph::versionRadius, R = KesBranchGraph::focusedVersionRadius;
    KesBranchGraph::applyTransitively(root, [&](KesVersionNode &node) {
        const KesPoint2D p = node.drawingPosition;
        const bool filled = m_graph.isHighlighted(node) || node.isOnFocusedBranch;
        context.setFill(filled ? KesArtSheetEditor::versionsSelectedFillColor() : KesArtSheetEditor::brightNeutralColor());
        context.fill(*cg::Path::makeEllipseInRect(cg::Rect(p.x - r, p.y - r, 2 * r, 2 * r)));
        if (node.isHovered) {
            context.setStroke(KesArtSheetEditor::selectionColor());
            context.stroke(*cg::Path::makeEllipseInRect(cg::Rect(p.x - R + 1, p.y - R + 1, 2 * R - 2, 2 * R - 2)), 2);
        }
    });
    if (m_graph.isScrollLayerVisible()) {
        const KesPoint2D k = m_graph.scrollLayerPosition();
        context.setFill(KesArtSheetEditor::sidebarBlack());
        context.fill(*cg::Path::makeEllipseInRect(cg::Rect(k.x - R, k.y - R, 2 * R, 2 * R)));
        context.setStroke(KesArtSheetEditor::selectionColor());
        context.stroke(*cg::Path::makeEllipseInRect(cg::Rect(k.x - R + 1, k.y - R + 1, 2 * R - 2, 2 * R - 2)), 2);
        context.setFill(KesArtSheetEditor::versionsSelectedFillColor());
        context.fill(*cg::Path::makeEllipseInRect(cg::Rect(k.x - 2, k.y - 2, 4, 4)));
    }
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
    if (event->button() != Qt::LeftButton) return;
    m_pressed = true;
    m_clickCount = 2;
    m_graph.mouseDown(pointOf(event->position()));
}

void KesBranchView::mouseMoveEvent(QMouseEvent *event)
{
    KesPlatformView::mouseMoveEvent(event);
    if (m_pressed)
        m_graph.mouseDragged(pointOf(event->position()));
    else
        m_graph.updateHoversWithPoint(pointOf(event->position()));
    updateCursor();
    setNeedsDisplay();
}

void KesBranchView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) return;
    m_pressed = false;
    m_graph.mouseUp(pointOf(event->position()), m_clickCount);
    updateCursor();
    setNeedsDisplay();
}

void KesBranchView::leaveEvent(QEvent *event)
{
    KesPlatformView::leaveEvent(event);
    if (m_pressed) return;
    m_graph.updateWithHoveredVersionNode(nullptr, {-1e6, -1e6});
    setNeedsDisplay();
}
