/*
 * Shows a data source's tree as table rows and lets the rows be dragged. The tree is flattened
 * depth first into m_rows, with m_rowOfItem mapping each item back to its row and m_expanded
 * holding the open items; expanding or collapsing changes that set, lays the rows out again and
 * then tells the delegate. A drag starts as mouse tracking inside the view and becomes a QDrag
 * when the pointer leaves it, while drags arriving through Qt take the drop handlers at the end.
 * Both routes turn a point into a parent and child index, have the data source validate it, and
 * only then have it accept the drop.
 */
#include "platform/ui/KesPlatformOutlineView.h"

#include "platform/ui/KesDragPasteboard.h"

#include <QtGui/QDrag>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

// How far the pointer moves, pressed, before rows are dragged.
constexpr double kesOutlineDragDistance = 4;

} // namespace

bool KesPlatformOutlineViewDataSource::outlineViewAcceptsDrag(KesPlatformOutlineView &outline, const KesPlatformDraggingInfo &info)
{
    // One registered type among those offered is enough; an empty pasteboard is refused.
    const QStringList types = info.pasteboard.types();
    return std::any_of(types.begin(), types.end(), [&](const QString &type) { return outline.registeredDraggedTypes().contains(type); });
}

// Qt delivers no drag or drop events to a widget that doesn't accept drops.
KesPlatformOutlineView::KesPlatformOutlineView(QWidget *parent) : KesPlatformTableView(parent) { setAcceptDrops(true); }

KesPlatformOutlineView::~KesPlatformOutlineView() = default;

void KesPlatformOutlineView::setOutlineDelegate(KesPlatformOutlineViewDelegate *delegate)
{
    // The same object is kept here for the outline's own calls and handed to the table for the
    // table's calls, so the two must be set together.
    m_outlineDelegate = delegate;
    setDelegate(delegate);
}

// ---- the tree in rows

void KesPlatformOutlineView::reloadData()
{
    // Expanded as expanding the items one after the other would leave them,
    // laid out in the same walk.
    m_expanded.clear();
    m_rows.clear();
    m_rowOfItem.clear();
    std::vector<void *> expanded;
    if (m_dataSource) {
        const long top = m_dataSource->outlineViewNumberOfChildrenOfItem(*this, nullptr);
        for (long index = 0; index < top; ++index)
            addRowsExpanding(m_dataSource->outlineViewChildOfItem(*this, index, nullptr), nullptr, 0, expanded);
    }
    m_rowOfItem.reserve(m_rows.size());
    // Items are told apart by pointer, so the data source has to hand out the same pointer for an
    // item each time.
    for (std::size_t row = 0; row < m_rows.size(); ++row) m_rowOfItem.emplace(m_rows[row].item, static_cast<long>(row));
    KesPlatformTableView::reloadData();
    // Told last, when the rows and the map are complete, so that a delegate asking for an item's
    // row during the call gets an answer from the new tree.
    if (m_outlineDelegate)
        for (void *item : expanded) m_outlineDelegate->outlineViewItemDidExpand(*this, item);
}

void KesPlatformOutlineView::addRowsExpanding(void *item, void *parent, long level, std::vector<void *> &expanded)
{
    // An item goes in before its children, which gives the display order: A at level 0, its child
    // A1 at level 1, then B at level 0. The caller has already checked that there is a data
    // source.
    m_rows.push_back({item, parent, level});
    if (!m_dataSource->outlineViewIsItemExpandable(*this, item) || !m_dataSource->outlineViewIsItemExpandedAfterReload(*this, item)) return;
    m_expanded.insert(item);
    expanded.push_back(item);
    const long count = m_dataSource->outlineViewNumberOfChildrenOfItem(*this, item);
    for (long index = 0; index < count; ++index) addRowsExpanding(m_dataSource->outlineViewChildOfItem(*this, index, item), item, level + 1, expanded);
}

// Walks the tree as reloadData does, but takes the open items from m_expanded instead of asking
// the data source, so the user's expansions survive.
void KesPlatformOutlineView::layOutRows()
{
    m_rows.clear();
    m_rowOfItem.clear();
    if (m_dataSource) {
        const long top = m_dataSource->outlineViewNumberOfChildrenOfItem(*this, nullptr);
        for (long index = 0; index < top; ++index) addRows(m_dataSource->outlineViewChildOfItem(*this, index, nullptr), nullptr, 0);
    }
    m_rowOfItem.reserve(m_rows.size());
    for (std::size_t row = 0; row < m_rows.size(); ++row) m_rowOfItem.emplace(m_rows[row].item, static_cast<long>(row));
}

void KesPlatformOutlineView::addRows(void *item, void *parent, long level)
{
    m_rows.push_back({item, parent, level});
    // An open item inside a closed one is never reached, yet stays in the set; it shows open again
    // once its ancestor is expanded.
    if (!m_expanded.count(item)) return;
    const long count = m_dataSource->outlineViewNumberOfChildrenOfItem(*this, item);
    for (long index = 0; index < count; ++index) addRows(m_dataSource->outlineViewChildOfItem(*this, index, item), item, level + 1);
}

// Null for a row out of range. Null also stands for the root in the data source's calls, so check
// the row first where the difference matters.
void *KesPlatformOutlineView::itemAtRow(long row) const { return row >= 0 && row < numberOfRows() ? m_rows[std::size_t(row)].item : nullptr; }

long KesPlatformOutlineView::rowForItem(const void *item) const
{
    // Only laid out items are found: one inside a collapsed parent gives -1, as an unknown one
    // does.
    const auto found = m_rowOfItem.find(item);
    return found == m_rowOfItem.end() ? -1 : found->second;
}

long KesPlatformOutlineView::levelForRow(long row) const { return row >= 0 && row < numberOfRows() ? m_rows[std::size_t(row)].level : -1; }

long KesPlatformOutlineView::levelForItem(const void *item) const { return levelForRow(rowForItem(item)); }

void *KesPlatformOutlineView::parentForItem(const void *item) const
{
    // Null both for a top-level item and for one without a row.
    const long row = rowForItem(item);
    return row < 0 ? nullptr : m_rows[std::size_t(row)].parent;
}

bool KesPlatformOutlineView::isExpandable(void *item) const
{
    return item && m_dataSource && m_dataSource->outlineViewIsItemExpandable(const_cast<KesPlatformOutlineView &>(*this), item);
}

// The root has no row and can't be closed, so null counts as expanded.
bool KesPlatformOutlineView::isItemExpanded(const void *item) const { return !item || m_expanded.count(item) != 0; }

std::vector<void *> KesPlatformOutlineView::selectedItems() const
{
    std::vector<void *> items;
    for (long row : selectedRowIndexes()) items.push_back(itemAtRow(row));
    return items;
}

void KesPlatformOutlineView::relayOutKeepingSelection()
{
    // The selected items stay selected in their new rows.
    const std::vector<void *> selected = selectedItems();
    // Row numbers go stale with the new layout, so the selection is taken as items before it and
    // turned back into rows after it.
    void *last = itemAtRow(selectedRow());
    layOutRows();
    std::vector<long> rows;
    for (void *each : selected)
        if (const long row = rowForItem(each); row >= 0) rows.push_back(row);
    selectRowIndexes(rows, false);
    if (last) setSelectedRow(rowForItem(last));
    reloadRowViews();
}

void KesPlatformOutlineView::expandItem(void *item)
{
    // The insertion doubles as the test for an item already open, which causes neither a new
    // layout nor a second notice to the delegate.
    if (!isExpandable(item) || !m_expanded.insert(item).second) return;
    relayOutKeepingSelection();
    if (m_outlineDelegate) m_outlineDelegate->outlineViewItemDidExpand(*this, item);
}

void KesPlatformOutlineView::collapseItem(void *item)
{
    // Only this item leaves the set; open items below it keep their state for the next expansion.
    if (!item || !m_expanded.erase(item)) return;
    relayOutKeepingSelection();
    if (m_outlineDelegate) m_outlineDelegate->outlineViewItemDidCollapse(*this, item);
}

KesPlatformTableRowView *KesPlatformOutlineView::rowViewForRow(long row)
{
    return m_outlineDelegate ? m_outlineDelegate->outlineViewRowViewForItem(*this, itemAtRow(row)) : nullptr;
}

// ---- geometry

cg::Rect KesPlatformOutlineView::frameOfOutlineCellAtRow(long row) const
{
    // A row out of range has a null item, which isn't expandable, so it gets the empty frame too.
    if (!isExpandable(itemAtRow(row))) return {};
    const cg::Rect rect = rectOfRow(row);
    // With an indentation of 16, a level 2 row has this cell from x 32 to 48, and its content
    // starts at 48.
    return cg::Rect(levelForRow(row) * m_indentationPerLevel, rect.origin.y, m_indentationPerLevel, rect.size.height);
}

cg::Rect KesPlatformOutlineView::frameOfCellAtColumn(long, long row) const
{
    const cg::Rect rect = rectOfRow(row);
    // The extra step leaves room for the outline cell even in rows that have none, so siblings
    // line up whether or not they can expand.
    const double x = row < 0 ? 0 : (levelForRow(row) + 1) * m_indentationPerLevel;
    return cg::Rect(x, rect.origin.y, width() - x, rect.size.height);
}

// ---- drag and drop

KesPlatformOutlineView::DropPosition KesPlatformOutlineView::proposedDropAtPoint(cg::Point point) const
{
    const long row = rowAtPoint(point);
    const auto childCount = [&](void *item) {
        return m_dataSource ? m_dataSource->outlineViewNumberOfChildrenOfItem(const_cast<KesPlatformOutlineView &>(*this), item) : 0;
    };
    // Below the rows: after the root's last child.
    if (row < 0) return {nullptr, childCount(nullptr)};
    void *item = itemAtRow(row);
    const cg::Rect rect = rectOfRow(row);
    // 0 at the row's top edge and 1 at its bottom. In a row 20 high starting at y 40, a point at y
    // 50 gives 0.5 and lands on the item, y 42 gives 0.1 and goes before it, y 58 gives 0.9 and
    // goes after it.
    const double within = (point.y - rect.origin.y) / rect.size.height;
    // Child index -1 means onto the item itself, not between its children.
    if (within > 0.3 && within < 0.7) return {item, -1};
    void *parent = parentForItem(item);
    long index = 0;
    // The index counts siblings in the data source. Row numbers won't do, as the rows of open
    // descendants lie between siblings.
    const long count = childCount(parent);
    while (index < count && m_dataSource->outlineViewChildOfItem(const_cast<KesPlatformOutlineView &>(*this), index, parent) != item) ++index;
    if (within >= 0.7) {
        // Below an expanded row with children: its first child.
        if (isItemExpanded(item) && childCount(item) > 0) return {item, 0};
        ++index;
    }
    return {parent, index};
}

bool KesPlatformOutlineView::isDragCopyModifierPressed() const { return QGuiApplication::keyboardModifiers() & Qt::AltModifier; }

void KesPlatformOutlineView::setDestination(std::optional<DropPosition> destination, KesDragOperation operation)
{
    m_destination = destination;
    // Without a destination the operation is forced to None, so the two never disagree.
    m_destinationOperation = destination ? operation : KesDragOperation::None;
    draggingDestinationDidChange();
}

bool KesPlatformOutlineView::continueDrag(QMouseEvent *event)
{
    // False means the move isn't part of a drag and is left to the caller; true means it has been
    // used here, including the small moves before a drag starts.
    if (!m_pressPoint || !(event->buttons() & Qt::LeftButton)) return false;
    const cg::Point point = pointFromQtPoint(event->position());
    // A move of 3 across and 3 down is about 4.24 and starts the drag. From then on the flag
    // holds, even if the pointer comes back to where it was pressed.
    if (!m_isDragging && std::hypot(point.x - m_pressPoint->x, point.y - m_pressPoint->y) >= kesOutlineDragDistance) {
        m_isDragging = true;
        m_dragPasteboard = KesDragPasteboard::draggingPasteboardWithSource(this);
        // When the data source declines to write the items, the drag goes on without a pasteboard:
        // positions are still tracked, but the operation stays None.
        if (!m_dataSource || !m_dataSource->outlineViewWriteItemsToPasteboard(*this, selectedItems(), *m_dragPasteboard)) m_dragPasteboard.reset();
    }
    if (!m_isDragging) return true;
    // Leaving the view, the rows go on as a drag any outline of the process can take.
    if (!rect().contains(event->position().toPoint())) {
        // Returns only when the whole drag is over, and the outline may be destroyed by then, so
        // no member is touched afterwards.
        startPlatformDrag();
        return true;
    }
    const DropPosition drop = proposedDropAtPoint(point);
    KesDragOperation operation = KesDragOperation::None;
    if (m_dragPasteboard) {
        m_dragPasteboard->setOptionPressed(isDragCopyModifierPressed());
        const KesPlatformDraggingInfo info{*m_dragPasteboard, this, m_dragPasteboard->isOptionPressed()};
        operation = m_dataSource->outlineViewValidateDrop(*this, info, drop.item, drop.childIndex);
    }
    setDestination(drop, operation);
    return true;
}

bool KesPlatformOutlineView::finishDrag(QMouseEvent *event)
{
    const bool wasDragging = m_isDragging;
    // The drag's state is cleared before the data source is called, and the pasteboard lives on in
    // a local for the rest of the method.
    m_pressPoint.reset();
    m_isDragging = false;
    const std::shared_ptr<KesDragPasteboard> pasteboard = std::move(m_dragPasteboard);
    if (!wasDragging) return false;
    KesDragOperation operation = KesDragOperation::None;
    if (pasteboard) {
        const DropPosition drop = proposedDropAtPoint(pointFromQtPoint(event->position()));
        pasteboard->setOptionPressed(isDragCopyModifierPressed());
        const KesPlatformDraggingInfo info{*pasteboard, this, pasteboard->isOptionPressed()};
        // Validated again at the release, since the modifier or the position may have changed
        // since the last move.
        operation = m_dataSource->outlineViewValidateDrop(*this, info, drop.item, drop.childIndex);
        if (operation != KesDragOperation::None && !m_dataSource->outlineViewAcceptDrop(*this, info, drop.item, drop.childIndex))
            operation = KesDragOperation::None;
    }
    setDestination(std::nullopt, KesDragOperation::None);
    // Reached for refused drops as well, with None, so the data source hears the end of each
    // session it wrote items for.
    if (pasteboard) m_dataSource->outlineViewDraggingSessionEnded(*this, operation);
    return true;
}

void KesPlatformOutlineView::startPlatformDrag()
{
    const std::vector<void *> items = selectedItems();
    // The tracking inside the view ends here. With the press point gone, later moves of the same
    // press are turned away by continueDrag.
    m_pressPoint.reset();
    m_isDragging = false;
    m_dragPasteboard.reset();
    setDestination(std::nullopt, KesDragOperation::None);
    // The items are written afresh for the drag that Qt runs.
    const std::shared_ptr<KesDragPasteboard> pasteboard = KesDragPasteboard::draggingPasteboardWithSource(this);
    if (!m_dataSource || !m_dataSource->outlineViewWriteItemsToPasteboard(*this, items, *pasteboard)) return;
    // QDrag runs the drag to its end; the outline may be gone by then.
    const QPointer<KesPlatformOutlineView> self(this);
    // Made with new because Qt deletes the drag object itself; the drag also takes ownership of
    // the mime data.
    auto *drag = new QDrag(this);
    drag->setMimeData(pasteboard->makeMimeData());
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (!self) return;
    setDestination(std::nullopt, KesDragOperation::None);
    // The receiver's choice comes back as Qt's action. An outline sets that in handlePlatformDrop,
    // so a drop it refused ends here as None.
    m_dataSource->outlineViewDraggingSessionEnded(*this, action == Qt::MoveAction   ? KesDragOperation::Move
                                                         : action == Qt::CopyAction ? KesDragOperation::Copy
                                                                                    : KesDragOperation::None);
}

// Serves both the moves and the final drop: a move only validates and shows the destination, a
// drop clears it and asks the data source to accept.
KesDragOperation KesPlatformOutlineView::handlePlatformDrop(QDropEvent &event, bool accept)
{
    const std::shared_ptr<KesDragPasteboard> pasteboard = KesDragPasteboard::pasteboardOfMimeData(event.mimeData());
    pasteboard->setOptionPressed(event.modifiers() & Qt::AltModifier);
    const KesPlatformDraggingInfo info{*pasteboard, pasteboard->draggingSource(), pasteboard->isOptionPressed()};
    const DropPosition drop = proposedDropAtPoint(pointFromQtPoint(event.position()));
    KesDragOperation operation =
        m_dataSource ? m_dataSource->outlineViewValidateDrop(*this, info, drop.item, drop.childIndex) : KesDragOperation::None;
    if (accept) {
        setDestination(std::nullopt, KesDragOperation::None);
        // An operation other than None can only have come from a data source, so the pointer is
        // set here.
        if (operation != KesDragOperation::None && !m_dataSource->outlineViewAcceptDrop(*this, info, drop.item, drop.childIndex))
            operation = KesDragOperation::None;
    } else {
        setDestination(drop, operation);
    }
    if (operation == KesDragOperation::None) {
        event.ignore();
    } else {
        // Qt is told of a copy for whatever isn't a move.
        event.setDropAction(operation == KesDragOperation::Move ? Qt::MoveAction : Qt::CopyAction);
        event.accept();
    }
    return operation;
}

void KesPlatformOutlineView::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering is accepted whenever the drag could land somewhere; each move decides.
    const std::shared_ptr<KesDragPasteboard> pasteboard = KesDragPasteboard::pasteboardOfMimeData(event->mimeData());
    pasteboard->setOptionPressed(event->modifiers() & Qt::AltModifier);
    const KesPlatformDraggingInfo info{*pasteboard, pasteboard->draggingSource(), pasteboard->isOptionPressed()};
    // Qt sends no moves and no drop to a widget that ignored the enter event, so refusing here
    // rules out the whole visit.
    if (m_dataSource && m_dataSource->outlineViewAcceptsDrag(*this, info)) event->acceptProposedAction();
    else event->ignore();
}

void KesPlatformOutlineView::dragMoveEvent(QDragMoveEvent *event) { handlePlatformDrop(*event, false); }

void KesPlatformOutlineView::dragLeaveEvent(QDragLeaveEvent *) { setDestination(std::nullopt, KesDragOperation::None); }

void KesPlatformOutlineView::dropEvent(QDropEvent *event) { handlePlatformDrop(*event, true); }
