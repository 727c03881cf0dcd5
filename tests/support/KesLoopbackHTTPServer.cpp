/*
 * Accepts connections on the loopback interface and takes each request through one path: the bytes
 * gather on the socket, a complete request is recorded, and then a route or the current mode
 * decides the reply. It all runs in Qt event handlers, so nothing moves unless the test turns the
 * event loop, which the spin functions at the end do. Connections closed by a reply carry one
 * request each. Held sockets wait in a list until they are released.
 */
#include "KesLoopbackHTTPServer.h"

#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslServer>

QByteArray KesLoopbackHTTPServer::Request::header(const QByteArray &name) const
{
    // Splitting at the line feed leaves a carriage return on each line, which the trimming
    // removes. The request line has no header name before a colon that would match, and a missing
    // header gives an empty value, so an absent Content-Length reads as 0.
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) return line.mid(colon + 1).trimmed();
    }
    return {};
}

KesLoopbackHTTPServer::KesLoopbackHTTPServer() : m_server(std::make_unique<QTcpServer>()) { listen(); }

KesLoopbackHTTPServer::KesLoopbackHTTPServer(const QSslConfiguration &tls) : m_tls(true)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    m_server = std::move(server);
    listen();
}

void KesLoopbackHTTPServer::listen()
{
    // Port 0 lets the system pick a free port, so servers can run side by side; url() can name the
    // port only after this call.
    m_server->listen(QHostAddress::LocalHost, 0);
    // A TLS connection becomes pending only once its handshake is done, after
    // newConnection; both signals take whatever is pending.
    const auto take = [this] {
        // One signal may stand for several connections, hence the loop. Each socket carries its
        // own buffer, so requests arriving in pieces on different connections do not mix.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setProperty("buffer", QByteArray());
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onReadable(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    };
    QObject::connect(m_server.get(), &QTcpServer::newConnection, take);
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, take);
}

KesLoopbackHTTPServer::~KesLoopbackHTTPServer() = default;

QUrl KesLoopbackHTTPServer::url() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_server->serverPort()));
}

void KesLoopbackHTTPServer::onReadable(QTcpSocket *socket)
{
    // A request may arrive over several calls, so the unread part is kept until the head and the
    // whole body are there. With the blank line found at 100 and a Content-Length of 5, nothing is
    // recorded before 109 bytes are in.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    Request r;
    r.head = buffer.left(end);
    const QList<QByteArray> first = r.head.left(r.head.indexOf("\r\n")).split(' ');
    r.method = first.value(0);
    r.path = first.value(1);
    const int length = r.header("Content-Length").toInt();
    if (buffer.size() < end + 4 + length) return;
    r.body = buffer.mid(end + 4, length);
    socket->setProperty("buffer", buffer.mid(end + 4 + length));
    requests.append(r);
    // The lookup comes after the recording and before the mode, so routed requests are listed too
    // and are handled even while the mode is Hold or Drop. The path must match exactly, any query
    // included.
    if (const auto route = m_routes.find(r.path); route != m_routes.end()) {
        (*route)(socket, r);
        return;
    }
    switch (mode) {
    case Mode::Answer: answer(socket); break;
    case Mode::Hold: m_held.append(socket); break;
    case Mode::Drop: socket->abort(); break;
    }
}

void KesLoopbackHTTPServer::answer(QTcpSocket *socket) { reply(socket, status, {}, "ok"); }

void KesLoopbackHTTPServer::reply(QTcpSocket *socket, int status, const QByteArray &headers, const QByteArray &body)
{
    // The extra headers are pasted in as they are, so each must end with its own line break.
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " Status\r\n" + headers + "Content-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->flush();
    socket->disconnectFromHost();
}

void KesLoopbackHTTPServer::route(const QByteArray &path, Handler handler) { m_routes.insert(path, std::move(handler)); }

QUrl KesLoopbackHTTPServer::url(const QByteArray &path) const { return url().resolved(QUrl(QString::fromLatin1(path))); }

void KesLoopbackHTTPServer::stream(QTcpSocket *socket, const QByteArray &head, qint64 length)
{
    socket->write(head + "\r\nConnection: close\r\n\r\n");
    // Shared because the signal connection keeps a copy of the lambda, and both copies must count
    // down the same number. For 100000 bytes the chunks are 65536 and 34464.
    auto left = std::make_shared<qint64>(length);
    const auto more = [socket, left] {
        // Topped up as the peer drains it: at most one chunk waits in the socket.
        static const QByteArray chunk(64 * 1024, 'x');
        if (*left <= 0 || socket->bytesToWrite() > 0 || socket->state() != QAbstractSocket::ConnectedState) return;
        const qint64 n = std::min<qint64>(*left, chunk.size());
        *left -= n;
        socket->write(chunk.constData(), n);
        if (*left <= 0) socket->disconnectFromHost();
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

void KesLoopbackHTTPServer::releaseHeld()
{
    // The pointers turn null when a peer has gone and its socket was deleted; those are skipped.
    // The others get the status set now, not the one at their arrival.
    auto held = m_held;
    m_held.clear();
    for (auto &socket : held)
        if (socket) answer(socket);
}

void KesEnsureTestApplication()
{
    // Qt keeps references to these arguments for as long as the application object lives, so they
    // must be static.
    static int argc = 1;
    static char name[] = "tirra-test";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv); // lives for the process
}

bool KesSpinUntil(const std::function<bool()> &condition, int guardMilliseconds)
{
    QDeadlineTimer guard(guardMilliseconds);
    while (!condition()) {
        if (guard.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        KesRunLoop::main().runOnce();
    }
    return true;
}

bool KesSpinPastTimeOut(KesManualTimeSource &clock, double timeout, const std::function<bool()> &condition)
{
    // One second more than the time-out, so the clock is past it and not just on it. The first
    // wait is short, 2 seconds, and the second has the full default guard.
    clock.advance(timeout + 1);
    if (KesSpinUntil(condition, 2000)) return true;
    clock.advance(timeout + 1);
    return KesSpinUntil(condition);
}
