#include "foundation/KesNetwork.h"

#include "platform/net/KesReachability.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSemaphore>
#include <atomic>
#include <cstdlib>

namespace {
// At exit the network thread may still be freeing a closed session's
// network manager, which waits for its own connection threads; the process
// tearing down the libraries under it meanwhile crashes. The exit waits for
// what the queue holds (a few seconds at most, so that a stuck operation
// cannot hold the exit) while the application still exists to run it.
void finishNetworkQueueAtExit()
{
    const KesOperationQueuePtr &queue = KesNetwork::sharedNetworkQueue();
    if (!QCoreApplication::instance() || queue->isCurrent()) return;
    auto finished = std::make_shared<QSemaphore>();
    queue->addOperation([finished] { finished->release(); });
    finished->tryAcquire(1, 5000);
}
} // namespace

const KesOperationQueuePtr &KesNetwork::sharedNetworkQueue()
{
    // Made once and kept for the process (its thread must outlive every session).
    static const KesOperationQueuePtr *queue = [] {
        auto *made = new KesOperationQueuePtr(KesOperationQueue::serialQueue(QStringLiteral("KesNetwork")));
        std::atexit(finishNetworkQueueAtExit);
        return made;
    }();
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
