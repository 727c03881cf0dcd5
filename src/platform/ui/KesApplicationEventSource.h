#pragma once
// The application's event source: a wait runs a nested Qt event loop with an
// event filter on the application that takes every input event (mouse, keys,
// wheel, pointer crossings) into the queue, converted by the shared
// KesInputConverter, and lets everything else through, so windows repaint,
// timers fire (the run loop's in its event-tracking mode) and network
// replies arrive during a drag. The loop ends as soon as something was
// queued. Input that no caller takes goes back to its window with
// redeliverPendingEvents, its presses read there as the same presses (with
// their click counts) again. The press of a double click, which Qt delivers
// as a press and again as a double click, is queued once. Pointer moves
// queued behind one another are taken as the newest (coalescing). Needs a
// GUI application.

#include "platform/ui/KesEventSource.h"

#include <QtCore/QObject>

class QEventLoop;

class KesApplicationEventSource final : public KesEventSource {
public:
    KesApplicationEventSource();
    ~KesApplicationEventSource() override;

protected:
    void waitForEvents(KesPlatformEventMask mask) override;
    void eventWasPosted() override;

private:
    class Filter;
    friend class Filter;
    Filter *m_filter;
    QEventLoop *m_loop = nullptr;
};
