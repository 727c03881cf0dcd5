#include "platform/net/KesURLSession.h"

#include "platform/core/KesAssert.h"

#include <QtCore/QFile>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslError>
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

long KesURLErrorCodeForNetworkError(int qtNetworkError, bool hadHTTPStatus, bool cancelledByCaller, bool hadTLSErrors)
{
    if (cancelledByCaller) return KesURLErrorCancelled;
    if (hadTLSErrors) return KesURLErrorServerCertificateUntrusted;
    // An answer with a status is a response, not a transport failure: the
    // status decides (see the HTTP status table of the network service).
    if (hadHTTPStatus) return 0;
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
        QNetworkReply *reply;
        bool cancelled = false;
        bool tlsErrors = false;
    };
    // Touched only on the delegate queue's thread.
    QNetworkAccessManager *manager = nullptr;
    std::vector<std::shared_ptr<Task>> running;
    bool invalidated = false;
};

KesURLSession::KesURLSession(std::shared_ptr<KesURLSessionDelegate> delegate, KesOperationQueuePtr queue)
    : m_queue(std::move(queue)), m_delegate(std::move(delegate)), d(std::make_shared<Private>())
{
}

std::shared_ptr<KesURLSession> KesURLSession::session(std::shared_ptr<KesURLSessionDelegate> delegate, KesOperationQueuePtr delegateQueue)
{
    KES_ASSERT(delegateQueue != nullptr && !delegateQueue->isMainQueue(), "URL sessions deliver on a worker queue");
    return std::shared_ptr<KesURLSession>(new KesURLSession(std::move(delegate), std::move(delegateQueue)));
}

KesURLSession::~KesURLSession()
{
    // The manager belongs to the queue's thread and is deleted there.
    if (QNetworkAccessManager *manager = d->manager) m_queue->addOperation([manager] { delete manager; });
}

std::shared_ptr<KesURLSessionDelegate> KesURLSession::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate;
}

void KesURLSession::dataTask(const KesURLRequest &request, Completion completion) { start(request, std::nullopt, std::move(completion)); }

void KesURLSession::uploadTask(const KesURLRequest &request, const QString &fromFile, Completion completion)
{
    start(request, fromFile, std::move(completion));
}

void KesURLSession::start(const KesURLRequest &request, std::optional<QString> fromFile, Completion completion)
{
    KES_ASSERT(completion != nullptr);
    auto self = shared_from_this();
    m_queue->addOperation([self, request, fromFile, completion] {
        Private &p = *self->d;
        if (p.invalidated) {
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
        if (!p.manager) p.manager = new QNetworkAccessManager;
        QNetworkRequest qr(request.url);
        for (const auto &h : request.headers) qr.setRawHeader(h.first, h.second);
        qr.setTransferTimeout(static_cast<int>(request.timeoutInterval * 1000.0));
        if (request.cachePolicy == KesURLRequest::CachePolicy::ReloadIgnoringLocalCacheData) {
            qr.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
            qr.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        }
        QNetworkReply *reply = p.manager->sendCustomRequest(qr, request.httpMethod, body);
        auto task = std::make_shared<Private::Task>(Private::Task{reply});
        p.running.push_back(task);

        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [self, task, host = request.url.host()](const QList<QSslError> &) {
            // Never ignored: the default handling refuses an untrusted server.
            task->tlsErrors = true;
            if (auto delegate = self->delegate()) delegate->didReceiveChallenge(host);
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [self, task, completion] {
            QNetworkReply *r = task->reply;
            const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            auto response = std::make_shared<KesURLResponse>();
            response->url = r->url();
            response->isHTTP = status.isValid();
            response->statusCode = status.isValid() ? status.toInt() : 0;
            KesURLError error;
            error.code = KesURLErrorCodeForNetworkError(r->error(), status.isValid(), task->cancelled, task->tlsErrors);
            if (error.code) error.message = r->errorString();
            const QByteArray data = r->readAll();
            Private &p = *self->d;
            p.running.erase(std::remove(p.running.begin(), p.running.end(), task), p.running.end());
            r->deleteLater();
            completion(data, error.code && !status.isValid() ? nullptr : KesURLResponsePtr(response), error);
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
