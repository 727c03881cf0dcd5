#include "panels/KesHistoryTableView.h"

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

KesHistoryTableView::KesHistoryTableView(QWidget *parent) : KesPlatformView(parent)
{
    setObjectName(QStringLiteral("KesHistoryTableView"));
    setMouseTracking(true);
}

KesHistoryTableView::~KesHistoryTableView()
{
    if (m_fadeFrame) m_fadeFrame->invalidate();
}

namespace {
// About a display refresh: how soon a fading list is painted again.
constexpr double kesHistoryFadeFrameInterval = 1.0 / 60;
} // namespace

int KesHistoryTableView::numberOfRows() const
{
    const auto controller = m_controller.lock();
    return controller ? int(controller->historyItems().size()) : 0;
}

void KesHistoryTableView::sizeToRows(int rows)
{
    setMinimumHeight(int(rows * rowHeight));
    resize(width(), int(rows * rowHeight));
}

void KesHistoryTableView::reloadData()
{
    const int rows = numberOfRows();
    m_fade = KesHistoryRowFade(rowHeight);
    sizeToRows(rows);
    if (m_selectedRow >= rows) m_selectedRow = -1;
    if (m_hoveredRow >= rows) m_hoveredRow = -1;
    updateConnection();
    setNeedsDisplay();
}

void KesHistoryTableView::beginAnimatedUpdates()
{
    if (m_updatesDepth++ > 0) return;
    m_batchRemoved.clear();
    m_batchAdded = 0;
}

void KesHistoryTableView::removeTopRows(std::vector<KesVersionPtr> items)
{
    KES_ASSERT(m_updatesDepth > 0);
    // Rows removed after rows were inserted in the same batch would have to
    // be told from the new ones; the list only ever removes first.
    KES_ASSERT(m_batchAdded == 0);
    m_batchRemoved.insert(m_batchRemoved.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

void KesHistoryTableView::insertTopRows(int count)
{
    KES_ASSERT(m_updatesDepth > 0);
    KES_ASSERT(count >= 0);
    m_batchAdded += count;
}

bool KesHistoryTableView::isFading() const { return m_fade.isRunning(KesRunLoop::main().now()); }

cg::Rect KesHistoryTableView::presentedConnectionRect() const
{
    const double now = KesRunLoop::main().now();
    return m_fade.isRunning(now) ? m_fade.connection(now) : m_connection;
}

void KesHistoryTableView::endAnimatedUpdates()
{
    KES_ASSERT(m_updatesDepth > 0);
    if (--m_updatesDepth > 0) return;
    const int rows = numberOfRows();
    const int oldRows = rows - m_batchAdded + int(m_batchRemoved.size());
    const double now = KesRunLoop::main().now();
    const cg::Rect shownConnection = presentedConnectionRect();
    if (m_selectedRow >= rows) m_selectedRow = -1;
    if (m_hoveredRow >= rows) m_hoveredRow = -1;
    updateConnection();
    const bool changed = m_batchAdded > 0 || !m_batchRemoved.empty();
    // Off screen there is nothing to see fading: the rows take their places at once.
    if (changed && isVisible()) {
        m_fade = KesHistoryRowFade(now, std::move(m_batchRemoved), m_batchAdded, oldRows > 0 ? shownConnection : m_connection, m_connection,
                                   rowHeight);
        // The rows kept slide from where they stood, so the view holds the taller of the two lists meanwhile.
        sizeToRows(std::max(rows, oldRows));
        scheduleFadeFrame();
    } else if (changed) {
        m_fade = KesHistoryRowFade(rowHeight);
        sizeToRows(rows);
    }
    m_batchRemoved.clear();
    m_batchAdded = 0;
    setNeedsDisplay();
}

void KesHistoryTableView::scheduleFadeFrame()
{
    if (m_fadeFrame && m_fadeFrame->isValid()) return;
    m_fadeFrame = KesRunLoopTimer::timer(kesHistoryFadeFrameInterval, false, [this](KesRunLoopTimer &) {
        // The firing timer still counts as valid until it returns: let go of it so the next frame can be scheduled.
        m_fadeFrame.reset();
        if (isFading()) {
            scheduleFadeFrame();
        } else {
            m_fade = KesHistoryRowFade(rowHeight);
            sizeToRows(numberOfRows());
        }
        setNeedsDisplay();
    });
    KesRunLoop::main().addTimer(m_fadeFrame, KesRunLoopCommonModes);
}

void KesHistoryTableView::updateConnection()
{
    const int rows = numberOfRows();
    if (rows == 0) return; // the line keeps its place
    const double top = rectOfRow(0).origin.y + 10;
    const cg::Rect last = rectOfRow(rows - 1);
    const double bottom = last.origin.y + last.size.height - 10;
    m_connection = cg::Rect(14, top, 2, bottom - top);
}

void KesHistoryTableView::selectRow(int row)
{
    if (row == m_selectedRow) return;
    m_selectedRow = row;
    setNeedsDisplay();
}

void KesHistoryTableView::setRowHovered(int row, bool hovered)
{
    const int next = hovered ? row : (m_hoveredRow == row ? -1 : m_hoveredRow);
    if (next == m_hoveredRow) return;
    m_hoveredRow = next;
    setNeedsDisplay();
}

int KesHistoryTableView::rowAtPoint(cg::Point point) const
{
    if (point.y < 0) return -1;
    const int row = int(std::floor(point.y / rowHeight));
    return row < numberOfRows() ? row : -1;
}

cg::Rect KesHistoryTableView::rectOfRow(int row) const { return cg::Rect(0, row * rowHeight, bounds().size.width, rowHeight); }

void KesHistoryTableView::drawRow(KesArtContext &context, const KesVersionPtr &version, double top, bool selected, bool hovered)
{
    const auto controller = m_controller.lock();
    const cg::Rect rowRect(0, top, bounds().size.width, rowHeight);
    if (selected) {
        context.setFill(KesArtSheetEditor::fainterSelectionColor());
        context.fillRect(rowRect);
    }
    const double r = KesBranchGraph::versionRadius;
    const cg::Rect square(15 - r, top + 11 - r, 2 * r, 2 * r);
    const double inset = controller && controller->isKeyVersion(version) ? 0 : (hovered ? 1 : 2);
    context.setFill(KesArtSheetEditor::versionsSelectedFillColor());
    context.fill(*cg::Path::makeEllipseInRect(square.insetBy(inset, inset)));
    if (selected || hovered) {
        context.setStroke(KesArtSheetEditor::selectionColor());
        context.stroke(*cg::Path::makeEllipseInRect(square.insetBy(-3, -3)), 2);
    }
    static const ct::FontRef font = ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12);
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
    const int rows = numberOfRows();
    const double now = KesRunLoop::main().now();
    if (rows > 0 || m_fade.isRunning(now)) {
        context.setFill(KesArtSheetEditor::selectionColor());
        context.fillRect(presentedConnectionRect());
    }
    const double bandTop = dirtyRect.origin.y, bandBottom = dirtyRect.origin.y + dirtyRect.size.height;
    // The rows that went fade out where they stood, under the rows now shown.
    if (m_fade.isRunning(now) && !m_fade.removedItems().empty()) {
        const int count = int(m_fade.removedItems().size());
        const int first = std::max(0, int(std::floor(bandTop / rowHeight)));
        const int last = std::min(count - 1, int(std::ceil(bandBottom / rowHeight)));
        context.save();
        context.setAlpha(m_fade.removedOpacity(now));
        for (int i = first; i <= last; ++i) drawRow(context, m_fade.removedItems()[std::size_t(i)], m_fade.removedRowTop(i), false, false);
        context.restore();
    }
    const auto [first, last] = m_fade.rowsMeeting(bandTop, bandBottom, rows);
    for (int row = first; row <= last; ++row) {
        const double opacity = m_fade.rowOpacity(row, now);
        if (opacity < 1) {
            context.save();
            context.setAlpha(opacity);
        }
        drawRow(context, controller->historyItems()[std::size_t(row)], m_fade.rowTop(row, now), row == m_selectedRow, row == m_hoveredRow);
        if (opacity < 1) context.restore();
    }
}

void KesHistoryTableView::selectRowAtPoint(QPointF point)
{
    const int row = rowAtPoint(pointFromQtPoint(point));
    if (row < 0 || row == m_selectedRow) return;
    selectRow(row);
    if (const auto controller = m_controller.lock()) controller->selectionDidChange(row);
}

void KesHistoryTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const int row = rowAtPoint(pointFromQtPoint(event->position()));
        const auto controller = m_controller.lock();
        // Over no version there is nothing to focus and nothing to offer.
        if (row < 0 || !controller) return;
        // The menu is made for the clicked version before the focus moves to it.
        QMenu *menu = contextualMenuForRow(row, this);
        controller->wantsFocusOnVersion(controller->itemAtRow(row));
        if (menu) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(event->globalPosition().toPoint());
        }
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    selectRowAtPoint(event->position());
}

void KesHistoryTableView::mouseMoveEvent(QMouseEvent *event)
{
    KesPlatformView::mouseMoveEvent(event);
    if (m_dragging) selectRowAtPoint(event->position());
}

void KesHistoryTableView::mouseReleaseEvent(QMouseEvent *) { m_dragging = false; }

QMenu *KesHistoryTableView::contextualMenuForRow(int row, QWidget *parent)
{
    const auto controller = m_controller.lock();
    const KesVersionPtr version = controller ? controller->itemAtRow(row) : nullptr;
    if (!version) return nullptr;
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
        QObject::connect(item, &QAction::triggered, menu, [weak, version, target] {
            if (const auto c = weak.lock()) c->wantsMergeVersionToBranch(version, target);
        });
    }
    return menu;
}
