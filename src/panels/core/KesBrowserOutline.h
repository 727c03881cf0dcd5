#pragma once
// What the layer browser's controller asks of its outline view, so that the
// controller's decisions run against a recording double without widgets.
// Rows are the items in view from the top: the scene row is row 0, and a
// layer's children follow it while it is expanded. No row is -1.

#include <QtCore/QList>
#include <vector>

class KesBrowserItem;
class QWidget;

class KesBrowserOutline {
public:
    virtual ~KesBrowserOutline() = default;
    // Reads the tree again from the data source, then expands every item
    // unless the controller's browserItemIsCollapsed says otherwise.
    virtual void reloadData() = 0;
    virtual long numberOfRows() const = 0;
    virtual long rowForItem(const KesBrowserItem *item) const = 0;
    virtual KesBrowserItem *itemAtRow(long row) const = 0;
    virtual bool isItemExpanded(const KesBrowserItem *item) const = 0;
    virtual void expandItem(KesBrowserItem *item) = 0;
    virtual void collapseItem(KesBrowserItem *item) = 0;
    // Refreshes the row of the item when it is shown; makes no row.
    virtual void updateExistingRowOfItem(KesBrowserItem *item) = 0;
    // Selects exactly these rows, without extending the selection.
    virtual void selectRows(const std::vector<long> &rows) = 0;
    // Hovers the item under the pointer (none when it is not selected and
    // onlyIfSelected is true) through the controller's hoverItem.
    virtual void hoverItemUnderMouseOnlyIfSelected(bool onlyIfSelected) = 0;
    // The window sheets go on; null headless.
    virtual QWidget *windowForSheet() const = 0;
};
