#pragma once
// What a scroll view hands on, besides scrolling itself: every wheel and
// magnify event (the timeline and driver views' cameras, the driver
// editor's timelines view).

#include "platform/ui/KesPlatformEvent.h"

#include <memory>

class KesScrollEventRecipient {
public:
    virtual ~KesScrollEventRecipient() = default;
    virtual void scrollWheel(const KesPlatformEvent &event) = 0;
    virtual void magnifyWithEvent(const KesPlatformEvent &event) = 0;
};
using KesScrollEventRecipientPtr = std::shared_ptr<KesScrollEventRecipient>;
