/*
 * Shows one stop of the ramp and answers where it can be hit, how it ranks against its siblings
 * and what it looks like as a picture. Selection affects the drawing, the rank and the focus
 * policy, so setSelected must run before the stop is sorted or given the focus.
 */
#include "editors/KesGradientStopView.h"

#include "editors/core/KesGradientRampGeometry.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/graphics/CGContext.h"

KesGradientStopView::KesGradientStopView(const cg::Rect &frame, QWidget *parent) : KesPlatformView(parent), m_color(KesColor::white())
{
    // Presses are the ramp controller's: it hit-tests the stops itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Only the origin of the given frame is used.
    setFrame(cg::Rect(frame.origin, KesGradientRampGeometry::stopSize()));
}

void KesGradientStopView::setColor(const KesColorPtr &color)
{
    // White stands in for null, so drawRect can read m_color unchecked.
    m_color = color ? color : KesColor::white();
    setNeedsDisplay();
}

void KesGradientStopView::setSelected(bool selected)
{
    if (m_selected == selected) return;
    m_selected = selected;
    setFocusPolicy(selected ? Qt::StrongFocus : Qt::NoFocus);
    setNeedsDisplay();
}

KesGradientStopView *KesGradientStopView::hitTest(cg::Point pointInSuperview)
{
    const cg::Rect f = frame();
    // Moves the point into the stop's own coordinates: with the frame at (20, 5), a press at (26,
    // 9) is tested as (6, 4).
    const cg::Point inside(pointInSuperview.x - f.minX(), pointInSuperview.y - f.minY());
    return KesGradientRampGeometry::stopHitContainsPoint(inside) ? this : nullptr;
}

bool KesGradientStopView::becomeFirstResponder()
{
    if (!acceptsFirstResponder()) return false;
    setFocus(Qt::OtherFocusReason);
    return true;
}

double KesGradientStopView::comparingRank() const { return KesGradientRampGeometry::comparingRank(m_index, m_selected); }

int KesGradientStopView::compare(const KesGradientStopView &other) const
{
    return KesGradientRampGeometry::compareRanks(comparingRank(), other.comparingRank());
}

QImage KesGradientStopView::drawImage() const
{
    const cg::Size size = KesGradientRampGeometry::stopSize();
    const double scale = std::max(1.0, devicePixelRatioF());
    auto bitmap = cg::Context::createBitmap(int(size.width), int(size.height), scale);
    // The cast is needed because drawRect is not const, though it changes no member.
    const_cast<KesGradientStopView *>(this)->drawRect(*bitmap, bounds());
    // The copy has its own pixels, so it outlives the bitmap context.
    return bitmap->bitmapImage().copy();
}

void KesGradientStopView::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    const auto colour = KesArtColor::colorWithHSBA(m_color->hue(), m_color->saturation(), m_color->brightness(), m_color->alpha());
    KesInspectorArtSheet::drawGradientColorStep(art, colour, m_selected);
}
