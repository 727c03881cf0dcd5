/*
 * Puts a loop symbol on the transport button and keeps its colour and turn in step with the state
 * and the pointer. awakeFromNib makes the symbol and stores it as the centre layer, which the
 * other handlers test before touching it. State 1 is on and any other value is off. m_isAnimating
 * marks the on look, not a turn in progress.
 */
#include "controls/transport/KesLoopButton.h"

#include <numbers>

void KesLoopButton::awakeFromNib()
{
    KesTransportButton::awakeFromNib();
    setColor(KesArtColor::white());
    m_isAnimating = false;
    auto symbol = KesLoopLayer::make();
    symbol->setBounds(bounds());
    centre(*symbol);
    symbol->setColor(color());
    layer()->addSublayer(symbol);
    setCenterLayer(symbol);
}

void KesLoopButton::mouseEntered(const KesPlatformEvent &event, int trackingTag)
{
    KesTransportButton::mouseEntered(event, trackingTag);
    // While on, the symbol keeps the background colour that setState gave it, so hovering leaves
    // it alone.
    if (state() != 1 && loopLayer()) loopLayer()->setColor(hoverColor());
}

void KesLoopButton::mouseExited(const KesPlatformEvent &event, int trackingTag)
{
    KesTransportButton::mouseExited(event, trackingTag);
    if (state() != 1 && loopLayer()) loopLayer()->setColor(color());
}

void KesLoopButton::setState(int state)
{
    if (state == this->state()) return;
    if (loopLayer()) {
        if (state == 1 && !m_isAnimating) {
            loopLayer()->setColor(bkgColor());
            m_isAnimating = true;
            animatation();
        } else if (state != 1 && m_isAnimating) {
            // Drops a turn still running from switching on, so that switching off starts its own
            // from angle 0.
            loopLayer()->removeAllAnimations();
            loopLayer()->setColor(color());
            animatation();
            m_isAnimating = false;
        }
    }
    KesTransportButton::setState(state);
}

void KesLoopButton::animatation()
{
    ca::Animation spin = ca::Animation::animationWithTiming(ca::MediaTimingFunction::easeOut());
    spin.keyPath = QStringLiteral("transform.rotation");
    spin.fromValue = 0.0;
    // A whole turn ends at the angle it began with, so the symbol does not jump when the animation
    // is over.
    spin.toValue = -2 * std::numbers::pi;
    spin.duration = 0.8;
    // The model keeps its angle: the turn only shows.
    centerLayer()->addAnimation(spin, QStringLiteral("transform.rotation"));
}
