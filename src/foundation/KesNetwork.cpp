#include "foundation/KesNetwork.h"

#include "platform/net/KesReachability.h"
#include "platform/runloop/KesRunLoop.h"

#include <atomic>

const KesOperationQueuePtr &KesNetwork::sharedNetworkQueue()
{
    // Made once and kept for the process: its thread outlives every session
    // and runs until the exit, which frees the sessions' managers on it and stops it.
    static const KesOperationQueuePtr *queue = new KesOperationQueuePtr(KesOperationQueue::serialQueue(QStringLiteral("KesNetwork")));
    return *queue;
}

const std::shared_ptr<KesURLSession> &KesNetwork::sharedURLSession()
{
    static const std::shared_ptr<KesURLSession> *session = new std::shared_ptr<KesURLSession>(createDefaultURLSessionWithDelegate(nullptr));
    return *session;
}

std::shared_ptr<KesURLSession> KesNetwork::createDefaultURLSessionWithDelegate(std::shared_ptr<KesURLSessionDelegate> delegate)
{
    return KesURLSession::session(std::move(delegate), sharedNetworkQueue());
}

long KesNetwork::errorCodeFromResponse(const KesURLResponse *response)
{
    if (!response || !response->isHTTP) return 0;
    return URLDomainErrorCodeForHTTPStatusCode(static_cast<unsigned long>(response->statusCode));
}

long KesNetwork::URLDomainErrorCodeForHTTPStatusCode(unsigned long status)
{
    switch (status) {
    case 401:
    case 402:
    case 407: return KesURLErrorUserAuthenticationRequired;
    case 403:
    case 404:
    case 410: return KesURLErrorResourceUnavailable;
    case 405:
    case 406:
    case 409:
    case 411:
    case 412: return KesURLErrorBadURL;
    case 408: return KesURLErrorTimedOut;
    case 413: return KesURLErrorDataLengthExceedsMaximum;
    default: break;
    }
    if (status >= 500 && status <= 599) return KesURLErrorBadServerResponse;
    if (status >= 400 && status <= 499) return KesURLErrorBadURL; // 400 and 414 to 499
    if (status >= 200 && status <= 399) return 0;
    // Informational statuses as a final answer, and anything outside HTTP's range.
    return KesURLErrorBadServerResponse;
}

long KesNetwork::resultCode(const KesURLResponsePtr &response, const KesURLError &error)
{
    if (error.code) return error.code;
    return errorCodeFromResponse(response.get());
}

void KesNetwork::performHandlerOnMainThreadInAnyRunLoopMode(std::function<void()> handler)
{
    KesRunLoop::main().performInModes(KesRunLoopCommonModes, std::move(handler));
}

namespace {
std::atomic<bool> monitoring{false};
}

void KesNetwork::startMonitoringInternetConnection()
{
    // The reading itself needs no set-up: QNetworkInformation loads its
    // backend on the first reading.
    monitoring = true;
}

bool KesNetwork::isConnectedToInternet()
{
    startMonitoringInternetConnection();
    const auto flags = KesReachability::readFlags();
    return flags && (*flags & KesReachabilityFlagsReachable);
}
