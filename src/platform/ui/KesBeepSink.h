#pragma once
// What the system alert beep does. The built-in sink is the application's
// beep, silent in a headless process; tests install one that counts beeps.
// Installed through KesInstalled<KesBeepSink>.

#include "platform/core/KesInstalled.h"

#include <memory>

class KesBeepSink {
public:
    virtual ~KesBeepSink() = default;
    virtual void beep() = 0;

    // The application's beep.
    static std::shared_ptr<KesBeepSink> builtIn();
};
