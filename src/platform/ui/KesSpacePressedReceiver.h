#pragma once
// A window that keeps the space bar's pressed state for panning (the open
// hand). Views that take the space bar while they hold the focus (the layer
// browser) find it on their window and tell it, without knowing the window's
// class.

class KesSpacePressedReceiver {
public:
    virtual ~KesSpacePressedReceiver() = default;
    virtual void setIsSpacePressed(bool pressed) = 0;
};
