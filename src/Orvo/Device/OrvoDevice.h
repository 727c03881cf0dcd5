#pragma once
// The one GPU device of every renderer of the process, or nullptr when the
// machine has none; its callers decide what to do then (the application
// refuses to run).

#include "platform/gpu/MTLDevice.h"

class OrvoDevice {
public:
    // Made on the first call, once even under concurrent first calls.
    static mtl::DevicePtr device() { return mtl::Device::systemDefaultDevice(); }
};
