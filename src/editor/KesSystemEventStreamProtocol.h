#pragma once
// What commands read events from: the current event of one interaction and,
// for a pointer interaction, the following events pulled synchronously until
// it ends. Re-targeting a stream (a new delegate, a new pointer position, a
// new context) makes a new stream.

#include "editor/KesEditorForward.h"
#include "foundation/KesGeometry3D.h"
#include "platform/core/KesObject.h"
#include "platform/ui/KesPlatformEvent.h"

#include <cstdint>
#include <functional>

// Told just before a stream blocks for the next event.
class KesSystemEventStreamDelegate {
public:
    virtual ~KesSystemEventStreamDelegate() = default;
    virtual void eventStreamWillWaitForNextEvent(KesSystemEventStreamProtocol &stream) = 0;
};

// Told of every platform event a stream accepts while tracking (views
// autoscroll with it).
class KesSystemEventStreamOriginDelegate {
public:
    virtual ~KesSystemEventStreamOriginDelegate() = default;
    virtual void eventStream(KesSystemEventStreamProtocol &stream, const KesPlatformEvent &event) = 0;
};

class KesSystemEventStreamProtocol : public KesObject {
public:
    // The event being processed, or nullptr.
    virtual KesSystemEventPtr currentEvent() const = 0;
    // The next event whose type bit is in the mask (KesSystemEventType bits), or nullptr.
    virtual KesSystemEventPtr nextEventMatchingMask(std::uint64_t mask) = 0;
    // The same, and while the stream would wait, once what came before is
    // shown, `whileWaiting` runs: work the next events will likely need (a
    // drag's snapping field after its press). A stream that never waits
    // leaves it out.
    virtual KesSystemEventPtr nextEventMatchingMask(std::uint64_t mask, const std::function<void()> &whileWaiting)
    {
        (void)whileWaiting;
        return nextEventMatchingMask(mask);
    }
    // A stream whose current event is hit-tested again against the context.
    virtual KesSystemEventStreamPtr eventStreamUpdatedForContext(const KesContext *context) const = 0;
    // A stream whose current event moved to a model position and was hit-tested again.
    virtual KesSystemEventStreamPtr eventStreamUpdatedForPointerPosition(KesPoint3D position, const KesContext *context) const = 0;
    // The same stream with another delegate (held weakly).
    virtual KesSystemEventStreamPtr eventStreamWithDelegate(const std::shared_ptr<KesSystemEventStreamDelegate> &delegate) const = 0;
};
