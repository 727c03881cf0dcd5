#pragma once
// The check before launching: Tirra draws with Vulkan and cannot run without
// a device (the CPU's lavapipe counts as one; a loader that finds no driver
// means none).

#include "platform/ui/KesAlert.h"

// The alert shown when there is no device: its only button quits.
KesAlert KesNoDeviceAlert();

// True when the process has a GPU device. Otherwise shows KesNoDeviceAlert()
// modally through the installed alert presenter and answers false once its
// button was pressed: the caller ends the process (it runs before the event
// loop, so returning from main is the way out).
bool KesCheckDeviceBeforeLaunch();
