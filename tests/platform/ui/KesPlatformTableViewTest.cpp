// The view-based table and outline offscreen: row views only for the rows in
// view and reused on scroll, lookup without making, the selection and its
// notices, expanding and collapsing with the item, the geometry queries, and
// drops validated and taken with an item and a child index.

#include "KesPaintCounter.h"
#include "KesUiTestSupport.h"

#include "platform/ui/KesDragPasteboard.h"
#include "platform/ui/KesPasteboard.h"
#include "platform/ui/KesPlatformOutlineView.h"
#include "platform/ui/KesPlatformTableView.h"

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QScrollBar>
#include <QtTest/QTest>

#include <map>
#include <memory>
#include <set>

namespace {

// A list of `rows` rows, 20 points each, whose row views count how many were ever made.
class CountingTable final : public KesPlatformTableView, public KesPlatformTableViewDelegate {
public:
    // The table is its own delegate, so the row count has to be in place before setDelegate hands
    // it over; the member is initialized before the body runs.
    explicit CountingTable(long rows) : rows(rows)
    {
        setHasVerticalScroller(true);
        setDelegate(this);
        // The maker runs when no view can be reused, so `made` counts new views, while `asked`
        // counts requests to set a row up, whether its view is new or reused.
        registerRowViewMaker(QStringLiteral("Row"), [this] {
            ++made;
            return new KesPlatformTableRowView(QStringLiteral("Row"));
        });
    }
    long numberOfRowsInTableView(KesPlatformTableView &) override { return rows; }
    KesPlatformTableRowView *tableViewRowViewForRow(KesPlatformTableView &, long row) override
    {
        asked.push_back(row);
        return makeViewWithIdentifier(QStringLiteral("Row"));
    }
    // The selected row is read while the notice is being sent, so the recorded text also shows
    // what a delegate would see at that moment.
    void tableViewSelectionIsChanging(KesPlatformTableView &) override { notices << QStringLiteral("changing %1").arg(selectedRow()); }
    void tableViewSelectionDidChange(KesPlatformTableView &) override { notices << QStringLiteral("did change %1").arg(selectedRow()); }

    long rows;
    int made = 0;
    std::vector<long> asked;
    QStringList notices;
};

// A tree of named nodes; the root (null) holds the top-level ones.
struct Node {
    QString name;
    // Children are held by pointer, so a node keeps its address when its parent's list grows. The
    // outline knows items by these addresses, passed as void pointers.
    std::vector<std::unique_ptr<Node>> children;
};

class TreeOutline final : public KesPlatformOutlineView, public KesPlatformOutlineViewDataSource, public KesPlatformOutlineViewDelegate {
public:
    TreeOutline()
    {
        setRowHeight(20);
        setIndentationPerLevel(10);
        setDataSource(this);
        setOutlineDelegate(this);
        // A drag has to carry this type to be taken in; the drop test builds its data with the
        // same name.
        registerForDraggedTypes({QStringLiteral("com.example.nodes")});
        registerRowViewMaker(QStringLiteral("Node"), [] { return new KesPlatformTableRowView(QStringLiteral("Node")); });
    }
    Node *add(Node *parent, const char *name)
    {
        // A null parent stands for the invisible root, the same convention that childrenOf follows
        // for items.
        auto &list = parent ? parent->children : root;
        list.push_back(std::make_unique<Node>(Node{QString::fromUtf8(name), {}}));
        return list.back().get();
    }
    std::vector<std::unique_ptr<Node>> &childrenOf(void *item) { return item ? static_cast<Node *>(item)->children : root; }
    long outlineViewNumberOfChildrenOfItem(KesPlatformOutlineView &, void *item) override { return long(childrenOf(item).size()); }
    // The index has to be below the count reported for the same item, as the access does no bounds
    // check.
    void *outlineViewChildOfItem(KesPlatformOutlineView &, long index, void *item) override { return childrenOf(item)[std::size_t(index)].get(); }
    // A node without children is a leaf: it has no triangle, and expanding or collapsing it does
    // nothing.
    bool outlineViewIsItemExpandable(KesPlatformOutlineView &, void *item) override { return !childrenOf(item).empty(); }
    // Nodes are expanded unless they are listed in `collapsed`, so a test fills that set before it
    // calls reloadData.
    bool outlineViewIsItemExpandedAfterReload(KesPlatformOutlineView &, void *item) override { return !collapsed.count(item); }
    KesDragOperation outlineViewValidateDrop(KesPlatformOutlineView &, const KesPlatformDraggingInfo &info, void *item, long childIndex) override
    {
        // The proposal is recorded before it is judged, so a test can also see the target of a
        // drop that is refused. A child index of -1 means onto the item itself; other values are a
        // position among its children.
        validated.push_back({static_cast<Node *>(item), childIndex});
        // Nothing goes onto a leaf; Alt copies.
        if (childIndex == -1 && item && childrenOf(item).empty()) return KesDragOperation::None;
        return info.isOptionPressed ? KesDragOperation::Copy : KesDragOperation::Move;
    }
    bool outlineViewAcceptDrop(KesPlatformOutlineView &, const KesPlatformDraggingInfo &, void *item, long childIndex) override
    {
        accepted.push_back({static_cast<Node *>(item), childIndex});
        return true;
    }
    KesPlatformTableRowView *outlineViewRowViewForItem(KesPlatformOutlineView &, void *) override
    {
        return makeViewWithIdentifier(QStringLiteral("Node"));
    }
    void outlineViewItemDidExpand(KesPlatformOutlineView &, void *item) override { notices << "expand " + static_cast<Node *>(item)->name; }
    void outlineViewItemDidCollapse(KesPlatformOutlineView &, void *item) override { notices << "collapse " + static_cast<Node *>(item)->name; }
    QStringList rowNames() const
    {
        QStringList names;
        // The names come from the rows the outline shows, not from the tree, so children of a
        // collapsed node are missing from the list.
        for (long row = 0; row < numberOfRows(); ++row) names << static_cast<Node *>(itemAtRow(row))->name;
        return names;
    }

    std::vector<std::unique_ptr<Node>> root;
    std::set<void *> collapsed;
    QStringList notices;
    std::vector<std::pair<Node *, long>> validated, accepted;
};

class KesPlatformTableViewTest : public KesInputTest {};

} // namespace

TEST_F(KesPlatformTableViewTest, MakesRowViewsOnlyForTheRowsInViewAndReusesThemOnScroll)
{
    CountingTable table(10000);
    table.resize(200, 100);
    table.show();
    table.reloadData();
    // 100 points of 20-point rows: five rows, five views.
    EXPECT_EQ(table.rowsWithViews(), (std::vector<long>{0, 1, 2, 3, 4}));
    EXPECT_EQ(table.made, 5);
    // False asks for a view that already exists; no view would be made for a row without one.
    KesPlatformTableRowView *second = table.rowViewAtRow(1, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->row(), 1);
    EXPECT_EQ(second->geometry(), QRect(0, 20, 200, 20));

    // Scrolled half a row down: six rows meet the view, only one view is new.
    table.verticalScroller()->setValue(10);
    // The visible part now runs from 10 to 110. Row 0 still shows its lower half and row 5, which
    // starts at 100, shows its upper half.
    EXPECT_EQ(table.rowsWithViews(), (std::vector<long>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(table.made, 6);
    // Row 1 starts at 20 in the content, less the 10 scrolled. The view was moved, not replaced.
    EXPECT_EQ(second->geometry(), QRect(0, 10, 200, 20));
    // Far down, the same views show other rows.
    table.verticalScroller()->setValue(5000 * 20);
    // The offset is a multiple of the row height, so five rows fit exactly and the six views made
    // so far are more than enough.
    EXPECT_EQ(table.rowsWithViews(), (std::vector<long>{5000, 5001, 5002, 5003, 5004}));
    EXPECT_EQ(table.made, 6) << "the views that went out of view came back";

    // Looking a row up makes none; asking to make one does.
    table.asked.clear();
    EXPECT_EQ(table.rowViewAtRow(3, false), nullptr);
    EXPECT_NE(table.rowViewAtRow(5001, false), nullptr);
    EXPECT_TRUE(table.asked.empty());
    // Row 3 is far out of view, yet asking with true sets up a view for it through the delegate,
    // once.
    EXPECT_NE(table.rowViewAtRow(3, true), nullptr);
    EXPECT_EQ(table.asked, std::vector<long>{3});

    // Refreshing a row with a view sets the same view up again; a row without one is left alone.
    KesPlatformTableRowView *shown = table.rowViewAtRow(5002, false);
    table.asked.clear();
    table.reloadDataForRow(5002);
    // Row 9000 has no view, so the delegate must not be asked about it.
    table.reloadDataForRow(9000);
    EXPECT_EQ(table.asked, std::vector<long>{5002});
    EXPECT_EQ(table.rowViewAtRow(5002, false), shown);

    // Reloading sets every row in view up again in the view it had (an editor open in one stays on its row).
    std::map<long, KesPlatformTableRowView *> before;
    // The pairs are kept from before the reload, since afterwards both the view's address and its
    // row number have to match them.
    for (long row = 5000; row <= 5004; ++row) before[row] = table.rowViewAtRow(row, false);
    table.asked.clear();
    table.reloadData();
    EXPECT_EQ(table.asked, (std::vector<long>{5000, 5001, 5002, 5003, 5004}));
    for (const auto &[row, view] : before) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table.rowViewAtRow(row, false), view);
        EXPECT_EQ(view->row(), row);
    }
}

TEST_F(KesPlatformTableViewTest, SelectionSendsItsNoticesAndKnowsTheRowLastClicked)
{
    CountingTable table(6);
    table.resize(200, 200);
    table.show();
    table.reloadData();
    // The middle of a row in the widget's own coordinates. Six rows take 120 of the 200 points of
    // height, so nothing is scrolled and content and widget positions agree.
    const auto at = [&](long row) { return QPoint(20, int(table.rectOfRow(row).origin.y + 10)); };

    struct Case {
        const char *name;
        std::function<void()> act;
        std::vector<long> selected;
        // This is the row last clicked, which need not be selected: the Ctrl click takes row 4 out
        // and leaves {3, 5}, but selectedRow is 4. Selecting from code leaves it alone, and a
        // click below the rows makes it -1.
        long selectedRow;
        QStringList notices;
    };
    // The cases share one table and run in order, each starting from the selection the one before
    // it left. Shift on row 5 gives {3, 4, 5} because the drag ended on row 3. In {0, 2, 2, 99}
    // the duplicate and the row beyond the sixth are dropped, which leaves {0, 2}.
    const Case cases[] = {
        {"a press, a drag over two rows and the release", [&] {
             QTest::mousePress(&table, Qt::LeftButton, {}, at(1));
             for (long row : {2, 3}) {
                 // A drag is a move with no changed button but the left one held, which is what
                 // the two button arguments say.
                 QMouseEvent move(QEvent::MouseMove, at(row), table.mapToGlobal(at(row)), Qt::NoButton, Qt::LeftButton, {});
                 QApplication::sendEvent(&table, &move);
             }
             // The press and both moves have each sent a "changing" notice by now; the release
             // adds a single "did change" for the whole gesture.
             QTest::mouseRelease(&table, Qt::LeftButton, {}, at(3));
         },
         {3}, 3, {"changing 1", "changing 2", "changing 3", "did change 3"}},
        {"a press on the selected row", [&] { QTest::mouseClick(&table, Qt::LeftButton, {}, at(3)); }, {3}, 3, {}},
        {"Shift extends from the row last clicked", [&] { QTest::mouseClick(&table, Qt::LeftButton, Qt::ShiftModifier, at(5)); }, {3, 4, 5}, 5,
         {"did change 5"}},
        {"Ctrl takes a row out", [&] { QTest::mouseClick(&table, Qt::LeftButton, Qt::ControlModifier, at(4)); }, {3, 5}, 4, {"did change 4"}},
        {"selecting from code replaces, and tells nobody", [&] { table.selectRowIndexes({0, 2, 2, 99}, false); }, {0, 2}, 4, {}},
        {"or extends", [&] { table.selectRowIndexes({1}, true); }, {0, 1, 2}, 4, {}},
        {"a click below the rows", [&] { QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(20, 190)); }, {}, -1, {"did change -1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Notices of earlier cases go first, so that an empty list proves the action itself told
        // nobody.
        table.notices.clear();
        c.act();
        EXPECT_EQ(table.selectedRowIndexes(), c.selected);
        EXPECT_EQ(table.selectedRow(), c.selectedRow);
        EXPECT_EQ(table.notices, c.notices);
    }
}

namespace {

// Lets every pending update paint.
void tableFlushPaints()
{
    // A few rounds rather than one, because handling an event can post another update.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

} // namespace

// The document selects what it selected at every edit: selecting the same
// rows again paints the table anew for nothing (a drag's every step did).
TEST_F(KesPlatformTableViewTest, SelectingRowsPaintsTheTableOnlyWhenTheSelectionChanges)
{
    CountingTable table(6);
    table.resize(200, 200);
    table.show();
    table.reloadData();
    // The counter is attached after the table is shown and loaded, and the flush that follows uses
    // up the paints which that caused.
    KesPaintCounter counter(table);
    tableFlushPaints();

    struct Case {
        const char *name;
        std::vector<long> rows;
        bool extending;
        std::vector<long> selected;
        bool paints;
    };
    // The order matters here too: a case paints or not depending on the selection before it. {3,
    // 1, 1, 99} becomes {1, 3} once sorted, freed of the duplicate and limited to six rows, so it
    // equals the current selection and nothing is painted.
    const Case cases[] = {
        {"a new selection", {1, 3}, false, {1, 3}, true},
        {"the same rows", {1, 3}, false, {1, 3}, false},
        {"the same rows in another order, twice and with one out of range", {3, 1, 1, 99}, false, {1, 3}, false},
        {"extending by a selected row", {3}, true, {1, 3}, false},
        {"extending by a new row", {4}, true, {1, 3, 4}, true},
        {"fewer rows", {4}, false, {4}, true},
        {"none", {}, false, {}, true},
        {"none again", {}, false, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Paints left over from the case before have to happen before the count is set to zero, or
        // they would be blamed on this selection.
        tableFlushPaints();
        counter.paints = 0;
        table.selectRowIndexes(c.rows, c.extending);
        EXPECT_EQ(table.selectedRowIndexes(), c.selected);
        tableFlushPaints();
        // Whether it painted is compared, not how often, since one change may be painted in more
        // than one pass.
        EXPECT_EQ(counter.paints > 0, c.paints);
    }
}

TEST_F(KesPlatformTableViewTest, OutlineExpandsCollapsesAndAnswersItsGeometry)
{
    TreeOutline outline;
    Node *a = outline.add(nullptr, "A");
    Node *a1 = outline.add(a, "A1");
    outline.add(a1, "A1a");
    outline.add(a, "A2");
    Node *b = outline.add(nullptr, "B");
    outline.add(b, "B1");
    // B is marked before the reload, which is when the outline asks about it. B1 therefore gets no
    // row, and B sends no expand notice.
    outline.collapsed = {b};
    outline.resize(200, 300);
    outline.show();
    outline.reloadData();
    // Expanded as the data source says, each told once, in the tree's order.
    EXPECT_EQ(outline.rowNames(), (QStringList{"A", "A1", "A1a", "A2", "B"}));
    EXPECT_EQ(outline.notices, (QStringList{"expand A", "expand A1"}));
    EXPECT_FALSE(outline.isItemExpanded(b));
    EXPECT_TRUE(outline.isItemExpanded(nullptr)) << "the invisible root";

    EXPECT_EQ(outline.levelForItem(a), 0);
    // Levels count from 0 at the top: A is 0, A1 is 1 and A1a is 2. An item without a row has
    // level -1.
    EXPECT_EQ(outline.levelForItem(a1->children[0].get()), 2);
    EXPECT_EQ(outline.levelForItem(b->children[0].get()), -1) << "not shown";
    EXPECT_EQ(outline.parentForItem(a1), a);
    EXPECT_EQ(outline.parentForItem(a), nullptr);
    EXPECT_EQ(outline.rowForItem(b), 4);
    EXPECT_EQ(outline.itemAtRow(1), a1);
    EXPECT_EQ(outline.itemAtRow(5), nullptr);
    // Row 2 starts at 2 × 20 = 40 and spans the full width; the indentation shows in the cell
    // frames, not in the row's rectangle.
    EXPECT_EQ(outline.rectOfRow(2), cg::Rect(0, 40, 200, 20));
    EXPECT_EQ(outline.rowAtPoint(cg::Point(5, 45)), 2);
    // Five rows end at 100, so 250 is in the empty part below them.
    EXPECT_EQ(outline.rowAtPoint(cg::Point(5, 250)), -1);
    EXPECT_EQ(outline.frameOfOutlineCellAtRow(1), cg::Rect(10, 20, 10, 20)) << "level 1";
    EXPECT_TRUE(outline.frameOfOutlineCellAtRow(2).isEmpty()) << "a leaf has no triangle";
    // A1a is at level 2. The triangle's column, kept free even for a leaf, takes 20 to 30, so the
    // cell starts at 30 and has 200 - 30 = 170 left.
    EXPECT_EQ(outline.frameOfCellAtColumn(0, 2), cg::Rect(30, 40, 170, 20));
    EXPECT_EQ(outline.rowsWithViews().size(), 5u);

    // The selected item keeps its selection through expanding and collapsing.
    outline.selectRowIndexes({outline.rowForItem(b)}, false);
    // The row last clicked is set separately, because selectRowIndexes does not touch it.
    outline.setSelectedRow(outline.rowForItem(b));
    outline.notices.clear();
    // Collapsing A removes the rows of A1, A1a and A2, which moves B from row 4 to row 1.
    // Expanding B then adds B1 below it, so B stays at 1.
    outline.collapseItem(a);
    outline.expandItem(b);
    outline.expandItem(b); // already expanded: nothing
    outline.collapseItem(a1->children[0].get()); // a leaf: nothing
    EXPECT_EQ(outline.notices, (QStringList{"collapse A", "expand B"}));
    EXPECT_EQ(outline.rowNames(), (QStringList{"A", "B", "B1"}));
    // The index has changed from 4 to 1 but still means B: the selection follows the item, not the
    // row number.
    EXPECT_EQ(outline.selectedRowIndexes(), std::vector<long>{1});
    EXPECT_EQ(outline.selectedRow(), 1);
    EXPECT_EQ(outline.rowsWithViews(), (std::vector<long>{0, 1, 2}));
}

TEST_F(KesPlatformTableViewTest, DropsAreValidatedAndTakenWithAnItemAndAChildIndex)
{
    TreeOutline outline;
    Node *a = outline.add(nullptr, "A");
    outline.add(a, "A1");
    outline.add(a, "A2");
    Node *b = outline.add(nullptr, "B");
    outline.resize(200, 300);
    outline.show();
    outline.reloadData();
    // Rows: A (0), A1 (1), A2 (2), B (3).
    const auto y = [&](long row, double within) { return outline.rectOfRow(row).origin.y + within * 20; };
    const auto nodeData = [] {
        auto *data = new QMimeData;
        // The data is stored under the format the pasteboard derives from the type's name, which
        // is how the outline can recognize its registered type.
        data->setData(KesPasteboard::formatForType(QStringLiteral("com.example.nodes")), QByteArray("nodes"));
        return data;
    };

    struct Case {
        const char *name;
        double y;
        Qt::KeyboardModifiers modifiers;
        Node *item;
        long childIndex;
        Qt::DropAction action; // IgnoreAction: refused
    };
    // Where the point lies within a row decides between onto and between. At 42, near the top of
    // A2, the drop goes before A's child 1. At 18, near the bottom of A, it becomes A's first
    // child because A is expanded. At 78, near the bottom of B, it goes after B, at index 2 of the
    // root.
    const Case cases[] = {
        {"the middle of an expanded row: onto it", y(0, 0.5), {}, a, -1, Qt::MoveAction},
        {"the top of a child: before it", y(2, 0.1), {}, a, 1, Qt::MoveAction},
        {"the bottom of an expanded row: its first child", y(0, 0.9), {}, a, 0, Qt::MoveAction},
        {"the bottom of the last row: after it at the top level", y(3, 0.9), {}, nullptr, 2, Qt::MoveAction},
        {"below the rows: the end of the root", 250, {}, nullptr, 2, Qt::MoveAction},
        {"onto a leaf, which the data source refuses", y(3, 0.5), {}, b, -1, Qt::IgnoreAction},
        {"Alt held: a copy", y(1, 0.1), Qt::AltModifier, a, 0, Qt::CopyAction},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        outline.validated.clear();
        outline.accepted.clear();
        // The drag events refer to the data without owning it, so it has to live until the drop
        // has been handled.
        std::unique_ptr<QMimeData> data(nodeData());
        const QPointF at(50, c.y);
        // The events follow the order of a real drag: enter, move, drop.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, c.modifiers);
        QCoreApplication::sendEvent(&outline, &enter);
        EXPECT_TRUE(enter.isAccepted()) << "it carries a registered type";
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, c.modifiers);
        QCoreApplication::sendEvent(&outline, &move);
        // The enter and the move together lead to one validation. The assertion also guards the
        // access to element 0 below.
        ASSERT_EQ(outline.validated.size(), 1u);
        EXPECT_EQ(outline.validated[0], std::make_pair(c.item, c.childIndex));
        EXPECT_EQ(move.isAccepted(), c.action != Qt::IgnoreAction);
        if (move.isAccepted()) {
            EXPECT_EQ(move.dropAction(), c.action);
        }
        // The destination is set even when the drop was refused, as in the case of the leaf.
        ASSERT_TRUE(outline.draggingDestination().has_value());
        EXPECT_EQ(outline.draggingDestination()->item, c.item);
        EXPECT_EQ(outline.draggingDestination()->childIndex, c.childIndex);

        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, c.modifiers);
        QCoreApplication::sendEvent(&outline, &drop);
        EXPECT_EQ(drop.isAccepted(), c.action != Qt::IgnoreAction);
        // For a refused drop the expected list is empty: acceptDrop must not be called, even
        // though a drop event arrives.
        const std::vector<std::pair<Node *, long>> taken =
            c.action == Qt::IgnoreAction ? std::vector<std::pair<Node *, long>>{} : std::vector<std::pair<Node *, long>>{{c.item, c.childIndex}};
        EXPECT_EQ(outline.accepted, taken) << "only a valid drop is taken";
        EXPECT_FALSE(outline.draggingDestination().has_value()) << "the drop ends the feedback";
    }

    // A drag carrying no registered type is not taken in at all.
    QMimeData text;
    text.setText(QStringLiteral("A"));
    QDragEnterEvent enter(QPoint(50, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&outline, &enter);
    EXPECT_FALSE(enter.isAccepted());
}
