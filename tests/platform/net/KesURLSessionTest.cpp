#include "platform/net/KesURLSession.h"

#include "platform/runloop/KesRunLoop.h"

#include "KesLoopbackHTTPServer.h"
#include "KesTestCertificate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class URLSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesEnsureTestApplication();
        KesRunLoop::main().reset();
        // Time moves only by hand: a task ends by itself or not at all.
        KesRunLoop::main().setClock(clock);
        server = std::make_unique<KesLoopbackHTTPServer>();
        session = KesURLSession::session(nullptr, KesOperationQueue::serialQueue(QStringLiteral("URLSessionTest")));
    }
    void TearDown() override
    {
        session->invalidateAndCancel();
        KesRunLoop::main().reset();
    }

    struct Result {
        std::atomic<bool> finished{false};
        long code = 0;
        int status = 0;
        QByteArray data;
    };
    std::shared_ptr<Result> start(const KesURLRequest &request)
    {
        auto result = std::make_shared<Result>();
        session->dataTask(request, [result](const QByteArray &data, const KesURLResponsePtr &response, const KesURLError &error) {
            result->code = error.code;
            result->status = response ? response->statusCode : 0;
            result->data = data;
            result->finished = true;
        });
        return result;
    }
    std::shared_ptr<Result> run(const KesURLRequest &request)
    {
        auto result = start(request);
        EXPECT_TRUE(KesSpinUntil([&] { return result->finished.load(); })) << "the task never ended";
        return result;
    }
    KesURLRequest get(const QByteArray &path) const
    {
        KesURLRequest request;
        request.url = server->url(path);
        request.timeoutInterval = 15;
        return request;
    }
    static QUrl closedPort()
    {
        KesLoopbackHTTPServer gone;
        return gone.url();
    }

    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
    std::unique_ptr<KesLoopbackHTTPServer> server;
    std::shared_ptr<KesURLSession> session;
};

void redirect(QTcpSocket *socket, const QByteArray &location) { KesLoopbackHTTPServer::reply(socket, 302, "Location: " + location + "\r\n", {}); }

// Every way a transfer can fail after an answer with a status began: each is
// an error, never the status of an earlier answer read as success.
TEST_F(URLSessionTest, FailuresAfterARedirectOrAStatusAreErrors)
{
    const QByteArray closed = closedPort().toEncoded();
    server->route("/loop", [](QTcpSocket *s, const auto &) { redirect(s, "/loop"); });
    server->route("/to-closed", [closed](QTcpSocket *s, const auto &) { redirect(s, closed); });
    server->route("/short", [](QTcpSocket *s, const auto &) {
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
        s->flush();
        s->disconnectFromHost();
    });
    server->route("/final-redirect", [](QTcpSocket *s, const auto &) { KesLoopbackHTTPServer::reply(s, 300, {}, "choose"); });
    server->route("/nowhere", [](QTcpSocket *s, const auto &) { KesLoopbackHTTPServer::reply(s, 301, {}, "moved"); });
    server->route("/to-ok", [](QTcpSocket *s, const auto &) { redirect(s, "/ok"); });
    server->route("/ok", [](QTcpSocket *s, const auto &) { KesLoopbackHTTPServer::reply(s, 200, {}, "the answer"); });

    struct Case {
        const char *path;
        long code;
        QByteArray data;
    };
    const Case cases[] = {
        {"/loop", KesURLErrorBadServerResponse, {}},
        {"/to-closed", KesURLErrorCannotConnectToHost, {}},
        {"/short", KesURLErrorNetworkConnectionLost, {}},
        {"/final-redirect", KesURLErrorBadServerResponse, {}}, // not followed: no success either
        {"/nowhere", KesURLErrorUnsupportedURL, {}},            // a redirect without a place to go
        {"/to-ok", 0, "the answer"}, // a redirect that leads to an answer is one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const auto result = run(get(c.path));
        EXPECT_EQ(result->code, c.code);
        EXPECT_EQ(result->data, c.data);
    }
}

// The time-out holds across redirects: a target that never answers ends the
// task with the time-out error once the interval passes without progress.
TEST_F(URLSessionTest, ARedirectToASilentServerTimesOut)
{
    server->route("/to-silent", [](QTcpSocket *s, const auto &) { redirect(s, "/silent"); });
    server->route("/silent", [](QTcpSocket *, const auto &) {});
    const auto result = start(get("/to-silent"));
    ASSERT_TRUE(KesSpinUntil([&] { return server->requests.size() == 2; }));
    clock->advance(14);
    EXPECT_FALSE(KesSpinUntil([&] { return result->finished.load(); }, 200)) << "ended before its time-out";
    ASSERT_TRUE(KesSpinPastTimeOut(*clock, 1, [&] { return result->finished.load(); }));
    EXPECT_EQ(result->code, KesURLErrorTimedOut);
}

// Bodies beyond the task's maximum are refused: an announced one before any
// of it arrives, an unannounced one as soon as it passes the bound.
TEST_F(URLSessionTest, BodiesBeyondTheMaximumAreRefused)
{
    constexpr qint64 gigabyte = qint64(1) << 30;
    struct Case {
        const char *head;
        std::int64_t maximum;
        long code;
        qsizetype received;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 4096", 4096, 0, 4096},                         // within the bound
        {"HTTP/1.1 200 OK\r\nContent-Length: 1073741824", std::int64_t(64) << 20, KesURLErrorDataLengthExceedsMaximum, 0}, // 1 GiB announced
        {"HTTP/1.1 200 OK", 1 << 20, KesURLErrorDataLengthExceedsMaximum, 0},                 // 1 GiB, length unannounced
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.head);
        // A server of its own for each case: a refused transfer leaves nothing behind for the next.
        KesLoopbackHTTPServer own;
        const qint64 length = c.code ? gigabyte : c.received;
        own.route("/body", [&c, length](QTcpSocket *s, const auto &) { KesLoopbackHTTPServer::stream(s, c.head, length); });
        KesURLRequest request = get("/body");
        request.url = own.url("/body");
        request.maximumBodyLength = c.maximum;
        const auto result = run(request);
        EXPECT_EQ(result->code, c.code);
        EXPECT_EQ(result->data.size(), c.received);
    }
}

// Over TLS: a trusted server answers, and so does a redirect that stays on
// HTTPS; a redirect from HTTPS to plain HTTP is refused before anything is
// sent in the clear, and an untrusted server is never sent the request.
TEST_F(URLSessionTest, HTTPSNeverFollowsARedirectToHTTPOrTalksToAnUntrustedServer)
{
    const KesTestCertificate trusted = KesTestCertificate::make();
    const KesTestCertificate stranger = KesTestCertificate::make();
    ASSERT_FALSE(trusted.certificate.isNull() || stranger.certificate.isNull());
    const KesTrustedTestCertificate trust(trusted.certificate);
    KesLoopbackHTTPServer secure(trusted.serverConfiguration());
    KesLoopbackHTTPServer untrusted(stranger.serverConfiguration());
    const auto ok = [](QTcpSocket *s, const auto &) { KesLoopbackHTTPServer::reply(s, 200, {}, "the answer"); };
    server->route("/ok", ok);
    secure.route("/ok", ok);
    untrusted.route("/ok", ok);
    const QByteArray plain = server->url("/ok").toEncoded();
    secure.route("/to-http", [plain](QTcpSocket *s, const auto &) { redirect(s, plain); });
    secure.route("/to-https", [](QTcpSocket *s, const auto &) { redirect(s, "/ok"); });

    struct Case {
        KesLoopbackHTTPServer *server;
        const char *path;
        long code;
        QByteArray data;
    };
    const Case cases[] = {
        {&secure, "/ok", 0, "the answer"},
        {&secure, "/to-https", 0, "the answer"},
        {&secure, "/to-http", KesURLErrorBadServerResponse, {}},
        {&untrusted, "/ok", KesURLErrorServerCertificateUntrusted, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        KesURLRequest request = get(c.path);
        request.url = c.server->url(c.path);
        const auto result = run(request);
        EXPECT_EQ(result->code, c.code);
        EXPECT_EQ(result->data, c.data);
    }
    EXPECT_EQ(secure.requests.size(), 4); // /ok, /to-https and its /ok, /to-http
    EXPECT_TRUE(server->requests.empty()) << "a request went out in the clear";
    EXPECT_TRUE(untrusted.requests.empty()) << "a request went to an untrusted server";
}

} // namespace

namespace {

// Records the data calls of streaming tasks, as they arrive on the delegate queue.
struct RecordingDelegate final : KesURLSessionDelegate {
    std::mutex mutex;
    QByteArray body;
    int chunks = 0;
    std::atomic<int> ends{0};
    long code = 0;
    std::uint64_t task = 0;
    void didReceiveData(std::uint64_t identifier, const QByteArray &data) override
    {
        std::lock_guard lock(mutex);
        task = identifier;
        body += data;
        ++chunks;
    }
    void didCompleteWithError(std::uint64_t identifier, const KesURLResponsePtr &, const KesURLError &error) override
    {
        std::lock_guard lock(mutex);
        task = identifier;
        code = error.code;
        ++ends;
    }
};

} // namespace

TEST_F(URLSessionTest, AStreamingTaskHandsItsBodyToTheDelegateAndStopsAtTheMaximum)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    auto streaming = KesURLSession::session(delegate, KesOperationQueue::serialQueue(QStringLiteral("URLSessionTest.stream")));
    const QByteArray answer(300000, 'x');
    server->route("/big", [answer](QTcpSocket *s, const auto &) { KesLoopbackHTTPServer::reply(s, 200, {}, answer); });
    server->route("/endless", [](QTcpSocket *s, const auto &) { KesLoopbackHTTPServer::stream(s, "HTTP/1.1 200 OK\r\nConnection: close", std::int64_t(1) << 30); });

    const std::uint64_t first = streaming->dataTask(get("/big"));
    ASSERT_TRUE(KesSpinUntil([&] { return delegate->ends.load() == 1; }));
    {
        std::lock_guard lock(delegate->mutex);
        EXPECT_EQ(delegate->code, 0);
        EXPECT_EQ(delegate->task, first);
        EXPECT_EQ(delegate->body, answer);
        EXPECT_GE(delegate->chunks, 1);
        delegate->body.clear();
    }
    // A body without a length is refused as it passes the maximum, never buffered whole.
    KesURLRequest capped = get("/endless");
    capped.maximumBodyLength = 100000;
    const std::uint64_t second = streaming->dataTask(capped);
    EXPECT_NE(second, first);
    ASSERT_TRUE(KesSpinUntil([&] { return delegate->ends.load() == 2; }));
    std::lock_guard lock(delegate->mutex);
    EXPECT_EQ(delegate->code, KesURLErrorDataLengthExceedsMaximum);
    EXPECT_LE(delegate->body.size(), 100000);
    streaming->invalidateAndCancel();
}

namespace {

// The names of the process's threads, the calling one included or not.
std::vector<std::string> threadNames(bool withTheCallingOne)
{
    std::vector<std::string> names;
    const std::string self = std::to_string(::gettid());
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (!withTheCallingOne && task.path().filename() == self) continue;
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> threadsBeforeTheSession;
std::shared_ptr<KesURLSession> *sessionLeftForTheExit = nullptr;

// The threads running now that did not run before the session, by name.
std::vector<std::string> threadsStartedSinceTheSession()
{
    std::vector<std::string> known = threadsBeforeTheSession, started;
    for (const std::string &name : threadNames(false)) {
        if (name.empty()) continue; // it ended while being listed
        if (const auto at = std::find(known.begin(), known.end(), name); at != known.end()) known.erase(at);
        else started.push_back(name);
    }
    return started;
}

// Runs during the exit after the session's own handler (handlers run in the
// reverse order of their registration), where the libraries would go next.
void checkNothingRunsOnTheNetworkThreads()
{
    // A session that ends now has nothing left to free and nowhere to post.
    sessionLeftForTheExit->reset();
    // A thread that was waited for still takes a moment to leave the process
    // list; one that was never stopped stays in it.
    std::vector<std::string> started = threadsStartedSinceTheSession();
    for (int guard = 0; !started.empty() && guard < 500; ++guard) {
        ::usleep(10000);
        started = threadsStartedSinceTheSession();
    }
    for (const std::string &name : started) std::cerr << "still running at exit: " << name << std::endl;
    ::_exit(started.empty() ? 0 : 1);
}

// Exits, from the main thread or from the session's queue, with a request out.
void exitWithARequestOut(bool fromTheSessionsQueue)
{
    KesEnsureTestApplication();
    threadsBeforeTheSession = threadNames(true);
    // Registered before the first manager is made, so it runs after the session's handler.
    std::atexit(checkNothingRunsOnTheNetworkThreads);
    auto *server = new KesLoopbackHTTPServer;
    server->mode = KesLoopbackHTTPServer::Mode::Hold;
    auto &session = *(sessionLeftForTheExit = new std::shared_ptr<KesURLSession>(
                          KesURLSession::session(nullptr, KesOperationQueue::serialQueue(QStringLiteral("URLSessionExit")))));
    KesURLRequest request;
    request.url = server->url("/held");
    session->dataTask(request, [](const QByteArray &, const KesURLResponsePtr &, const KesURLError &) {});
    if (!KesSpinUntil([&] { return server->heldCount() == 1; })) ::_exit(2);
    if (!fromTheSessionsQueue) std::exit(0);
    session->delegateQueue()->addOperation([] { std::exit(0); });
    KesSpinUntil([] { return false; });
    ::_exit(3);
}

} // namespace

// A request is still out when the process exits: before the libraries are
// torn down, its manager has been freed and the session's queue has stopped,
// so none of the threads they started is left (one left would run into the
// teardown and crash the exit). An exit from the queue's own thread frees the
// manager there, without waiting for itself.
TEST(URLSessionExitDeathTest, NoNetworkThreadOutlivesTheExitHandlers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool fromTheSessionsQueue : {false, true}) {
        SCOPED_TRACE(fromTheSessionsQueue ? "exit on the session's queue" : "exit on the main thread");
        EXPECT_EXIT(exitWithARequestOut(fromTheSessionsQueue), ::testing::ExitedWithCode(0), "");
    }
}
