#include "editors/KesColorMagnifierView.h"

#include "editors/core/KesColorMagnifierGeometry.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtPicture.h"
#include "artwork/KesArtSheet.h"
#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"

#include <QtGui/QScreen>

KesColorMagnifierView::KesColorMagnifierView(QWidget *parent) : KesPlatformView(parent) { setAttribute(Qt::WA_TranslucentBackground); }

KesColorMagnifierView::~KesColorMagnifierView() = default;

void KesColorMagnifierView::setSampleImage(const QImage &image)
{
    m_sampleImage = image;
    setNeedsDisplay();
}

double KesColorMagnifierView::windowBackingScale() const
{
    const QScreen *screen = window() ? window()->screen() : nullptr;
    return KesColorMagnifierGeometry::backingScale(screen ? screen->devicePixelRatio() : 0, screen != nullptr);
}

cg::Point KesColorMagnifierView::loupeFrameOffset() const
{
    const QWidget *top = window();
    const QScreen *screen = top ? top->screen() : nullptr;
    if (!screen) return {0, 0};
    const QRect frame = top->frameGeometry();
    const QRect screenFrame = screen->geometry();
    return KesColorMagnifierGeometry::loupeFrameOffset(cg::Rect(frame.x(), frame.y(), frame.width(), frame.height()),
                                                       cg::Rect(screenFrame.x(), screenFrame.y(), screenFrame.width(), screenFrame.height()));
}

void KesColorMagnifierView::drawRect(cg::Context &context, const cg::Rect &)
{
    const double scale = windowBackingScale();
    std::optional<KesArtPicture> sample;
    if (!m_sampleImage.isNull()) sample = KesArtPicture::withBitmap(std::make_shared<const cg::Image>(m_sampleImage), scale);
    context.saveGState();
    context.setShouldInterpolate(false);
    KesArtContext art(context, isFlipped());
    KesArtSheet::drawColorMagnifier(art, sample, loupeFrameOffset(), 1 / scale);
    context.restoreGState();
}
