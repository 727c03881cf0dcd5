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
#include "platform/ui/KesPlatformView.h"

#include <functional>
#include <memory>

class KesArtContext;
class KesRunLoopTimer;
class QMenu;

class KesHistoryTableView final : public KesPlatformView {
public:
    static constexpr double rowHeight = 22;

    explicit KesHistoryTableView(QWidget *parent = nullptr);
    ~KesHistoryTableView() override;
    bool isFlipped() const override { return true; }

    void setController(const std::weak_ptr<KesHistoryController> &controller) { m_controller = controller; }
    // Reads the row count again and sizes the view to it, without animation.
    void reloadData();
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
    void selectRow(int row);
    int selectedRow() const { return m_selectedRow; }
    void setRowHovered(int row, bool hovered);
    int hoveredRow() const { return m_hoveredRow; }
    int numberOfRows() const;
    int rowAtPoint(cg::Point point) const;
    cg::Rect rectOfRow(int row) const;
    // The connection line: x 14 to 16, 10 below the first row's top to 10 above the last row's bottom.
    cg::Rect connectionRect() const { return m_connection; }
    // Where the line is drawn now, on its way there during a batch.
    cg::Rect presentedConnectionRect() const;

    // The context menu for the row, or null over no version.
    QMenu *contextualMenuForRow(int row, QWidget *parent);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateConnection();
    void sizeToRows(int rows);
    void scheduleFadeFrame();
    void drawRow(KesArtContext &context, const KesVersionPtr &version, double top, bool selected, bool hovered);
    void selectRowAtPoint(QPointF point);

    std::weak_ptr<KesHistoryController> m_controller;
    int m_selectedRow = -1;
    int m_hoveredRow = -1;
    bool m_dragging = false;
    cg::Rect m_connection;
    int m_updatesDepth = 0;
    std::vector<KesVersionPtr> m_batchRemoved;
    int m_batchAdded = 0;
    KesHistoryRowFade m_fade{rowHeight};
    std::shared_ptr<KesRunLoopTimer> m_fadeFrame;
};
