#include "panels/KesBrowserTableCellView.h"

#include "panels/KesBrowserEyeView.h"
#include "panels/KesBrowserTextField.h"

#include "model/KesLayer.h"
#include "panels/core/KesBrowserController.h"
#include "platform/graphics/CGContext.h"

#include <algorithm>

KesBrowserTableCellView::KesBrowserTableCellView(QWidget *parent) : KesPlatformView(parent)
{
    // The field first, so the toggle stands above it while the name only shows.
    m_textField = new KesBrowserTextField(this);
    m_eyeView = new KesBrowserEyeView(this);
    m_eyeView->hide();
}

bool KesBrowserTableCellView::isEditingName() const { return m_textField->isRenaming(); }

void KesBrowserTableCellView::updateCellWithItem(KesBrowserItem *item, KesBrowserController *delegate)
{
    m_item = item;
    m_delegate = delegate;
    m_textField->setItem(item);
    m_textField->setBrowserDelegate(delegate);
    // A rename under way keeps its text; otherwise the item's name.
    if (!isEditingName()) m_textField->setStringValue(item ? item->name() : QString());
    // The toggle is a layer's only: the scene row has none.
    const bool isLayer = item && kes_cast<KesLayer>(item->object());
    m_eyeView->setHidden(!isLayer);
    if (item) {
        m_eyeView->setIsItemHovered(item->isHovered());
        m_eyeView->setIsItemSelected(item->isSelected());
        m_eyeView->setIsItemVisible(item->isVisible());
        m_eyeView->setIsItemLocked(item->isLocked());
    }
    m_eyeView->setItem(item);
    m_eyeView->setBrowserDelegate(delegate);
    // Groups have no picture, so their names start 20 points further left.
    m_hasThumbnail = item && KesBrowserController::hasThumbnail(item->object());
    layOutSubviews();
    update();
}

void KesBrowserTableCellView::setVisibleWidth(double width)
{
    if (width == m_visibleWidth) return;
    m_visibleWidth = width;
    layOutSubviews();
    update();
}

void KesBrowserTableCellView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    layOutSubviews();
}

void KesBrowserTableCellView::layOutSubviews()
{
    // At the end of what shows, 2 points below the row's top: the glyphs sit 2 (eye) or 3 (padlock) lower still.
    const int height = std::max(0, this->height() - 2);
    m_eyeView->setGeometry(int(m_visibleWidth - eyeWidth), 2, int(eyeWidth), height);
    const cg::Rect name = textFieldFrame();
    m_textField->setGeometry(int(name.origin.x), int(name.origin.y), int(std::max(0.0, name.size.width)), int(name.size.height));
    m_textField->setVisibleWidth(m_visibleWidth - name.origin.x);
}

cg::Rect KesBrowserTableCellView::imageViewFrame() const { return m_hasThumbnail ? cg::Rect(6, 2, 16, 16) : cg::Rect(); }

cg::Rect KesBrowserTableCellView::textFieldFrame() const
{
    const cg::Rect bounds = this->bounds();
    double width = bounds.size.width - (m_hasThumbnail ? 28 : 8);
    if (!isEditingName()) width -= eyeWidth;
    return cg::Rect(m_hasThumbnail ? 27 : 7, 0, width, bounds.size.height);
}

ns::ImagePtr KesBrowserTableCellView::thumbnail() const
{
    if (!m_hasThumbnail || !m_item) return nullptr;
    return m_delegate ? m_delegate->thumbnailForItem(m_item) : m_item->thumbnail();
}

void KesBrowserTableCellView::drawRect(cg::Context &context, const cg::Rect &)
{
    if (!m_item) return;
    // The picture, upright in a y-up space at its corner; the name field draws the name.
    const cg::Rect image = imageViewFrame();
    if (const ns::ImagePtr picture = thumbnail()) {
        context.saveGState();
        context.translateCTM(image.origin.x, image.origin.y + image.size.height);
        context.scaleCTM(1, -1);
        picture->drawInRect(context, cg::Rect(0, 0, image.size.width, image.size.height), cg::Rect::zero(), ns::CompositingOperation::SourceOver,
                            1.0, false);
        context.restoreGState();
    }
}
