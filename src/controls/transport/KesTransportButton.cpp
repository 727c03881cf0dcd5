/*
 * Draws a round toggle button from two stacked discs and handles its press itself. Colours are
 * stored first and pushed to the discs when these exist, so the colour setters also work before
 * awakeFromNib has built them. A press follows the pointer in a tracking loop, growing the discs
 * while it is inside; a release inside moves to the next state and then sends the action. Show and
 * resize events renew the tracking area and set the hover look to match the pointer.
 */
#include "controls/transport/KesTransportButton.h"

#include "controls/transport/KesViewLayerHost.h"
#include "platform/layers/CALayer+KestorAdditions.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/NSEvent+KestorAdditions.h"
#include "platform/ui/NSWindow+WDMAdditions.h"

#include <QtWidgets/QApplication>

namespace {
// The tag of the button's one tracking area.
constexpr int kesTransportTrackingTag = 0x7b;

void kesTransportDisc(ca::Layer &disc, cg::Rect bounds)
{
    disc.setBounds(bounds);
    // Half the height as radius turns the square into a circle: 25 points high gives 12.5.
    disc.setCornerRadius(bounds.height() / 2);
}
} // namespace

KesTransportButton::KesTransportButton(QWidget *parent)
    : KesPlatformButton(parent), m_host(std::make_unique<KesViewLayerHost>(*this))
{
    setButtonType(KesButtonType::Toggle);
}

KesTransportButton::~KesTransportButton() = default;

const ca::LayerRef &KesTransportButton::layer() const { return m_host->layer(); }

KesArtColorPtr KesTransportButton::highlightWithLevel(const KesArtColor &color, double level)
{
    return color.blended(level, *KesArtColor::white());
}

void KesTransportButton::centre(ca::Layer &layer) const { layer.setPosition(cg::Point(width() / 2.0, height() / 2.0)); }

void KesTransportButton::awakeFromNib()
{
    m_host->layOut();
    // No disc exists yet, so the two setters colour nothing; they store the colours the layers
    // below read.
    setColor(KesArtColor::white());
    setBkgColor(KesArtColor::black());

    m_bkgLayer = ca::Layer::make();
    kesTransportDisc(*m_bkgLayer, baseRect());
    centre(*m_bkgLayer);
    m_bkgLayer->setBackgroundColor(KesLayerColor(*m_color));
    layer()->addSublayer(m_bkgLayer);

    m_baseLayer = ca::Layer::make();
    kesTransportDisc(*m_baseLayer, m_bkgLayer->bounds().insetBy(1, 1));
    centre(*m_baseLayer);
    m_baseLayer->setBackgroundColor(KesLayerColor(*m_bkgColor));
    layer()->addSublayer(m_baseLayer);
}

void KesTransportButton::setColor(const KesArtColorPtr &color)
{
    m_color = color;
    m_hoverColor = highlightWithLevel(*color, 0.3);
    updateWithColor(color);
}

void KesTransportButton::setBkgColor(const KesArtColorPtr &color)
{
    m_bkgColor = color;
    updateWithColor(color);
}

void KesTransportButton::updateWithColor(const KesArtColorPtr &color)
{
    if (m_bkgLayer) m_bkgLayer->setBackgroundColor(KesLayerColor(*color));
    if (m_baseLayer && m_bkgColor) m_baseLayer->setBackgroundColor(KesLayerColor(*m_bkgColor));
    setNeedsDisplay();
}

void KesTransportButton::notifyTarget() { sendActionTo(action(), target()); }

void KesTransportButton::setHighlighted(bool highlighted)
{
    KesPlatformButton::setHighlighted(highlighted);
    if (!m_bkgLayer || !m_baseLayer) return;
    const double grow = highlighted ? -2 : 0;
    // Sizes start from baseRect, not from the present bounds, so repeated calls during a drag do
    // not add up. Pressed, the ring is 29 points wide and the base 27; released, 25 and 23.
    kesTransportDisc(*m_bkgLayer, baseRect().insetBy(grow, grow));
    centre(*m_bkgLayer);
    kesTransportDisc(*m_baseLayer, m_bkgLayer->bounds().insetBy(1, 1));
    centre(*m_baseLayer);
}

void KesTransportButton::setState(int state)
{
    if (state == this->state()) return;
    // The base class still holds the old state here, so the colour is chosen by the argument. The
    // ring goes back to the plain colour, which also ends a hover look.
    if (m_baseLayer) m_baseLayer->setBackgroundColor(KesLayerColor(state == 1 ? *m_color : *m_bkgColor));
    if (m_bkgLayer) m_bkgLayer->setBackgroundColor(KesLayerColor(*m_color));
    KesPlatformButton::setState(state);
}

void KesTransportButton::mouseEntered(const KesPlatformEvent &, int)
{
    // While on, the button keeps its plain ring under the pointer.
    if (state() != 1) updateWithColor(m_hoverColor);
}

void KesTransportButton::mouseExited(const KesPlatformEvent &, int)
{
    if (state() != 1) updateWithColor(m_color);
}

void KesTransportButton::mouseDown(const KesPlatformEvent &event)
{
    if (!isEnabled()) return KesPlatformButton::mouseDown(event);
    if (!isFirstResponder()) {
        setNeedsDisplay();
        // An edit open elsewhere in the window ends.
        if (hasWindow()) KesWindowMakeFirstResponder(window(), nullptr);
    }
    setHighlighted(true);
    // The call returns the drag's last event, whose place decides below whether the press counts.
    const KesPlatformEvent last = KesEventTrackMouseDragging([this](const KesPlatformEvent &tracked) {
        setHighlighted(KesEventIsMouseInView(tracked, this));
        return true;
    });
    setHighlighted(false);
    if (!isFirstResponder() && !KesEventIsMouseInView(event, this)) {
        if (hasWindow()) KesWindowMakeFirstResponder(window(), this);
        return;
    }
    if (!KesEventIsMouseInView(last, this)) return;
    // The state changes before the action goes out, so the target reads the new one.
    setState(nextState());
    notifyTarget();
}

void KesTransportButton::updateTrackingAreas()
{
    removeTrackingAreasWithTag(kesTransportTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingCursorUpdate | KesTrackingActiveInKeyWindow,
                     kesTransportTrackingTag});
    // The area reports crossings; a pointer already over the button, or one a resize left outside,
    // crosses nothing, so an event made from the present location sets the look.
    KesPlatformEvent current;
    current.locationOnScreen = convertPointToScreen(mouseLocation());
    if (bounds().contains(mouseLocation())) {
        current.type = KesPlatformEventType_MouseEntered;
        mouseEntered(current, kesTransportTrackingTag);
    } else {
        current.type = KesPlatformEventType_MouseExited;
        mouseExited(current, kesTransportTrackingTag);
    }
}

void KesTransportButton::viewDidChangeBackingProperties()
{
    const double scale = backingScaleFactor();
    layer()->setContentsScale(scale);
    layer()->setNeedsDisplay();
    ca::TraverseAllSublayers(*layer(), [scale](ca::Layer &sublayer, bool *) {
        if (sublayer.isTransformLayer()) return;
        sublayer.setContentsScale(scale);
        sublayer.setNeedsDisplay();
    });
    setNeedsDisplay();
}

void KesTransportButton::resetCursorRects() { addCursorRect(bounds(), KesCursor::arrowCursor()); }

void KesTransportButton::paintEvent(QPaintEvent *) { m_host->paint(); }

void KesTransportButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    m_host->layOut();
    // Only the centres move: the discs keep their size whatever the size of the view.
    for (const ca::LayerRef &sublayer : layer()->sublayers()) centre(*sublayer);
    updateTrackingAreas();
}

void KesTransportButton::showEvent(QShowEvent *event)
{
    KesPlatformButton::showEvent(event);
    updateTrackingAreas();
}
