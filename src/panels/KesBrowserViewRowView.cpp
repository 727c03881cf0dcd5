#include "panels/KesBrowserViewRowView.h"

#include "panels/KesBrowserTableCellView.h"
#include "panels/KesBrowserTextField.h"
#include "panels/KesBrowserView.h"
#include "panels/core/KesBrowserItem.h"
#include "platform/graphics/CGContext.h"

const QString &KesBrowserViewRowView::reuseIdentifier()
{
    static const QString identifier = QStringLiteral("OVBrowserRowView");
    return identifier;
}

KesBrowserViewRowView::KesBrowserViewRowView(KesBrowserView &outline)
    : KesPlatformTableRowView(reuseIdentifier()), m_outline(outline), m_cellView(new KesBrowserTableCellView(this))
{
    m_cellView->textField()->setRowView(this);
    // The outline takes the keys back when a rename ends. The rename kept its
    // item and text while the row may have been handed another item: the row
    // shows the item it has now, and its field renames that one next.
    m_cellView->textField()->setDidEnd([this, &outline] {
        if (row() >= 0) updateRowWithItem(m_item, outline.controller());
        outline.update();
        outline.setFocus(Qt::OtherFocusReason);
    });
}

void KesBrowserViewRowView::updateRowWithItem(KesBrowserItem *item, KesBrowserController *delegate)
{
    m_item = item;
    m_isHovered = item && item->isHovered();
    m_isVisuallySelected = item && item->isSelected();
    layOutCellView();
    m_cellView->updateCellWithItem(item, delegate);
    update();
}

bool KesBrowserViewRowView::isPointerInside() const
{
    // By the item: a row view is handed its item before the outline gives it the row.
    const long row = m_item ? m_outline.rowForItem(m_item) : -1;
    return row >= 0 && row == m_outline.pointerRow();
}

void KesBrowserViewRowView::layOutCellView()
{
    const long row = m_item ? m_outline.rowForItem(m_item) : -1;
    if (row < 0) return;
    // From the row's indentation, twice the outline's width: it never ends inside the view.
    const double x = m_outline.frameOfCellAtColumn(0, row).origin.x;
    const double outlineWidth = m_outline.bounds().size.width;
    m_cellView->setGeometry(int(x), 0, int(2 * outlineWidth), int(KesBrowserView::rowHeight));
    m_cellView->setVisibleWidth(outlineWidth - m_outline.verticalScrollerWidth() - x);
}

void KesBrowserViewRowView::resizeEvent(QResizeEvent *event)
{
    KesPlatformTableRowView::resizeEvent(event);
    layOutCellView();
}

void KesBrowserViewRowView::drawRect(cg::Context &context, const cg::Rect &)
{
    if (row() < 0 || !m_item) return;
    // The outline's drawing of the row, in the outline's coordinates.
    context.saveGState();
    context.translateCTM(-geometry().x(), -geometry().y());
    m_outline.drawRow(context, row());
    context.restoreGState();
}
