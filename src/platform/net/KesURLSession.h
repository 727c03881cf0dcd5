#pragma once
// HTTP over QtNetwork in the shape of the platform's URL sessions: requests
// with a time-out, a cache policy and headers; data and upload tasks whose
// completions run on the session's delegate queue (a worker operation queue,
// never the main thread); transport failures reported with the platform's
// URL error codes. Server certificates are always validated: a TLS error
// fails the task (NSURLErrorServerCertificateUntrusted), it is never ignored.
//
// A task succeeds only when its last answer arrived whole: redirects are
// followed (never from https to http), and a failure on the way (a refused
// redirect, a loop, a closed port, a body shorter than its Content-Length)
// is a transport error even when an earlier answer had a status; a final
// redirect status is a bad server response. Each task has a watchdog on the
// main run loop's clock that ends it with the time-out error after
// timeoutInterval seconds without progress, redirects included, and a body
// longer than the request's maximum is refused as it arrives
// (KesURLErrorDataLengthExceedsMaximum), never buffered whole.

#include "platform/runloop/KesOperationQueue.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The platform's URL error codes used here.
enum KesURLErrorCode : long {
    KesURLErrorUnknown = -1,
    KesURLErrorCancelled = -999,
    KesURLErrorBadURL = -1000,
    KesURLErrorTimedOut = -1001,
    KesURLErrorUnsupportedURL = -1002,
    KesURLErrorCannotFindHost = -1003,
    KesURLErrorCannotConnectToHost = -1004,
    KesURLErrorNetworkConnectionLost = -1005,
    KesURLErrorResourceUnavailable = -1008,
    KesURLErrorNotConnectedToInternet = -1009,
    KesURLErrorBadServerResponse = -1011,
    KesURLErrorUserAuthenticationRequired = -1013,
    KesURLErrorDataLengthExceedsMaximum = -1103,
    KesURLErrorSecureConnectionFailed = -1200,
    KesURLErrorServerCertificateUntrusted = -1202,
    KesURLErrorCannotOpenFile = -3000,
};

struct KesURLRequest {
    enum class CachePolicy { UseProtocolCachePolicy, ReloadIgnoringLocalCacheData };

    QUrl url;
    QByteArray httpMethod = "GET";
    QByteArray httpBody;
    double timeoutInterval = 60; // seconds without progress
    std::int64_t maximumBodyLength = std::int64_t(64) << 20; // bytes of the response body
    CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy;
    QList<QPair<QByteArray, QByteArray>> headers;

    void setValueForHTTPHeaderField(const QByteArray &value, const QByteArray &field);
    QByteArray valueForHTTPHeaderField(const QByteArray &field) const;
};

struct KesURLResponse {
    QUrl url;
    bool isHTTP = false;
    int statusCode = 0; // HTTP responses only
};
using KesURLResponsePtr = std::shared_ptr<const KesURLResponse>;

struct KesURLError {
    long code = 0; // 0: no transport error
    QString message;
    bool isNull() const { return code == 0; }
};

// Whether the URL names this machine (a loopback address or "localhost").
bool KesURLHostIsLoopback(const QUrl &url);
// Whether what goes to the URL stays private: https anywhere, plain http only
// to this machine. The endpoints the application sends to are held to this.
bool KesURLIsHTTPSOrLoopbackHTTP(const QUrl &url);

// The transport error of a finished Qt reply as a URL error code: 0 when
// there is none, or when Qt's error only restates the HTTP status of the
// answer (the status then decides). A transport failure wins over a status
// an earlier answer of the same task had.
long KesURLErrorCodeForNetworkError(int qtNetworkError, bool hadHTTPStatus, bool cancelledByCaller, bool hadTLSErrors);

// What a session's delegate may say about an authentication challenge. Only
// the platform's default handling exists: certificates are validated
// normally and an untrusted server fails the task.
class KesURLSessionDelegate {
public:
    virtual ~KesURLSessionDelegate();
    enum class Disposition { PerformDefaultHandling, CancelAuthenticationChallenge };
    // Called on the delegate queue for every challenge, server trust included.
    virtual Disposition didReceiveChallenge(const QString &host) { return Disposition::PerformDefaultHandling; }
    // The data calls of a task started without a completion, on the delegate
    // queue: each chunk of the body as it arrives (never beyond the request's
    // maximum), then the end, once, with the transport error or none. The
    // chunks of a task that fails are not the answer.
    virtual void didReceiveData(std::uint64_t taskIdentifier, const QByteArray &data) {}
    virtual void didCompleteWithError(std::uint64_t taskIdentifier, const KesURLResponsePtr &response, const KesURLError &error) {}
};

class KesURLSession : public std::enable_shared_from_this<KesURLSession> {
public:
    using Completion = std::function<void(const QByteArray &data, const KesURLResponsePtr &response, const KesURLError &error)>;

    // The session holds its delegate until it is invalidated.
    static std::shared_ptr<KesURLSession> session(std::shared_ptr<KesURLSessionDelegate> delegate, KesOperationQueuePtr delegateQueue);
    ~KesURLSession();

    const KesOperationQueuePtr &delegateQueue() const { return m_queue; }
    std::shared_ptr<KesURLSessionDelegate> delegate() const;

    // Starts at once; the completion runs on the delegate queue.
    void dataTask(const KesURLRequest &request, Completion completion);
    // Starts at once; the body and the end go to the delegate's data calls
    // under the identifier answered (a new one for every task).
    std::uint64_t dataTask(const KesURLRequest &request);
    // The body is read from the file (the request's own body is ignored).
    void uploadTask(const KesURLRequest &request, const QString &fromFile, Completion completion);
    // Lets running tasks finish, then releases the delegate.
    void finishTasksAndInvalidate();
    // Cancels running tasks (KesURLErrorCancelled) and releases the delegate.
    void invalidateAndCancel();

    struct Private;

private:
    KesURLSession(std::shared_ptr<KesURLSessionDelegate> delegate, KesOperationQueuePtr queue);
    void start(const KesURLRequest &request, std::optional<QString> fromFile, Completion completion, std::uint64_t identifier = 0);

    KesOperationQueuePtr m_queue;
    mutable std::mutex m_mutex;
    std::shared_ptr<KesURLSessionDelegate> m_delegate;
    std::shared_ptr<Private> d;
};
