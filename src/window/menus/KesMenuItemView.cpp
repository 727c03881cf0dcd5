/*
 * Draws one menu entry as a widget and handles the mouse for it. KesMenuBuilder fills in title,
 * image and indentation, whose setters ask for a new layout and repaint. The enabled and checked
 * states are read from the action at each paint, so the row holds no copies of them. Hover changes
 * go back through KesMenuBuilder::setMenuItem, which may hand the row a new title.
 */
#include "window/menus/KesMenuItemView.h"

#include "platform/imageio/CGImage.h"
#include "platform/ui/KesMenuItems.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <cmath>

namespace {

QImage kesMenuRowPicture(const ns::Image &image, qreal scale)
{
    // The picture is fetched for the screen's pixel ratio, so at ratio 2 a finer one can be used.
    // Without one a null image is returned, and drawing that paints nothing.
    const cg::ImagePtr picture = image.CGImageForScale(scale);
    if (!picture) return QImage();
    QImage pixels = picture->qImage();
    pixels.setDevicePixelRatio(scale);
    return pixels;
}

} // namespace

KesMenuItemView::KesMenuItemView(QAction *entry, QWidget *parent) : QWidget(parent), m_entry(entry)
{
    resize(100, 19);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    m_title.font = KesMenuBuilder::menuFont();
}

void KesMenuItemView::setTitle(KesMenuTitle title)
{
    m_title = std::move(title);
    updateGeometry();
    update();
}

void KesMenuItemView::setImage(ns::ImagePtr image)
{
    m_image = std::move(image);
    updateGeometry();
    update();
}

void KesMenuItemView::setIndentationLevel(long level)
{
    m_indentationLevel = std::max(0L, level);
    updateGeometry();
    update();
}

// The content starts after the 19 pixel check column: level 2 gives 19 + 2 × 10 = 39.
int KesMenuItemView::contentX() const { return 19 + int(m_indentationLevel) * indentationWidth; }

QRect KesMenuItemView::stateLabelFrame() const { return QRect(0, -3, 19, height() + 6); }

QRect KesMenuItemView::titleLabelFrame() const
{
    const int x = contentX() + (m_image ? int(std::ceil(m_image->size().width)) + 4 : 0);
    // The frame reaches 3 pixels past the row at top and bottom and so keeps its middle, leaving
    // tall letters more room. The width stops at 0 when the row is narrower than the title's
    // start.
    return QRect(x, -3, std::max(0, width() - x), height() + 6);
}

bool KesMenuItemView::isHighlighted() const
{
    // A disabled entry is not highlighted, even under the pointer. Past this check, the menu's
    // active entry counts too, which covers keyboard selection.
    if (!m_entry || !m_entry->isEnabled()) return false;
    if (m_hovered) return true;
    const auto *menu = qobject_cast<const QMenu *>(parentWidget());
    return menu && menu->activeAction() == m_entry;
}

QSize KesMenuItemView::sizeHint() const
{
    const QFontMetrics metrics(m_title.font);
    const int imageWidth = m_image ? int(std::ceil(m_image->size().width)) + 4 : 0;
    const int imageHeight = m_image ? int(std::ceil(m_image->size().height)) + 4 : 0;
    const int width = contentX() + imageWidth + metrics.horizontalAdvance(m_title.text) + 12;
    // A row is at least 100 × 19; a 20 pixel high image raises the height to 24.
    return QSize(std::max(100, width), std::max(19, imageHeight));
}

void KesMenuItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool highlighted = isHighlighted();
    const bool enabled = !m_entry || m_entry->isEnabled();
    if (highlighted) painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
    const QColor label = !enabled       ? palette().color(QPalette::Disabled, QPalette::WindowText)
                         : highlighted ? palette().color(QPalette::Active, QPalette::HighlightedText)
                                       : palette().color(QPalette::Active, QPalette::WindowText);
    painter.setFont(m_title.font);
    painter.setPen(label);
    if (m_entry && KesMenuItemState(*m_entry) == 1) painter.drawText(stateLabelFrame(), Qt::AlignCenter, QStringLiteral("✓"));
    if (m_image) {
        const QImage picture = kesMenuRowPicture(*m_image, devicePixelRatioF());
        const QSizeF size(m_image->size().width, m_image->size().height);
        const QPointF at(contentX(), (height() - size.height()) / 2);
        painter.drawImage(QRectF(at, size), picture);
    }
    const QRect frame = titleLabelFrame();
    if (!m_title.pattern.isNull() && enabled) {
        // The letters show the picture, laid from the title's own origin.
        QBrush brush(m_title.pattern);
        // The pattern repeats beyond its own 100 pixels, so a longer title starts the gradient
        // again. In a 19 pixel row the 20 pixel picture is shifted by -0.5 to stay centred.
        brush.setTransform(QTransform::fromTranslate(frame.x(), (height() - m_title.pattern.height()) / 2.0));
        painter.setPen(QPen(brush, 1));
    } else if (m_title.color) {
        painter.setPen(*m_title.color);
    }
    painter.drawText(frame, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title.text);
}

void KesMenuItemView::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted even when nothing is triggered, so the release does not travel on to the menu
    // behind the row.
    event->accept();
    if (!m_entry || !m_entry->isEnabled() || !rect().contains(event->position().toPoint())) return;
    QPointer<QAction> entry(m_entry);
    entry->trigger();
    // The choice ends the whole menu session, as choosing a system entry does.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup) break;
        popup->close();
    }
}

void KesMenuItemView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void KesMenuItemView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void KesMenuItemView::setHovered(bool hovered)
{
    if (m_hovered == hovered) return;
    m_hovered = hovered;
    if (m_entry && KesMenuItem::decorationIsDifferentWhenHovered(m_decoration))
        KesMenuBuilder::setMenuItem(*m_entry, m_title.text, m_decoration, isHighlighted());
    update();
}
