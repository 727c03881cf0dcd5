#pragma once
// What the player's window tells its content: resizing by the user (the
// proposed frame size, which the delegate may change, with the start and end
// of the drag), the start of a move, the key state and the close.

#include "platform/geometry/CGGeometry.h"

class KesSimulatorWindowDelegate {
public:
    virtual ~KesSimulatorWindowDelegate() = default;
    virtual cg::Size windowWillResize(cg::Size proposedFrameSize) = 0;
    virtual void windowWillStartLiveResize() = 0;
    virtual void windowDidEndLiveResize() = 0;
    virtual void windowWillMove() = 0;
    virtual void windowDidBecomeKey() = 0;
    virtual void windowDidResignKey() = 0;
    virtual void windowWillClose() = 0;
    // Any change of the content's size (the user's, the window manager's or
    // the program's).
    virtual void windowDidResize() {}
};
