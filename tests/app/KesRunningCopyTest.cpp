#include "app/KesRunningCopy.h"
#include "platform/system/KesBundle.h"

#include "KesLogCapture.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The main thread serves while a second thread plays the later launch, which
// waits for the answer as a real one does.
class RunningCopyTest : public ::testing::Test {
protected:
    void SetUp() override { KesTestWidgetApplication(); }

    QString socketPath() const { return runtime.filePath(QStringLiteral("tirra-test.socket")); }

    // Runs the work on its own thread while the main thread's events turn;
    // the work's time-outs bound the wait.
    template <class Work>
    void whileServing(Work work)
    {
        std::atomic<bool> done{false};
        std::thread client([&] {
            work();
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        client.join();
        QCoreApplication::processEvents();
    }

    QTemporaryDir runtime;
    std::vector<QStringList> opened;
    KesRunningCopy::OpenFiles record = [this](const QStringList &files) { opened.push_back(files); };
    KesLogCapture log;
};

TEST_F(RunningCopyTest, ALaterLaunchHandsItsFilesToTheCopyThatListens)
{
    KesRunningCopy first(socketPath(), record);
    ASSERT_TRUE(first.listen());
    EXPECT_TRUE(first.isListening());
    // Owner-only: nobody else may connect.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(socketPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u);

    // A second copy cannot take the name while the first listens.
    KesRunningCopy second(socketPath(), record);
    EXPECT_FALSE(second.listen());

    bool handed = false;
    const QString relative = QStringLiteral("Card.tirra");
    whileServing([&] { handed = KesRunningCopy::handOverFiles(socketPath(), {QStringLiteral("/work/a b.tirra"), relative}, 5000); });
    EXPECT_TRUE(handed);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (QStringList{"/work/a b.tirra", QDir::current().absoluteFilePath(relative)}));
}

TEST_F(RunningCopyTest, WithoutACopyTheLaunchStartsItselfAndTakesOverAStaleSocket)
{
    // Nobody listens: no hand-over.
    EXPECT_FALSE(KesRunningCopy::handOverFiles(socketPath(), {QStringLiteral("/a.tirra")}, 1000));
    EXPECT_FALSE(KesRunningCopy::handOverFiles(QString(), {QStringLiteral("/a.tirra")}, 1000));
    EXPECT_FALSE(KesRunningCopy::handOverFiles(socketPath(), {}, 1000));
    EXPECT_FALSE(KesRunningCopy(QString(), record).listen());

    // A copy that died left its socket file: the next one replaces it.
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(dead, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath());
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()) + 1);
    ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(dead);
    ASSERT_TRUE(QFileInfo::exists(socketPath()));

    KesRunningCopy copy(socketPath(), record);
    EXPECT_TRUE(copy.listen());
    bool handed = false;
    whileServing([&] { handed = KesRunningCopy::handOverFiles(socketPath(), {QStringLiteral("/b.tirra")}, 5000); });
    EXPECT_TRUE(handed);
    EXPECT_EQ(opened, std::vector<QStringList>{{"/b.tirra"}});
}

TEST_F(RunningCopyTest, MessagesThatAreMalformedOrTooLongOpenNothing)
{
    KesRunningCopy copy(socketPath(), record);
    ASSERT_TRUE(copy.listen());
    const struct {
        const char *name;
        QByteArray message;
    } cases[] = {
        {"not JSON", "open /etc/passwd\n"},
        {"no list", R"({"open": "/a.tirra"})" "\n"},
        {"a relative path", R"({"open": ["a.tirra"]})" "\n"},
        {"a number", R"({"open": [7]})" "\n"},
        {"longer than the bound, never ending", QByteArray(KesRunningCopy::maximumMessageSize + 4096, 'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray answer;
        bool closed = false;
        whileServing([&] {
            QLocalSocket socket;
            socket.connectToServer(socketPath());
            if (!socket.waitForConnected(5000)) return;
            socket.write(c.message);
            socket.waitForBytesWritten(5000);
            // The copy hangs up without an answer.
            if (socket.state() == QLocalSocket::ConnectedState) socket.waitForDisconnected(5000);
            answer = socket.readAll();
            closed = socket.state() != QLocalSocket::ConnectedState;
        });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(answer.isEmpty());
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(copy.isListening());
}

// Idle peers are hung up on after the deadline, and past the cap a new
// connection is closed at once while the earlier ones are still held; once
// they are gone a hand-over goes through again.
TEST_F(RunningCopyTest, IdleConnectionsAreBoundedInTimeAndNumber)
{
    KesRunningCopy copy(socketPath(), record);
    ASSERT_TRUE(copy.listen());
    const int held = KesRunningCopy::maximumOpenConnections;
    bool allConnected = true, extraClosedFirst = false, idleClosed = true;
    whileServing([&] {
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < held; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(socketPath());
            allConnected = allConnected && idle.back()->waitForConnected(5000);
        }
        QLocalSocket extra;
        extra.connectToServer(socketPath());
        if (extra.waitForConnected(5000) && extra.state() == QLocalSocket::ConnectedState) extra.waitForDisconnected(5000);
        extraClosedFirst = extra.state() != QLocalSocket::ConnectedState && idle.front()->state() == QLocalSocket::ConnectedState;
        for (const auto &socket : idle) {
            if (socket->state() == QLocalSocket::ConnectedState) socket->waitForDisconnected(10000);
            idleClosed = idleClosed && socket->state() != QLocalSocket::ConnectedState;
        }
    });
    EXPECT_TRUE(allConnected);
    EXPECT_TRUE(extraClosedFirst);
    EXPECT_TRUE(idleClosed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(copy.openConnections(), 0);
    bool handed = false;
    whileServing([&] { handed = KesRunningCopy::handOverFiles(socketPath(), {QStringLiteral("/c.tirra")}, 5000); });
    EXPECT_TRUE(handed);
    EXPECT_EQ(opened, std::vector<QStringList>{{"/c.tirra"}});
}

// A server that stopped listening (as a failed accept leaves it) listens
// again, and the next launch hands over instead of starting a second copy.
TEST_F(RunningCopyTest, AStoppedServerListensAgain)
{
    KesRunningCopy copy(socketPath(), record);
    ASSERT_TRUE(copy.listen());
    QLocalServer *server = copy.findChild<QLocalServer *>();
    ASSERT_NE(server, nullptr);
    server->close();
    EXPECT_FALSE(copy.isListening());
    bool handed = false;
    whileServing([&] {
        // The check runs each second; the launch tries for a while, as a
        // user starting it again would.
        for (int attempt = 0; attempt < 50 && !handed; ++attempt) {
            handed = KesRunningCopy::handOverFiles(socketPath(), {QStringLiteral("/d.tirra")}, 5000);
            if (!handed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    EXPECT_TRUE(handed);
    EXPECT_TRUE(copy.isListening());
    EXPECT_EQ(opened, std::vector<QStringList>{{"/d.tirra"}});
}

TEST_F(RunningCopyTest, TheMessageCarriesThePathsExactlyAndThePeerIsChecked)
{
    const QStringList paths{"/home/ada/Mock “ups”/a\nb.tirra", "/tmp/ü.tirra"};
    QStringList read;
    ASSERT_TRUE(KesRunningCopy::filesFromMessage(KesRunningCopy::messageForFiles(paths), &read));
    EXPECT_EQ(read, paths);
    EXPECT_FALSE(KesRunningCopy::filesFromMessage("{}", &read));
    EXPECT_TRUE(read.isEmpty());

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(KesSocketPeerIsSameUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(KesSocketPeerIsSameUser(-1));

    // The name comes from the bundle identifier inside the runtime folder; no
    // runtime folder, no hand-over.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(KesRunningCopy::defaultSocketPath(), runtime.filePath(KesBundle::bundleIdentifier() + QStringLiteral(".socket")));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(KesRunningCopy::defaultSocketPath().isEmpty());
    if (!saved.isEmpty()) qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
