#pragma once
// One version row of the history list as a view, made by the list for the
// rows in view and handed out again as the list scrolls: it draws the
// version's symbol and info, its selection and hover, and its fade during a
// batch, as the list has them.

#include "platform/ui/KesPlatformTableView.h"

class KesHistoryTableView;

class KesHistoryTableRowView final : public KesPlatformTableRowView {
public:
    // The identifier the list makes and reuses these views under.
    static const QString &reuseIdentifier();
    explicit KesHistoryTableRowView(KesHistoryTableView &table);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    KesHistoryTableView &m_table;
};
