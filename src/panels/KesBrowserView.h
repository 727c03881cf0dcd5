#pragma once
// The layer browser's outline view, over the platform's outline: the scene
// row first (row 0, without a disclosure triangle), each layer's rows
// indented below it while it is expanded. Only the rows in view have row
// views (KesBrowserViewRowView), so a scene of 10,000 layers costs the rows
// on screen and nothing more; a scroll bar of its own moves them. It is its
// outline's data source and delegate, and hands what the designer does on
// to the controller.
//
// A row shows the model's selection (the item's isSelected), not only the
// view's own, filled with the faint selection colour; a hovered row gets a
// 1-point selection-coloured outline; each row view hosts the row's cell
// (KesBrowserTableCellView): a layer's 16-point picture before its name
// (groups have none), and the eye or padlock toggle (KesBrowserEyeView) at
// the end. Clicks select rows (Shift extends,
// Ctrl toggles; rows of different parents are never kept together), a
// double click or Return renames in place, Delete deletes, and every other
// key without Ctrl goes on to the canvas. Dragging rows of one parent moves
// them, Alt copies them; a line shows where they will land.

#include "panels/core/KesBrowserOutline.h"
#include "platform/layers/CALayer.h"
#include "platform/ui/KesPlatformOutlineView.h"

#include <memory>
#include <optional>
#include <vector>

class KesBrowserController;
class KesBrowserItem;
class KesBrowserTableCellView;
class KesBrowserTextField;

class KesViewLayerHost;

class KesBrowserView final : public KesPlatformOutlineView,
                             public KesBrowserOutline,
                             private KesPlatformOutlineViewDataSource,
                             private KesPlatformOutlineViewDelegate {
public:
    static constexpr double rowHeight = 20;
    static constexpr double indentationPerLevel = 14;

    explicit KesBrowserView(QWidget *parent = nullptr);
    ~KesBrowserView() override;

    // The controller draws the layers' pictures at the view's backing scale
    // from now on. Without one (it went first) the outline has no rows.
    void setController(KesBrowserController *controller);
    KesBrowserController *controller() const { return m_controller; }

    // ---- KesBrowserOutline
    void reloadData() override;
    long numberOfRows() const override { return KesPlatformOutlineView::numberOfRows(); }
    long rowForItem(const KesBrowserItem *item) const override { return KesPlatformOutlineView::rowForItem(item); }
    KesBrowserItem *itemAtRow(long row) const override { return static_cast<KesBrowserItem *>(KesPlatformOutlineView::itemAtRow(row)); }
    bool isItemExpanded(const KesBrowserItem *item) const override { return KesPlatformOutlineView::isItemExpanded(item); }
    void expandItem(KesBrowserItem *item) override { KesPlatformOutlineView::expandItem(item); }
    void collapseItem(KesBrowserItem *item) override { KesPlatformOutlineView::collapseItem(item); }
    void updateExistingRowOfItem(KesBrowserItem *item) override;
    void selectRows(const std::vector<long> &rows) override { selectRowIndexes(rows, false); }
    void hoverItemUnderMouseOnlyIfSelected(bool onlyIfSelected) override;
    QWidget *windowForSheet() const override;

    // ---- geometry, in the view's flipped coordinates
    // The disclosure triangle; empty for the scene row and for leaves.
    cg::Rect frameOfOutlineCellAtRow(long row) const override;
    // The cell: from the row's indentation to the view's right edge.
    cg::Rect frameOfCellAtColumn(long column, long row) const override;
    cg::Rect frameOfCellAtRow(long row) const { return frameOfCellAtColumn(0, row); }
    // The cell view of a row in view (nullptr for the others), and its
    // parts in the view's coordinates (empty for rows out of view).
    KesBrowserTableCellView *cellViewAtRow(long row) const;
    cg::Rect frameOfNameAtRow(long row) const;
    // The toggle; empty for the scene row.
    cg::Rect frameOfEyeAtRow(long row) const;
    cg::Rect frameOfThumbnailAtRow(long row) const;

    // ---- what the designer sees and does
    // Starts renaming in the row's own name field; beeps when editing is refused.
    void beginEditingRow(long row);
    // The name field of a row in view (nullptr for the others).
    KesBrowserTextField *nameFieldAtRow(long row) const;
    // The drop indicator's frame while a move hovers over the view; nullopt when hidden.
    std::optional<cg::Rect> dropIndicatorFrame() const { return m_dropIndicator; }
    // The layer that shows it over the rows: a 2-point frame in the selection
    // colour that fades in over 0.1 s where it belongs, slides between
    // positions while visible and fades out when hidden.
    const ca::LayerRef &dropIndicatorLayer() const { return m_dropIndicatorLayer; }
    bool isOptionPressed() const { return m_optionPressed; }
    // Draws what the row view shows under its cell, in the view's coordinates.
    void drawRow(cg::Context &context, long row);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void viewDidChangeBackingProperties() override;
    DropPosition proposedDropAtPoint(cg::Point point) const override;
    bool isDragCopyModifierPressed() const override { return m_optionPressed; }
    void draggingDestinationDidChange() override;

private:
    // ---- the outline's data source: the controller's items; drags through its packs
    long outlineViewNumberOfChildrenOfItem(KesPlatformOutlineView &, void *item) override;
    void *outlineViewChildOfItem(KesPlatformOutlineView &, long index, void *item) override;
    bool outlineViewIsItemExpandable(KesPlatformOutlineView &, void *item) override;
    bool outlineViewIsItemExpandedAfterReload(KesPlatformOutlineView &, void *item) override;
    bool outlineViewWriteItemsToPasteboard(KesPlatformOutlineView &, const std::vector<void *> &items, KesPasteboard &pasteboard) override;
    bool outlineViewAcceptsDrag(KesPlatformOutlineView &, const KesPlatformDraggingInfo &info) override;
    KesDragOperation outlineViewValidateDrop(KesPlatformOutlineView &, const KesPlatformDraggingInfo &info, void *item, long childIndex) override;
    bool outlineViewAcceptDrop(KesPlatformOutlineView &, const KesPlatformDraggingInfo &info, void *item, long childIndex) override;
    void outlineViewDraggingSessionEnded(KesPlatformOutlineView &, KesDragOperation) override;
    // ---- the outline's delegate
    KesPlatformTableRowView *outlineViewRowViewForItem(KesPlatformOutlineView &, void *item) override;
    void outlineViewItemDidExpand(KesPlatformOutlineView &, void *item) override;
    void outlineViewItemDidCollapse(KesPlatformOutlineView &, void *item) override;
    void tableViewSelectionIsChanging(KesPlatformTableView &) override { selectionDidChange(); }
    void tableViewSelectionDidChange(KesPlatformTableView &) override { selectionDidChange(); }
    void tableViewDidRightClickRow(KesPlatformTableView &, long row) override;
    void tableViewMouseMoved(KesPlatformTableView &, long, cg::Point) override;
    void tableViewMouseExited(KesPlatformTableView &) override;

    // Shows the indicator at the frame, or hides it.
    void setDropIndicator(std::optional<cg::Rect> frame);
    // The indicator for a move to the drop position.
    void showDropIndicator(const DropPosition &drop);
    void selectionDidChange();
    void clickEye(long row);
    // The rows' toggles light up only with the pointer inside their row.
    void updateEyeHovers();
    void setOptionPressed(bool pressed);

    KesBrowserController *m_controller = nullptr;
    std::optional<cg::Rect> m_dropIndicator;
    QWidget *m_indicatorOverlay = nullptr;
    std::unique_ptr<KesViewLayerHost> m_layerHost;
    ca::LayerRef m_dropIndicatorLayer;
    bool m_optionPressed = false;
    std::shared_ptr<void> m_modifierMonitor;
};
