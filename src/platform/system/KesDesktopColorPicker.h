#pragma once
// The desktop's own colour picker, where the session offers one: the
// Screenshot portal's PickColor (org.freedesktop.portal.Desktop) over the
// session bus. Installed by the application (KesInstalled<KesDesktopColorPicker>);
// with none installed, or none available, the colour magnifier uses its own
// window. The built-in one is available while the portal's service is on the
// session bus.
//
// A pick answers once, on the main thread: the colour in sRGB components
// (0 … 1), cancelled when the designer dismissed the picker, or failed when
// the portal could not be asked or answered with an error, so that the
// caller can still pick another way.

#include "platform/core/KesInstalled.h"

#include <functional>
#include <memory>

struct KesDesktopPickedColor {
    enum class Outcome { Picked, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    double red = 0, green = 0, blue = 0;
};

class KesDesktopColorPicker {
public:
    virtual ~KesDesktopColorPicker();
    // Whether a pick can be asked for now.
    virtual bool isAvailable() = 0;
    // Starts a pick; done runs once with its outcome.
    virtual void pickColor(std::function<void(const KesDesktopPickedColor &)> done) = 0;

    // The Screenshot portal's picker over the session bus.
    static std::shared_ptr<KesDesktopColorPicker> portal();
};
