/*
 * Leaves the painting to the list, which holds the versions, selection, hover and fade; a view
 * with a negative row paints nothing.
 */
#include "panels/KesHistoryTableRowView.h"

#include "panels/KesHistoryTableView.h"

const QString &KesHistoryTableRowView::reuseIdentifier()
{
    static const QString identifier = QStringLiteral("HistoryRow");
    return identifier;
}

KesHistoryTableRowView::KesHistoryTableRowView(KesHistoryTableView &table) : KesPlatformTableRowView(reuseIdentifier()), m_table(table)
{
}

void KesHistoryTableRowView::drawRect(cg::Context &context, const cg::Rect &)
{
    if (row() >= 0) m_table.drawRowView(context, row());
}
