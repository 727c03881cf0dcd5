#pragma once
// One row of the layer browser as a view: the outline makes it for the rows
// in view only and hands it out again as rows scroll. It draws its item
// (selection fill, hover line, drop-target frame, triangle, picture, name
// and toggle) as its outline lays the row out; every update sets all of it
// from the item, so a reused view shows nothing of its previous item.

#include "platform/ui/KesPlatformTableView.h"

class KesBrowserItem;
class KesBrowserView;

class KesBrowserViewRowView final : public KesPlatformTableRowView {
public:
    explicit KesBrowserViewRowView(KesBrowserView &outline);

    // Shows the item: its hover and its selection in the model.
    void updateRowWithItem(KesBrowserItem *item);
    KesBrowserItem *item() const { return m_item; }
    bool isHovered() const { return m_isHovered; }
    bool isVisuallySelected() const { return m_isVisuallySelected; }

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    KesBrowserView &m_outline;
    KesBrowserItem *m_item = nullptr;
    bool m_isHovered = false;
    bool m_isVisuallySelected = false;
};
