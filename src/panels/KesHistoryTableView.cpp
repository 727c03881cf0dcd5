/*
 * Shows the controller's versions as a table and animates batches of changes at its top. A batch
 * opens with beginAnimatedUpdates, removes rows, then inserts rows, and closes with
 * endAnimatedUpdates; tableDidEndUpdates then builds m_fade, and scheduleFadeFrame repaints until
 * the fade has run out. m_fade tells the layout, the background and the row views alike where a
 * row stands and how opaque it is. drawRect paints the ground, the connection line and the rows
 * going out, while the rows now listed are painted by their row views through drawRowView.
 */
#include "panels/KesHistoryTableView.h"

#include "panels/KesHistoryTableRowView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesArtText.h"
#include "artwork/KesInspectorArtSheet.h"
#include "panels/core/KesBranchGraph.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <cmath>

KesHistoryTableView::KesHistoryTableView(QWidget *parent) : KesPlatformTableView(parent)
{
    setObjectName(QStringLiteral("KesHistoryTableView"));
    setMouseTracking(true);
    setRowHeight(rowHeight);
    // One version is focused at a time, and a press over no version leaves it.
    setAllowsMultipleSelection(false);
    setAllowsEmptySelection(false);
    setDelegate(this);
    // The identifier must be the one tableViewRowViewForRow asks for.
    registerRowViewMaker(KesHistoryTableRowView::reuseIdentifier(), [this] { return new KesHistoryTableRowView(*this); });
}

KesHistoryTableView::~KesHistoryTableView()
{
    // The timer's block captures this view as a plain pointer, so a pending frame must not outlive
    // it.
    if (m_fadeFrame) m_fadeFrame->invalidate();
}

namespace {
// About a display refresh: how soon a fading list is painted again.
constexpr double kesHistoryFadeFrameInterval = 1.0 / 60;
} // namespace

long KesHistoryTableView::numberOfRowsInTableView(KesPlatformTableView &)
{
    // The controller is held weakly; once it is gone the list counts no rows.
    const auto controller = m_controller.lock();
    return controller ? long(controller->historyItems().size()) : 0;
}

KesPlatformTableRowView *KesHistoryTableView::tableViewRowViewForRow(KesPlatformTableView &, long)
{
    return makeViewWithIdentifier(KesHistoryTableRowView::reuseIdentifier());
}

void KesHistoryTableView::tableViewSelectionIsChanging(KesPlatformTableView &)
{
    // Each row pressed or dragged over is focused at once.
    if (const auto controller = m_controller.lock()) controller->selectionDidChange(int(selectedRow()));
}

void KesHistoryTableView::tableViewDidRightClickRow(KesPlatformTableView &, long row)
{
    // The menu was made for the clicked version before the focus moves to it.
    if (const auto controller = m_controller.lock()) controller->wantsFocusOnVersion(controller->itemAtRow(int(row)));
}

cg::Rect KesHistoryTableView::presentedRectOfRow(long row) const
{
    // The top depends on the time of the call, which is why each fade frame has to tile the row
    // views again.
    return cg::Rect(0, m_fade.rowTop(int(row), KesRunLoop::main().now()), bounds().size.width, rowHeight);
}

std::pair<long, long> KesHistoryTableView::rowsMeetingRect(const cg::Rect &rect) const
{
    // An empty rectangle meets no row: in {0, -1} the last index lies before the first, so a loop
    // over the range does not run.
    if (rect.isEmpty()) return {0, -1};
    const auto [first, last] = m_fade.rowsMeeting(rect.origin.y, rect.origin.y + rect.size.height, int(numberOfRows()));
    return {first, last};
}

// The scroll area resizes this view to its viewport but not below the minimum height, so the
// minimum is what makes a long list scroll: 100 rows give 2200 points. The resize applies the
// height at once.
void KesHistoryTableView::sizeToRows(int rows)
{
    setMinimumHeight(int(rows * rowHeight));
    resize(width(), int(rows * rowHeight));
}

void KesHistoryTableView::reloadData()
{
    const int rows = int(numberOfRows());
    // A fade made from the row height alone carries no batch, so a reload during a fade ends it. A
    // frame still pending then finds nothing fading and only settles the size once more.
    m_fade = KesHistoryRowFade(rowHeight);
    sizeToRows(rows);
    if (m_hoveredRow >= rows) m_hoveredRow = -1;
    updateConnection();
    KesPlatformTableView::reloadData();
}

void KesHistoryTableView::beginAnimatedUpdates()
{
    // Only the outermost begin clears the list, so a nested batch keeps the removals gathered
    // before it.
    if (updatesDepth() == 0) m_batchRemoved.clear();
    beginUpdates();
}

void KesHistoryTableView::removeTopRows(std::vector<KesVersionPtr> items)
{
    KES_ASSERT(updatesDepth() > 0);
    // Rows removed after rows were inserted in the same batch would have to
    // be told from the new ones; the list only ever removes first.
    KES_ASSERT(insertedRowsInBatch() == 0);
    removeRowsAtTop(long(items.size()));
    // Appending keeps the row order over several calls: each call takes the rows then at the top,
    // which stood below those already taken. Removing two rows and then one leaves the old rows 0,
    // 1 and 2 here.
    m_batchRemoved.insert(m_batchRemoved.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

void KesHistoryTableView::insertTopRows(int count)
{
    KES_ASSERT(updatesDepth() > 0);
    KES_ASSERT(count >= 0);
    insertRowsAtTop(count);
}

bool KesHistoryTableView::isFading() const { return m_fade.isRunning(KesRunLoop::main().now()); }

cg::Rect KesHistoryTableView::presentedConnectionRect() const
{
    const double now = KesRunLoop::main().now();
    return m_fade.isRunning(now) ? m_fade.connection(now) : m_connection;
}

void KesHistoryTableView::endAnimatedUpdates()
{
    KES_ASSERT(updatesDepth() > 0);
    endUpdates();
}

void KesHistoryTableView::tableDidEndUpdates(long inserted, long)
{
    const int rows = int(numberOfRows());
    const int added = int(inserted);
    // Works back from the count after the batch: with 10 rows now, 3 added and 2 removed, the list
    // had 10 - 3 + 2 = 9 rows.
    const int oldRows = rows - added + int(m_batchRemoved.size());
    const double now = KesRunLoop::main().now();
    // Must be read before updateConnection and before m_fade is replaced, since it is made from
    // both. A batch that closes during an earlier fade thus moves the line on from where it is
    // seen.
    const cg::Rect shownConnection = presentedConnectionRect();
    if (m_hoveredRow >= rows) m_hoveredRow = -1;
    updateConnection();
    const bool changed = added > 0 || !m_batchRemoved.empty();
    // Off screen there is nothing to see fading: the rows take their places at once.
    if (changed && isVisible()) {
        // The removed versions move into the fade, which needs them for drawing now that the list
        // no longer has them; changed and oldRows are worked out beforehand for that reason. A
        // list that had no rows has no earlier line to start from, so its line begins where it
        // ends.
        m_fade = KesHistoryRowFade(now, std::move(m_batchRemoved), added, oldRows > 0 ? shownConnection : m_connection, m_connection,
                                   rowHeight);
        // The rows kept slide from where they stood, so the view holds the taller of the two lists meanwhile.
        sizeToRows(std::max(rows, oldRows));
        scheduleFadeFrame();
    } else if (changed) {
        m_fade = KesHistoryRowFade(rowHeight);
        sizeToRows(rows);
    }
    // A vector that was moved from has no promised contents, so it is cleared for the next batch.
    m_batchRemoved.clear();
    setNeedsDisplay();
}

// Each frame schedules the next while the fade runs. The frame that finds it over puts the empty
// fade back and takes the view from the taller of the two heights to that of its present rows.
void KesHistoryTableView::scheduleFadeFrame()
{
    // One frame is pending at a time: a batch that closes during a fade shares the frame already
    // scheduled.
    if (m_fadeFrame && m_fadeFrame->isValid()) return;
    m_fadeFrame = KesRunLoopTimer::timer(kesHistoryFadeFrameInterval, false, [this](KesRunLoopTimer &) {
        // The firing timer still counts as valid until it returns: let go of it so the next frame can be scheduled.
        m_fadeFrame.reset();
        if (isFading()) {
            scheduleFadeFrame();
        } else {
            m_fade = KesHistoryRowFade(rowHeight);
            sizeToRows(int(numberOfRows()));
        }
        // The row views move to where the batch has them now.
        tile();
        setNeedsDisplay();
    });
    KesRunLoop::main().addTimer(m_fadeFrame, KesRunLoopCommonModes);
}

void KesHistoryTableView::updateConnection()
{
    const int rows = int(numberOfRows());
    if (rows == 0) return; // the line keeps its place
    // With three rows at 0, 22 and 44 the line runs from 10 to 66 - 10 = 56, so it is 46 high; a
    // single row leaves 2.
    const double top = rectOfRow(0).origin.y + 10;
    const cg::Rect last = rectOfRow(rows - 1);
    const double bottom = last.origin.y + last.size.height - 10;
    m_connection = cg::Rect(14, top, 2, bottom - top);
}

void KesHistoryTableView::selectRow(int row)
{
    if (row == selectedRow()) return;
    if (row < 0) {
        deselectAll();
    } else {
        selectRowIndexes({row}, false);
        setSelectedRow(row);
    }
    setNeedsDisplay();
}

void KesHistoryTableView::setRowHovered(int row, bool hovered)
{
    // The end of a hover clears only its own row: with row 5 hovered, setRowHovered(4, false)
    // changes nothing, so the messages for leaving one row and entering the next may come in
    // either order.
    const int next = hovered ? row : (m_hoveredRow == row ? -1 : m_hoveredRow);
    if (next == m_hoveredRow) return;
    m_hoveredRow = next;
    setNeedsDisplay();
}

void KesHistoryTableView::drawRow(KesArtContext &context, const KesVersionPtr &version, double top, bool selected, bool hovered)
{
    const auto controller = m_controller.lock();
    const cg::Rect rowRect(0, top, bounds().size.width, rowHeight);
    if (selected) {
        context.setFill(KesArtSheetEditor::fainterSelectionColor());
        context.fillRect(rowRect);
    }
    const double r = KesBranchGraph::versionRadius;
    // Centred on x 15, the middle of the connection line (14 to 16), and on 11, the middle of the
    // 22-point row.
    const cg::Rect square(15 - r, top + 11 - r, 2 * r, 2 * r);
    // The inset shrinks the dot: a key version fills the square, another loses 2 points on each
    // side, or 1 while hovered.
    const double inset = controller && controller->isKeyVersion(version) ? 0 : (hovered ? 1 : 2);
    context.setFill(KesArtSheetEditor::versionsSelectedFillColor());
    context.fill(*cg::Path::makeEllipseInRect(square.insetBy(inset, inset)));
    // The ring is measured from the full square, not from the dot, so it has the same size for key
    // and other versions.
    if (selected || hovered) {
        context.setStroke(KesArtSheetEditor::selectionColor());
        context.stroke(*cg::Path::makeEllipseInRect(square.insetBy(-3, -3)), 2);
    }
    static const ct::FontRef font = ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12);
    // The text starts at 26 and ends 4 points short of the right edge: 26 + (width - 30) = width -
    // 4.
    KesArtDrawTextInBox(context, version->historyItemDescription(), font, KesInspectorArtSheet::p_two(), ct::TextAlignment::Left,
                        cg::Rect(26, top, rowRect.size.width - 30, rowHeight));
}

void KesHistoryTableView::drawRect(cg::Context &cgContext, const cg::Rect &dirtyRect)
{
    const auto controller = m_controller.lock();
    if (!controller) return;
    KesArtContext context(cgContext, true);
    context.setFill(KesArtSheetEditor::sidebarBlack());
    context.fillRect(bounds());
    const int rows = int(numberOfRows());
    const double now = KesRunLoop::main().now();
    // A batch can empty the list; its line is still drawn until the fade ends, although rows is 0
    // by then.
    if (rows > 0 || m_fade.isRunning(now)) {
        context.setFill(KesArtSheetEditor::selectionColor());
        context.fillRect(presentedConnectionRect());
    }
    const double bandTop = dirtyRect.origin.y, bandBottom = dirtyRect.origin.y + dirtyRect.size.height;
    // The rows that went fade out where they stood, under the rows now shown.
    if (m_fade.isRunning(now) && !m_fade.removedItems().empty()) {
        const int count = int(m_fade.removedItems().size());
        // Limits the drawing to the band being repainted: from 50 to 90 the rows are floor(2.27) =
        // 2 to ceil(4.09) = 5, and with three removed rows the last is cut to 2. A band below the
        // removed rows leaves first above last, and nothing is drawn.
        const int first = std::max(0, int(std::floor(bandTop / rowHeight)));
        const int last = std::min(count - 1, int(std::ceil(bandBottom / rowHeight)));
        context.save();
        context.setAlpha(m_fade.removedOpacity(now));
        // Selection and hover are indexes into the rows now listed, so they say nothing about a
        // removed row.
        for (int i = first; i <= last; ++i) drawRow(context, m_fade.removedItems()[std::size_t(i)], m_fade.removedRowTop(i), false, false);
        context.restore();
    }
    // The rows now shown are row views over it (drawRowView).
}

void KesHistoryTableView::drawRowView(cg::Context &cgContext, long row)
{
    const auto controller = m_controller.lock();
    // The row is checked against the controller's list at the moment of painting, which may be
    // shorter than when the row view was placed. Negative rows are held back by
    // KesHistoryTableRowView::drawRect.
    if (!controller || row >= long(controller->historyItems().size())) return;
    KesArtContext context(cgContext, true);
    const double opacity = m_fade.rowOpacity(int(row), KesRunLoop::main().now());
    if (opacity < 1) {
        context.save();
        context.setAlpha(opacity);
    }
    // The context is in the row view's own coordinates, hence the top of 0; the slide comes from
    // placing the row view by presentedRectOfRow.
    drawRow(context, controller->historyItems()[std::size_t(row)], 0, row == selectedRow(), row == m_hoveredRow);
    if (opacity < 1) context.restore();
}

QMenu *KesHistoryTableView::contextualMenuForRow(int row, QWidget *parent)
{
    const auto controller = m_controller.lock();
    const KesVersionPtr version = controller ? controller->itemAtRow(row) : nullptr;
    if (!version) return nullptr;
    // The actions keep the version itself and not its row, so an open menu still acts on the
    // version it was made for when rows shift. The controller is held weakly, and an action chosen
    // after it is gone does nothing.
    const std::weak_ptr<KesHistoryController> weak = controller;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("History Menu"));
    menu->setTitle(QStringLiteral("History Menu"));
    menu->setFont(QFont(QStringLiteral("Inter"), 12, QFont::Medium));
    menu->setToolTipsVisible(true);
    QAction *undo = menu->addAction(QStringLiteral("Undo To This Version"));
    undo->setToolTip(QStringLiteral("Goes back to this version, undoing your changes."));
    QObject::connect(undo, &QAction::triggered, menu, [weak, version] {
        if (const auto c = weak.lock()) c->wantsUndoToVersion(version);
    });
    QAction *branch = menu->addAction(QStringLiteral("Add Branch From This Version"));
    branch->setToolTip(QStringLiteral("Adds new branch originating from this version."));
    QObject::connect(branch, &QAction::triggered, menu, [weak, version] {
        if (const auto c = weak.lock()) c->wantsBranchFromVersion(version);
    });
    QMenu *merge = menu->addMenu(QStringLiteral("Merge Version To Branch"));
    merge->setObjectName(QStringLiteral("Merge Menu"));
    merge->setTitle(QStringLiteral("Merge Version To Branch"));
    merge->setToolTipsVisible(true);
    for (const KesBranchPtr &target : controller->keyBranches()) {
        QAction *item = merge->addAction(target->name());
        item->setToolTip(KesFormat("Merge This Version To %@ Branch", target->name()));
        // The target is captured by value because the loop's reference ends with its pass.
        QObject::connect(item, &QAction::triggered, menu, [weak, version, target] {
            if (const auto c = weak.lock()) c->wantsMergeVersionToBranch(version, target);
        });
    }
    return menu;
}
