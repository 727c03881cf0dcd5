#pragma once
// What the canvas tests share: the offscreen application, and a bridge that
// records each stream's first event as the canvas hands it over, whether
// periodic events were running then, and whether it came while the bridge
// was posting its own change.

#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "editor/KesSystemEventStream.h"
#include "platform/ui/KesEventSource.h"

#include "KesTestWidgetApplication.h"

#include <QtWidgets/QApplication>
#include <vector>

inline QApplication &kesCanvasTestApplication() { return KesTestWidgetApplication(); }

class KesRecordingBridge final : public KesContextBridge {
public:
    void processEventStream(const KesSystemEventStreamPtr &stream) override
    {
        if (posting) ++nested;
        events.push_back(stream->currentEvent());
        periodic.push_back(KesInstalled<KesEventSource>::current()->periodicEventsStarted());
    }
    KesProcessingContextPtr context() const override { return current; }
    bool canImportContent() const override { return importable; }
    void publish(KesContextPtr context)
    {
        current = std::move(context);
        posting = true;
        KesContextBridgePostChangeNotification(this);
        posting = false;
    }
    KesContextPtr current;
    std::vector<KesSystemEventPtr> events;
    std::vector<bool> periodic;
    bool posting = false;
    int nested = 0;
    bool importable = true;
};
