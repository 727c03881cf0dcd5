// The pointer over the browser: clicks that select rows, the disclosure
// triangles, the eye and padlock toggles, double clicks that rename, right
// clicks for the contextual menu, the hover that outlines layers on the
// canvas, and dragging rows to move (or, with Alt, copy) them.

#include "panels/KesBrowserView.h"

#include "panels/core/KesBrowserController.h"
#include "platform/ui/KesDragPasteboard.h"

#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kesDragDistance = 4;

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
    m_pressPoint.reset();
    if (event->button() == Qt::RightButton) {
        // Below the last row: nothing.
        if (row < 0 || !m_controller) return;
        if (!itemAtRow(row)->isSelected()) {
            m_selectedRows = {row};
            m_selectedRow = row;
            m_controller->selectItems({itemAtRow(row)});
        }
        m_controller->showContextualMenu();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (row >= 0 && kesContains(frameOfOutlineCellAtRow(row), point)) {
        KesBrowserItem *item = itemAtRow(row);
        if (isItemExpanded(item)) collapseItem(item);
        else expandItem(item);
        return;
    }
    if (row >= 0 && kesContains(frameOfEyeAtRow(row), point) && kes_cast<KesLayer>(itemAtRow(row)->object())) {
        clickEye(row);
        return;
    }
    // A press on a selected row may start a drag of the selection; select on release.
    if (row >= 0 && itemAtRow(row)->isSelected() && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        m_pressPoint = point;
        return;
    }
    clickRow(row, event->modifiers());
    if (row >= 0) m_pressPoint = point;
}

void KesBrowserView::clickEye(long row)
{
    if (!m_controller) return;
    const KesBrowserEyeState::Click click = eyeStateOfRow(row).click();
    if (click.changesLock) m_controller->isLockedForItemHasChangedTo(itemAtRow(row), click.newValue);
    else m_controller->isVisibleForItemHasChangedTo(itemAtRow(row), click.newValue);
}

void KesBrowserView::mouseMoveEvent(QMouseEvent *event)
{
    const cg::Point point = pointFromQtPoint(event->position());
    if (m_pressPoint && (event->buttons() & Qt::LeftButton)) {
        if (!m_isDragging && std::hypot(point.x - m_pressPoint->x, point.y - m_pressPoint->y) >= kesDragDistance) m_isDragging = true;
        if (!m_isDragging) return;
        // Leaving the view, the rows go on as a drag any document's browser can take.
        if (!rect().contains(event->position().toPoint())) startPlatformDrag();
        else trackDrag(point);
        return;
    }
    const long row = rowAtPoint(point);
    if (row != m_pointerRow) {
        m_pointerRow = row;
        update();
    }
    hoverItemUnderMouseOnlyIfSelected(false);
}

void KesBrowserView::mouseReleaseEvent(QMouseEvent *event)
{
    const cg::Point point = pointFromQtPoint(event->position());
    if (m_isDragging) {
        finishDrag(point);
    } else if (m_pressPoint) {
        const long row = rowAtPoint(*m_pressPoint);
        if (row >= 0 && itemAtRow(row)->isSelected() && !(m_selectedRows.size() == 1 && m_selectedRows.front() == row))
            clickRow(row, event->modifiers());
    }
    m_pressPoint.reset();
    m_isDragging = false;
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
    m_pressPoint.reset();
    beginEditingRow(row);
}

void KesBrowserView::leaveEvent(QEvent *event)
{
    KesPlatformView::leaveEvent(event);
    m_pointerRow = -1;
    update();
    if (m_controller && !m_controller->hoveredItems().empty()) m_controller->hoverItem(nullptr);
}

// ---- dragging rows

namespace {

// Where rows dropped at the point land: the target item (null: the
// invisible root) and the child index from the top, -1 onto the item.
struct KesBrowserDropPosition {
    KesBrowserItem *target = nullptr;
    long childIndex = 0;
};

} // namespace

static KesBrowserDropPosition kesDropPosition(const KesBrowserView &view, cg::Point point)
{
    const long rows = view.numberOfRows();
    long row = view.rowAtPoint(point);
    if (row < 0) {
        // Below the last row: after the last top-level child of the scene.
        KesBrowserItem *scene = view.itemAtRow(0);
        if (!scene) return {};
        return {scene, static_cast<long>(scene->children().size())};
    }
    KesBrowserItem *item = view.itemAtRow(row);
    const cg::Rect rect = view.rectOfRow(row);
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
        if (view.isItemExpanded(item) && !item->children().empty()) return {item, 0};
        ++index;
    }
    (void)rows;
    return {parent, index};
}

void KesBrowserView::trackDrag(cg::Point point)
{
    if (!m_controller) return;
    std::vector<KesBrowserItem *> items;
    for (long row : m_selectedRows) items.push_back(itemAtRow(row));
    const std::optional<KesBrowserDrag> drag = m_controller->writeItems(items);
    const KesBrowserDropPosition drop = kesDropPosition(*this, point);
    const KesBrowserDragOperation operation =
        drag ? m_controller->validateDrop(*drag, true, m_optionPressed, drop.target, drop.childIndex) : KesBrowserDragOperation::None;
    showDropIndicator(point, operation == KesBrowserDragOperation::Move);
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
    update();
}

void KesBrowserView::showDropIndicator(cg::Point point, bool isMove)
{
    const KesBrowserDropPosition drop = kesDropPosition(*this, point);
    if (!isMove) {
        setDropIndicator(std::nullopt);
    } else if (drop.childIndex == -1) {
        setDropIndicator(rectOfRow(rowForItem(drop.target)));
    } else {
        // A line 2 points high above the child at the index, or below the
        // last visible row of the target's subtree past its end.
        const auto &children = drop.target->children();
        KesBrowserItem *reference = nullptr;
        bool below = false;
        if (drop.childIndex < static_cast<long>(children.size())) {
            reference = children[std::size_t(drop.childIndex)].get();
        } else {
            reference = children.empty() ? drop.target : children.back().get();
            while (isItemExpanded(reference) && !reference->children().empty()) reference = reference->children().back().get();
            below = true;
        }
        cg::Rect frame = rectOfRow(rowForItem(reference));
        if (below) frame.origin.y += frame.size.height;
        frame.size.height = 2;
        const double v = levelForItem(drop.target) + 2 - 0.5;
        const double offset = indentationPerLevel * v - 5;
        frame.origin.x += offset;
        frame.size.width -= offset + 10;
        setDropIndicator(frame);
    }
    update();
}

void KesBrowserView::finishDrag(cg::Point point)
{
    setDropIndicator(std::nullopt);
    if (!m_controller) return;
    std::vector<KesBrowserItem *> items;
    for (long row : m_selectedRows) items.push_back(itemAtRow(row));
    const std::optional<KesBrowserDrag> drag = m_controller->writeItems(items);
    const KesBrowserDropPosition drop = kesDropPosition(*this, point);
    if (drag) m_controller->acceptDrop(*drag, true, m_optionPressed, drop.target, drop.childIndex);
}

// ---- the platform's drag and drop

void KesBrowserView::startPlatformDrag()
{
    std::vector<KesBrowserItem *> items;
    for (long row : m_selectedRows) items.push_back(itemAtRow(row));
    m_pressPoint.reset();
    m_isDragging = false;
    setDropIndicator(std::nullopt);
    update();
    const std::shared_ptr<KesDragPasteboard> pasteboard = KesDragPasteboard::draggingPasteboardWithSource(this);
    if (!m_controller || !m_controller->writeItemsToPasteboard(items, *pasteboard)) return;
    // QDrag runs the drag to its end; the view may be gone by then.
    const QPointer<KesBrowserView> self(this);
    auto *drag = new QDrag(this);
    drag->setMimeData(pasteboard->makeMimeData());
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (!self) return;
    // However it ended, the indicator goes.
    setDropIndicator(std::nullopt);
    update();
}

int KesBrowserView::validatePlatformDrop(QDropEvent &event, bool accept)
{
    const std::shared_ptr<KesDragPasteboard> pasteboard = KesDragPasteboard::pasteboardOfMimeData(event.mimeData());
    pasteboard->setOptionPressed(event.modifiers() & Qt::AltModifier);
    const std::optional<KesBrowserDrag> drag = KesBrowserController::dragOnPasteboard(*pasteboard);
    const cg::Point point = pointFromQtPoint(event.position());
    const KesBrowserDropPosition drop = kesDropPosition(*this, point);
    const bool fromThisView = pasteboard->draggingSource() == this;
    const KesBrowserDragOperation operation =
        drag && m_controller ? m_controller->validateDrop(*drag, fromThisView, pasteboard->isOptionPressed(), drop.target, drop.childIndex)
                             : KesBrowserDragOperation::None;
    if (accept) {
        setDropIndicator(std::nullopt);
        update();
        if (operation == KesBrowserDragOperation::None ||
            !m_controller->acceptDrop(*drag, fromThisView, pasteboard->isOptionPressed(), drop.target, drop.childIndex))
            return int(KesBrowserDragOperation::None);
    } else {
        m_isDragging = operation == KesBrowserDragOperation::Move; // the drop target's frame follows the indicator
        showDropIndicator(point, operation == KesBrowserDragOperation::Move);
    }
    if (operation == KesBrowserDragOperation::None) {
        event.ignore();
    } else {
        event.setDropAction(operation == KesBrowserDragOperation::Move ? Qt::MoveAction : Qt::CopyAction);
        event.accept();
    }
    return int(operation);
}

void KesBrowserView::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering is accepted whenever rows could land somewhere; each move decides.
    if (KesBrowserController::dragOnPasteboard(*KesDragPasteboard::pasteboardOfMimeData(event->mimeData()))) event->acceptProposedAction();
    else event->ignore();
}

void KesBrowserView::dragMoveEvent(QDragMoveEvent *event) { validatePlatformDrop(*event, false); }

void KesBrowserView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_isDragging = false;
    setDropIndicator(std::nullopt);
    update();
}

void KesBrowserView::dropEvent(QDropEvent *event)
{
    validatePlatformDrop(*event, true);
    m_isDragging = false;
}
