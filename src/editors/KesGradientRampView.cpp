/*
 * Draws the gradient bar and passes input on to a handler. setGradient stores the value and asks
 * for a redraw; drawRect then converts it to the artwork's gradient and paints it with the checker
 * pattern made in the constructor. Left presses arrive through mouseDown, while right presses and
 * keys are offered to the handler before the base class. The handler is a bare pointer, so whoever
 * sets it must clear it before the handler dies.
 */
#include "editors/KesGradientRampView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtGradient.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesInputConverter.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

namespace {

constexpr int kesRampTrackingTag = 84;

} // namespace

KesGradientRampViewHandler::~KesGradientRampViewHandler() = default;

KesArtGradientPtr KesArtGradientOfGradient(const KesGradient &gradient)
{
    std::vector<KesArtGradient::Stop> stops;
    gradient.enumerateColorsAndLocations([&](std::size_t, const KesColorPtr &color, double location) {
        stops.push_back({KesArtColor::colorWithHSBA(color->hue(), color->saturation(), color->brightness(), color->alpha()), location});
    });
    return KesArtGradient::gradientWithStops(std::move(stops));
}

KesGradientRampView::KesGradientRampView(QWidget *parent)
    : KesPlatformControl(parent), m_pattern(KesArtFillColor::patternWithImage(KesInspectorArtSheet::imageOfChecker()))
{
    // The selected stop takes the focus instead; keys it leaves alone reach keyPressEvent here, as
    // this is its parent.
    setFocusPolicy(Qt::NoFocus);
    updateTrackingAreas();
}

KesGradientRampView::~KesGradientRampView() = default;

void KesGradientRampView::setGradient(const KesGradientPtr &gradient)
{
    m_gradient = gradient;
    setNeedsDisplay();
}

void KesGradientRampView::updateTrackingAreas()
{
    // Removing by tag first keeps repeated calls from piling up areas.
    removeTrackingAreasWithTag(kesRampTrackingTag);
    addTrackingArea({KesGradientRampGeometry::gradientRect(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveAlways, kesRampTrackingTag});
}

void KesGradientRampView::mouseDown(const KesPlatformEvent &event)
{
    if (m_handler) m_handler->rampMouseDown(event);
}

void KesGradientRampView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && m_handler) {
        m_handler->rampRightMouseDown(KesInputConverter::shared().convertMouse(event));
        event->accept();
        return;
    }
    KesPlatformControl::mousePressEvent(event);
}

void KesGradientRampView::keyPressEvent(QKeyEvent *event)
{
    if (m_handler && m_handler->rampKeyDown(event)) return event->accept();
    KesPlatformControl::keyPressEvent(event);
}

void KesGradientRampView::drawRect(cg::Context &context, const cg::Rect &)
{
    // Nothing is painted until a gradient has been set.
    if (!m_gradient) return;
    KesArtContext art(context, isFlipped());
    // The checker tiles from the view's origin, so it lines up with the bar at y 0.
    context.saveGState();
    KesInspectorArtSheet::drawGradientRamp(art, barRect(), m_pattern, KesArtGradientOfGradient(*m_gradient));
    context.restoreGState();
}
