#pragma once
// A small HTTP/1.1 server on the loopback interface, run by the test's own
// event loop: it records each request and answers with a chosen status, holds
// the answer until told, or drops the connection. Routes answer the requests
// for one path themselves (redirects, short or endless bodies). Given a TLS
// configuration it speaks HTTPS instead, with the same routes and modes.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <functional>
#include <memory>

class KesLoopbackHTTPServer {
public:
    enum class Mode { Answer, Hold, Drop };
    struct Request {
        QByteArray method, path, head, body;
        QByteArray header(const QByteArray &name) const;
    };

    KesLoopbackHTTPServer();
    explicit KesLoopbackHTTPServer(const QSslConfiguration &tls);
    ~KesLoopbackHTTPServer();
    QUrl url() const;

    Mode mode = Mode::Answer;
    int status = 200;
    QList<Request> requests;

    // Requests for the path go to the handler instead of the mode.
    using Handler = std::function<void(QTcpSocket *socket, const Request &request)>;
    void route(const QByteArray &path, Handler handler);
    QUrl url(const QByteArray &path) const;
    // Writes the head (status line and headers, without the blank line) and
    // then a body of `length` bytes, as fast as the peer takes it, never
    // holding more than a small chunk; the connection closes afterwards.
    static void stream(QTcpSocket *socket, const QByteArray &head, qint64 length);
    // "HTTP/1.1 <status> …" with the headers and the body, then closes.
    static void reply(QTcpSocket *socket, int status, const QByteArray &headers, const QByteArray &body);
    // Accepted connections that never get an answer.
    std::size_t heldConnectionCount() const { return m_held.size(); }

    // Answers the held requests with the current status.
    void releaseHeld();
    std::size_t heldCount() const { return m_held.size(); }

private:
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket);

    void listen();

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QList<QPointer<QTcpSocket>> m_held;
    QHash<QByteArray, Handler> m_routes;
};

// A QCoreApplication for the tests that need Qt's event loop (sockets, threads).
void KesEnsureTestApplication();

// Turns Qt's event loop and the main run loop until the condition holds or
// the guard passes (against hanging, not a timing); answers the condition.
bool KesSpinUntil(const std::function<bool()> &condition, int guardMilliseconds = 20000);

// Moves the manual clock past the time-out and turns until the condition
// holds. Progress noted by another thread just after the move restarts the
// time-out once, so a second move is allowed; answers the condition.
class KesManualTimeSource;
bool KesSpinPastTimeOut(KesManualTimeSource &clock, double timeout, const std::function<bool()> &condition);
