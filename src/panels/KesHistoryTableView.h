#pragma once
// The version list of the history panel: one 22-point row per version of the
// listed branch, newest at the top, each with its symbol (a dot, full size
// for a key version, with a ring when selected or hovered) on a connection
// line through the symbols, and the version's info beside it. Drawn rows
// only are painted, so a long history costs what is in view. Pressing or
// dragging across rows selects them, which the controller turns into focus
// requests; a secondary click focuses the version under the pointer and
// offers "Undo To This Version", "Add Branch From This Version" and "Merge
// Version To Branch" with one entry per key branch. Over no version it does
// nothing. The rows themselves come from the controller; a batch of changes
// at the top fades the rows that go out and those that come in while the
// rows kept slide to their places and the connection line follows; a full
// reload sets everything at once.

#include "panels/core/KesHistoryController.h"
#include "panels/core/KesHistoryRowFade.h"
#include "platform/ui/KesPlatformTableView.h"

#include <functional>
#include <memory>

class KesArtContext;
class KesRunLoopTimer;
class QMenu;

class KesHistoryTableView final : public KesPlatformTableView, private KesPlatformTableViewDelegate {
public:
    static constexpr double rowHeight = 22;

    explicit KesHistoryTableView(QWidget *parent = nullptr);
    ~KesHistoryTableView() override;

    void setController(const std::weak_ptr<KesHistoryController> &controller) { m_controller = controller; }
    // Reads the row count again and sizes the view to it, without animation.
    void reloadData() override;
    // One batch of row changes, animated when the list is on screen: between
    // the two, the top rows (whose items are given, in row order) are
    // removed and `count` rows are inserted at the top, both with a fade.
    void beginAnimatedUpdates();
    void removeTopRows(std::vector<KesVersionPtr> items);
    void insertTopRows(int count);
    void endAnimatedUpdates();
    // The batch being shown (or none) and whether it still runs.
    const KesHistoryRowFade &rowFade() const { return m_fade; }
    bool isFading() const;
    // Selects the row alone (-1: none), sending nothing.
    void selectRow(int row);
    void setRowHovered(int row, bool hovered);
    int hoveredRow() const { return m_hoveredRow; }
    // The connection line: x 14 to 16, 10 below the first row's top to 10 above the last row's bottom.
    cg::Rect connectionRect() const { return m_connection; }
    // Where the line is drawn now, on its way there during a batch.
    cg::Rect presentedConnectionRect() const;

    // The context menu for the row, or null over no version.
    QMenu *contextualMenuForRow(int row, QWidget *parent);
    // Draws the row as its row view shows it, at the row view's top, faded as the batch has it.
    void drawRowView(cg::Context &context, long row);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    cg::Rect presentedRectOfRow(long row) const override;
    std::pair<long, long> rowsMeetingRect(const cg::Rect &rect) const override;
    void tableDidEndUpdates(long inserted, long removed) override;

private:
    // ---- the table's delegate: the controller's versions, its focus and its menu
    long numberOfRowsInTableView(KesPlatformTableView &) override;
    KesPlatformTableRowView *tableViewRowViewForRow(KesPlatformTableView &, long row) override;
    void tableViewSelectionIsChanging(KesPlatformTableView &) override;
    QMenu *tableViewMenuForRow(KesPlatformTableView &, long row) override { return contextualMenuForRow(int(row), this); }
    void tableViewDidRightClickRow(KesPlatformTableView &, long row) override;

    void updateConnection();
    void sizeToRows(int rows);
    void scheduleFadeFrame();
    void drawRow(KesArtContext &context, const KesVersionPtr &version, double top, bool selected, bool hovered);

    std::weak_ptr<KesHistoryController> m_controller;
    int m_hoveredRow = -1;
    cg::Rect m_connection;
    // The versions of the open batch's removed rows, in row order.
    std::vector<KesVersionPtr> m_batchRemoved;
    KesHistoryRowFade m_fade{rowHeight};
    std::shared_ptr<KesRunLoopTimer> m_fadeFrame;
};
