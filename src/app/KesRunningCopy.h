#pragma once
// One running copy of Tirra per user: the first copy listens on a local
// socket in the user's runtime folder ($XDG_RUNTIME_DIR, named from the bundle
// identifier), and a later launch with files hands them over there and ends,
// so the files open in the copy already running, whose window comes forward.
//
// The socket is the user's alone (the runtime folder is, and the socket
// file is made owner-only), a connection from another user is dropped after
// its credentials are checked, and a message is read only up to a bound, so
// nobody else can make the running copy open files and no peer can make it
// hold unbounded data. A connection has a second to say what it wants, and
// only a few are held at once, so idle peers cannot use up the process's
// descriptors; should the server stop listening all the same (an accept
// that failed closes it), it listens again. Without a runtime folder there
// is no hand-over: every launch starts normally.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class QLocalServer;
class QLocalSocket;
class QTimer;

class KesRunningCopy final : public QObject {
public:
    using OpenFiles = std::function<void(const QStringList &absolutePaths)>;

    // The longest message accepted: a list of paths far longer than any
    // launch has; a longer one is dropped whole.
    static constexpr qint64 maximumMessageSize = 256 * 1024;
    // How long a connection may take to send its message, and how many are
    // held at once (a connection beyond them is closed at once); how often
    // the server is checked for listening still.
    static constexpr int connectionDeadlineMilliseconds = 1000;
    static constexpr int maximumOpenConnections = 16;
    static constexpr int listeningCheckMilliseconds = 1000;

    // "$XDG_RUNTIME_DIR/<bundle identifier>.socket", empty without a runtime folder.
    static QString defaultSocketPath();

    // Sends the files (made absolute against the working folder) to the copy
    // listening at the path and waits, up to the time-out, for it to say it
    // took them. False when no copy listens there or it did not answer.
    static bool handOverFiles(const QString &socketPath, const QStringList &files, int timeoutMilliseconds = 3000);

    explicit KesRunningCopy(QString socketPath, OpenFiles openFiles, QObject *parent = nullptr);
    ~KesRunningCopy() override;

    // Starts listening. False when the path is empty, another copy already
    // listens there, or the socket cannot be made; a socket file left by a
    // copy that died is replaced.
    bool listen();
    bool isListening() const;
    // The connections held now.
    int openConnections() const { return m_openConnections; }
    const QString &socketPath() const { return m_socketPath; }

    // The message carrying the files, and the paths a message carries
    // (nullopt-like empty result and false for a malformed one).
    static QByteArray messageForFiles(const QStringList &absolutePaths);
    static bool filesFromMessage(const QByteArray &message, QStringList *absolutePaths);

private:
    void acceptConnection();
    void readFrom(QLocalSocket *socket);
    // Listens again when the server stopped (the name still ours).
    void listenAgainIfStopped();

    QString m_socketPath;
    OpenFiles m_openFiles;
    QLocalServer *m_server = nullptr;
    QTimer *m_listeningCheck = nullptr;
    int m_openConnections = 0;
};

// Whether the process at the other end of a connected Unix socket runs as
// this process's user.
bool KesSocketPeerIsSameUser(qintptr socketDescriptor);
