#pragma once
// The bridge of the panel benchmarks: it holds one context and, when given
// another, posts the bridge's change notification as the document's bridge
// does, so the panel under test updates to it. Event streams go nowhere.

#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"

class KesBenchPublishingBridge final : public KesContextBridge {
public:
    explicit KesBenchPublishingBridge(KesContextPtr context = KesContext::emptyContext()) : m_context(std::move(context)) {}
    void processEventStream(const KesSystemEventStreamPtr &) override {}
    KesProcessingContextPtr context() const override { return m_context; }
    void setContext(KesContextPtr context)
    {
        m_context = std::move(context);
        KesContextBridgePostChangeNotification(this);
    }

private:
    KesContextPtr m_context;
};
