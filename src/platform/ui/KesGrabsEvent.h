#pragma once
// Two roles that views share across the libraries that hold them: a view that
// may claim a pointer event before the canvas beneath it does, and the marker
// of a view that counts as one panel for keyboard focus. Both speak of
// platform events and views only, so the canvas, the controls and the shell
// adopt the same declarations.

#include "platform/ui/KesPlatformEvent.h"

// Views laid over the canvas that may claim pointer events first.
class KesGrabsEvent {
public:
    virtual ~KesGrabsEvent() = default;
    virtual bool grabsEvent(const KesPlatformEvent &event) const = 0;
};

// A view that counts as one panel when keyboard focus moves between the
// window's parts: focus inside it stands for the whole panel.
class KesFocusableUIPart {
public:
    virtual ~KesFocusableUIPart() = default;
};
