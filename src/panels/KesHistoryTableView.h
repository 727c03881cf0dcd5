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
// nothing. The rows themselves come from the controller.

#include "panels/core/KesHistoryController.h"
#include "platform/ui/KesPlatformView.h"

#include <functional>
#include <memory>

class QMenu;

class KesHistoryTableView final : public KesPlatformView {
public:
    static constexpr double rowHeight = 22;

    explicit KesHistoryTableView(QWidget *parent = nullptr);
    bool isFlipped() const override { return true; }

    void setController(const std::weak_ptr<KesHistoryController> &controller) { m_controller = controller; }
    // Reads the row count again and sizes the view to it.
    void reloadData();
    void selectRow(int row);
    int selectedRow() const { return m_selectedRow; }
    void setRowHovered(int row, bool hovered);
    int hoveredRow() const { return m_hoveredRow; }
    int numberOfRows() const;
    int rowAtPoint(cg::Point point) const;
    cg::Rect rectOfRow(int row) const;
    // The connection line: x 14 to 16, 10 below the first row's top to 10 above the last row's bottom.
    cg::Rect connectionRect() const { return m_connection; }

    // The context menu for the row, or null over no version.
    QMenu *contextualMenuForRow(int row, QWidget *parent);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateConnection();
    void selectRowAtPoint(QPointF point);

    std::weak_ptr<KesHistoryController> m_controller;
    int m_selectedRow = -1;
    int m_hoveredRow = -1;
    bool m_dragging = false;
    cg::Rect m_connection;
};
