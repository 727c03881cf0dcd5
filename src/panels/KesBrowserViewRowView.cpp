#include "panels/KesBrowserViewRowView.h"

#include "panels/KesBrowserView.h"
#include "panels/core/KesBrowserItem.h"
#include "platform/graphics/CGContext.h"

KesBrowserViewRowView::KesBrowserViewRowView(KesBrowserView &outline) : KesPlatformTableRowView(QStringLiteral("OVBrowserRowView")), m_outline(outline) {}

void KesBrowserViewRowView::updateRowWithItem(KesBrowserItem *item)
{
    m_item = item;
    m_isHovered = item && item->isHovered();
    m_isVisuallySelected = item && item->isSelected();
    update();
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
