#pragma once
// The cell of a browser row: the layer's 16-point picture (none for groups),
// the name field (KesBrowserTextField, where the name shows and is renamed in
// place), and the visibility and lock toggle (KesBrowserEyeView) at the end
// of the part that shows. The row view makes it twice the outline's width
// from the row's indentation, so it never ends inside the view; the name is
// shown up to the toggle. Every update sets all of it from the item, so a
// reused cell (and its field) shows nothing of its previous item.

#include "platform/graphics/NSImage.h"
#include "platform/ui/KesPlatformView.h"


class KesBrowserController;
class KesBrowserEyeView;
class KesBrowserItem;
class KesBrowserTextField;

class KesBrowserTableCellView final : public KesPlatformView {
public:
    // The toggle's width; the name stops before it unless it is being edited.
    static constexpr double eyeWidth = 20;

    explicit KesBrowserTableCellView(QWidget *parent = nullptr);
    bool isFlipped() const override { return true; }

    // Shows the item: its name, its picture, and the toggle for layers only.
    void updateCellWithItem(KesBrowserItem *item, KesBrowserController *delegate);
    KesBrowserItem *item() const { return m_item; }

    // The name field, in which the name shows and is renamed.
    KesBrowserTextField *textField() const { return m_textField; }
    // Whether the name field is renaming now.
    bool isEditingName() const;
    KesBrowserEyeView *eyeView() const { return m_eyeView; }

    // How much of the cell shows (to the outline's visible right edge): the toggle stands at its end.
    double visibleWidth() const { return m_visibleWidth; }
    void setVisibleWidth(double width);

    // In the cell's coordinates. The name field starts at x 27 after a
    // picture, 7 without, and spans the cell's width less 28 (8 without a
    // picture) and, unless it is being edited, less the toggle's width; it
    // keeps its y and height (the row's). The field is laid out at this frame.
    bool hasThumbnail() const { return m_hasThumbnail; }
    cg::Rect imageViewFrame() const;
    cg::Rect textFieldFrame() const;
    // The item's picture, from the controller's cache.
    ns::ImagePtr thumbnail() const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOutSubviews();

    KesBrowserItem *m_item = nullptr;
    KesBrowserController *m_delegate = nullptr;
    KesBrowserTextField *m_textField = nullptr;
    KesBrowserEyeView *m_eyeView = nullptr;
    bool m_hasThumbnail = false;
    double m_visibleWidth = 0;
};
