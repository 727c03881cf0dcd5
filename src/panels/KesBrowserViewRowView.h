#pragma once
// One row of the layer browser as a view: the outline makes it for the rows
// in view only and hands it out again as rows scroll. It draws the row's
// selection fill, hover line, drop-target frame and disclosure triangle as
// its outline lays the row out, and hosts the row's cell
// (KesBrowserTableCellView: picture, name and toggle) from the row's
// indentation; every update sets all of it from the item, so a reused view
// shows nothing of its previous item.

#include "platform/ui/KesPlatformTableView.h"

class KesBrowserController;
class KesBrowserItem;
class KesBrowserTableCellView;
class KesBrowserView;

class KesBrowserViewRowView final : public KesPlatformTableRowView {
public:
    // The identifier the outline makes and reuses these views under.
    static const QString &reuseIdentifier();
    explicit KesBrowserViewRowView(KesBrowserView &outline);

    // Shows the item: its hover and its selection in the model, and its cell.
    void updateRowWithItem(KesBrowserItem *item, KesBrowserController *delegate);
    KesBrowserItem *item() const { return m_item; }
    bool isHovered() const { return m_isHovered; }
    bool isVisuallySelected() const { return m_isVisuallySelected; }
    KesBrowserTableCellView *cellView() const { return m_cellView; }
    // Whether the outline has the pointer over this row.
    bool isPointerInside() const;
    // Places the cell by the row's indentation and the outline's width.
    void layOutCellView();

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    KesBrowserView &m_outline;
    KesBrowserItem *m_item = nullptr;
    KesBrowserTableCellView *m_cellView = nullptr;
    bool m_isHovered = false;
    bool m_isVisuallySelected = false;
};
