#pragma once
// The layer browser's outline view: one row per item in view, the scene row
// first (row 0, without a disclosure triangle), each layer's rows indented
// below it while it is expanded. It draws the rows itself over the viewport
// only, so a scene of 10,000 layers costs the rows on screen and nothing
// more; a scroll bar of its own moves them.
//
// A row shows the model's selection (the item's isSelected), not only the
// view's own, filled with the faint selection colour; a hovered row gets a
// 1-point selection-coloured outline; the toggle at the row's end is the eye
// or the padlock (KesBrowserEyeState); a layer's 16-point picture comes
// before its name (groups have none). Clicks select rows (Shift extends,
// Ctrl toggles; rows of different parents are never kept together), a
// double click or Return renames in place, Delete deletes, and every other
// key without Ctrl goes on to the canvas. Dragging rows of one parent moves
// them, Alt copies them; a line shows where they will land.

#include "panels/core/KesBrowserEyeState.h"
#include "panels/core/KesBrowserOutline.h"
#include "platform/layers/CALayer.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class KesBrowserController;
class KesBrowserItem;
class KesBrowserTextField;
class QScrollBar;

class KesViewLayerHost;

class KesBrowserView final : public KesPlatformView, public KesBrowserOutline {
public:
    static constexpr double rowHeight = 20;
    static constexpr double indentationPerLevel = 14;
    static constexpr double eyeWidth = 20;

    explicit KesBrowserView(QWidget *parent = nullptr);
    ~KesBrowserView() override;

    bool isFlipped() const override { return true; }
    void setController(KesBrowserController *controller) { m_controller = controller; }

    // ---- KesBrowserOutline
    void reloadData() override;
    long numberOfRows() const override { return static_cast<long>(m_rows.size()); }
    long rowForItem(const KesBrowserItem *item) const override;
    KesBrowserItem *itemAtRow(long row) const override;
    bool isItemExpanded(const KesBrowserItem *item) const override;
    void expandItem(KesBrowserItem *item) override;
    void collapseItem(KesBrowserItem *item) override;
    void updateExistingRowOfItem(KesBrowserItem *item) override;
    void selectRows(const std::vector<long> &rows) override;
    void hoverItemUnderMouseOnlyIfSelected(bool onlyIfSelected) override;
    QWidget *windowForSheet() const override;

    // ---- geometry, in the view's flipped coordinates
    long levelForItem(const KesBrowserItem *item) const;
    cg::Rect rectOfRow(long row) const;
    long rowAtPoint(cg::Point point) const;
    // The disclosure triangle; empty for the scene row and for leaves.
    cg::Rect frameOfOutlineCellAtRow(long row) const;
    // The cell: from the row's indentation to the view's right edge.
    cg::Rect frameOfCellAtRow(long row) const;
    cg::Rect frameOfNameAtRow(long row) const;
    cg::Rect frameOfEyeAtRow(long row) const;
    cg::Rect frameOfThumbnailAtRow(long row) const;

    // ---- what the designer sees and does
    const std::vector<long> &selectedRowIndexes() const { return m_selectedRows; }
    // The row last clicked or extended to; -1 for none.
    long selectedRow() const { return m_selectedRow; }
    // Starts renaming the row's name in place; beeps when editing is refused.
    void beginEditingRow(long row);
    KesBrowserTextField *nameField() const;
    // The drop indicator's frame while a move hovers over the view; nullopt when hidden.
    std::optional<cg::Rect> dropIndicatorFrame() const { return m_dropIndicator; }
    // The layer that shows it over the rows: a 2-point frame in the selection
    // colour that fades in over 0.1 s where it belongs, slides between
    // positions while visible and fades out when hidden.
    const ca::LayerRef &dropIndicatorLayer() const { return m_dropIndicatorLayer; }
    bool isOptionPressed() const { return m_optionPressed; }

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Rows dragged in from another view (another document's browser, or
    // this one once the drag left it) over the platform's drag and drop.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Shows the indicator at the frame, or hides it.
    void setDropIndicator(std::optional<cg::Rect> frame);
    struct Row {
        KesBrowserItem *item;
        long level;
    };
    void layOutRows();
    void addRows(KesBrowserItem *item, long level);
    void updateScrollBar();
    double scrollOffset() const;
    void selectionDidChange();
    void clickRow(long row, Qt::KeyboardModifiers modifiers);
    void clickEye(long row);
    KesBrowserEyeState eyeStateOfRow(long row) const;
    void drawRow(cg::Context &context, long row);
    // Dragging rows: the drop position under the point, and the drop.
    void trackDrag(cg::Point point);
    void finishDrag(cg::Point point);
    // The indicator for a drop of the operation at the point.
    void showDropIndicator(cg::Point point, bool isMove);
    // The drag carried on: a platform drag of the rows' pack, which any
    // browser of the process can take; answers when it has ended.
    void startPlatformDrag();
    // The operation a platform drag's drop at the point would be.
    int validatePlatformDrop(QDropEvent &event, bool accept);
    void setOptionPressed(bool pressed);

    KesBrowserController *m_controller = nullptr;
    std::vector<Row> m_rows;
    std::unordered_map<const KesBrowserItem *, long> m_rowOfItem;
    std::unordered_set<const KesBrowserItem *> m_expanded;
    std::vector<long> m_selectedRows;
    long m_selectedRow = -1;
    long m_pointerRow = -1;
    QScrollBar *m_scrollBar = nullptr;
    QPointer<KesBrowserTextField> m_nameField;
    // A press that may become a drag of the selected rows.
    std::optional<cg::Point> m_pressPoint;
    bool m_isDragging = false;
    std::optional<cg::Rect> m_dropIndicator;
    std::unique_ptr<KesViewLayerHost> m_layerHost;
    ca::LayerRef m_dropIndicatorLayer;
    bool m_optionPressed = false;
    std::shared_ptr<void> m_modifierMonitor;
};
