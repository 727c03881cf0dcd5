/*
 * Draws the screen loupe and works out which part of its view the loupe covers. A new sample only
 * marks the view for redisplay; drawRect later wraps it as a picture and hands it to the artwork
 * with the backing scale and the frame offset. Both of these are read afresh from the window's
 * screen at each use, so nothing needs updating when the window moves. loupeRegion uses the same
 * offset as the drawing, which keeps the mask in step with the lens.
 */
#include "editors/KesColorMagnifierView.h"

#include "editors/core/KesColorMagnifierGeometry.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtPicture.h"
#include "artwork/KesArtSheet.h"
#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"

#include <QtGui/QPolygonF>
#include <QtGui/QScreen>

#include <cmath>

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
    // Without a screen there are no edges to stay inside, so the lens keeps its unshifted place.
    if (!screen) return {0, 0};
    const QRect frame = top->frameGeometry();
    const QRect screenFrame = screen->geometry();
    return KesColorMagnifierGeometry::loupeFrameOffset(cg::Rect(frame.x(), frame.y(), frame.width(), frame.height()),
                                                       cg::Rect(screenFrame.x(), screenFrame.y(), screenFrame.width(), screenFrame.height()));
}

QRegion KesColorMagnifierView::loupeRegion() const
{
    // The artwork's fixed places: the reticle round (116, 114), the lens of
    // 100 points at (125.5, 4.5) shifted by the offset, its shadow 4 beyond.
    const cg::Point offset = loupeFrameOffset();
    // Floor, not truncation, so -10.5 becomes -11. The ellipse then lies less than one point up
    // and left of the drawn lens, which its spare margin absorbs.
    const QPoint shift(int(std::floor(offset.x)), int(std::floor(offset.y)));
    QRegion region(QRect(106, 104, 22, 22));
    region += QRegion(QRect(QPoint(120, 0) + shift, QSize(112, 112)), QRegion::Ellipse);
    // The leader from the reticle to the lens's centre, as a band a few points wide.
    const QPointF from(118, 114), to(QPointF(175.5, 54.5) + QPointF(offset.x, offset.y));
    const QPointF along = to - from;
    // At least 1, so that the divisions below hold even if both ends coincide.
    const double length = std::max(1.0, std::hypot(along.x(), along.y()));
    // The perpendicular of the leader, 3 points long, laid off on both sides for a band 6 wide.
    // With no offset, along is (57.5, -59.5), length about 82.7 and across about (2.2, 2.1).
    const QPointF across(-along.y() / length * 3, along.x() / length * 3);
    region += QRegion(QPolygonF({from + across, to + across, to - across, from - across}).toPolygon());
    return region;
}

void KesColorMagnifierView::drawRect(cg::Context &context, const cg::Rect &)
{
    const double scale = windowBackingScale();
    std::optional<KesArtPicture> sample;
    // A null image leaves sample empty, and the artwork is still drawn.
    if (!m_sampleImage.isNull()) sample = KesArtPicture::withBitmap(std::make_shared<const cg::Image>(m_sampleImage), scale);
    context.saveGState();
    context.setShouldInterpolate(false);
    KesArtContext art(context, isFlipped());
    // The last argument is one device pixel in points: 0.5 at a ratio of 2.
    KesArtSheet::drawColorMagnifier(art, sample, loupeFrameOffset(), 1 / scale);
    context.restoreGState();
}
