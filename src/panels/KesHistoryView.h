#pragma once
// The "History" page of the document window's sidebar: the version list
// under its title and the view-policy pop-up, and below it the branch graph,
// in a split view on the sidebar's black. It makes the history controller
// for the document's repository and stands for the widgets the controller
// talks to: the list's batches, selection, hover and title, the name sheet
// (KesSheet on the window), the delete and error alerts (the installed
// alert presenter) and the next pass of the main run loop.

#include "panels/KesHistoryBranchNameWindow.h"
#include "panels/core/KesHistoryController.h"
#include "panels/core/KesHistoryPanelRoles.h"
#include "storage/KesRepository.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <memory>

class KesBranchView;
class KesHistoryTableView;
class KesPopUpButton;
class QLabel;
class QScrollArea;

class KesHistoryView final : public QWidget {
public:
    // The view with its controller loaded over the repository.
    static KesHistoryView *viewForRepository(const KesRepositoryPtr &repository, const KesDefaultsPtr &defaults, QWidget *parent = nullptr);
    ~KesHistoryView() override;

    const std::shared_ptr<KesHistoryController> &controller() const { return m_controller; }
    KesHistoryTableView *tableView() const { return m_table; }
    KesBranchView *branchView() const { return m_graph; }
    QLabel *versionsLabel() const { return m_label; }
    KesPopUpButton *viewPolicyPopupButton() const { return m_popup; }
    // The name sheet now open, or null.
    KesHistoryBranchNameWindow *openNameSheet() const { return m_sheet; }

private:
    class Bridge;
    explicit KesHistoryView(QWidget *parent);

    std::shared_ptr<Bridge> m_bridge;
    std::shared_ptr<KesHistoryGraphView> m_graphRole; // non-owning: the widget is the page's child
    std::shared_ptr<KesHistoryController> m_controller;
    KesHistoryTableView *m_table = nullptr;
    QScrollArea *m_scroll = nullptr;
    KesBranchView *m_graph = nullptr;
    QLabel *m_label = nullptr;
    KesPopUpButton *m_popup = nullptr;
    QPointer<KesHistoryBranchNameWindow> m_sheet;
};
