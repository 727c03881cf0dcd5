/*
 * Paints a table cell in two passes when its row is selected: the artwork's selection is rendered
 * into a bitmap and drawn under the cell, then the stock delegate draws the contents as if
 * unselected. Other cells go straight to the stock delegate with only their text colour changed.
 * The highlight style steers both the colour and the choice of path.
 */
#include "controls/containers/VVAuxiliaryTableRowView.h"

#include "artwork/KesArtContext.h"
#include "controls/containers/VVArtSheet.h"
#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"

#include <QtGui/QPainter>
#include <cmath>

VVAuxiliaryTableRowView::VVAuxiliaryTableRowView(QObject *parent) : QStyledItemDelegate(parent) {}
VVAuxiliaryTableRowView::~VVAuxiliaryTableRowView() = default;

// Without a highlight style the selected flag is ignored, so the text stays dark.
const KesArtColorPtr &VVAuxiliaryTableRowView::textColor(bool selected, long highlightStyle)
{
    if (highlightStyle == VVTableHighlightStyleNone) return VVArtSheet::tableTextColor();
    return selected ? VVArtSheet::tableTextColorSelected() : VVArtSheet::tableTextColor();
}

void VVAuxiliaryTableRowView::drawHighlightInRect(KesArtContext &context, const cg::Rect &rect, bool isActive)
{
    context.save();
    context.setAlpha(isActive ? 1 : 0.4);
    // The layer is composited as a whole, so 0.4 applies once to the finished picture; without it
    // the lines and the gradient would each fade separately and overlap.
    context.beginTransparencyLayer();
    VVArtSheet::drawBrowserRowSelectionWithFrame(context, rect);
    context.endTransparencyLayer();
    context.restore();
}

void VVAuxiliaryTableRowView::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const bool selected = item.state & QStyle::State_Selected;
    const cg::RGBA text = textColor(selected, m_highlightStyle)->rgba();
    item.palette.setColor(QPalette::Text, QColor::fromRgbF(float(text.r), float(text.g), float(text.b), float(text.a)));
    // Styles take a selected item's text from HighlightedText, so both roles carry the same
    // colour.
    item.palette.setColor(QPalette::HighlightedText, item.palette.color(QPalette::Text));
    if (!selected || m_highlightStyle == VVTableHighlightStyleNone) {
        if (m_highlightStyle == VVTableHighlightStyleNone) item.palette.setColor(QPalette::HighlightedText, item.palette.color(QPalette::Text));
        QStyledItemDelegate::paint(painter, item, index);
        return;
    }
    // The artwork's selection under the cell, then the cell without Qt's own.
    const QRect area = item.rect;
    // An empty cell has no bitmap to draw, but its contents still go through the delegate below.
    if (area.width() > 0 && area.height() > 0) {
        const double scale = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        // The bitmap is sized in device pixels, rounded up so no fraction is lost: a 100 by 17
        // cell at scale 1.5 gets 150 by 26 pixels.
        const auto context = cg::Context::createBitmap(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)), scale);
        // Drawn as a flipped view draws: y down from the row's top.
        context->translateCTM(0, area.height());
        context->scaleCTM(1, -1);
        KesArtContext art(*context, true);
        // Emphasized while the table has the focus.
        const bool emphasized = item.widget ? item.widget->hasFocus() : bool(item.state & QStyle::State_Active);
        drawHighlightInRect(art, cg::Rect(0, 0, area.width(), area.height()), emphasized);
        QImage picture = context->createImage()->qImage();
        // Tells Qt the picture is in device pixels; otherwise a 150-pixel picture would be drawn
        // 150 units wide instead of 100.
        picture.setDevicePixelRatio(scale);
        painter->drawImage(area.topLeft(), picture);
    }
    // With the flag cleared the style paints no selection panel over the picture, and it reads the
    // Text role, which therefore has to hold the selected colour.
    item.state &= ~QStyle::State_Selected;
    item.palette.setColor(QPalette::Text, QColor::fromRgbF(float(text.r), float(text.g), float(text.b), float(text.a)));
    QStyledItemDelegate::paint(painter, item, index);
}
