#pragma once
// A small HTTP/1.1 server on the loopback interface, run by the test's own
// event loop: it records each request and answers with a chosen status, holds
// the answer until told, or drops the connection.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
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
    ~KesLoopbackHTTPServer();
    QUrl url() const;

    Mode mode = Mode::Answer;
    int status = 200;
    QList<Request> requests;

    // Answers the held requests with the current status.
    void releaseHeld();
    std::size_t heldCount() const { return m_held.size(); }

private:
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_held;
};

// Turns Qt's event loop and the main run loop until the condition holds or
// 20 s pass (a guard against hanging, not a timing); answers the condition.
bool KesSpinUntil(const std::function<bool()> &condition);
