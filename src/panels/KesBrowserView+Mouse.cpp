// The pointer over the browser: clicks that select rows, the disclosure
// triangles, the eye and padlock toggles, double clicks that rename, right
// clicks for the contextual menu, the hover that outlines layers on the
// canvas, and dragging rows to move (or, with Alt, copy) them.

#include "panels/KesBrowserView.h"

#include "panels/KesBrowserEyeView.h"
#include "panels/KesBrowserTableCellView.h"
#include "panels/core/KesBrowserController.h"
#include "platform/ui/KesDragPasteboard.h"

#include <QtGui/QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

bool kesContains(const cg::Rect &rect, cg::Point point)
{
    return !rect.isEmpty() && point.x >= rect.origin.x && point.x < rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
           point.y < rect.origin.y + rect.size.height;
}

} // namespace

void KesBrowserView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const cg::Point point = pointFromQtPoint(event->position());
    const long row = rowAtPoint(point);
    setDragCandidate(std::nullopt);
    if (event->button() == Qt::RightButton) {
        // Below the last row: nothing.
        rightClickRow(row, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (row >= 0 && kesContains(frameOfOutlineCellAtRow(row), point)) {
        KesBrowserItem *item = itemAtRow(row);
        if (isItemExpanded(item)) collapseItem(item);
        else expandItem(item);
        return;
    }
    if (row >= 0 && kesContains(frameOfEyeAtRow(row), point)) {
        clickEye(row);
        return;
    }
    // A press on a selected row may start a drag of the selection; select on release.
    if (row >= 0 && itemAtRow(row)->isSelected() && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        setDragCandidate(point);
        return;
    }
    clickRow(row, event->modifiers());
    if (row >= 0) setDragCandidate(point);
}

void KesBrowserView::clickEye(long row)
{
    // The row's toggle decides what the click changes.
    if (KesBrowserTableCellView *cell = cellViewAtRow(row)) {
        KesBrowserEyeView *eye = cell->eyeView();
        eye->sendActionTo(eye->action(), eye->target());
    }
}

void KesBrowserView::mouseMoveEvent(QMouseEvent *event)
{
    if (continueDrag(event)) return;
    KesPlatformOutlineView::mouseMoveEvent(event);
}

void KesBrowserView::mouseReleaseEvent(QMouseEvent *event)
{
    const std::optional<cg::Point> press = dragCandidate();
    if (!finishDrag(event) && press) {
        const long row = rowAtPoint(*press);
        if (row >= 0 && itemAtRow(row)->isSelected() && !(selectedRowIndexes().size() == 1 && selectedRowIndexes().front() == row))
            clickRow(row, event->modifiers());
    }
    setDragCandidate(std::nullopt);
    setDropIndicator(std::nullopt);
    update();
}

void KesBrowserView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const cg::Point point = pointFromQtPoint(event->position());
    const long row = rowAtPoint(point);
    if (row < 0 || event->button() != Qt::LeftButton) return;
    if (kesContains(frameOfOutlineCellAtRow(row), point) || kesContains(frameOfEyeAtRow(row), point)) {
        mousePressEvent(event);
        return;
    }
    setDragCandidate(std::nullopt);
    beginEditingRow(row);
}

// ---- dragging rows

KesPlatformOutlineView::DropPosition KesBrowserView::proposedDropAtPoint(cg::Point point) const
{
    const long row = rowAtPoint(point);
    if (row < 0) {
        // Below the last row: after the last top-level child of the scene.
        KesBrowserItem *scene = itemAtRow(0);
        if (!scene) return {};
        return {scene, static_cast<long>(scene->children().size())};
    }
    KesBrowserItem *item = itemAtRow(row);
    const cg::Rect rect = rectOfRow(row);
    const double within = (point.y - rect.origin.y) / rect.size.height;
    if (row == 0) return {item, 0}; // above the top-most layer
    // The middle of a row with room inside (any layer) drops onto it.
    if (within > 0.3 && within < 0.7) return {item, -1};
    KesBrowserItem *parent = item->parent();
    const auto &siblings = parent->children();
    long index = static_cast<long>(std::find_if(siblings.begin(), siblings.end(), [&](const KesBrowserItemPtr &s) { return s.get() == item; }) -
                                   siblings.begin());
    if (within >= 0.7) {
        // Below an expanded row with children: its first child.
        if (isItemExpanded(item) && !item->children().empty()) return {item, 0};
        ++index;
    }
    return {parent, index};
}

bool KesBrowserView::outlineViewWriteItemsToPasteboard(KesPlatformOutlineView &, const std::vector<void *> &items, KesPasteboard &pasteboard)
{
    std::vector<KesBrowserItem *> rows;
    for (void *item : items) rows.push_back(static_cast<KesBrowserItem *>(item));
    return m_controller && m_controller->writeItemsToPasteboard(rows, pasteboard);
}

bool KesBrowserView::outlineViewAcceptsDrag(KesPlatformOutlineView &, const KesPlatformDraggingInfo &info)
{
    // Rows could land somewhere whenever the pasteboard carries a pack.
    return KesBrowserController::dragOnPasteboard(info.pasteboard).has_value();
}

KesDragOperation KesBrowserView::outlineViewValidateDrop(KesPlatformOutlineView &, const KesPlatformDraggingInfo &info, void *item,
                                                         long childIndex)
{
    const std::optional<KesBrowserDrag> drag = KesBrowserController::dragOnPasteboard(info.pasteboard);
    if (!drag || !m_controller) return KesDragOperation::None;
    return KesDragOperation(
        int(m_controller->validateDrop(*drag, info.source == this, info.isOptionPressed, static_cast<KesBrowserItem *>(item), childIndex)));
}

bool KesBrowserView::outlineViewAcceptDrop(KesPlatformOutlineView &, const KesPlatformDraggingInfo &info, void *item, long childIndex)
{
    const std::optional<KesBrowserDrag> drag = KesBrowserController::dragOnPasteboard(info.pasteboard);
    return drag && m_controller &&
           m_controller->acceptDrop(*drag, info.source == this, info.isOptionPressed, static_cast<KesBrowserItem *>(item), childIndex);
}

void KesBrowserView::outlineViewDraggingSessionEnded(KesPlatformOutlineView &, KesDragOperation)
{
    // However it ended, the indicator goes.
    setDropIndicator(std::nullopt);
    update();
}

void KesBrowserView::draggingDestinationDidChange()
{
    // Only a move shows where the rows land; a copy or a refusal shows nothing.
    if (draggingDestination() && draggingDestinationOperation() == KesDragOperation::Move) showDropIndicator(*draggingDestination());
    else setDropIndicator(std::nullopt);
    update();
}

void KesBrowserView::setDropIndicator(std::optional<cg::Rect> frame)
{
    const bool changed = !(frame == m_dropIndicator);
    m_dropIndicator = frame;
    if (!changed) return;
    if (frame) {
        // The frame as bounds and position, which animate (a frame set whole would jump).
        const auto place = [&] {
            m_dropIndicatorLayer->setBounds(cg::Rect(0, 0, frame->size.width, frame->size.height));
            const cg::Point anchor = m_dropIndicatorLayer->anchorPoint();
            m_dropIndicatorLayer->setPosition(
                cg::Point(frame->origin.x + anchor.x * frame->size.width, frame->origin.y + anchor.y * frame->size.height));
        };
        // Out of sight it first moves there at once, so it fades in where it belongs.
        if (m_dropIndicatorLayer->presentationOpacity() == 0) ca::TransactionRun(false, place);
        ca::TransactionRun(true, [&] {
            ca::TransactionSetAnimationDuration(0.1);
            m_dropIndicatorLayer->setOpacity(1);
            place();
        });
    } else {
        ca::TransactionRun(true, [&] {
            ca::TransactionSetAnimationDuration(0.1);
            m_dropIndicatorLayer->setOpacity(0);
        });
    }
    m_indicatorOverlay->update();
    update();
}

void KesBrowserView::showDropIndicator(const DropPosition &position)
{
    // No item is the invisible root, level -1.
    KesBrowserItem *target = position.item ? static_cast<KesBrowserItem *>(position.item) : m_controller ? m_controller->rootItem() : nullptr;
    if (!target) {
        setDropIndicator(std::nullopt);
    } else if (position.childIndex == -1) {
        setDropIndicator(rectOfRow(rowForItem(target)));
    } else {
        // A line 2 points high above the child at the index, or below the
        // last visible row of the target's subtree past its end.
        const auto &children = target->children();
        KesBrowserItem *reference = nullptr;
        bool below = false;
        if (position.childIndex < static_cast<long>(children.size())) {
            reference = children[std::size_t(position.childIndex)].get();
        } else {
            reference = children.empty() ? target : children.back().get();
            while (isItemExpanded(reference) && !reference->children().empty()) reference = reference->children().back().get();
            below = true;
        }
        cg::Rect frame = rectOfRow(rowForItem(reference));
        if (below) frame.origin.y += frame.size.height;
        frame.size.height = 2;
        const double v = levelForItem(target) + 2 - 0.5;
        const double offset = indentationPerLevel * v - 5;
        frame.origin.x += offset;
        frame.size.width -= offset + 10;
        setDropIndicator(frame);
    }
    update();
}
