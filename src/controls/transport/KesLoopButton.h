#pragma once
// The loop button: a loop arrow on the disc that spins once, clockwise,
// whenever looping is switched on or off.

#include "controls/transport/KesTransportButton.h"

#include "controls/transport/KesLoopLayer.h"

class KesLoopButton : public KesTransportButton {
public:
    using KesTransportButton::KesTransportButton;

    void awakeFromNib() override;
    void setState(int state) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;

    // The symbol, as its own class.
    KesLoopLayerRef loopLayer() const { return std::static_pointer_cast<KesLoopLayer>(centerLayer()); }
    // In the on look.
    bool isAnimating() const { return m_isAnimating; }
    // One turn of the symbol ("transform.rotation" 0 to -2π, 0.8 s, ease-out).
    void animatation();

private:
    bool m_isAnimating = false;
};
