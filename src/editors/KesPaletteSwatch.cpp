/*
 * Drives one palette swatch: the widget takes the events and a sublayer shows the colour, growing
 * and shrinking through animations of its bounds. State changes, hover and presses all end in
 * animateToOn, animateToOff or restLayer, which share one animation key. Clicks are decided on
 * release alone, in releaseInside. The palette actions travel the other way, asking the delegate
 * for a colour and showing the answer.
 */
#include "editors/KesPaletteSwatch.h"

#include "controls/transport/KesViewLayerHost.h"
#include "platform/layers/CAAnimation.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>

namespace {

constexpr int kesSwatchTrackingTag = 0x5357;
// Names both the animated property and the animation itself, which is how restLayer and
// resizeEvent can remove a running one.
const QString kesBoundsKey = QStringLiteral("bounds");

} // namespace

KesPaletteSwatchDelegate::~KesPaletteSwatchDelegate() = default;

KesPaletteSwatch::KesPaletteSwatch(QWidget *parent) : KesPlatformButton(parent), m_host(std::make_unique<KesViewLayerHost>(*this))
{
    setFocusPolicy(Qt::NoFocus);
    m_swatchLayer = KesPaletteSwatchLayer::make();
    m_swatchLayer->setNeedsDisplayOnBoundsChange(true);
    m_swatchLayer->setContentsScale(backingScaleFactor());
    // The layer belongs to the host, so m_host has to exist before a sublayer can be added.
    layer()->addSublayer(m_swatchLayer);
    m_host->layOut();
    m_swatchLayer->setFrame(swatchBounds());
}

KesPaletteSwatch::~KesPaletteSwatch() { removeTrackingAreasWithTag(kesSwatchTrackingTag); }

const ca::LayerRef &KesPaletteSwatch::layer() const { return m_host->layer(); }

// A widget 26 points wide gives a swatch 20 wide, starting at 3.
cg::Rect KesPaletteSwatch::swatchBounds() const { return bounds().insetBy(kGrowth, kGrowth); }

// A layer's bounds are in its own coordinates, so the origin is zero here, while swatchBounds
// places the same size inside the widget.
cg::Rect KesPaletteSwatch::restLayerBounds() const { return {{0, 0}, swatchBounds().size}; }

void KesPaletteSwatch::setColor(const cg::Color &color)
{
    m_color = color;
    m_swatchLayer->setColor(color);
    setNeedsDisplay();
}

void KesPaletteSwatch::setIsGrey(bool isGrey)
{
    m_isGrey = isGrey;
    m_swatchLayer->setIsGrey(isGrey);
    setNeedsDisplay();
}

void KesPaletteSwatch::setState(int state)
{
    // Growth starts from the rest size each time, so setting state 1 again replays it. Any value
    // other than 1 counts as off.
    if (state == 1) animateToOn();
    else restLayer();
    KesPlatformButton::setState(state);
}

void KesPaletteSwatch::setHighlighted(bool highlighted)
{
    KesPlatformButton::setHighlighted(highlighted);
    m_swatchLayer->setHighlighted(highlighted);
    setNeedsDisplay();
}

void KesPaletteSwatch::restLayer()
{
    // Straight back to the rest size: a running growth must not play on.
    m_swatchLayer->removeAnimationForKey(kesBoundsKey);
    m_swatchLayer->setBounds(restLayerBounds());
    setNeedsDisplay();
}

void KesPaletteSwatch::animateToOn()
{
    const cg::Rect rest = restLayerBounds();
    // The negative inset grows the rectangle about its centre: 20 by 20 at the origin becomes 26
    // by 26 at (-3, -3).
    ca::AddAnimationForKeyPath(*m_swatchLayer, kesBoundsKey, rest, rest.insetBy(-kGrowth, -kGrowth), 0.25, ca::MediaTimingFunction::easeOut());
    setNeedsDisplay();
}

void KesPaletteSwatch::animateToOff()
{
    // The presentation value is the size on screen at this moment. Starting from it avoids a jump
    // when the pointer leaves in mid-growth: a swatch that has reached 23 points shrinks from 23,
    // not from 26. If no rectangle comes back, the start is an empty one.
    const ca::AnimationValue shown = m_swatchLayer->presentationValueForKeyPath(kesBoundsKey);
    const cg::Rect from = shown.get<cg::Rect>() ? *shown.get<cg::Rect>() : cg::Rect{};
    ca::AddAnimationForKeyPath(*m_swatchLayer, kesBoundsKey, from, restLayerBounds(), 0.4, ca::MediaTimingFunction::easeOut());
    setNeedsDisplay();
}

void KesPaletteSwatch::updateTrackingAreas()
{
    removeTrackingAreasWithTag(kesSwatchTrackingTag);
    // The area is the whole widget, so the pointer sets off the growth in the 3-point margin too,
    // before it reaches the resting swatch.
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveAlways | KesTrackingAssumeInside, kesSwatchTrackingTag});
    sendMouseEnteredOrExitedByPointer(kesSwatchTrackingTag);
}

void KesPaletteSwatch::mouseEntered(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag == kesSwatchTrackingTag && !isHighlighted() && state() != 1) animateToOn();
}

void KesPaletteSwatch::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag == kesSwatchTrackingTag && !isHighlighted() && state() != 1) animateToOff();
}

// The base class is not called, so its own press handling does not run and the action is left to
// the release. A swatch that is on goes back to rest size as well.
void KesPaletteSwatch::mouseDown(const KesPlatformEvent &) { restLayer(); }

void KesPaletteSwatch::mouseUp(const KesPlatformEvent &event) { releaseInside(KesEventIsMouseInView(event, this)); }

void KesPaletteSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    // Other buttons send nothing, which keeps a right click for the menu alone.
    if (event->button() != Qt::LeftButton) return;
    releaseInside(rect().contains(event->position().toPoint()));
}

void KesPaletteSwatch::releaseInside(bool inside)
{
    // Both release paths end here, so a disabled swatch stays silent whichever way the release
    // arrived.
    if (inside && isEnabled()) sendActionTo(action(), target());
}

void KesPaletteSwatch::setToCustomColor()
{
    // The delegate is held weakly; if it is gone or does not adopt the interface, the cast gives
    // null and the colour stays as it is.
    if (const auto answers = std::dynamic_pointer_cast<KesPaletteSwatchDelegate>(delegate())) setColor(answers->getCurrentColorForIndex(m_tag));
}

void KesPaletteSwatch::resetToDefaultColor()
{
    if (const auto answers = std::dynamic_pointer_cast<KesPaletteSwatchDelegate>(delegate())) setColor(answers->getDefaultColorForIndex(m_tag));
}

void KesPaletteSwatch::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Store Current Colour"), [this] { setToCustomColor(); });
    menu.addAction(QStringLiteral("Restore Default Colour"), [this] { resetToDefaultColor(); });
    menu.exec(event->globalPos());
}

void KesPaletteSwatch::paintEvent(QPaintEvent *event)
{
    KesPlatformButton::paintEvent(event);
    // The layers are painted after the base class, so the swatch lies on top of whatever the
    // button draws.
    m_host->paint();
}

void KesPaletteSwatch::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    m_host->layOut();
    // A running animation still holds rectangles worked out from the old size, so it is dropped
    // before the new frame is set.
    m_swatchLayer->removeAnimationForKey(kesBoundsKey);
    m_swatchLayer->setFrame(swatchBounds());
    updateTrackingAreas();
}

void KesPaletteSwatch::viewDidChangeBackingProperties()
{
    m_host->takeBackingScale(backingScaleFactor(), true);
    setNeedsDisplay();
}
