#include "platform/net/KesURLSession.h"

#include "platform/core/KesAssert.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslError>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>
#include <vector>

KesURLSessionDelegate::~KesURLSessionDelegate() = default;

void KesURLRequest::setValueForHTTPHeaderField(const QByteArray &value, const QByteArray &field)
{
    for (auto &h : headers)
        if (h.first.compare(field, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    headers.append({field, value});
}

QByteArray KesURLRequest::valueForHTTPHeaderField(const QByteArray &field) const
{
    for (const auto &h : headers)
        if (h.first.compare(field, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

bool KesURLHostIsLoopback(const QUrl &url)
{
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

bool KesURLIsHTTPSOrLoopbackHTTP(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && KesURLHostIsLoopback(url));
}

long KesURLErrorCodeForNetworkError(int qtNetworkError, bool hadHTTPStatus, bool cancelledByCaller, bool hadTLSErrors)
{
    if (cancelledByCaller) return KesURLErrorCancelled;
    if (hadTLSErrors) return KesURLErrorServerCertificateUntrusted;
    // Qt's content (2xx) and server (4xx) error groups, and the two it uses
    // for 400/418 and 407, restate the HTTP status of a complete answer: the
    // status decides (see the HTTP status table of the network service).
    // Every other error is a failure of the transfer.
    const bool restatesStatus = (qtNetworkError >= QNetworkReply::ContentAccessDenied && qtNetworkError <= QNetworkReply::UnknownContentError) ||
                                (qtNetworkError >= QNetworkReply::InternalServerError && qtNetworkError <= QNetworkReply::UnknownServerError) ||
                                qtNetworkError == QNetworkReply::ProtocolInvalidOperationError ||
                                qtNetworkError == QNetworkReply::ProxyAuthenticationRequiredError;
    if (hadHTTPStatus && restatesStatus) return 0;
    switch (static_cast<QNetworkReply::NetworkError>(qtNetworkError)) {
    case QNetworkReply::NoError: return 0;
    case QNetworkReply::ConnectionRefusedError: return KesURLErrorCannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError: return KesURLErrorNetworkConnectionLost;
    case QNetworkReply::HostNotFoundError: return KesURLErrorCannotFindHost;
    // The transfer time-out aborts the reply, which Qt reports as a cancel.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return KesURLErrorTimedOut;
    case QNetworkReply::SslHandshakeFailedError: return KesURLErrorSecureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError: return KesURLErrorNotConnectedToInternet;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError: return KesURLErrorCannotConnectToHost;
    case QNetworkReply::ProxyConnectionClosedError: return KesURLErrorNetworkConnectionLost;
    case QNetworkReply::ProxyTimeoutError: return KesURLErrorTimedOut;
    case QNetworkReply::ProtocolUnknownError: return KesURLErrorUnsupportedURL;
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure: return KesURLErrorBadServerResponse;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return KesURLErrorBadServerResponse;
    default: return KesURLErrorUnknown;
    }
}

// ---------------------------------------------------------------- session

struct KesURLSession::Private {
    struct Task {
        QNetworkReply *reply = nullptr;
        bool cancelled = false;
        bool tlsErrors = false;
        bool timedOut = false;
        bool tooLong = false;
        bool finished = false;
        double timeout = 60;
        double lastProgress = 0; // on the main run loop's clock
        std::int64_t maximumBodyLength = 0;
        std::int64_t received = 0;  // bytes of the current answer's body
        std::uint64_t identifier = 0; // set for a task that streams to the delegate
        QByteArray body;            // kept only for a task with a completion
        std::shared_ptr<KesURLSessionDelegate> delegate;
    };
    explicit Private(KesOperationQueue *queue_) : queue(queue_) {}
    KesOperationQueue *queue; // the session's, which outlives this
    // Made and used on the delegate queue's thread; set and taken under the
    // registry's lock (see below), which the exit and the session's end share.
    QNetworkAccessManager *manager = nullptr;
    std::vector<std::shared_ptr<Task>> running;
    bool invalidated = false;
};

namespace {

using Task = KesURLSession::Private::Task;

void noteProgress(Task &task) { task.lastProgress = KesRunLoop::main().now(); }

// Ends the task with the time-out error once it went timeout seconds without
// progress; otherwise looks again when it would.
void watch(const KesOperationQueuePtr &queue, const std::shared_ptr<Task> &task)
{
    const double remaining = task->lastProgress + task->timeout - KesRunLoop::main().now();
    if (remaining > 0) {
        queue->performAfterDelay(remaining, [weakQueue = std::weak_ptr<KesOperationQueue>(queue), task] {
            if (task->finished) return;
            if (auto q = weakQueue.lock()) watch(q, task);
        });
        return;
    }
    task->timedOut = true;
    task->reply->abort();
}

// Takes what arrived, refusing a body beyond the task's maximum before it is buffered.
void takeBody(Task &task)
{
    QNetworkReply *r = task.reply;
    if (task.tooLong) return;
    const qint64 available = r->bytesAvailable();
    if (available <= 0) return;
    if (task.received + available > task.maximumBodyLength) {
        task.tooLong = true;
        r->abort();
        return;
    }
    const QByteArray chunk = r->read(available);
    task.received += chunk.size();
    noteProgress(task);
    if (task.identifier) task.delegate->didReceiveData(task.identifier, chunk);
    else task.body += chunk;
}

// The URL error of a finished task: the caller's cancel, an untrusted
// server, the watchdog and the body bound first, then Qt's transport error,
// then what the last answer itself says.
KesURLError errorOfTask(const Task &task, const QVariant &status)
{
    QNetworkReply *r = task.reply;
    KesURLError error;
    if (task.timedOut && !task.cancelled) error = {KesURLErrorTimedOut, QStringLiteral("The request timed out.")};
    else if (task.tooLong && !task.cancelled)
        error = {KesURLErrorDataLengthExceedsMaximum, QStringLiteral("The response is longer than %1 bytes.").arg(task.maximumBodyLength)};
    else if (const long code = KesURLErrorCodeForNetworkError(r->error(), status.isValid(), task.cancelled, task.tlsErrors)) error = {code, r->errorString()};
    if (!error.isNull() || !status.isValid()) return error;
    const int statusCode = status.toInt();
    if (statusCode >= 300 && statusCode <= 399)
        return {KesURLErrorBadServerResponse, QStringLiteral("The server answered with a redirect (%1) that was not followed.").arg(statusCode)};
    // Received whole: a body that ends early is a lost connection. A coded
    // body (gzip) is counted before decoding, so its length cannot be checked here.
    const QByteArray encoding = r->rawHeader("Content-Encoding").trimmed().toLower();
    const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && (encoding.isEmpty() || encoding == "identity") && r->request().attribute(QNetworkRequest::CustomVerbAttribute) != QByteArray("HEAD") &&
        length.toLongLong() != task.received)
        return {KesURLErrorNetworkConnectionLost, QStringLiteral("The response ended after %1 of %2 bytes.").arg(task.received).arg(length.toLongLong())};
    return error;
}

} // namespace

KesURLSession::KesURLSession(std::shared_ptr<KesURLSessionDelegate> delegate, KesOperationQueuePtr queue)
    : m_queue(std::move(queue)), m_delegate(std::move(delegate)), d(std::make_shared<Private>(m_queue.get()))
{
}

std::shared_ptr<KesURLSession> KesURLSession::session(std::shared_ptr<KesURLSessionDelegate> delegate, KesOperationQueuePtr delegateQueue)
{
    KES_ASSERT(delegateQueue != nullptr && !delegateQueue->isMainQueue(), "URL sessions deliver on a worker queue");
    return std::shared_ptr<KesURLSession>(new KesURLSession(std::move(delegate), std::move(delegateQueue)));
}

namespace {

// A network manager runs a connection thread of its own, and freeing it waits
// for that thread. If the process exits while a manager is alive or still being
// freed, the libraries that thread uses (Qt, TLS) are torn down under it and the
// exit crashes. So every manager is known here, with the queues they live on:
// before the teardown, each such queue frees its remaining managers on its own
// thread and then stops, so that nothing runs there any more.
struct ManagerRegistry {
    std::mutex mutex;
    std::vector<KesURLSession::Private *> withManager;
    std::vector<std::weak_ptr<KesOperationQueue>> queues; // every queue that held a manager
    struct Stopped {
        KesOperationQueuePtr queue; // held for ever: its thread may not be waited for again
        bool joined = false;
    };
    std::vector<Stopped> stopped;
    bool exiting = false;
};

ManagerRegistry &registry()
{
    // Kept for the process: sessions may end during the exit, after any static.
    static auto *made = new ManagerRegistry;
    return *made;
}

// Takes the managers that live on this queue; the caller runs on its thread.
void freeManagersOf(const KesOperationQueue *queue)
{
    std::vector<QNetworkAccessManager *> managers;
    {
        ManagerRegistry &r = registry();
        std::lock_guard lock(r.mutex);
        std::erase_if(r.withManager, [&](KesURLSession::Private *p) {
            if (p->queue != queue) return false;
            managers.push_back(std::exchange(p->manager, nullptr));
            return true;
        });
    }
    // Outside the lock: freeing a manager frees its replies, whose handlers
    // may hold the last reference to a session, which then ends here.
    for (QNetworkAccessManager *manager : managers) delete manager;
}

void stopNetworkQueuesAtExit()
{
    ManagerRegistry &r = registry();
    std::vector<KesOperationQueuePtr> queues;
    {
        std::lock_guard lock(r.mutex);
        // Qt's post routine and the exit handler may both get here.
        if (r.exiting) return;
        r.exiting = true;
        for (const auto &weak : r.queues)
            if (auto queue = weak.lock()) queues.push_back(std::move(queue));
    }
    struct Stopping {
        KesOperationQueuePtr queue;
        QSemaphore done;
        QThread *thread = nullptr;
    };
    std::vector<std::shared_ptr<Stopping>> stopping;
    for (auto &queue : queues) {
        if (queue->isCurrent()) {
            // The exit was reached from this queue's own thread, which cannot be
            // waited for: its managers are freed here and now.
            freeManagersOf(queue.get());
            std::lock_guard lock(r.mutex);
            r.stopped.push_back({std::move(queue), false});
            continue;
        }
        auto stop = std::make_shared<Stopping>();
        stop->queue = std::move(queue);
        // Behind whatever the queue already holds, managers being freed included.
        // The operation shares the record, since the wait below may give up before it runs.
        stop->queue->addOperation([stop] {
            freeManagersOf(stop->queue.get());
            stop->thread = QThread::currentThread();
            stop->thread->quit();
            stop->done.release();
        });
        stopping.push_back(std::move(stop));
    }
    // A few seconds at most, so that a stuck connection cannot hold the exit.
    const QDeadlineTimer deadline(5000);
    for (const auto &stop : stopping) {
        const bool joined = stop->done.tryAcquire(1, std::max<qint64>(0, deadline.remainingTime())) && stop->thread->wait(deadline);
        std::lock_guard lock(r.mutex);
        r.stopped.push_back({stop->queue, joined});
    }
}

// Once the exit began no manager is made any more; the first one made sets up
// the stop, after its own construction so that what Qt sets up for it is torn
// down after the stop has run.
bool registerManager(KesURLSession::Private &p, const KesOperationQueuePtr &queue)
{
    {
        ManagerRegistry &r = registry();
        std::lock_guard lock(r.mutex);
        if (r.exiting) return false;
        p.manager = new QNetworkAccessManager;
        r.withManager.push_back(&p);
        std::erase_if(r.queues, [](const std::weak_ptr<KesOperationQueue> &weak) { return weak.expired(); });
        if (std::none_of(r.queues.begin(), r.queues.end(), [&](const auto &weak) { return weak.lock() == queue; })) r.queues.push_back(queue);
    }
    static const bool stopsAtExit = [] {
        // Qt's post routine runs as the application object goes, which is
        // before the exit when the application owns one; the exit handler
        // covers an application object that is never freed, or none.
        qAddPostRoutine(stopNetworkQueuesAtExit);
        return std::atexit(stopNetworkQueuesAtExit) == 0;
    }();
    (void)stopsAtExit;
    return true;
}

} // namespace

KesURLSession::~KesURLSession()
{
    QNetworkAccessManager *manager = nullptr;
    bool queueStopped = false;
    {
        ManagerRegistry &r = registry();
        std::lock_guard lock(r.mutex);
        manager = std::exchange(d->manager, nullptr);
        if (!manager) return;
        std::erase(r.withManager, d.get());
        queueStopped = std::any_of(r.stopped.begin(), r.stopped.end(), [&](const auto &s) { return s.joined && s.queue == m_queue; });
    }
    // The manager belongs to the queue's thread and is freed there; once that
    // thread has ended, nothing else can touch it, and nothing posted would run.
    if (queueStopped) delete manager;
    else m_queue->addOperation([manager] { delete manager; });
}

std::shared_ptr<KesURLSessionDelegate> KesURLSession::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate;
}

void KesURLSession::dataTask(const KesURLRequest &request, Completion completion)
{
    KES_ASSERT(completion != nullptr);
    start(request, std::nullopt, std::move(completion));
}

std::uint64_t KesURLSession::dataTask(const KesURLRequest &request)
{
    static std::atomic<std::uint64_t> last{0};
    const std::uint64_t identifier = ++last;
    start(request, std::nullopt, nullptr, identifier);
    return identifier;
}

void KesURLSession::uploadTask(const KesURLRequest &request, const QString &fromFile, Completion completion)
{
    start(request, fromFile, std::move(completion));
}

void KesURLSession::start(const KesURLRequest &request, std::optional<QString> fromFile, Completion givenCompletion, std::uint64_t identifier)
{
    KES_ASSERT(givenCompletion != nullptr || identifier != 0);
    auto self = shared_from_this();
    m_queue->addOperation([self, request, fromFile, givenCompletion, identifier] {
        Private &p = *self->d;
        // A streaming task ends through its delegate, held for the task's life.
        const std::shared_ptr<KesURLSessionDelegate> delegate = identifier ? self->delegate() : nullptr;
        const Completion completion = identifier ? Completion([delegate, identifier](const QByteArray &, const KesURLResponsePtr &response,
                                                                                     const KesURLError &error) {
            if (delegate) delegate->didCompleteWithError(identifier, response, error);
        })
                                                 : givenCompletion;
        if (p.invalidated || (identifier && !delegate)) {
            completion({}, nullptr, {KesURLErrorCancelled, QStringLiteral("The session was invalidated.")});
            return;
        }
        QByteArray body = request.httpBody;
        if (fromFile) {
            QFile file(*fromFile);
            if (!file.open(QIODevice::ReadOnly)) {
                completion({}, nullptr, {KesURLErrorCannotOpenFile, file.errorString()});
                return;
            }
            body = file.readAll();
        }
        // During the exit the task is dropped: nothing would be there to take its end.
        if (!p.manager && !registerManager(p, self->m_queue)) return;
        QNetworkRequest qr(request.url);
        for (const auto &h : request.headers) qr.setRawHeader(h.first, h.second);
        // The watchdog below keeps the time-out; Qt's own would not survive a redirect.
        qr.setTransferTimeout(0);
        qr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        if (request.cachePolicy == KesURLRequest::CachePolicy::ReloadIgnoringLocalCacheData) {
            qr.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
            qr.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        }
        auto task = std::make_shared<Private::Task>();
        task->timeout = request.timeoutInterval > 0 ? request.timeoutInterval : 60;
        task->maximumBodyLength = std::max<std::int64_t>(0, request.maximumBodyLength);
        task->identifier = identifier;
        task->delegate = delegate;
        QNetworkReply *reply = p.manager->sendCustomRequest(qr, request.httpMethod, body);
        task->reply = reply;
        // Qt buffers no more than this: the body is taken as it arrives.
        reply->setReadBufferSize(std::int64_t(1) << 20);
        p.running.push_back(task);
        noteProgress(*task);
        watch(self->m_queue, task);

        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [self, task, host = request.url.host()](const QList<QSslError> &) {
            // Never ignored: the default handling refuses an untrusted server.
            task->tlsErrors = true;
            if (auto delegate = self->delegate()) delegate->didReceiveChallenge(host);
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [task] {
            noteProgress(*task);
            // A body announced longer than the maximum is refused before any of it arrives.
            const QVariant length = task->reply->header(QNetworkRequest::ContentLengthHeader);
            const int status = task->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (length.isValid() && length.toLongLong() > task->maximumBodyLength && (status < 300 || status > 399) && !task->tooLong) {
                task->tooLong = true;
                task->reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::redirected, reply, [task](const QUrl &) {
            // The body of a redirect is not the answer (Qt passes none on).
            task->body.clear();
            task->received = 0;
            noteProgress(*task);
        });
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [task](qint64, qint64) { noteProgress(*task); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [task] { takeBody(*task); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [self, task, completion] {
            QNetworkReply *r = task->reply;
            if (!task->tooLong) takeBody(*task);
            task->finished = true;
            const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            auto response = std::make_shared<KesURLResponse>();
            response->url = r->url();
            response->isHTTP = status.isValid();
            response->statusCode = status.isValid() ? status.toInt() : 0;
            const KesURLError error = errorOfTask(*task, status);
            const QByteArray data = error.isNull() ? task->body : QByteArray();
            Private &p = *self->d;
            p.running.erase(std::remove(p.running.begin(), p.running.end(), task), p.running.end());
            r->deleteLater();
            completion(data, status.isValid() ? KesURLResponsePtr(response) : nullptr, error);
            if (p.invalidated && p.running.empty()) {
                std::lock_guard lock(self->m_mutex);
                self->m_delegate.reset();
            }
        });
    });
}

void KesURLSession::finishTasksAndInvalidate()
{
    auto self = shared_from_this();
    m_queue->addOperation([self] {
        self->d->invalidated = true;
        if (self->d->running.empty()) {
            std::lock_guard lock(self->m_mutex);
            self->m_delegate.reset();
        }
    });
}

void KesURLSession::invalidateAndCancel()
{
    auto self = shared_from_this();
    m_queue->addOperation([self] {
        self->d->invalidated = true;
        auto running = self->d->running;
        for (auto &task : running) {
            task->cancelled = true;
            task->reply->abort();
        }
        std::lock_guard lock(self->m_mutex);
        self->m_delegate.reset();
    });
}
