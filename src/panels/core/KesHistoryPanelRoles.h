#pragma once
// What the history controller needs of the widgets around it, so that its
// logic runs without them: the version list (its rows change in batches at
// the top, one row is selected, a row can be marked hovered, a title), the
// branch graph (it takes each new tree of key versions), and the panel's host
// (the name sheet, the delete alert, the error alert and the next pass of
// the main run loop).

#include "panels/core/KesVersionNode.h"

#include <QtCore/QString>
#include <functional>
#include <vector>

class KesHistoryListView {
public:
    virtual ~KesHistoryListView() = default;
    // One animated batch: the top rows go (their items given, in row order),
    // `added` new rows come in at the top.
    virtual void replaceTopRows(const std::vector<KesVersionPtr> &removed, int added) = 0;
    // The row alone is selected (the previous selection is replaced).
    virtual void selectRow(int row) = 0;
    virtual void setRowHovered(int row, bool hovered) = 0;
    virtual void setTitle(const QString &title) = 0;
};

class KesHistoryGraphView {
public:
    virtual ~KesHistoryGraphView() = default;
    virtual void setRootVersionNode(const KesVersionNodePtr &root, const KesVersionPtr &focusedVersion, bool animate) = 0;
};

class KesHistoryPanelHost {
public:
    virtual ~KesHistoryPanelHost() = default;
    // The branch name sheet; the completion gets the response (1 for OK,
    // -1001 for cancel) and the name typed. Empty texts keep the sheet's own.
    using NameCompletion = std::function<void(long response, const QString &name)>;
    virtual void runBranchNameSheet(const QString &title, const QString &defaultName, const QString &confirmTitle, NameCompletion completion) = 0;
    // The delete alert ("Keep Branch", "Delete Branch"): the completion gets
    // whether the second button ended it.
    virtual void runDeleteBranchAlert(const QString &message, const QString &informativeText, std::function<void(bool)> completion) = 0;
    virtual void showErrorAlert(const QString &message) = 0;
    // The block on the next pass of the main run loop.
    virtual void performOnNextPass(std::function<void()> block) = 0;
};
