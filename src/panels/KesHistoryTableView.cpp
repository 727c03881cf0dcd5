#include "panels/KesHistoryTableView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesArtText.h"
#include "artwork/KesInspectorArtSheet.h"
#include "panels/core/KesBranchGraph.h"
#include "platform/core/KesFormat.h"
#include "platform/graphics/CGContext.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <cmath>

KesHistoryTableView::KesHistoryTableView(QWidget *parent) : KesPlatformView(parent)
{
    setObjectName(QStringLiteral("KesHistoryTableView"));
    setMouseTracking(true);
}

int KesHistoryTableView::numberOfRows() const
{
    const auto controller = m_controller.lock();
    return controller ? int(controller->historyItems().size()) : 0;
}

void KesHistoryTableView::reloadData()
{
    const int rows = numberOfRows();
    setMinimumHeight(int(rows * rowHeight));
    resize(width(), int(rows * rowHeight));
    if (m_selectedRow >= rows) m_selectedRow = -1;
    if (m_hoveredRow >= rows) m_hoveredRow = -1;
    updateConnection();
    setNeedsDisplay();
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

void KesHistoryTableView::drawRect(cg::Context &cgContext, const cg::Rect &dirtyRect)
{
    const auto controller = m_controller.lock();
    if (!controller) return;
    KesArtContext context(cgContext, true);
    context.setFill(KesArtSheetEditor::sidebarBlack());
    context.fillRect(bounds());
    const int rows = numberOfRows();
    if (rows > 0) {
        context.setFill(KesArtSheetEditor::selectionColor());
        context.fillRect(m_connection);
    }
    const int first = std::max(0, int(std::floor(dirtyRect.origin.y / rowHeight)));
    const int last = std::min(rows - 1, int(std::ceil((dirtyRect.origin.y + dirtyRect.size.height) / rowHeight)));
    const ct::FontRef font = ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12);
    const double r = KesBranchGraph::versionRadius;
    for (int row = first; row <= last; ++row) {
        const KesVersionPtr version = controller->historyItems()[std::size_t(row)];
        const cg::Rect rowRect = rectOfRow(row);
        const bool selected = row == m_selectedRow, hovered = row == m_hoveredRow;
        if (selected) {
            context.setFill(KesArtSheetEditor::fainterSelectionColor());
            context.fillRect(rowRect);
        }
        const double y0 = rowRect.origin.y;
        const cg::Rect square(15 - r, y0 + 11 - r, 2 * r, 2 * r);
        const double inset = controller->isKeyVersion(version) ? 0 : (hovered ? 1 : 2);
        context.setFill(KesArtSheetEditor::versionsSelectedFillColor());
        context.fill(*cg::Path::makeEllipseInRect(square.insetBy(inset, inset)));
        if (selected || hovered) {
            context.setStroke(KesArtSheetEditor::selectionColor());
            context.stroke(*cg::Path::makeEllipseInRect(square.insetBy(-3, -3)), 2);
        }
        KesArtDrawTextInBox(context, version->historyItemDescription(), font, KesInspectorArtSheet::p_two(), ct::TextAlignment::Left,
                            cg::Rect(26, y0, rowRect.size.width - 30, rowHeight));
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
