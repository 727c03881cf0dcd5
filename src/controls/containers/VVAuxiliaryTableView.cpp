#include "controls/containers/VVAuxiliaryTableView.h"

#include "controls/containers/VVAuxiliaryTableRowView.h"

#include <QtWidgets/QApplication>

VVAuxiliaryTableView::VVAuxiliaryTableView(QWidget *parent) : QTableView(parent), m_rows(new VVAuxiliaryTableRowView(this))
{
    setItemDelegate(m_rows);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    awakeFromNib();
    setSelectionHighlightStyle(VVTableHighlightStyleRegular);
}

VVAuxiliaryTableView::~VVAuxiliaryTableView() = default;

void VVAuxiliaryTableView::awakeFromNib()
{
    setShowGrid(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFrameShape(QFrame::NoFrame);
}

long VVAuxiliaryTableView::selectionHighlightStyle() const { return m_rows->highlightStyle(); }

void VVAuxiliaryTableView::setSelectionHighlightStyle(long style)
{
    m_rows->setHighlightStyle(style);
    // Qt paints a selected row's panel before the delegate: with the
    // artwork's selection that panel shows nothing; with "none" it is Qt's own.
    QPalette colors = QApplication::palette(this);
    // The rows' text is the artwork's dark grey, so the ground is the light
    // one it is drawn for, whatever the desktop's palette.
    colors.setColor(QPalette::Base, Qt::white);
    if (style != VVTableHighlightStyleNone) {
        colors.setColor(QPalette::Active, QPalette::Highlight, Qt::transparent);
        colors.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    }
    setPalette(colors);
    viewport()->update();
}

void VVAuxiliaryTableView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QTableView::initViewItemOption(option);
    // Emphasized (active) only while the table has the focus; no focus rectangle on the cells.
    if (hasFocus())
        option->state |= QStyle::State_Active;
    else
        option->state &= ~QStyle::State_Active;
    option->state &= ~QStyle::State_HasFocus;
}

// The selection's strength follows the focus: redraw on either change.
void VVAuxiliaryTableView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void VVAuxiliaryTableView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}
