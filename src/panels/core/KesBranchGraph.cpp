/*
 * Turns the tree of key versions into positions, paths and label boxes, and pointer events into
 * requests to the delegate. Layout has two passes: computeGridData gives each node a row and a
 * column offset, then fit scales that grid to the bounds and computeRenderingData writes the
 * drawing data into the nodes. Hit testing and the knob read the results back from the nodes, so
 * they need a fit first. A new size repeats only the second pass. A press relies on the hover flag
 * left by the last pointer update.
 */
#include "panels/core/KesBranchGraph.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesLine2D.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>

namespace {

KesPoint2D aligned(KesPoint2D p) { return KesPoint2DPixelAligned(false, p, 0); }
cg::Point cgPoint(KesPoint2D p) { return cg::Point(p.x, p.y); }

} // namespace

KesBranchGraph::KesBranchGraph(LabelMeasure measure) : m_measure(std::move(measure)) {}

void KesBranchGraph::setRootVersionNode(const KesVersionNodePtr &root, const KesVersionPtr &focusedVersion)
{
    KES_ASSERT_TEXT(focusedVersion && focusedVersion->kind() != KesVersionKind_Internal, "focusedVersion.kind != KesVersionKind_Internal");
    m_root = root;
    m_focusedVersion = focusedVersion;
    // The grid has to be laid out before fit reads it. With a null root the knob's place and the
    // focused leaf stay as they were.
    if (m_root) computeGridData(*m_root, 0, false);
    fit();
}

void KesBranchGraph::setBoundsSize(cg::Size size)
{
    m_size = size;
    fit();
}

void KesBranchGraph::computeGridData(KesVersionNode &node, double y, bool prefersLeft)
{
    // The focused leaf is picked up in passing; dragging the knob later sends this node's branch,
    // and the knob's visibility is decided by comparing against this very node.
    if (node.isOnFocusedBranch && node.children().empty()) m_focusedLeaf = node.shared_from_this();
    if (node.children().empty()) {
        node.gridLeftWidth = 0;
        node.gridRightWidth = 0;
        node.gridHeight = 1;
        node.gridY = y;
        return;
    }
    KesVersionNode *continuation = nullptr;
    std::vector<KesVersionNode *> sides;
    const KesVersionPtr initial = node.version->initialBranchVersion();
    for (const KesVersionNodePtr &child : node.children()) {
        if (child->version->initialBranchVersion() == initial)
            continuation = child.get(); // the last one qualifying wins
        else
            sides.push_back(child.get());
    }
    // Side branches take the rows straight above the fork and the continuation starts after the
    // last of them, so no two nodes share a row. For a fork at row 0 with sides of height 1 and 2
    // and a leaf as continuation, the sides start at rows 1 and 2, the continuation sits at row 4
    // and the height is 1 + 3 + 1 = 5.
    double r = y + 1, w = 0, h = 0;
    for (KesVersionNode *side : sides) {
        computeGridData(*side, r, false);
        w += side->gridWidth();
        h += side->gridHeight;
        r += side->gridHeight;
    }
    // Columns go out in reverse: the last side branch gets column 1 and the earlier, lower ones
    // lie further right, so the line rising to a higher branch passes left of the lower ones and
    // their labels. gridX is relative to this fork.
    double offset = 1;
    for (auto it = sides.rbegin(); it != sides.rend(); ++it) {
        (*it)->gridX = offset;
        offset += (*it)->gridWidth();
    }
    double cLeft = 0, cRight = 0, cHeight = 0;
    if (continuation) {
        computeGridData(*continuation, r, !prefersLeft);
        continuation->gridX = 0;
        cLeft = continuation->gridLeftWidth;
        cRight = continuation->gridRightWidth;
        cHeight = continuation->gridHeight;
    }
    node.gridLeftWidth = std::max(cLeft, 0.0);
    // The maximum, not the sum: the continuation lies above all side rows, so it can use the same
    // columns again.
    node.gridRightWidth = std::max(cRight, w);
    node.gridHeight = cHeight + std::max(h, 0.0) + 1;
    node.gridY = y;
}

void KesBranchGraph::fit()
{
    if (!m_root) return;
    const double columns = m_root->gridLeftWidth + m_root->gridRightWidth + 1;
    // The margins are 16 left and 10 right, 30 below and 20 above. At 200 by 200 with four rows
    // there are 150 / 3 = 50 points per row, so the dots sit at heights 30, 80, 130 and 180.
    const double innerWidth = m_size.width - 26, innerHeight = m_size.height - 50;
    // At least one step, so a tree of a single column or row doesn't divide by zero.
    const double columnSteps = std::max(1.0, std::floor(columns - 1));
    const double rowSteps = std::max(1.0, std::floor(m_root->gridHeight - 1));
    const double sx = std::min(innerWidth / columnSteps, 20.0);
    const double sy = std::min(innerHeight / rowSteps, 10000.0);
    computeRenderingData(*m_root, {16, 0}, {16, 0}, sx, sy);
    m_scrollLayerPosition = m_focusedVersion ? scrollLayerPositionForVersion(m_focusedVersion) : KesPoint2D{0, 0};
}

void KesBranchGraph::computeRenderingData(KesVersionNode &node, KesPoint2D origin, KesPoint2D parentPoint, double sx, double sy)
{
    // gridX adds up from parent to child through origin, while gridY is already a row of the whole
    // tree; origin.y is therefore handed down unchanged.
    const double x = node.gridX * sx + origin.x;
    const double y = node.gridY * sy + origin.y + 30;
    if (node.parent()) {
        cg::MutablePath path;
        const KesPoint2D p = aligned(parentPoint), end = aligned({x, y});
        // Both cases build the same four elements, move, line, curve, line, as emptyNodePath does,
        // so one shape can be animated into another element by element.
        if (KesEqual(parentPoint.x, x)) {
            path.moveTo(cgPoint(p));
            path.lineTo(cgPoint(p));
            path.curveTo(cgPoint(p), cgPoint(end), cgPoint(end));
            path.lineTo(cgPoint(end));
        } else {
            // The bend takes at most one column and one row, so it neither starts behind the
            // parent nor ends beyond the child. From (16, 30) to a child at x 56 with r = 20, the
            // line runs level to x 36, bends to (56, 50) and goes straight up.
            const double r = std::min(sx, sy);
            const double s = parentPoint.x < x ? -1 : 1;
            const KesPoint2D level = aligned({x + s * r, parentPoint.y});
            path.moveTo(cgPoint(p));
            path.lineTo(cgPoint(level));
            path.curveTo(cgPoint(level), cgPoint(aligned({x, parentPoint.y})), cgPoint(aligned({x, parentPoint.y + r})));
            path.lineTo(cgPoint(end));
        }
        node.drawingPath = path.copy();
    } else {
        node.drawingPath = nullptr;
    }
    node.drawingPosition = aligned({x, y});
    node.drawingLabel = node.parent() ? (node.branch ? node.branch->name() : QString()) : QStringLiteral("New Document");
    const double measured = m_measure ? m_measure(node.drawingLabel) : 0;
    node.drawingLabelRect = KesCGRectRound(
        cg::Rect(node.drawingPosition.x + 10, node.drawingPosition.y - 8, std::ceil(measured) + 10, 16));
    for (const KesVersionNodePtr &child : node.children()) computeRenderingData(*child, {x, origin.y}, {x, y}, sx, sy);
}

void KesBranchGraph::applyTransitively(KesVersionNode *node, const std::function<void(KesVersionNode &)> &block)
{
    if (!node) return;
    block(*node);
    for (const KesVersionNodePtr &child : node->children()) applyTransitively(child.get(), block);
}

KesVersionNode *KesBranchGraph::preferredChild(const KesVersionNode &node)
{
    const KesVersionPtr initial = node.version->initialBranchVersion();
    for (const KesVersionNodePtr &child : node.children())
        if (child->version->initialBranchVersion() == initial) return child.get();
    return nullptr;
}

cg::PathRef KesBranchGraph::emptyNodePath(KesPoint2D point)
{
    cg::MutablePath path;
    const cg::Point p = cgPoint(point);
    path.moveTo(p);
    path.lineTo(p);
    path.curveTo(p, p, p);
    path.lineTo(p);
    return path.copy();
}

bool KesBranchGraph::showsLabel(const KesVersionNode &node)
{
    return !node.parent() || (node.branch && node.branch->version() == node.version);
}

bool KesBranchGraph::isHighlighted(const KesVersionNode &node) const
{
    // A hover marks the whole way down to the root, so the root's flag alone tells whether one is
    // active.
    const bool hoverActive = m_root && m_root->isOnHoveredBranch;
    return hoverActive ? node.isOnHoveredBranch : node.isOnFocusedBranch;
}

KesVersionNode *KesBranchGraph::nodeAtPoint(KesPoint2D point, KesVersionNode *node, bool onlyTestLabels) const
{
    if (!node) return nullptr;
    if (!onlyTestLabels) {
        // Parents are tested before children and the first hit wins. A connection belongs to its
        // upper node, so a point on the line picks the child it leads to.
        if (KesPoint2DDistance(point, node->drawingPosition) <= 6) return node;
        if (node->drawingPath && KesCGPathDistanceToPoint(node->drawingPath, point) <= 6) return node;
    }
    if (node->drawingLabelRect.contains(cg::Point(point.x, point.y))) return node;
    for (const KesVersionNodePtr &child : node->children())
        if (KesVersionNode *hit = nodeAtPoint(point, child.get(), onlyTestLabels)) return hit;
    return nullptr;
}

void KesBranchGraph::updateWithHoveredVersionNode(KesVersionNode *node, KesPoint2D pointer)
{
    applyTransitively(m_root.get(), [](KesVersionNode &n) {
        n.isHovered = false;
        n.isOnHoveredBranch = false;
    });
    m_isScrollLayerHovered = std::fabs(pointer.x - m_scrollLayerPosition.x) < focusedVersionRadius &&
                             std::fabs(pointer.y - m_scrollLayerPosition.y) < focusedVersionRadius;
    // The knob covers what lies under it: over the knob no branch is marked and the delegate hears
    // null.
    if (m_isScrollLayerHovered) node = nullptr;
    for (KesVersionNode *up = node ? node->parent() : nullptr; up; up = up->parent()) up->isOnHoveredBranch = true;
    KesVersionNode *leaf = node;
    for (KesVersionNode *next = node ? preferredChild(*node) : nullptr; next; next = preferredChild(*next)) {
        next->isOnHoveredBranch = true;
        leaf = next;
    }
    if (const auto d = delegate()) d->branchViewDidHoverVersion(node ? node->version : nullptr);
    m_hoveredLeaf = leaf ? leaf->shared_from_this() : nullptr;
    if (node) {
        node->isHovered = true;
        node->isOnHoveredBranch = true;
    }
}

void KesBranchGraph::updateHoversWithPoint(KesPoint2D pointer)
{
    updateWithHoveredVersionNode(nodeAtPoint(pointer, m_root.get(), false), pointer);
}

bool KesBranchGraph::isScrollLayerVisible() const
{
    return m_isDraggingScrollLayer || !m_hoveredLeaf || m_hoveredLeaf == m_focusedLeaf;
}

KesPoint2D KesBranchGraph::scrollLayerPositionForVersion(const KesVersionPtr &version) const
{
    KES_ASSERT_TEXT(version->kind() != KesVersionKind_Internal, "scrollVersion.kind != KesVersionKind_Internal");
    const KesVersionPtr initial = version->initialBranchVersion();
    KesVersionNode *b = nullptr;
    applyTransitively(m_root.get(), [&](KesVersionNode &n) {
        // Parents come before children in the walk, so the last match is the branch's furthest
        // drawn node.
        if (n.version->initialBranchVersion() == initial) b = &n;
    });
    if (!b) return {0, 0};
    const auto d = [](const KesVersionNode *n) { return n->version->primaryDistanceFromRootVersion(); };
    const std::int64_t t = version->primaryDistanceFromRootVersion();
    // Walks back until the version lies between b and its parent. With nodes at distances 0, 4 and
    // 10 and a version at 6, b stays at 10 because 4 isn't beyond 6.
    if (d(b) > t) {
        while (b->parent() && d(b->parent()) > t) b = b->parent();
    } else {
        for (KesVersionNode *c = preferredChild(*b); c; c = preferredChild(*b)) {
            b = c;
            if (d(c) >= t) break;
        }
    }
    if (!b->parent()) return b->drawingPosition;
    const KesVersionNode *parent = b->parent();
    const auto del = delegate();
    const double phase = del ? del->branchViewPhaseForVersion(version, parent->version, b->version) : 0;
    const double y = KesInterpolate(parent->drawingPosition.y, b->drawingPosition.y, phase);
    double x = b->drawingPosition.x;
    if (b->drawingPath) {
        // x is read off the connection at that height, so the knob follows the bend instead of
        // jumping to the child's column.
        const auto hits = KesCGPathIntersectionsWithLine(b->drawingPath, KesLine2DMake({0, y}, {1, y}));
        if (!hits.empty()) x = hits.front().x;
    }
    return {x, y};
}

KesVersionPtr KesBranchGraph::versionForScrollLayerPosition(double height) const
{
    KesVersionNode *younger = nullptr, *older = nullptr;
    applyTransitively(m_root.get(), [&](KesVersionNode &n) {
        if (!n.isOnFocusedBranch) return;
        const double y = n.drawingPosition.y;
        // A node exactly at the height counts as older, so the gap divided by below is never zero.
        // With focused dots at 80 and 180, height 105 gives phase 25 / 100 = 0.25.
        if (y > height) {
            if (!younger || y < younger->drawingPosition.y) younger = &n;
        } else if (!older || y >= older->drawingPosition.y) {
            older = &n;
        }
    });
    if (!younger && !older) return nullptr;
    if (!younger) return older->version;
    if (!older) return younger->version;
    const double phase = (height - older->drawingPosition.y) / (younger->drawingPosition.y - older->drawingPosition.y);
    const auto d = delegate();
    return d ? d->branchViewVersionBetween(older->version, younger->version, phase) : nullptr;
}

void KesBranchGraph::mouseDown(KesPoint2D)
{
    m_isDraggingScrollLayer = m_isScrollLayerHovered;
}

void KesBranchGraph::mouseDragged(KesPoint2D point)
{
    if (!m_isDraggingScrollLayer) return;
    // With no focused leaf known there is no branch to scrub: nothing is sent.
    if (!m_focusedLeaf || !m_focusedLeaf->branch) return;
    const KesVersionPtr version = versionForScrollLayerPosition(point.y);
    if (!version) return;
    // Held locally because the delegate may answer with a new tree, which can replace
    // m_focusedLeaf during the call.
    const KesBranchPtr branch = m_focusedLeaf->branch;
    if (const auto d = delegate()) {
        d->branchViewWantsToFocusOnVersion(version, branch);
        d->branchViewDidHoverVersion(version);
    }
}

void KesBranchGraph::mouseUp(KesPoint2D point, int clickCount)
{
    if (m_isDraggingScrollLayer) {
        mouseDragged(point);
    } else if (const auto d = delegate()) {
        if (clickCount == 2) {
            if (KesVersionNode *n = nodeAtPoint(point, m_root.get(), true)) d->branchViewWantsToRenameBranch(n->branch);
        } else if (KesVersionNode *n = nodeAtPoint(point, m_root.get(), false)) {
            KesVersionNode *last = n;
            while (KesVersionNode *next = preferredChild(*last)) last = next;
            d->branchViewWantsToFocusOnVersion(n->version, last->branch);
        }
    }
    m_isDraggingScrollLayer = false;
    updateHoversWithPoint(point);
}
