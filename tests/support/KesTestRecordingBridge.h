#pragma once
// A context bridge that processes nothing: it records the command number,
// data and transformer of the first event of every stream it is handed, in
// order, and answers a context the test sets. Setting the context posts the
// bridge's change notification, as a real bridge publishing one does.

#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"

#include <functional>
#include <memory>
#include <vector>

class KesTestRecordingBridge final : public KesContextBridge {
public:
    struct Sent {
        long command = 0;
        KesObjectPtr data;
        KesTransformerPtr transformer;
    };

    explicit KesTestRecordingBridge(KesContextPtr context = KesContext::emptyContext()) : m_context(std::move(context)) {}

    void processEventStream(const KesSystemEventStreamPtr &stream) override
    {
        const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
        sent.push_back(event ? Sent{event->command(), event->commandData(), event->transformer()} : Sent{});
        if (onSent) onSent(sent.back());
    }
    KesProcessingContextPtr context() const override { return m_context; }
    const KesContextPtr &currentContext() const { return m_context; }

    // Publishes the context: observers hear the change notification.
    void setContext(KesContextPtr context)
    {
        m_context = std::move(context);
        KesContextBridgePostChangeNotification(this);
    }

    // The command numbers sent so far, in order.
    std::vector<long> commands() const
    {
        std::vector<long> numbers;
        for (const Sent &s : sent) numbers.push_back(s.command);
        return numbers;
    }

    std::vector<Sent> sent;
    // Runs while the stream is handed over, as a bridge publishing its next context would.
    std::function<void(const Sent &)> onSent;

private:
    KesContextPtr m_context;
};
