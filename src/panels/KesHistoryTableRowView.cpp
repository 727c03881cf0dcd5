#include "panels/KesHistoryTableRowView.h"

#include "panels/KesHistoryTableView.h"

KesHistoryTableRowView::KesHistoryTableRowView(KesHistoryTableView &table) : KesPlatformTableRowView(QStringLiteral("HistoryRow")), m_table(table)
{
}

void KesHistoryTableRowView::drawRect(cg::Context &context, const cg::Rect &)
{
    if (row() >= 0) m_table.drawRowView(context, row());
}
