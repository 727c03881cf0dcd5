/*
 * Draws a slider's track and knob with the drawing context and adds a small dot as a shape layer,
 * painted after them. Track and knob follow from a 21-point knob whose left edge runs from 0 to
 * the width less 21; setting the value is left to the platform's slider.
 */
#include "controls/transport/KesZoomSlider.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesCursor.h"

#include <cmath>

namespace {
constexpr int kesZoomSliderTrackingTag = 0x7d;
}

KesZoomSlider::KesZoomSlider(QWidget *parent) : KesPlatformSlider(parent), m_host(std::make_unique<KesViewLayerHost>(*this)) {}

KesZoomSlider::~KesZoomSlider() { removeTrackingAreasWithTag(kesZoomSliderTrackingTag); }

const ca::LayerRef &KesZoomSlider::layer() const { return m_host->layer(); }

void KesZoomSlider::awakeFromNib()
{
    m_host->layOut();
    // The dot's frame runs from y -3 to -1, outside the root's bounds, where masking would cut it
    // off.
    layer()->setMasksToBounds(false);
    m_dot = ca::ShapeLayer::make();
    m_dot->setFrame(cg::Rect(std::round(width() / 2.0) - 2, -3, 2, 2));
    m_dot->setPath(cg::Path::makeEllipseInRect(cg::Rect(0, 0, 2, 2)));
    m_dot->setFillColor(KesLayerColor(*KesArtSheet::buttonSymbolColor()));
    layer()->addSublayer(m_dot);
}

cg::Rect KesZoomSlider::trackRect() const { return cg::Rect(10, height() / 2.0, width() - 21, 1); }

cg::Rect KesZoomSlider::knobRect() const
{
    // The magnitude of the minimum moves a range such as -2 to 2 so that it starts at 0: at value
    // 0 in a view 121 wide, (0 + 2) * 100 / 4 puts the knob at x 50, its middle at 60.5.
    const double x = std::round((double(floatValue()) + std::abs(minValue())) * (width() - 21) / (std::abs(minValue()) + maxValue()));
    return cg::Rect(x, 0, 21, 21);
}

void KesZoomSlider::drawRect(cg::Context &context, const cg::Rect &)
{
    context.saveGState();
    const KesArtColor &symbol = *KesArtSheet::buttonSymbolColor();
    context.setFillColor(cg::Color{nullptr, {symbol.red(), symbol.green(), symbol.blue()}, symbol.alpha()});
    context.fillRect(trackRect());
    KesArtContext art(context, isFlipped());
    KesArtSheet::drawKnob(art, knobRect(), isHighlighted());
    context.restoreGState();
}

void KesZoomSlider::updateTrackingAreas()
{
    removeTrackingAreasWithTag(kesZoomSliderTrackingTag);
    addTrackingArea({bounds(), KesTrackingCursorUpdate | KesTrackingActiveInKeyWindow, kesZoomSliderTrackingTag});
}

void KesZoomSlider::resetCursorRects() { addCursorRect(bounds(), KesCursor::arrowCursor()); }

void KesZoomSlider::paintEvent(QPaintEvent *event)
{
    KesPlatformSlider::paintEvent(event);
    m_host->paint();
}

void KesZoomSlider::resizeEvent(QResizeEvent *event)
{
    KesPlatformSlider::resizeEvent(event);
    m_host->layOut();
    updateTrackingAreas();
}
