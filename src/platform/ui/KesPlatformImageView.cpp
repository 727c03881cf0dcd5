/*
 * Fits an image into the view's bounds and passes left releases on as platform events. The
 * rectangle is worked out afresh for each drawing, so it follows a change of bounds or image
 * without any stored layout.
 */
#include "platform/ui/KesPlatformImageView.h"

#include "platform/ui/KesInputConverter.h"

#include <QtGui/QMouseEvent>
#include <algorithm>

KesPlatformImageView::KesPlatformImageView(QWidget *parent) : KesPlatformControl(parent) {}

KesPlatformImageView::~KesPlatformImageView() = default;

void KesPlatformImageView::setImage(ns::ImagePtr image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

cg::Rect KesPlatformImageView::imageRect() const
{
    if (!m_image) return {};
    const cg::Rect box = bounds();
    const cg::Size size = m_image->size();
    // Keeps the divisions below from dividing by zero.
    if (size.width <= 0 || size.height <= 0) return {};
    // The 1.0 caps the scale. A 200 by 100 image in a 100 by 100 box gets min(1, 0.5, 1) = 0.5 and
    // shows as 100 by 50, 25 below the top edge.
    const double scale = std::min({1.0, box.size.width / size.width, box.size.height / size.height});
    const cg::Size shown(size.width * scale, size.height * scale);
    return cg::Rect(box.origin.x + (box.size.width - shown.width) / 2, box.origin.y + (box.size.height - shown.height) / 2, shown.width,
                    shown.height);
}

void KesPlatformImageView::mouseUp(const KesPlatformEvent &) {}

void KesPlatformImageView::drawRect(cg::Context &context, const cg::Rect &)
{
    if (!m_image) return;
    m_image->drawInRect(context, imageRect(), cg::Rect(), ns::CompositingOperation::SourceOver, 1);
}

void KesPlatformImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) return KesPlatformControl::mouseReleaseEvent(event);
    mouseUp(KesInputConverter::shared().convertMouse(event));
    event->accept();
}
