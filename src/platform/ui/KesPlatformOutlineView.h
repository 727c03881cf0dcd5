#pragma once
// A view-based outline over KesPlatformTableView: the rows are the items of
// a tree its data source gives (opaque pointers, null for the invisible
// root), an item's children following it, one level further in, while it is
// expanded. Row views come from the delegate per item. Expanding and
// collapsing tell the delegate with the item; reloadData reads the tree
// again and expands the items the data source names, laid out once however
// many there are.
//
// Drag and drop: a press on a row that its subclass marks as a drag
// candidate becomes a drag once the pointer moves 4 points. The selected
// rows' items are written to a dragging pasteboard (KesDragPasteboard). While
// the pointer stays in the outline, each move proposes a drop (an item and a
// child index among its children from the top, -1 onto the item) for the
// data source to validate, and the release asks it to accept the drop; once
// the pointer leaves, the pasteboard goes on as the platform's drag, which
// any outline of the process (this one again included) takes through the
// same validation and acceptance. The end of the dragging session is told
// whatever the outcome.

#include "platform/ui/KesPlatformTableView.h"

#include <QtCore/QStringList>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class KesDragPasteboard;
class KesPasteboard;
class KesPlatformOutlineView;
class QDropEvent;

enum class KesDragOperation { None = 0, Copy = 1, Move = 16 };

// What a drop destination is told of a drag.
struct KesPlatformDraggingInfo {
    KesDragPasteboard &pasteboard;
    // The view the drag started in; null for a drag from elsewhere.
    QWidget *source;
    bool isOptionPressed;
};

class KesPlatformOutlineViewDataSource {
public:
    virtual ~KesPlatformOutlineViewDataSource() = default;
    // The tree; item null is the invisible root.
    virtual long outlineViewNumberOfChildrenOfItem(KesPlatformOutlineView &outline, void *item) = 0;
    virtual void *outlineViewChildOfItem(KesPlatformOutlineView &outline, long index, void *item) = 0;
    virtual bool outlineViewIsItemExpandable(KesPlatformOutlineView &outline, void *item) = 0;
    // Whether reloadData expands the item.
    virtual bool outlineViewIsItemExpandedAfterReload(KesPlatformOutlineView &, void *) { return false; }
    // A drag of the items starts when they are written to the pasteboard.
    virtual bool outlineViewWriteItemsToPasteboard(KesPlatformOutlineView &, const std::vector<void *> &, KesPasteboard &) { return false; }
    // Whether an entering drag may land anywhere; by default when it carries a registered type.
    virtual bool outlineViewAcceptsDrag(KesPlatformOutlineView &outline, const KesPlatformDraggingInfo &info);
    virtual KesDragOperation outlineViewValidateDrop(KesPlatformOutlineView &, const KesPlatformDraggingInfo &, void *, long)
    {
        return KesDragOperation::None;
    }
    virtual bool outlineViewAcceptDrop(KesPlatformOutlineView &, const KesPlatformDraggingInfo &, void *, long) { return false; }
    // A drag that started in the outline ended, dropped or not.
    virtual void outlineViewDraggingSessionEnded(KesPlatformOutlineView &, KesDragOperation) {}
};

class KesPlatformOutlineViewDelegate : public KesPlatformTableViewDelegate {
public:
    virtual KesPlatformTableRowView *outlineViewRowViewForItem(KesPlatformOutlineView &outline, void *item) = 0;
    virtual void outlineViewItemDidExpand(KesPlatformOutlineView &, void *) {}
    virtual void outlineViewItemDidCollapse(KesPlatformOutlineView &, void *) {}
};

class KesPlatformOutlineView : public KesPlatformTableView {
public:
    // Where a drop lands: the item (null: the invisible root) and the child index, -1 onto the item.
    struct DropPosition {
        void *item = nullptr;
        long childIndex = 0;
    };

    explicit KesPlatformOutlineView(QWidget *parent = nullptr);
    ~KesPlatformOutlineView() override;

    void setDataSource(KesPlatformOutlineViewDataSource *dataSource) { m_dataSource = dataSource; }
    KesPlatformOutlineViewDataSource *dataSource() const { return m_dataSource; }
    // Also the table's delegate, for the row-wise calls.
    void setOutlineDelegate(KesPlatformOutlineViewDelegate *delegate);
    double indentationPerLevel() const { return m_indentationPerLevel; }
    void setIndentationPerLevel(double indentation) { m_indentationPerLevel = indentation; }

    // ---- the tree in rows
    long numberOfRows() const override { return static_cast<long>(m_rows.size()); }
    void reloadData() override;
    void *itemAtRow(long row) const;
    long rowForItem(const void *item) const;
    // The level of a shown item (top-level items 0); -1 for the root or an item not shown.
    long levelForItem(const void *item) const;
    long levelForRow(long row) const;
    // The parent of a shown item; null for top-level items (and items not shown).
    void *parentForItem(const void *item) const;
    bool isExpandable(void *item) const;
    // The invisible root counts as expanded.
    bool isItemExpanded(const void *item) const;
    void expandItem(void *item);
    void collapseItem(void *item);

    // ---- geometry
    // The disclosure triangle: one indentation wide at the row's level; empty for leaves.
    virtual cg::Rect frameOfOutlineCellAtRow(long row) const;
    // The cell: from past the row's triangle to the view's right edge.
    virtual cg::Rect frameOfCellAtColumn(long column, long row) const;

    // ---- drag and drop
    void registerForDraggedTypes(const QStringList &types) { m_draggedTypes = types; }
    const QStringList &registeredDraggedTypes() const { return m_draggedTypes; }
    // The drop the last validation proposed and its operation; none while no drag is over the outline.
    const std::optional<DropPosition> &draggingDestination() const { return m_destination; }
    KesDragOperation draggingDestinationOperation() const { return m_destinationOperation; }
    // A drag that started in the outline and has not left it.
    bool isTrackingDrag() const { return m_isDragging; }

protected:
    KesPlatformTableRowView *rowViewForRow(long row) override;
    // The drop at a point over the outline.
    virtual DropPosition proposedDropAtPoint(cg::Point point) const;
    // Whether a drag that started here copies instead of moving (Alt, by default).
    virtual bool isDragCopyModifierPressed() const;
    // The proposed drop or its operation changed, or the drop went.
    virtual void draggingDestinationDidChange() {}

    // For a subclass's pointer handling: a press at the point may start a drag of the selected rows.
    void setDragCandidate(std::optional<cg::Point> pressPoint) { m_pressPoint = pressPoint; }
    const std::optional<cg::Point> &dragCandidate() const { return m_pressPoint; }
    // True when the move belongs to a drag (or one about to start).
    bool continueDrag(QMouseEvent *event);
    // True when the release ended a drag within the outline.
    bool finishDrag(QMouseEvent *event);

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Row {
        void *item;
        void *parent;
        long level;
    };
    void layOutRows();
    void addRows(void *item, void *parent, long level);
    // The rows of a reload, expanding the items the data source names.
    void addRowsExpanding(void *item, void *parent, long level, std::vector<void *> &expanded);
    void relayOutKeepingSelection();
    std::vector<void *> selectedItems() const;
    void setDestination(std::optional<DropPosition> destination, KesDragOperation operation);
    void startPlatformDrag();
    // The operation of a platform drag's event; with accept, the drop taken (or not).
    KesDragOperation handlePlatformDrop(QDropEvent &event, bool accept);

    KesPlatformOutlineViewDataSource *m_dataSource = nullptr;
    KesPlatformOutlineViewDelegate *m_outlineDelegate = nullptr;
    double m_indentationPerLevel = 16;
    std::vector<Row> m_rows;
    std::unordered_map<const void *, long> m_rowOfItem;
    std::unordered_set<const void *> m_expanded;
    QStringList m_draggedTypes;
    std::optional<cg::Point> m_pressPoint;
    bool m_isDragging = false;
    std::shared_ptr<KesDragPasteboard> m_dragPasteboard;
    std::optional<DropPosition> m_destination;
    KesDragOperation m_destinationOperation = KesDragOperation::None;
};
