#pragma once
// What a mirror device tells the document's mirror controller: it became
// ready for the next message, it rejected an update or the connection, it
// reported the model it shows (nil for none), its connection closed, or its
// transfer progress changed.

#include "foundation/KesUniversalID.h"

class KesMirrorDevice;

class KesMirrorDeviceDelegate {
public:
    virtual ~KesMirrorDeviceDelegate() = default;
    virtual void deviceIsReady(KesMirrorDevice &device) = 0;
    virtual void deviceRejectedUpdate(KesMirrorDevice &device) = 0;
    virtual void deviceRejectedConnection(KesMirrorDevice &device) = 0;
    virtual void deviceUpdatedToVersion(KesMirrorDevice &device, const KesCosmosIDPtr &modelID) = 0;
    virtual void deviceDisconnected(KesMirrorDevice &device) = 0;
    virtual void deviceUpdatedProgress(KesMirrorDevice &device) = 0;
};
