#include "panels/KesBrowserTableCellView.h"

#include "panels/KesBrowserEyeView.h"
#include "panels/KesBrowserTextField.h"

#include "artwork/KesArtContext.h"
#include "model/KesLayer.h"
#include "panels/core/KesBrowserController.h"
#include "platform/text/CTAttributedString.h"

#include <algorithm>

KesBrowserTableCellView::KesBrowserTableCellView(QWidget *parent) : KesPlatformView(parent), m_eyeView(new KesBrowserEyeView(this))
{
    m_eyeView->hide();
}

bool KesBrowserTableCellView::isEditingName() const
{
    return m_item && m_textField && m_textField->isRenaming() && m_textField->item() == m_item;
}

void KesBrowserTableCellView::updateCellWithItem(KesBrowserItem *item, KesBrowserController *delegate)
{
    m_item = item;
    m_delegate = delegate;
    // A rename under way keeps its text; otherwise the item's name.
    if (!isEditingName()) m_name = item ? item->name() : QString();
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
    update();
}

void KesBrowserTableCellView::setVisibleWidth(double width)
{
    if (width == m_visibleWidth) return;
    m_visibleWidth = width;
    layOutEyeView();
    update();
}

void KesBrowserTableCellView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    layOutEyeView();
}

void KesBrowserTableCellView::layOutEyeView()
{
    // At the end of what shows, 2 points below the row's top: the glyphs sit 2 (eye) or 3 (padlock) lower still.
    const int height = std::max(0, this->height() - 2);
    m_eyeView->setGeometry(int(m_visibleWidth - eyeWidth), 2, int(eyeWidth), height);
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
    // The picture, upright in a y-up space at its corner.
    const cg::Rect image = imageViewFrame();
    if (const ns::ImagePtr picture = thumbnail()) {
        context.saveGState();
        context.translateCTM(image.origin.x, image.origin.y + image.size.height);
        context.scaleCTM(1, -1);
        picture->drawInRect(context, cg::Rect(0, 0, image.size.width, image.size.height), cg::Rect::zero(), ns::CompositingOperation::SourceOver,
                            1.0, false);
        context.restoreGState();
    }
    // The name, unless it is being edited in place, up to the toggle at the end of what shows.
    if (isEditingName()) return;
    cg::Rect name = textFieldFrame();
    name.size.width = std::min(name.size.width, m_visibleWidth - eyeWidth - 1 - name.origin.x);
    if (name.size.width <= 0) return;
    KesArtContext art(context, isFlipped());
    const ct::AttributedString text(m_name, ct::SystemFontOfSize(11), KesArtColor::white()->rgba());
    const double textHeight = ct::AttributedStringBoundingSize(text, name.size.width).height;
    const cg::Rect textRect(name.origin.x + 2, name.origin.y + (name.size.height - textHeight) / 2 - 1, name.size.width - 4, textHeight);
    art.save();
    art.clipToRect(name);
    art.drawText(text, textRect, name);
    art.restore();
}
