#pragma once
// A recording double of the layer browser's outline for the headless
// controller's tests: it keeps the rows in view from the controller's tree as
// the real view does, expands every item after a reload unless the
// controller says it is collapsed, sends the expansion and selection
// notifications back as the view does, draws its rows (which makes their
// pictures) unless told not to, and records reloads, refreshed rows and the
// rows it was told to select.

#include "panels/core/KesBrowserController.h"
#include "panels/core/KesBrowserOutline.h"

#include <QtCore/QStringList>
#include <algorithm>
#include <unordered_set>
#include <vector>

// The outline as the real view keeps it: rows in view from the tree, every
// item expanded after a reload unless the controller says it is collapsed,
// and the expansion notifications sent back as the view sends them.
class KesTestBrowserOutline final : public KesBrowserOutline {
public:
    explicit KesTestBrowserOutline(KesBrowserController &controller) : m_controller(controller) {}

    void reloadData() override
    {
        ++reloads;
        m_expanded.clear();
        layOut();
        for (long row = 0; row < numberOfRows(); ++row) {
            KesBrowserItem *item = itemAtRow(row);
            if (m_controller.browserItemIsCollapsed(item)) collapseItem(item);
            else expandItem(item);
        }
        draw();
    }
    long numberOfRows() const override { return static_cast<long>(m_rows.size()); }
    long rowForItem(const KesBrowserItem *item) const override
    {
        const auto found = std::find(m_rows.begin(), m_rows.end(), item);
        return found == m_rows.end() ? -1 : static_cast<long>(found - m_rows.begin());
    }
    KesBrowserItem *itemAtRow(long row) const override { return row >= 0 && row < numberOfRows() ? m_rows[static_cast<std::size_t>(row)] : nullptr; }
    bool isItemExpanded(const KesBrowserItem *item) const override { return m_expanded.count(const_cast<KesBrowserItem *>(item)) != 0; }
    void expandItem(KesBrowserItem *item) override
    {
        if (!item || item->children().empty() || !m_expanded.insert(item).second) return;
        layOut();
        m_controller.expandItem(item);
    }
    void collapseItem(KesBrowserItem *item) override
    {
        if (!item || !m_expanded.erase(item)) return;
        layOut();
        m_controller.collapseItem(item);
    }
    void updateExistingRowOfItem(KesBrowserItem *item) override
    {
        updated << item->name();
        if (drawsRows) m_controller.thumbnailForItem(item);
    }
    void selectRows(const std::vector<long> &rows) override
    {
        selectedRows = rows;
        // The outline tells of its new selection, as the real one does.
        std::vector<KesBrowserItem *> items;
        for (long row : rows) items.push_back(itemAtRow(row));
        m_controller.selectItems(items);
    }
    void hoverItemUnderMouseOnlyIfSelected(bool) override {}
    QWidget *windowForSheet() const override { return nullptr; }

    QStringList rowNames() const
    {
        QStringList names;
        for (KesBrowserItem *item : m_rows) names << item->name();
        return names;
    }
    KesBrowserItem *rowNamed(const char *name) const
    {
        for (KesBrowserItem *item : m_rows)
            if (item->name() == QString::fromUtf8(name)) return item;
        return nullptr;
    }

    // Every row is in view, so each is drawn after a change, as the view draws
    // its rows in view: that is when a row's picture is made.
    void draw()
    {
        if (drawsRows)
            for (KesBrowserItem *item : m_rows) m_controller.thumbnailForItem(item);
    }

    bool drawsRows = true;
    int reloads = 0;
    QStringList updated;
    std::vector<long> selectedRows;

private:
    void layOut()
    {
        m_rows.clear();
        if (KesBrowserItem *root = m_controller.rootItem())
            for (const KesBrowserItemPtr &child : root->children()) add(child.get());
    }
    void add(KesBrowserItem *item)
    {
        m_rows.push_back(item);
        if (isItemExpanded(item))
            for (const KesBrowserItemPtr &child : item->children()) add(child.get());
    }

    KesBrowserController &m_controller;
    std::vector<KesBrowserItem *> m_rows;
    std::unordered_set<KesBrowserItem *> m_expanded;
};

