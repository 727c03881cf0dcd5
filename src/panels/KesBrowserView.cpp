// The browser's outline: the rows in view, their geometry, the selection and
// the keys. Drawing is KesBrowserView+Drawing.cpp, the pointer and drags
// KesBrowserView+Mouse.cpp.

#include "panels/KesBrowserView.h"

#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesViewLayerHost.h"

#include "panels/KesBrowserTextField.h"
#include "panels/core/KesBrowserController.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesModifierFlagsMonitor.h"
#include "platform/ui/KesSpacePressedReceiver.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <functional>
#include <cmath>

KesBrowserView::KesBrowserView(QWidget *parent) : KesPlatformView(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->hide();
    QObject::connect(m_scrollBar, &QScrollBar::valueChanged, this, [this] { update(); });
    m_nameField = new KesBrowserTextField(this);
    m_nameField->setDidEnd([this] {
        update();
        setFocus(Qt::OtherFocusReason);
    });
    // The drop indicator: hidden at opacity 0 until a move hovers over the rows.
    m_layerHost = std::make_unique<KesViewLayerHost>(*this, true);
    m_dropIndicatorLayer = ca::Layer::make();
    m_dropIndicatorLayer->setFrame(cg::Rect(0, 0, 100, 100));
    m_dropIndicatorLayer->setBorderColor(KesLayerColor(*KesArtSheetEditor::selectionColor()));
    m_dropIndicatorLayer->setBorderWidth(2);
    m_dropIndicatorLayer->setOpacity(0);
    m_layerHost->layer()->addSublayer(m_dropIndicatorLayer);
    // Alt turns every toggle into a padlock, wherever the pointer is.
    m_modifierMonitor = KesModifierFlagsMonitor::addObserver(
        [this](const KesPlatformEvent &event) { setOptionPressed((event.modifierFlags & KesPlatformModifierFlag_Option) != 0); });
}

KesBrowserView::~KesBrowserView() = default;

KesBrowserTextField *KesBrowserView::nameField() const { return m_nameField.data(); }

QWidget *KesBrowserView::windowForSheet() const { return window(); }

// ---- rows

void KesBrowserView::reloadData()
{
    // Every item expanded unless its layer is collapsed, as expanding the
    // rows one after the other would leave them, laid out once.
    m_expanded.clear();
    std::vector<KesBrowserItem *> expanded;
    std::function<void(KesBrowserItem *)> expand = [&](KesBrowserItem *item) {
        if (item->children().empty() || (m_controller && m_controller->browserItemIsCollapsed(item))) return;
        m_expanded.insert(item);
        expanded.push_back(item);
        for (const KesBrowserItemPtr &child : item->children()) expand(child.get());
    };
    if (KesBrowserItem *root = m_controller ? m_controller->rootItem() : nullptr)
        for (const KesBrowserItemPtr &child : root->children()) expand(child.get());
    layOutRows();
    m_selectedRows.clear();
    m_selectedRow = -1;
    updateScrollBar();
    update();
    if (m_controller)
        for (KesBrowserItem *item : expanded) m_controller->expandItem(item);
}

void KesBrowserView::layOutRows()
{
    m_rows.clear();
    m_rowOfItem.clear();
    if (KesBrowserItem *root = m_controller ? m_controller->rootItem() : nullptr)
        for (const KesBrowserItemPtr &child : root->children()) addRows(child.get(), 0);
    m_rowOfItem.reserve(m_rows.size());
    for (std::size_t row = 0; row < m_rows.size(); ++row) m_rowOfItem.emplace(m_rows[row].item, static_cast<long>(row));
}

void KesBrowserView::addRows(KesBrowserItem *item, long level)
{
    m_rows.push_back({item, level});
    if (m_expanded.count(item))
        for (const KesBrowserItemPtr &child : item->children()) addRows(child.get(), level + 1);
}

long KesBrowserView::rowForItem(const KesBrowserItem *item) const
{
    const auto found = m_rowOfItem.find(item);
    return found == m_rowOfItem.end() ? -1 : found->second;
}

KesBrowserItem *KesBrowserView::itemAtRow(long row) const { return row >= 0 && row < numberOfRows() ? m_rows[std::size_t(row)].item : nullptr; }

bool KesBrowserView::isItemExpanded(const KesBrowserItem *item) const { return !item || m_expanded.count(item) != 0; }

void KesBrowserView::expandItem(KesBrowserItem *item)
{
    if (!item || item->children().empty() || !m_expanded.insert(item).second) return;
    std::vector<KesBrowserItem *> selected;
    for (long row : m_selectedRows) selected.push_back(itemAtRow(row));
    layOutRows();
    m_selectedRows.clear();
    for (KesBrowserItem *each : selected)
        if (const long row = rowForItem(each); row >= 0) m_selectedRows.push_back(row);
    std::sort(m_selectedRows.begin(), m_selectedRows.end());
    updateScrollBar();
    update();
    if (m_controller) m_controller->expandItem(item);
}

void KesBrowserView::collapseItem(KesBrowserItem *item)
{
    if (!item || !m_expanded.erase(item)) return;
    std::vector<KesBrowserItem *> selected;
    for (long row : m_selectedRows) selected.push_back(itemAtRow(row));
    layOutRows();
    m_selectedRows.clear();
    for (KesBrowserItem *each : selected)
        if (const long row = rowForItem(each); row >= 0) m_selectedRows.push_back(row);
    std::sort(m_selectedRows.begin(), m_selectedRows.end());
    updateScrollBar();
    update();
    if (m_controller) m_controller->collapseItem(item);
}

void KesBrowserView::updateExistingRowOfItem(KesBrowserItem *item)
{
    const long row = rowForItem(item);
    if (row < 0) return;
    const cg::Rect rect = rectOfRow(row);
    update(QRect(0, int(std::floor(rect.origin.y)), width(), int(std::ceil(rect.size.height)) + 1));
}

void KesBrowserView::selectRows(const std::vector<long> &rows)
{
    m_selectedRows.clear();
    for (long row : rows)
        if (row >= 0 && row < numberOfRows()) m_selectedRows.push_back(row);
    std::sort(m_selectedRows.begin(), m_selectedRows.end());
    m_selectedRows.erase(std::unique(m_selectedRows.begin(), m_selectedRows.end()), m_selectedRows.end());
    update();
}

void KesBrowserView::hoverItemUnderMouseOnlyIfSelected(bool onlyIfSelected)
{
    if (!m_controller) return;
    const cg::Point pointer = pointFromQtPoint(mapFromGlobal(QCursor::pos()));
    KesBrowserItem *item = rect().contains(mapFromGlobal(QCursor::pos())) ? itemAtRow(rowAtPoint(pointer)) : nullptr;
    if (onlyIfSelected && item && !item->isSelected()) item = nullptr;
    m_controller->hoverItem(item);
}

long KesBrowserView::levelForItem(const KesBrowserItem *item) const
{
    const long row = rowForItem(item);
    return row < 0 ? -1 : m_rows[std::size_t(row)].level;
}

// ---- geometry

double KesBrowserView::scrollOffset() const { return m_scrollBar->isVisible() ? m_scrollBar->value() : 0; }

void KesBrowserView::updateScrollBar()
{
    const int content = int(std::ceil(numberOfRows() * rowHeight));
    const bool needed = content > height();
    m_scrollBar->setVisible(needed);
    if (!needed) return;
    m_scrollBar->setGeometry(width() - m_scrollBar->sizeHint().width(), 0, m_scrollBar->sizeHint().width(), height());
    m_scrollBar->setRange(0, content - height());
    m_scrollBar->setPageStep(height());
    m_scrollBar->setSingleStep(int(rowHeight));
}

void KesBrowserView::paintEvent(QPaintEvent *event)
{
    KesPlatformView::paintEvent(event);
    m_layerHost->paint();
}

void KesBrowserView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    m_layerHost->layOut();
    updateScrollBar();
}

void KesBrowserView::wheelEvent(QWheelEvent *event)
{
    if (m_scrollBar->isVisible()) m_scrollBar->setValue(m_scrollBar->value() - event->angleDelta().y() / 4);
    event->accept();
}

cg::Rect KesBrowserView::rectOfRow(long row) const { return cg::Rect(0, row * rowHeight - scrollOffset(), width(), rowHeight); }

long KesBrowserView::rowAtPoint(cg::Point point) const
{
    const long row = static_cast<long>(std::floor((point.y + scrollOffset()) / rowHeight));
    return row >= 0 && row < numberOfRows() ? row : -1;
}

cg::Rect KesBrowserView::frameOfOutlineCellAtRow(long row) const
{
    KesBrowserItem *item = itemAtRow(row);
    if (row <= 0 || !item || item->children().empty()) return {};
    const cg::Rect rect = rectOfRow(row);
    return cg::Rect(m_rows[std::size_t(row)].level * indentationPerLevel - indentationPerLevel / 2, rect.origin.y, indentationPerLevel,
                    rect.size.height);
}

cg::Rect KesBrowserView::frameOfCellAtRow(long row) const
{
    const cg::Rect rect = rectOfRow(row);
    const double x = row < 0 ? 0 : m_rows[std::size_t(row)].level * indentationPerLevel + indentationPerLevel / 2;
    return cg::Rect(x, rect.origin.y, width() - x, rect.size.height);
}

namespace {

// Groups have no picture, so their names start 20 points further left.
bool kesRowHasThumbnail(const KesBrowserItem *item)
{
    return item && KesBrowserController::hasThumbnail(item->object());
}

} // namespace

cg::Rect KesBrowserView::frameOfThumbnailAtRow(long row) const
{
    if (!kesRowHasThumbnail(itemAtRow(row))) return {};
    const cg::Rect cell = frameOfCellAtRow(row);
    return cg::Rect(cell.origin.x + 6, cell.origin.y + 2, 16, 16);
}

cg::Rect KesBrowserView::frameOfNameAtRow(long row) const
{
    const cg::Rect cell = frameOfCellAtRow(row);
    const bool picture = kesRowHasThumbnail(itemAtRow(row));
    const double scrollBar = m_scrollBar->isVisible() ? m_scrollBar->width() : 0;
    return cg::Rect(cell.origin.x + (picture ? 27 : 7), cell.origin.y, cell.size.width - (picture ? 28 : 8) - eyeWidth - scrollBar, cell.size.height);
}

cg::Rect KesBrowserView::frameOfEyeAtRow(long row) const
{
    KesBrowserItem *item = itemAtRow(row);
    if (row <= 0 || !item) return {};
    const cg::Rect rect = rectOfRow(row);
    const double scrollBar = m_scrollBar->isVisible() ? m_scrollBar->width() : 0;
    return cg::Rect(width() - scrollBar - eyeWidth - 2, rect.origin.y, eyeWidth, rect.size.height);
}

// ---- selection

void KesBrowserView::selectionDidChange()
{
    if (!m_controller) return;
    std::vector<KesBrowserItem *> items;
    for (long row : m_selectedRows) items.push_back(itemAtRow(row));
    const bool everyRow = static_cast<long>(m_selectedRows.size()) == numberOfRows();
    KesBrowserItem *priority = everyRow ? nullptr : itemAtRow(m_selectedRow);
    items = KesBrowserController::simultaneouslySelectableItems(items, priority);
    if (items.empty() && numberOfRows() > 0) {
        items = {itemAtRow(0)};
        m_selectedRows = {0};
    }
    m_controller->selectItems(items);
}

void KesBrowserView::clickRow(long row, Qt::KeyboardModifiers modifiers)
{
    if (row < 0) {
        m_selectedRows.clear();
        m_selectedRow = -1;
    } else if (modifiers & Qt::ShiftModifier && m_selectedRow >= 0) {
        const long from = std::min(m_selectedRow, row), to = std::max(m_selectedRow, row);
        for (long each = from; each <= to; ++each)
            if (std::find(m_selectedRows.begin(), m_selectedRows.end(), each) == m_selectedRows.end()) m_selectedRows.push_back(each);
        m_selectedRow = row;
    } else if (modifiers & Qt::ControlModifier) {
        const auto found = std::find(m_selectedRows.begin(), m_selectedRows.end(), row);
        if (found == m_selectedRows.end()) m_selectedRows.push_back(row);
        else m_selectedRows.erase(found);
        m_selectedRow = row;
    } else {
        m_selectedRows = {row};
        m_selectedRow = row;
    }
    std::sort(m_selectedRows.begin(), m_selectedRows.end());
    selectionDidChange();
    update();
}

void KesBrowserView::beginEditingRow(long row)
{
    KesBrowserItem *item = itemAtRow(row);
    if (!item || !m_nameField) return;
    // Widened over the eye to the view's edge; the field's editor sits 4 points down.
    const cg::Rect name = frameOfNameAtRow(row);
    const cg::Rect frame(name.origin.x - 5, name.origin.y - 5, width() - name.origin.x + 5 - 1, 30);
    m_nameField->beginRenaming(item, m_controller, frame);
}

// ---- keys

void KesBrowserView::keyPressEvent(QKeyEvent *event)
{
    const KesPlatformEvent converted = KesInputConverter::shared().convertKey(event);
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        if (auto *receiver = dynamic_cast<KesSpacePressedReceiver *>(window())) receiver->setIsSpacePressed(true);
    if (converted.charactersIgnoringModifiers.isEmpty() && event->key() != Qt::Key_Delete) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selectedRow >= 0) beginEditingRow(m_selectedRow);
        else if (!m_selectedRows.empty()) beginEditingRow(m_selectedRows.front());
        event->accept();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (m_controller) m_controller->deleteSelection();
        event->accept();
        return;
    default: break;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        KesPlatformView::keyPressEvent(event);
        return;
    }
    if (m_controller) m_controller->forwardKeyDownEvent(converted);
    event->accept();
}

void KesBrowserView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        if (auto *receiver = dynamic_cast<KesSpacePressedReceiver *>(window())) receiver->setIsSpacePressed(false);
    KesPlatformView::keyReleaseEvent(event);
}

void KesBrowserView::setOptionPressed(bool pressed)
{
    if (m_optionPressed == pressed) return;
    m_optionPressed = pressed;
    update();
}
