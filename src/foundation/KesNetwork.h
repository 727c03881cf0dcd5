#pragma once
// What the network clients share: one worker queue on which session
// callbacks arrive, one shared session, sessions with a delegate, HTTP
// responses read as URL error codes, a way back to the main thread in any
// run-loop mode, and a reachability test for the internet.

#include "platform/net/KesURLSession.h"

#include <functional>

class KesNetwork {
public:
    static const KesOperationQueuePtr &sharedNetworkQueue();
    static const std::shared_ptr<KesURLSession> &sharedURLSession();
    // A new session each call, delivering on the shared network queue.
    static std::shared_ptr<KesURLSession> createDefaultURLSessionWithDelegate(std::shared_ptr<KesURLSessionDelegate> delegate);

    // 0 for a missing or non-HTTP response, else the status code's URL error code.
    static long errorCodeFromResponse(const KesURLResponse *response);
    // 0 for a success status (200 to 399); every other status is an error.
    static long URLDomainErrorCodeForHTTPStatusCode(unsigned long statusCode);
    // The result of a finished task: the transport error's code, else the
    // response's; 0 is success.
    static long resultCode(const KesURLResponsePtr &response, const KesURLError &error);

    // Runs the block on the main thread at the next turn of the main run
    // loop, whatever its mode (modal panels and drags included). Returns at once.
    static void performHandlerOnMainThreadInAnyRunLoopMode(std::function<void()> handler);

    static void startMonitoringInternetConnection();
    // YES only when the reachability flags could be read and include "reachable".
    static bool isConnectedToInternet();
};
