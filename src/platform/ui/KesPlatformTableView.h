#pragma once
// A view-based table over Qt: rows of one height from the top, each shown by
// a row view its delegate makes from an identifier. Only the rows in view
// have row views; a row view that scrolls out waits, hidden, to be handed
// out again for the same identifier, so a list of 10,000 rows costs the rows
// on screen. Row views take no pointer events: the table hit-tests rows and
// draws what lies under them (its background), and the row views draw over
// it. The table scrolls itself with a scroll bar of its own, or sits whole in
// a scroll area of its superview and shows the rows of its visible region.
//
// Selection: a set of rows and `selectedRow`, the row last clicked or
// extended to. Clicks select (Shift extends from `selectedRow`, Ctrl toggles
// when several rows may be selected); a drag over the rows selects each row
// under the pointer while "is changing" is sent, and "did change" follows at
// the release. Selecting rows from code sends nothing: whoever selects knows.
// A right click over a row asks the delegate for the row's menu, tells it of
// the click, then opens the menu; over no row nothing happens.
//
// Batches: between beginUpdates and endUpdates, rows inserted and removed at
// the top are counted; endUpdates keeps the selection's row numbers (rows
// past the end leave it: whoever changed the rows selects again), hands the
// batch to tableDidEndUpdates, where a subclass may animate it, and sets the
// row views up again.

#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class KesPlatformTableView;
class QMenu;
class QScrollBar;

class KesPlatformTableRowView : public KesPlatformView {
public:
    explicit KesPlatformTableRowView(const QString &identifier, QWidget *parent = nullptr);
    bool isFlipped() const override { return true; }
    const QString &identifier() const { return m_identifier; }
    // The row shown, or -1 while the view waits to be reused.
    long row() const { return m_row; }

private:
    friend class KesPlatformTableView;
    QString m_identifier;
    long m_row = -1;
    // The row shown before it began to wait: that row takes it back first.
    long m_lastRow = -1;
};

// How a drop target shows itself: none (the view draws its own), or a
// regular highlight of the target row. The table only keeps the style; a
// subclass that takes drops draws the feedback (the outline's
// draggingDestination says where).
enum class KesTableViewDraggingDestinationFeedbackStyle { None = -1, Regular = 0 };

class KesPlatformTableViewDelegate {
public:
    virtual ~KesPlatformTableViewDelegate() = default;
    virtual long numberOfRowsInTableView(KesPlatformTableView &) { return 0; }
    // The row's view: normally makeViewWithIdentifier's, set up for the row.
    virtual KesPlatformTableRowView *tableViewRowViewForRow(KesPlatformTableView &, long) { return nullptr; }
    virtual void tableViewSelectionIsChanging(KesPlatformTableView &) {}
    virtual void tableViewSelectionDidChange(KesPlatformTableView &) {}
    // A right click over the row: the menu first (null for none), then the click.
    virtual QMenu *tableViewMenuForRow(KesPlatformTableView &, long) { return nullptr; }
    virtual void tableViewDidRightClickRow(KesPlatformTableView &, long) {}
    virtual void tableViewDidDoubleClickRow(KesPlatformTableView &, long, cg::Point) {}
    // The pointer moved, without a button, over the row (-1: over no row), or left the table.
    virtual void tableViewMouseMoved(KesPlatformTableView &, long, cg::Point) {}
    virtual void tableViewMouseExited(KesPlatformTableView &) {}
};

class KesPlatformTableView : public KesPlatformView {
public:
    explicit KesPlatformTableView(QWidget *parent = nullptr);
    ~KesPlatformTableView() override;
    bool isFlipped() const override { return true; }

    void setDelegate(KesPlatformTableViewDelegate *delegate) { m_delegate = delegate; }
    KesPlatformTableViewDelegate *delegate() const { return m_delegate; }

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    // A scroll bar of the table's own, shown while the rows are taller than the view.
    void setHasVerticalScroller(bool on);
    QScrollBar *verticalScroller() const { return m_scrollBar; }
    // The scroll bar's width while it shows, else 0.
    double verticalScrollerWidth() const;
    void setAllowsMultipleSelection(bool on) { m_allowsMultipleSelection = on; }
    // Whether a click below the rows deselects every row.
    void setAllowsEmptySelection(bool on) { m_allowsEmptySelection = on; }
    void setDraggingDestinationFeedbackStyle(KesTableViewDraggingDestinationFeedbackStyle style) { m_feedbackStyle = style; }
    KesTableViewDraggingDestinationFeedbackStyle draggingDestinationFeedbackStyle() const { return m_feedbackStyle; }

    // ---- rows
    virtual long numberOfRows() const;
    // Forgets every row view's row and shows the rows in view again.
    virtual void reloadData();
    // Sets up the row's view again when it has one; makes none.
    void reloadDataForRow(long row);
    // The row's view; with makeIfNecessary false, null when the row has none.
    KesPlatformTableRowView *rowViewAtRow(long row, bool makeIfNecessary);
    // A waiting view of the identifier (the one that last showed the row
    // being made, if it waits), else a new one from its maker, else null.
    KesPlatformTableRowView *makeViewWithIdentifier(const QString &identifier);
    void registerRowViewMaker(const QString &identifier, std::function<KesPlatformTableRowView *()> maker);
    // The rows that have views now, in row order.
    std::vector<long> rowsWithViews() const;
    // Lays the row views out for the rows in view: views of rows gone out wait, new rows get theirs.
    void tile();
    // A child kept above the row views (the scroll bar, an editor, an overlay).
    void addFloatingSubview(QWidget *view);

    // ---- geometry, in the table's flipped coordinates
    cg::Rect rectOfRow(long row) const;
    long rowAtPoint(cg::Point point) const;
    double scrollOffset() const;
    void scrollRowToVisible(long row);

    // ---- selection
    const std::vector<long> &selectedRowIndexes() const { return m_selectedRows; }
    // The row last clicked or extended to; -1 for none.
    long selectedRow() const { return m_selectedRow; }
    bool isRowSelected(long row) const;
    // Selects the rows (sorted, each once, rows out of range left out),
    // replacing the selection unless extending it. Sends nothing.
    void selectRowIndexes(const std::vector<long> &rows, bool byExtendingSelection);
    void setSelectedRow(long row) { m_selectedRow = row; }
    void deselectAll();

    // ---- batches of rows inserted and removed at the top
    void beginUpdates();
    void insertRowsAtTop(long count);
    void removeRowsAtTop(long count);
    void endUpdates();
    // How many batches are open, and the rows the open batch inserted so far.
    int updatesDepth() const { return m_updatesDepth; }
    long insertedRowsInBatch() const { return m_batchInserted; }

    // The row under the pointer, -1 when it is over no row or outside.
    long pointerRow() const { return m_pointerRow; }

protected:
    // A click on the row with the modifiers (row -1: below the rows), sending "did change".
    void clickRow(long row, Qt::KeyboardModifiers modifiers);
    void sendSelectionIsChanging();
    void sendSelectionDidChange();
    // While a press is tracked: the row alone selected ("is changing" sent),
    // nothing for no row or the row already alone selected.
    void trackSelectionTo(long row);
    // Asks the delegate for the row's view.
    virtual KesPlatformTableRowView *rowViewForRow(long row);
    // Where the row's view stands now (a subclass animating rows moves it).
    virtual cg::Rect presentedRectOfRow(long row) const { return rectOfRow(row); }
    // The rows whose views may meet the rectangle (the first and last; last < first for none).
    virtual std::pair<long, long> rowsMeetingRect(const cg::Rect &rect) const;
    // A batch ended with this many rows inserted and removed at the top.
    virtual void tableDidEndUpdates(long inserted, long removed);

    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The superview of a table without a scroll bar: its resizing shows other rows.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A right click over the row: the delegate's menu and click.
    void rightClickRow(long row, QPoint globalPosition);
    void setPointerRow(long row);
    // Every row view set up again for the rows in view (the rows changed).
    void reloadRowViews();

private:
    void recycle(KesPlatformTableRowView *view);
    void updateScrollBar();
    cg::Rect visibleRows() const;

    KesPlatformTableViewDelegate *m_delegate = nullptr;
    double m_rowHeight = 20;
    QScrollBar *m_scrollBar = nullptr;
    bool m_allowsMultipleSelection = true;
    bool m_allowsEmptySelection = true;
    KesTableViewDraggingDestinationFeedbackStyle m_feedbackStyle = KesTableViewDraggingDestinationFeedbackStyle::Regular;
    std::vector<long> m_selectedRows;
    long m_selectedRow = -1;
    long m_pointerRow = -1;
    // A press that selects the rows it is dragged over.
    bool m_trackingSelection = false;
    bool m_selectionChangedWhileTracking = false;
    std::map<long, KesPlatformTableRowView *> m_viewOfRow;
    std::map<QString, std::vector<KesPlatformTableRowView *>> m_waiting;
    std::map<QString, std::function<KesPlatformTableRowView *()>> m_makers;
    std::vector<QPointer<QWidget>> m_floating;
    QPointer<QWidget> m_watchedSuperview;
    // The row whose view the delegate is asked for, while it is asked.
    long m_rowBeingMade = -1;
    int m_updatesDepth = 0;
    long m_batchInserted = 0;
    long m_batchRemoved = 0;
};
