/*
 * Builds the history page and ties its widgets to a KesHistoryController. viewForRepository puts
 * the policy pop-up, the title and the version list above the branch graph, makes the controller
 * from the repository, the defaults and the page's own parts, and loads it once the table and the
 * graph know it. Bridge carries the controller's requests back to the page: row changes,
 * selection, hover, title, sheets and alerts. It reaches the widgets through a QPointer, so those
 * requests do nothing once the page is gone.
 */
#include "panels/KesHistoryView.h"

#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesPopUpButton.h"
#include "panels/KesBranchView.h"
#include "panels/KesHistoryBranchNameWindow.h"
#include "panels/KesHistoryTableView.h"
#include "platform/runloop/KesOperationQueue.h"
#include "platform/ui/KesAlert.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/KesSheet.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

namespace {

QString historyColorSheet(const KesArtColorPtr &color)
{
    // The style sheet wants colour parts from 0 to 255; int() cuts the fraction off, so 0.5
    // becomes 127.
    const cg::RGBA c = color->rgba();
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(int(c.r * 255)).arg(int(c.g * 255)).arg(int(c.b * 255)).arg(c.a);
}

} // namespace

// The list and the host the controller talks to, over the page's widgets.
class KesHistoryView::Bridge final : public KesHistoryListView, public KesHistoryPanelHost {
public:
    explicit Bridge(KesHistoryView *view) : m_view(view) {}

    void replaceTopRows(const std::vector<KesVersionPtr> &removed, int added) override
    {
        if (!m_view) return;
        KesHistoryTableView &table = *m_view->m_table;
        // Removal comes before insertion, as removeTopRows asserts, and one batch around both
        // makes them a single animation.
        table.beginAnimatedUpdates();
        table.removeTopRows(removed);
        table.insertTopRows(added);
        table.endAnimatedUpdates();
    }
    void selectRow(int row) override
    {
        if (!m_view) return;
        m_view->m_table->selectRow(row);
        // Aims at the row's middle with one row height as margin: for row 10 that is 10.5 * 22 =
        // 231, so 209 to 253 is brought into view, the row and half a row on either side.
        m_view->m_scroll->ensureVisible(0, int((row + 0.5) * KesHistoryTableView::rowHeight), 0, int(KesHistoryTableView::rowHeight));
    }
    void setRowHovered(int row, bool hovered) override
    {
        if (m_view) m_view->m_table->setRowHovered(row, hovered);
    }
    void setTitle(const QString &title) override
    {
        if (!m_view) return;
        m_view->m_label->setText(title);
        m_view->m_label->setStyleSheet(QStringLiteral("color: %1;").arg(historyColorSheet(KesInspectorArtSheet::sectionTextColor())));
    }
    void runBranchNameSheet(const QString &title, const QString &defaultName, const QString &confirmTitle, NameCompletion completion) override
    {
        if (!m_view) return;
        auto *sheet = new KesHistoryBranchNameWindow(m_view->window());
        // With an empty title the window keeps the texts it was built with, and defaultName and
        // confirmTitle go unused.
        if (!title.isEmpty()) sheet->setTitle(title, defaultName, confirmTitle);
        m_view->m_sheet = sheet;
        const QPointer<KesHistoryBranchNameWindow> guard = sheet;
        KesSheet::beginSheet(*sheet, m_view->window(), [guard, completion = std::move(completion)](KesModalResponse response) {
            // The name is read before the sheet is given up for deletion. If the sheet is already
            // gone when the response comes, the completion still runs, with an empty name.
            const QString name = guard ? guard->branchName() : QString();
            if (guard) guard->deleteLater();
            completion(response, name);
        });
    }
    void runDeleteBranchAlert(const QString &message, const QString &informativeText, std::function<void(bool)> completion) override
    {
        const auto presenter = KesInstalled<KesAlertPresenter>::current();
        // Without a presenter or a page the question is not asked and the completion is not
        // called.
        if (!presenter || !m_view) return;
        KesAlert alert{message, informativeText, {QStringLiteral("Keep Branch"), QStringLiteral("Delete Branch")}, KesAlertStyle::Critical};
        presenter->beginSheetModalForWindow(m_view->window(), alert, [completion = std::move(completion)](KesModalResponse response) {
            // "Delete Branch" is the second title, so the order of the titles matters here; any
            // other response reports false.
            completion(response == KesAlertSecondButtonReturn);
        });
    }
    void showErrorAlert(const QString &message) override
    {
        const auto presenter = KesInstalled<KesAlertPresenter>::current();
        if (!presenter || !m_view) return;
        presenter->beginSheetModalForWindow(m_view->window(), KesAlert{message, QString(), {QStringLiteral("OK")}, KesAlertStyle::Critical},
                                            [](KesModalResponse) {});
    }
    // Does not depend on the page: the block is queued even when m_view is null, so it must itself
    // guard what it uses.
    void performOnNextPass(std::function<void()> block) override { KesOperationQueue::mainQueue()->performAfterDelay(0, std::move(block)); }

private:
    // Becomes null when the page is destroyed; the bridge is shared with the controller and may
    // live longer than the page.
    QPointer<KesHistoryView> m_view;
};

KesHistoryView::KesHistoryView(QWidget *parent) : QWidget(parent) {}

KesHistoryView::~KesHistoryView() = default;

KesHistoryView *KesHistoryView::viewForRepository(const KesRepositoryPtr &repository, const KesDefaultsPtr &defaults, QWidget *parent)
{
    auto *view = new KesHistoryView(parent);
    view->setObjectName(QStringLiteral("KesHistoryView"));
    // A plain child widget does not paint its palette's window colour unless this is set.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    const cg::RGBA black = KesArtSheetEditor::sidebarBlack()->rgba();
    palette.setColor(QPalette::Window, QColor::fromRgbF(float(black.r), float(black.g), float(black.b), float(black.a)));
    view->setPalette(palette);

    // Made without a parent, like the table and the graph below: the splitter and the scroll area
    // take ownership when the widgets are added to them.
    auto *top = new QWidget;
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 6, 0, 0);
    topLayout->setSpacing(4);
    view->m_popup = new KesPopUpButton(top);
    view->m_popup->setObjectName(QStringLiteral("viewPolicyPopupButton"));
    auto *menu = new QMenu(view->m_popup);
    const char *titles[] = {"Hide Undone Branches", "Show Last Undone Branch", "Show All Branches"};
    // The tag is what changeViewPolicy receives, and it equals the entry's place in the menu. The
    // initial title is looked up by that place, so a new entry must keep the two in step.
    for (long tag = 0; tag < 3; ++tag) {
        QAction *item = menu->addAction(QString::fromUtf8(titles[tag]));
        KesMenuItemSetTag(*item, tag);
    }
    view->m_popup->setMenu(menu);
    view->m_popup->awakeFromNib();
    view->m_popup->setFixedHeight(22);
    view->m_label = new QLabel(top);
    view->m_label->setObjectName(QStringLiteral("versionsLabel"));
    view->m_label->setContentsMargins(10, 0, 0, 0);
    view->m_table = new KesHistoryTableView;
    view->m_scroll = new QScrollArea(top);
    view->m_scroll->setObjectName(QStringLiteral("historyScrollView"));
    view->m_scroll->setWidget(view->m_table);
    view->m_scroll->setWidgetResizable(true);
    view->m_scroll->setFrameShape(QFrame::NoFrame);
    // The area and its viewport share the page's palette, so the space around the list has the
    // same ground.
    view->m_scroll->setPalette(palette);
    view->m_scroll->viewport()->setPalette(palette);
    topLayout->addWidget(view->m_popup);
    topLayout->addWidget(view->m_label);
    topLayout->addWidget(view->m_scroll, 1);

    view->m_graph = new KesBranchView;
    // The list above the graph; each pane keeps at least 200 points.
    auto *split = new QSplitter(Qt::Vertical, view);
    split->setObjectName(QStringLiteral("historySplitView"));
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    top->setMinimumHeight(200);
    view->m_graph->setMinimumHeight(200);
    split->addWidget(top);
    split->addWidget(view->m_graph);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    view->m_bridge = std::make_shared<Bridge>(view);
    // The graph belongs to the widget tree. The empty deleter lets the controller take it as a
    // shared pointer without ever deleting it, and this pointer does not keep the graph alive.
    view->m_graphRole = std::shared_ptr<KesHistoryGraphView>(view->m_graph, [](KesHistoryGraphView *) {});
    // The bridge is passed twice because it plays two roles, the list and the panel's host.
    view->m_controller = KesHistoryController::controllerWithParts({repository, defaults, view->m_bridge, view->m_graphRole, view->m_bridge});
    view->m_table->setController(view->m_controller);
    view->m_graph->graph().setDelegate(view->m_controller);
    const std::weak_ptr<KesHistoryController> weak = view->m_controller;
    for (QAction *item : menu->actions())
        QObject::connect(item, &QAction::triggered, view, [weak, item] {
            if (const auto controller = weak.lock()) controller->changeViewPolicy(KesMenuItemTag(*item));
            // The pop-up is found from the action: its parent is the menu, which was made with the
            // pop-up as its parent.
            if (auto *popup = dynamic_cast<KesPopUpButton *>(item->parent() ? item->parent()->parent() : nullptr)) popup->setTitle(item->text());
        });
    // Comes after the table and the graph have the controller: until setController the table
    // counts no rows, so a load before it would find an empty list.
    view->m_controller->viewDidLoad();
    view->m_popup->selectItemWithTag(view->m_controller->viewPolicy());
    // The policy serves as an index into the menu and so has to be 0, 1 or 2; policy 2 gives "Show
    // All Branches".
    view->m_popup->setTitle(menu->actions().value(int(view->m_controller->viewPolicy()))->text());
    return view;
}
