// The browser's outline: its tree from the controller's items, the row
// views, their geometry, the selection and the keys. Drawing is
// KesBrowserView+Drawing.cpp, the pointer and drags KesBrowserView+Mouse.cpp.

#include "panels/KesBrowserView.h"

#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesViewLayerHost.h"

#include "panels/KesBrowserEyeView.h"
#include "panels/KesBrowserTableCellView.h"
#include "panels/KesBrowserTextField.h"
#include "panels/KesBrowserViewRowView.h"
#include "panels/core/KesBrowserController.h"
#include "storage/KesPastePack.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesModifierFlagsMonitor.h"
#include "platform/ui/KesSpacePressedReceiver.h"

#include <QtGui/QKeyEvent>
#include <algorithm>
#include <cmath>

namespace {

// Over the rows: the drop indicator's layer, which would be under the row views if the view painted it.
class KesBrowserDropIndicatorOverlay final : public QWidget {
public:
    explicit KesBrowserDropIndicatorOverlay(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    KesViewLayerHost *host = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (host) host->paint();
    }
};

} // namespace

KesBrowserView::KesBrowserView(QWidget *parent) : KesPlatformOutlineView(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setRowHeight(rowHeight);
    setIndentationPerLevel(indentationPerLevel);
    setHasVerticalScroller(true);
    setDataSource(this);
    setOutlineDelegate(this);
    // The view draws its own drop indicator; a row taking a drop draws its frame.
    setDraggingDestinationFeedbackStyle(KesTableViewDraggingDestinationFeedbackStyle::None);
    registerForDraggedTypes(KesPastePack_Scenes::UTIs() + KesPastePack_Layers::UTIs());
    registerRowViewMaker(KesBrowserViewRowView::reuseIdentifier(), [this] { return new KesBrowserViewRowView(*this); });
    // The drop indicator: hidden at opacity 0 until a move hovers over the rows.
    auto *overlay = new KesBrowserDropIndicatorOverlay(this);
    m_indicatorOverlay = overlay;
    m_layerHost = std::make_unique<KesViewLayerHost>(*overlay, true);
    overlay->host = m_layerHost.get();
    addFloatingSubview(overlay);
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

KesBrowserView::~KesBrowserView()
{
    // The overlay goes with the view's children, after the host it paints.
    if (auto *overlay = static_cast<KesBrowserDropIndicatorOverlay *>(m_indicatorOverlay)) overlay->host = nullptr;
}

void KesBrowserView::setController(KesBrowserController *controller)
{
    const bool letGo = m_controller && !controller;
    m_controller = controller;
    if (m_controller) m_controller->setThumbnailScale(devicePixelRatioF());
    // The rows and their cells are the controller's items: without it the
    // outline shows none, so nothing it draws or is clicked on reaches them.
    if (letGo) reloadData();
}

QWidget *KesBrowserView::windowForSheet() const { return window(); }

// ---- rows

void KesBrowserView::reloadData()
{
    deselectAll();
    KesPlatformOutlineView::reloadData();
}

long KesBrowserView::outlineViewNumberOfChildrenOfItem(KesPlatformOutlineView &, void *item)
{
    const KesBrowserItem *parent = item ? static_cast<KesBrowserItem *>(item) : m_controller ? m_controller->rootItem() : nullptr;
    return parent ? static_cast<long>(parent->children().size()) : 0;
}

void *KesBrowserView::outlineViewChildOfItem(KesPlatformOutlineView &, long index, void *item)
{
    const KesBrowserItem *parent = item ? static_cast<KesBrowserItem *>(item) : m_controller->rootItem();
    return parent->children()[std::size_t(index)].get();
}

bool KesBrowserView::outlineViewIsItemExpandable(KesPlatformOutlineView &, void *item)
{
    return item && !static_cast<KesBrowserItem *>(item)->children().empty();
}

// Every item expanded unless its layer is collapsed.
bool KesBrowserView::outlineViewIsItemExpandedAfterReload(KesPlatformOutlineView &, void *item)
{
    return !(m_controller && m_controller->browserItemIsCollapsed(static_cast<KesBrowserItem *>(item)));
}

KesPlatformTableRowView *KesBrowserView::outlineViewRowViewForItem(KesPlatformOutlineView &, void *item)
{
    auto *row = static_cast<KesBrowserViewRowView *>(makeViewWithIdentifier(KesBrowserViewRowView::reuseIdentifier()));
    row->updateRowWithItem(static_cast<KesBrowserItem *>(item), m_controller);
    return row;
}

void KesBrowserView::outlineViewItemDidExpand(KesPlatformOutlineView &, void *item)
{
    if (m_controller) m_controller->expandItem(static_cast<KesBrowserItem *>(item));
}

void KesBrowserView::outlineViewItemDidCollapse(KesPlatformOutlineView &, void *item)
{
    if (m_controller) m_controller->collapseItem(static_cast<KesBrowserItem *>(item));
}

void KesBrowserView::updateExistingRowOfItem(KesBrowserItem *item)
{
    const long row = rowForItem(item);
    if (row >= 0) reloadDataForRow(row);
}

void KesBrowserView::hoverItemUnderMouseOnlyIfSelected(bool onlyIfSelected)
{
    if (!m_controller) return;
    const cg::Point pointer = pointFromQtPoint(mapFromGlobal(QCursor::pos()));
    KesBrowserItem *item = rect().contains(mapFromGlobal(QCursor::pos())) ? itemAtRow(rowAtPoint(pointer)) : nullptr;
    if (onlyIfSelected && item && !item->isSelected()) item = nullptr;
    m_controller->hoverItem(item);
}

// ---- geometry

void KesBrowserView::resizeEvent(QResizeEvent *event)
{
    KesPlatformOutlineView::resizeEvent(event);
    m_indicatorOverlay->setGeometry(rect());
    m_layerHost->layOut();
    // A height that shows or hides the scroll bar leaves the rows as wide as
    // they were: their toggles move to the edge of what shows all the same.
    for (const long row : rowsWithViews())
        if (auto *rowView = dynamic_cast<KesBrowserViewRowView *>(rowViewAtRow(row, false))) rowView->layOutCellView();
}

void KesBrowserView::viewDidChangeBackingProperties()
{
    m_layerHost->takeBackingScale(backingScaleFactor(), true);
    // The layers' pictures, sharp at the screen's pixels.
    if (m_controller) m_controller->setThumbnailScale(backingScaleFactor());
    update();
}

cg::Rect KesBrowserView::frameOfOutlineCellAtRow(long row) const
{
    // The scene row has no triangle; the others stand half an indentation further left.
    if (row <= 0) return {};
    cg::Rect frame = KesPlatformOutlineView::frameOfOutlineCellAtRow(row);
    if (!frame.isEmpty()) frame.origin.x -= indentationPerLevel / 2;
    return frame;
}

cg::Rect KesBrowserView::frameOfCellAtColumn(long column, long row) const
{
    const cg::Rect standard = KesPlatformOutlineView::frameOfCellAtColumn(column, row);
    const double x = row < 0 ? 0 : standard.origin.x - indentationPerLevel / 2;
    return cg::Rect(x, standard.origin.y, width() - x, standard.size.height);
}

KesBrowserTableCellView *KesBrowserView::cellViewAtRow(long row) const
{
    auto *rowView = dynamic_cast<KesBrowserViewRowView *>(const_cast<KesBrowserView *>(this)->rowViewAtRow(row, false));
    return rowView ? rowView->cellView() : nullptr;
}

KesBrowserTextField *KesBrowserView::nameFieldAtRow(long row) const
{
    const KesBrowserTableCellView *cell = cellViewAtRow(row);
    return cell ? cell->textField() : nullptr;
}

namespace {

// A frame of the cell's, in the outline's coordinates.
cg::Rect kesFrameInOutline(const KesBrowserTableCellView &cell, const cg::Rect &row, const cg::Rect &frame)
{
    if (frame.isEmpty()) return {};
    return cg::Rect(cell.geometry().x() + frame.origin.x, row.origin.y + cell.geometry().y() + frame.origin.y, frame.size.width, frame.size.height);
}

} // namespace

cg::Rect KesBrowserView::frameOfThumbnailAtRow(long row) const
{
    const KesBrowserTableCellView *cell = cellViewAtRow(row);
    return cell ? kesFrameInOutline(*cell, rectOfRow(row), cell->imageViewFrame()) : cg::Rect();
}

cg::Rect KesBrowserView::frameOfNameAtRow(long row) const
{
    const KesBrowserTableCellView *cell = cellViewAtRow(row);
    return cell ? kesFrameInOutline(*cell, rectOfRow(row), cell->textFieldFrame()) : cg::Rect();
}

cg::Rect KesBrowserView::frameOfEyeAtRow(long row) const
{
    const KesBrowserTableCellView *cell = cellViewAtRow(row);
    if (!cell || cell->eyeView()->isHidden()) return {};
    const QRect eye = cell->eyeView()->geometry();
    return kesFrameInOutline(*cell, rectOfRow(row), cg::Rect(eye.x(), eye.y(), eye.width(), eye.height()));
}

// ---- selection

void KesBrowserView::selectionDidChange()
{
    if (!m_controller) return;
    std::vector<KesBrowserItem *> items;
    for (long row : selectedRowIndexes()) items.push_back(itemAtRow(row));
    const bool everyRow = static_cast<long>(selectedRowIndexes().size()) == numberOfRows();
    KesBrowserItem *priority = everyRow ? nullptr : itemAtRow(selectedRow());
    items = KesBrowserController::simultaneouslySelectableItems(items, priority);
    if (items.empty() && numberOfRows() > 0) {
        items = {itemAtRow(0)};
        selectRowIndexes({0}, false);
    }
    m_controller->selectItems(items);
}

void KesBrowserView::tableViewDidRightClickRow(KesPlatformTableView &, long row)
{
    if (!m_controller) return;
    if (!itemAtRow(row)->isSelected()) {
        selectRowIndexes({row}, false);
        setSelectedRow(row);
        m_controller->selectItems({itemAtRow(row)});
    }
    m_controller->showContextualMenu();
}

void KesBrowserView::tableViewMouseMoved(KesPlatformTableView &, long, cg::Point)
{
    hoverItemUnderMouseOnlyIfSelected(false);
    updateEyeHovers();
}

void KesBrowserView::tableViewMouseExited(KesPlatformTableView &)
{
    if (m_controller && !m_controller->hoveredItems().empty()) m_controller->hoverItem(nullptr);
    updateEyeHovers();
}

void KesBrowserView::updateEyeHovers()
{
    for (const long row : rowsWithViews())
        if (KesBrowserTableCellView *cell = cellViewAtRow(row); cell && cell->item()) cell->eyeView()->setIsItemHovered(cell->item()->isHovered());
}

void KesBrowserView::beginEditingRow(long row)
{
    // Only a row in view has a name field to rename in.
    KesBrowserTableCellView *cell = itemAtRow(row) ? cellViewAtRow(row) : nullptr;
    if (cell && cell->item()) cell->textField()->beginEditing();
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
        if (selectedRow() >= 0) beginEditingRow(selectedRow());
        else if (!selectedRowIndexes().empty()) beginEditingRow(selectedRowIndexes().front());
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
        KesPlatformOutlineView::keyPressEvent(event);
        return;
    }
    if (m_controller) m_controller->forwardKeyDownEvent(converted);
    event->accept();
}

void KesBrowserView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        if (auto *receiver = dynamic_cast<KesSpacePressedReceiver *>(window())) receiver->setIsSpacePressed(false);
    KesPlatformOutlineView::keyReleaseEvent(event);
}

void KesBrowserView::setOptionPressed(bool pressed)
{
    if (m_optionPressed == pressed) return;
    m_optionPressed = pressed;
}
