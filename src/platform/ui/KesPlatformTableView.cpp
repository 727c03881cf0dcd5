/*
 * Keeps a map from row number to row view in step with the rows in view. Scrolling, resizing,
 * moving and showing lead to tile(), which recycles the views that left the range and gets the
 * others from rowViewAtRow(). That asks the delegate, which may call back into
 * makeViewWithIdentifier() to take a waiting view before a new one is made. A reload first makes
 * every mapped view wait, then tiles. Pointer events become row numbers through rowAtPoint() and
 * change the selection, a sorted list without duplicates.
 */
#include "platform/ui/KesPlatformTableView.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <cmath>

KesPlatformTableRowView::KesPlatformTableRowView(const QString &identifier, QWidget *parent) : KesPlatformView(parent), m_identifier(identifier)
{
    // The table hit-tests its rows; a row view only draws.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

KesPlatformTableView::KesPlatformTableView(QWidget *parent) : KesPlatformView(parent) {}

KesPlatformTableView::~KesPlatformTableView() = default;

void KesPlatformTableView::setRowHeight(double height)
{
    m_rowHeight = height;
    // The scroll range comes before tiling, because rows are placed by the scroll offset and a new
    // range may change it.
    updateScrollBar();
    tile();
}

void KesPlatformTableView::setHasVerticalScroller(bool on)
{
    if (on == (m_scrollBar != nullptr)) return;
    if (!on) {
        // The QPointer in m_floating turns null when the bar is deleted, and tile() skips null
        // entries.
        delete m_scrollBar;
        m_scrollBar = nullptr;
        return;
    }
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->hide();
    // Whatever moves the bar (the wheel, scrollRowToVisible(), a new range) gets its rows laid out
    // here, so those callers only set the value.
    QObject::connect(m_scrollBar, &QScrollBar::valueChanged, this, [this] {
        tile();
        update();
    });
    addFloatingSubview(m_scrollBar);
    updateScrollBar();
}

double KesPlatformTableView::verticalScrollerWidth() const { return m_scrollBar && m_scrollBar->isVisible() ? m_scrollBar->width() : 0; }

// A hidden bar counts as offset 0 whatever value it still holds, so rows that all fit start at the
// top.
double KesPlatformTableView::scrollOffset() const { return m_scrollBar && m_scrollBar->isVisible() ? m_scrollBar->value() : 0; }

void KesPlatformTableView::updateScrollBar()
{
    if (!m_scrollBar) return;
    // Rounded up so that a fraction of the last row can still be scrolled to: 10 rows of 20.25
    // make 202.5, taken as 203, and in a table 100 high the range ends at 103.
    const int content = int(std::ceil(numberOfRows() * m_rowHeight));
    const bool needed = content > height();
    m_scrollBar->setVisible(needed);
    if (!needed) return;
    m_scrollBar->setGeometry(width() - m_scrollBar->sizeHint().width(), 0, m_scrollBar->sizeHint().width(), height());
    m_scrollBar->setRange(0, content - height());
    m_scrollBar->setPageStep(height());
    m_scrollBar->setSingleStep(int(m_rowHeight));
}

void KesPlatformTableView::scrollRowToVisible(long row)
{
    if (!m_scrollBar || !m_scrollBar->isVisible() || row < 0) return;
    const double top = row * m_rowHeight;
    // Scrolls no further than needed: a row above goes to the top edge, a row below to the bottom
    // edge. With rows of 20, a height of 100 and offset 0, row 7 ends at 160, so the value becomes
    // 60.
    if (top < m_scrollBar->value()) m_scrollBar->setValue(int(std::floor(top)));
    else if (top + m_rowHeight > m_scrollBar->value() + height()) m_scrollBar->setValue(int(std::ceil(top + m_rowHeight - height())));
}

// ---- rows

long KesPlatformTableView::numberOfRows() const { return m_delegate ? m_delegate->numberOfRowsInTableView(const_cast<KesPlatformTableView &>(*this)) : 0; }

KesPlatformTableRowView *KesPlatformTableView::rowViewForRow(long row) { return m_delegate ? m_delegate->tableViewRowViewForRow(*this, row) : nullptr; }

void KesPlatformTableView::registerRowViewMaker(const QString &identifier, std::function<KesPlatformTableRowView *()> maker)
{
    m_makers[identifier] = std::move(maker);
}

KesPlatformTableRowView *KesPlatformTableView::makeViewWithIdentifier(const QString &identifier)
{
    if (auto waiting = m_waiting.find(identifier); waiting != m_waiting.end() && !waiting->second.empty()) {
        // The row's own view again when it waits (a reload, an editor open in it), else the one that waited last.
        std::vector<KesPlatformTableRowView *> &views = waiting->second;
        auto own = std::find_if(views.begin(), views.end(), [&](const KesPlatformTableRowView *view) { return view->m_lastRow == m_rowBeingMade; });
        // Outside a request from rowViewAtRow() m_rowBeingMade is -1, so no view counts as the
        // row's own. The list is not empty here, which makes end() - 1 valid.
        if (m_rowBeingMade < 0 || own == views.end()) own = views.end() - 1;
        KesPlatformTableRowView *view = *own;
        views.erase(own);
        return view;
    }
    const auto maker = m_makers.find(identifier);
    if (maker == m_makers.end()) return nullptr;
    KesPlatformTableRowView *view = maker->second();
    // With the table as its parent, the view is destroyed by Qt along with the table.
    if (view) view->setParent(this);
    return view;
}

// Moves a view from its row to the waiting list of its identifier. The map entry has to go while
// m_row still holds its key. Hiding is left to the caller, since a reload keeps waiting views on
// screen until it knows which are taken back.
void KesPlatformTableView::recycle(KesPlatformTableRowView *view)
{
    m_viewOfRow.erase(view->m_row);
    view->m_lastRow = view->m_row;
    view->m_row = -1;
    m_waiting[view->identifier()].push_back(view);
}

std::vector<long> KesPlatformTableView::rowsWithViews() const
{
    std::vector<long> rows;
    for (const auto &[row, view] : m_viewOfRow) rows.push_back(row);
    return rows;
}

std::pair<long, long> KesPlatformTableView::rowsMeetingRect(const cg::Rect &rect) const
{
    // The pair {0, -1} means no rows, and the check also keeps a zero row height out of the
    // division.
    if (rect.isEmpty() || m_rowHeight <= 0) return {0, -1};
    const double offset = scrollOffset();
    // A row that only touches the lower edge is left out. With rows of 20, offset 30 and a
    // rectangle from 0 to 100, the result is floor(1.5) = 1 to ceil(6.5) - 1 = 6. It may reach
    // past the existing rows; tile() cuts it down.
    return {long(std::floor((rect.origin.y + offset) / m_rowHeight)),
            long(std::ceil((rect.origin.y + rect.size.height + offset) / m_rowHeight)) - 1};
}

cg::Rect KesPlatformTableView::visibleRows() const
{
    // With its own bar the table is its own viewport. Otherwise the superview's area is mapped
    // into the table: a tall table at y = -200 in a superview 300 high shows 200 to 500.
    if (m_scrollBar || !parentWidget()) return cg::Rect(0, 0, width(), height());
    // Whole in a scroll area: the part of the superview's area over the table.
    const QRect shown = QRect(mapFromParent(QPoint(0, 0)), parentWidget()->size()).intersected(rect());
    return cg::Rect(shown.x(), shown.y(), shown.width(), shown.height());
}

void KesPlatformTableView::tile()
{
    const long rows = numberOfRows();
    auto [first, last] = rowsMeetingRect(visibleRows());
    first = std::max(0L, first);
    // With no rows last becomes -1, so every mapped view is recycled and the loop that makes views
    // does not run.
    last = std::min(rows - 1, last);
    // Collected first, because recycle() erases from the map being walked.
    std::vector<KesPlatformTableRowView *> gone;
    for (const auto &[row, view] : m_viewOfRow)
        if (row < first || row > last) gone.push_back(view);
    // Recycling comes before new rows are filled, so the views that just left can serve them in
    // the same pass.
    for (KesPlatformTableRowView *view : gone) {
        recycle(view);
        view->hide();
    }
    for (long row = first; row <= last; ++row) {
        KesPlatformTableRowView *view = rowViewAtRow(row, true);
        if (!view) continue;
        const cg::Rect frame = presentedRectOfRow(row);
        const QRect geometry(int(std::floor(frame.origin.x)), int(std::floor(frame.origin.y)), int(std::ceil(frame.size.width)),
                             int(std::ceil(frame.size.height)));
        // Views that kept their row are moved here when the offset or the width has changed.
        if (view->geometry() != geometry) view->setGeometry(geometry);
    }
    // A row view that just became a child of the table lies on top of its siblings, so the
    // floating views are raised again after each layout.
    for (const QPointer<QWidget> &floating : m_floating)
        if (floating) floating->raise();
}

KesPlatformTableRowView *KesPlatformTableView::rowViewAtRow(long row, bool makeIfNecessary)
{
    if (const auto found = m_viewOfRow.find(row); found != m_viewOfRow.end()) return found->second;
    if (!makeIfNecessary || row < 0 || row >= numberOfRows()) return nullptr;
    // The previous value is put back afterwards, so a delegate that asks for another row's view
    // while making this one does not lose track of the outer row.
    const long outer = std::exchange(m_rowBeingMade, row);
    KesPlatformTableRowView *view = rowViewForRow(row);
    m_rowBeingMade = outer;
    if (!view) return nullptr;
    // A view the delegate made without the table is the table's from now on.
    if (view->parentWidget() != this) view->setParent(this);
    // The delegate may return a waiting view it held on to instead of asking
    // makeViewWithIdentifier(). It has to leave the lists, or it could be handed out for a second
    // row as well.
    for (auto &[identifier, waiting] : m_waiting) waiting.erase(std::remove(waiting.begin(), waiting.end(), view), waiting.end());
    // m_row and the map entry are set together; recycle() finds the entry through m_row.
    view->m_row = row;
    m_viewOfRow[row] = view;
    const cg::Rect frame = presentedRectOfRow(row);
    view->setGeometry(int(std::floor(frame.origin.x)), int(std::floor(frame.origin.y)), int(std::ceil(frame.size.width)),
                      int(std::ceil(frame.size.height)));
    // A reused view may have been hidden while it waited.
    view->show();
    view->update();
    return view;
}

void KesPlatformTableView::reloadRowViews()
{
    // Every view waits, still shown, so the rows in view take theirs back without flicker.
    std::vector<KesPlatformTableRowView *> views;
    for (const auto &[row, view] : m_viewOfRow) views.push_back(view);
    for (KesPlatformTableRowView *view : views) recycle(view);
    // A new range can move the offset and run tile() at once through valueChanged; by then every
    // view is already waiting.
    updateScrollBar();
    tile();
    // What still waits after tiling was not taken for a row in view, so it is hidden only now.
    for (auto &[identifier, waiting] : m_waiting)
        for (KesPlatformTableRowView *view : waiting) view->hide();
    update();
}

void KesPlatformTableView::reloadData()
{
    const long rows = numberOfRows();
    // Trimmed to the new row count without telling the delegate: with 5 rows left, a selection of
    // 2, 4 and 5 becomes 2 and 4.
    m_selectedRows.erase(std::remove_if(m_selectedRows.begin(), m_selectedRows.end(), [&](long row) { return row >= rows; }), m_selectedRows.end());
    if (m_selectedRow >= rows) m_selectedRow = -1;
    if (m_pointerRow >= rows) m_pointerRow = -1;
    reloadRowViews();
}

void KesPlatformTableView::reloadDataForRow(long row)
{
    const auto found = m_viewOfRow.find(row);
    if (found == m_viewOfRow.end()) return;
    KesPlatformTableRowView *old = found->second;
    // Recycling records this row as the view's last one, so makeViewWithIdentifier() offers the
    // same view first. The old view is hidden only if the delegate came back with a different one
    // or none.
    recycle(old);
    KesPlatformTableRowView *view = rowViewAtRow(row, true);
    if (view != old) old->hide();
    if (view) view->update();
}

void KesPlatformTableView::addFloatingSubview(QWidget *view)
{
    if (!view) return;
    if (view->parentWidget() != this) view->setParent(this);
    m_floating.emplace_back(view);
    view->raise();
}

// ---- geometry

cg::Rect KesPlatformTableView::rectOfRow(long row) const { return cg::Rect(0, row * m_rowHeight - scrollOffset(), width(), m_rowHeight); }

long KesPlatformTableView::rowAtPoint(cg::Point point) const
{
    // With rows of 20 and offset 30, y = 15 is 45 in the content, which is row 2. Rounding down,
    // not towards zero, keeps a point just above the first row from counting as row 0.
    const long row = static_cast<long>(std::floor((point.y + scrollOffset()) / m_rowHeight));
    return row >= 0 && row < numberOfRows() ? row : -1;
}

void KesPlatformTableView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    updateScrollBar();
    tile();
}

void KesPlatformTableView::moveEvent(QMoveEvent *event)
{
    KesPlatformView::moveEvent(event);
    // In a scroll area, moving is scrolling.
    if (!m_scrollBar) tile();
}

void KesPlatformTableView::showEvent(QShowEvent *event)
{
    KesPlatformView::showEvent(event);
    // A table that got another superview since it was last shown stops watching the old one and
    // watches the new one.
    if (!m_scrollBar && parentWidget() && m_watchedSuperview != parentWidget()) {
        if (m_watchedSuperview) m_watchedSuperview->removeEventFilter(this);
        m_watchedSuperview = parentWidget();
        m_watchedSuperview->installEventFilter(this);
    }
    tile();
}

bool KesPlatformTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedSuperview && event->type() == QEvent::Resize && !m_scrollBar) tile();
    return KesPlatformView::eventFilter(watched, event);
}

void KesPlatformTableView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollBar) {
        event->ignore(); // the scroll area around scrolls
        return;
    }
    // Qt reports 120 for a usual wheel notch, so one notch away from the user moves 30 pixels
    // towards the top. The bar itself keeps the value in range.
    if (m_scrollBar->isVisible()) m_scrollBar->setValue(m_scrollBar->value() - event->angleDelta().y() / 4);
    event->accept();
}

void KesPlatformTableView::drawRect(cg::Context &, const cg::Rect &) {}

// ---- selection

bool KesPlatformTableView::isRowSelected(long row) const { return std::binary_search(m_selectedRows.begin(), m_selectedRows.end(), row); }

// Changes only the set of rows: m_selectedRow stays as it is, and a caller that wants it to follow
// uses setSelectedRow().
void KesPlatformTableView::selectRowIndexes(const std::vector<long> &rows, bool byExtendingSelection)
{
    std::vector<long> selected = byExtendingSelection ? m_selectedRows : std::vector<long>();
    const long count = numberOfRows();
    for (long row : rows)
        if (row >= 0 && row < count) selected.push_back(row);
    // std::unique drops only neighbouring duplicates, so the sort goes first; isRowSelected()
    // needs the order too, for its binary search.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    // The same rows again (a document's every edit selects what it selected)
    // draw nothing new: the whole table is not painted again for them.
    if (selected == m_selectedRows) return;
    m_selectedRows = std::move(selected);
    update();
}

// Unlike clickRow() with -1, this sends nothing and does not ask m_allowsEmptySelection.
void KesPlatformTableView::deselectAll()
{
    m_selectedRows.clear();
    m_selectedRow = -1;
    update();
}

void KesPlatformTableView::sendSelectionIsChanging()
{
    if (m_delegate) m_delegate->tableViewSelectionIsChanging(*this);
}

void KesPlatformTableView::sendSelectionDidChange()
{
    if (m_delegate) m_delegate->tableViewSelectionDidChange(*this);
}

void KesPlatformTableView::clickRow(long row, Qt::KeyboardModifiers modifiers)
{
    if (row < 0) {
        if (!m_allowsEmptySelection) return;
        m_selectedRows.clear();
        m_selectedRow = -1;
    } else if (m_allowsMultipleSelection && modifiers & Qt::ShiftModifier && m_selectedRow >= 0) {
        // The range joins the selection; the sort below drops the rows it had already.
        const long from = std::min(m_selectedRow, row), to = std::max(m_selectedRow, row);
        for (long each = from; each <= to; ++each) m_selectedRows.push_back(each);
        // The next Shift click starts from here: after a range from 2 to 5, a Shift click on 8
        // adds 5 to 8.
        m_selectedRow = row;
    } else if (m_allowsMultipleSelection && modifiers & Qt::ControlModifier) {
        const auto found = std::find(m_selectedRows.begin(), m_selectedRows.end(), row);
        if (found == m_selectedRows.end()) m_selectedRows.push_back(row);
        else m_selectedRows.erase(found);
        // Set even when the click took the row out of the set, so selectedRow() may name a row
        // that is not selected.
        m_selectedRow = row;
    } else {
        m_selectedRows = {row};
        m_selectedRow = row;
    }
    std::sort(m_selectedRows.begin(), m_selectedRows.end());
    m_selectedRows.erase(std::unique(m_selectedRows.begin(), m_selectedRows.end()), m_selectedRows.end());
    // Sent after the sort, so the delegate can already query the new selection. It goes out for
    // each click that gets here, even if the set came out the same.
    sendSelectionDidChange();
    update();
}

// ---- batches

void KesPlatformTableView::beginUpdates()
{
    // Nested batches add to the same counts; only the outermost begin resets them.
    if (m_updatesDepth++ > 0) return;
    m_batchInserted = 0;
    m_batchRemoved = 0;
}

void KesPlatformTableView::insertRowsAtTop(long count)
{
    if (m_updatesDepth == 0 || count < 0) return;
    m_batchInserted += count;
}

void KesPlatformTableView::removeRowsAtTop(long count)
{
    if (m_updatesDepth == 0 || count < 0) return;
    m_batchRemoved += count;
}

void KesPlatformTableView::endUpdates()
{
    // An end without a begin is ignored, and an inner end only lowers the depth.
    if (m_updatesDepth == 0 || --m_updatesDepth > 0) return;
    // The selection keeps its row numbers; rows past the end leave it.
    const long rows = numberOfRows();
    m_selectedRows.erase(std::remove_if(m_selectedRows.begin(), m_selectedRows.end(), [&](long row) { return row >= rows; }), m_selectedRows.end());
    if (m_selectedRow >= rows) m_selectedRow = -1;
    // Copied and cleared first, so insertedRowsInBatch() is 0 again when the hook runs. Three rows
    // inserted and one removed arrive as (3, 1).
    const long inserted = m_batchInserted, removed = m_batchRemoved;
    m_batchInserted = m_batchRemoved = 0;
    tableDidEndUpdates(inserted, removed);
    // Comes after the hook, so a subclass can first prepare what its presentedRectOfRow() returns
    // for the new layout.
    reloadRowViews();
}

void KesPlatformTableView::tableDidEndUpdates(long, long) {}

// ---- the pointer

void KesPlatformTableView::setPointerRow(long row)
{
    if (row == m_pointerRow) return;
    m_pointerRow = row;
    update(); // rows may show what lies under the pointer
}

void KesPlatformTableView::rightClickRow(long row, QPoint globalPosition)
{
    // Over no row there is nothing to offer.
    if (row < 0 || !m_delegate) return;
    QMenu *menu = m_delegate->tableViewMenuForRow(*this, row);
    m_delegate->tableViewDidRightClickRow(*this, row);
    if (menu) {
        // popup() returns without waiting for a choice, so the menu has to outlive this call. Qt
        // deletes it on closing, which means the delegate must supply a fresh menu for each click.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalPosition);
    }
}

void KesPlatformTableView::mousePressEvent(QMouseEvent *event)
{
    const long row = rowAtPoint(pointFromQtPoint(event->position()));
    if (event->button() == Qt::RightButton) {
        rightClickRow(row, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (row < 0 && m_allowsEmptySelection) {
        clickRow(-1, event->modifiers());
        return;
    }
    // Shift and Ctrl extend or toggle; only a plain press drags the selection along.
    if (row >= 0 && m_allowsMultipleSelection && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        clickRow(row, event->modifiers());
        return;
    }
    // A press over no row also gets here when an empty selection is not allowed; nothing is
    // selected then until the drag meets a row.
    m_trackingSelection = true;
    m_selectionChangedWhileTracking = false;
    trackSelectionTo(row);
}

void KesPlatformTableView::trackSelectionTo(long row)
{
    if (row < 0 || (m_selectedRows == std::vector<long>{row} && m_selectedRow == row)) return;
    m_selectedRows = {row};
    m_selectedRow = row;
    m_selectionChangedWhileTracking = true;
    update();
    sendSelectionIsChanging();
}

void KesPlatformTableView::mouseMoveEvent(QMouseEvent *event)
{
    KesPlatformView::mouseMoveEvent(event);
    const cg::Point point = pointFromQtPoint(event->position());
    const long row = rowAtPoint(point);
    if (m_trackingSelection && (event->buttons() & Qt::LeftButton)) {
        // Dragging over the rows selects the row under the pointer.
        trackSelectionTo(row);
        return;
    }
    // With a button held outside of tracking, the pointer row stays as it was and the delegate
    // hears of no move.
    if (event->buttons() != Qt::NoButton) return;
    setPointerRow(row);
    if (m_delegate) m_delegate->tableViewMouseMoved(*this, row, point);
}

void KesPlatformTableView::mouseReleaseEvent(QMouseEvent *)
{
    // The drag sends "did change" once, at its end. Dragging from selected row 2 to 3 and back
    // still counts as a change, because the flag is not taken back.
    const bool changed = m_trackingSelection && m_selectionChangedWhileTracking;
    m_trackingSelection = false;
    m_selectionChangedWhileTracking = false;
    if (changed) sendSelectionDidChange();
}

void KesPlatformTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press as well.
    mousePressEvent(event);
    const cg::Point point = pointFromQtPoint(event->position());
    // Looked up after the press was handled, since the delegate may have changed the rows in
    // answer to it.
    const long row = rowAtPoint(point);
    if (row >= 0 && event->button() == Qt::LeftButton && m_delegate) m_delegate->tableViewDidDoubleClickRow(*this, row, point);
}

void KesPlatformTableView::leaveEvent(QEvent *event)
{
    KesPlatformView::leaveEvent(event);
    // Cleared first, so pointerRow() is already -1 when the delegate hears that the pointer left.
    setPointerRow(-1);
    if (m_delegate) m_delegate->tableViewMouseExited(*this);
}
