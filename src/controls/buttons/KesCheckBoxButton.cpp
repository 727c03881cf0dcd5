/*
 * Joins a toggle button, which owns the state, to a layer that shows it. awakeFromNib makes the
 * layer, and the methods that may touch it earlier check for null. setState and mouseDown pass the
 * state and the press on to it, while the tracking area feeds setMouseOver for the title. Showing
 * or resizing the view renews that area.
 */
#include "controls/buttons/KesCheckBoxButton.h"

#include "controls/transport/KesViewLayerHost.h"

#include <QtGui/QPaintEvent>

// Clearing by tag first keeps repeated calls from piling up areas. The event sent at the end
// corrects the hover state when a layout moves the view under a still pointer.
void KesUpdateInspectorButtonTracking(KesPlatformView &view, const std::function<void(bool inside, const KesPlatformEvent &)> &send)
{
    view.removeTrackingAreasWithTag(kesInspectorButtonTrackingTag);
    view.addTrackingArea({view.bounds(), kesInspectorButtonTrackingOptions, kesInspectorButtonTrackingTag});
    const cg::Point pointer = view.mouseLocation();
    const bool inside = view.bounds().contains(pointer);
    KesPlatformEvent current;
    current.type = inside ? KesPlatformEventType_MouseEntered : KesPlatformEventType_MouseExited;
    current.locationOnScreen = view.convertPointToScreen(pointer);
    send(inside, current);
}

KesCheckBoxButton::KesCheckBoxButton(QWidget *parent)
    : KesPlatformButton(parent), m_host(std::make_unique<KesViewLayerHost>(*this, true))
{
    setButtonType(KesButtonType::Toggle);
}

KesCheckBoxButton::~KesCheckBoxButton() = default;

const ca::LayerRef &KesCheckBoxButton::layer() const { return m_host->layer(); }

void KesCheckBoxButton::awakeFromNib()
{
    m_host->layOut();
    m_checkBoxLayer = KesCheckBoxLayer::make();
    m_checkBoxLayer->setFrame(boxFrame());
    m_checkBoxLayer->setNeedsDisplay();
    layer()->addSublayer(m_checkBoxLayer);
    // A state set before the layer existed never reached it, so it is copied now.
    m_checkBoxLayer->setState(state());
    viewDidMoveToWindow();
}

void KesCheckBoxButton::viewDidMoveToWindow()
{
    if (m_checkBoxLayer) m_checkBoxLayer->setContentsScale(backingScaleFactor());
}

void KesCheckBoxButton::setMouseOver(bool mouseOver)
{
    m_mouseOver = mouseOver;
    setNeedsDisplay();
}

void KesCheckBoxButton::setState(int state)
{
    KesPlatformButton::setState(state);
    if (m_checkBoxLayer) m_checkBoxLayer->setState(state);
}

void KesCheckBoxButton::mouseDown(const KesPlatformEvent &event)
{
    // A disabled box ignores the press.
    if (!isEnabled() || !m_checkBoxLayer) return;
    m_checkBoxLayer->setHighlight(true);
    m_checkBoxLayer->setMouseOver(true);
    // The base call returns once the click has been tracked, so the highlight set around it lasts
    // as long as the press.
    KesPlatformButton::mouseDown(event);
    m_checkBoxLayer->setHighlight(false);
    // Costs nothing if setState has already passed the value on, as the layer ignores an equal
    // state.
    m_checkBoxLayer->setState(state());
    setNeedsDisplay();
}

void KesCheckBoxButton::mouseEntered(const KesPlatformEvent &, int) { setMouseOver(true); }

void KesCheckBoxButton::mouseExited(const KesPlatformEvent &, int) { setMouseOver(false); }

void KesCheckBoxButton::updateTrackingAreas()
{
    KesUpdateInspectorButtonTracking(*this, [this](bool inside, const KesPlatformEvent &event) {
        if (inside) mouseEntered(event, kesInspectorButtonTrackingTag);
        else mouseExited(event, kesInspectorButtonTrackingTag);
    });
}

void KesCheckBoxButton::viewDidChangeBackingProperties()
{
    m_host->takeBackingScale(backingScaleFactor(), true);
    setNeedsDisplay();
}

void KesCheckBoxButton::paintEvent(QPaintEvent *event)
{
    KesPlatformButton::paintEvent(event);
    // Comes after the base call, so the layers lie over what drawRect has drawn.
    m_host->paint();
}

void KesCheckBoxButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    m_host->layOut();
    updateTrackingAreas();
}

void KesCheckBoxButton::showEvent(QShowEvent *event)
{
    KesPlatformButton::showEvent(event);
    viewDidMoveToWindow();
    updateTrackingAreas();
}
