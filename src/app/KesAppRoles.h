#pragma once
// Roles of the application's delegate whose implementations come with later
// parts of the application: the welcome window and the discovery of mirror
// devices. The composition root leaves them empty until then; the delegate
// does without them (no welcome window to show, no devices to look for), and
// tests install doubles.

#include "platform/core/KesInstalled.h"

class QWidget;

// Makes the welcome window. The delegate asks once, on the first show, and
// keeps the window for the life of the process.
class KesWelcomeWindowMaker {
public:
    virtual ~KesWelcomeWindowMaker() = default;
    // A new top-level window the caller owns; nullptr when none can be made.
    virtual QWidget *makeWelcomeWindow() = 0;
};

// Looks for mirror devices on the local network.
class KesMirrorDiscovery {
public:
    virtual ~KesMirrorDiscovery() = default;
    // Starts browsing for devices and the periodic device check.
    virtual void launch() = 0;
};
