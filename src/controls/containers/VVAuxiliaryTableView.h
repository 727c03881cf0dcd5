#pragma once
// The table of the small auxiliary lists: no grid, no focus rectangle, rows
// drawn by VVAuxiliaryTableRowView. A selected row is emphasized while the
// table has the focus.

#include <QtWidgets/QTableView>

class VVAuxiliaryTableRowView;

class VVAuxiliaryTableView : public QTableView {
public:
    explicit VVAuxiliaryTableView(QWidget *parent = nullptr);
    ~VVAuxiliaryTableView() override;

    // No grid lines and no focus ring.
    void awakeFromNib();
    VVAuxiliaryTableRowView *rowView() const { return m_rows; }
    // The platform's selection highlight style: 0 regular, −1 none.
    long selectionHighlightStyle() const;
    void setSelectionHighlightStyle(long style);
    bool isEmphasized() const { return hasFocus(); }

protected:
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    VVAuxiliaryTableRowView *m_rows = nullptr;
};
