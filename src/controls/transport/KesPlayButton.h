#pragma once
// The play button: a plain white disc with a dark play triangle, a pause
// symbol while playing.

#include "controls/transport/KesTransportButton.h"

#include "platform/graphics/NSBezierPath.h"

class KesPlayButton : public KesTransportButton {
public:
    using KesTransportButton::KesTransportButton;

    void awakeFromNib() override;
    // The pause symbol for state 1, the triangle otherwise.
    void setState(int state) override;

    // New paths in the symbol space (y up).
    static ns::BezierPathPtr playPath();
    static ns::BezierPathPtr pausePath();
};
