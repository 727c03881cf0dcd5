#pragma once
// What a mirror connection tells its delegate, always on the main thread and
// never from inside a call the delegate made on the client: one call per
// received message object, data that did not make an object, each object that
// could not be delivered (every object still queued when the connection fails
// or closes), the end of the connection, and each change of the progress.

#include "platform/core/KesObject.h"

class VyneClient;

class VyneClientDelegate {
public:
    virtual ~VyneClientDelegate() = default;
    virtual void clientDidReceiveObject(VyneClient &client, const KesObjectPtr &object) = 0;
    virtual void clientDidReceiveInvalidObject(VyneClient &client) = 0;
    virtual void clientFailedToSendObject(VyneClient &client, const KesObjectPtr &object) = 0;
    virtual void clientDidCloseConnection(VyneClient &client) = 0;
    virtual void clientDidUpdateProgress(VyneClient &client) = 0;
};
