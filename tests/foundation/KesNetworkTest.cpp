/*
 * Checks how HTTP statuses and transport errors become URL error codes, which network objects are
 * shared, when the machine counts as connected, and how a real transfer to a loopback server
 * reports back. The transfer tests go through one helper: the completion block runs on the network
 * queue, works out the code there, then hops to the main thread, and the helper waits for that hop
 * before it returns. Server status, server mode and run loop mode therefore have to be set before
 * the helper is called.
 */
#include "foundation/KesNetwork.h"
#include "platform/net/KesReachability.h"
#include "platform/net/KesReachabilityProbe.h"

#include "KesLoopbackHTTPServer.h"
#include "KesServicesTestSupport.h"

#include <atomic>

namespace {

TEST(KesNetworkTest, HTTPStatusCodesBecomeURLErrorCodes)
{
    // Statuses 200 to 399 in the table give 0, which means no error. Some 4xx statuses have a code
    // of their own, such as 404 with -1008 and 408 with -1001; others, such as 414 and 499, share
    // -1000. Values outside the known classes, such as 0, 199 and 600, fall to -1011 like the 5xx
    // ones.
    const std::vector<std::pair<unsigned long, long>> table = {
        {200, 0}, {204, 0}, {301, 0}, {304, 0}, {399, 0},
        {401, -1013}, {402, -1013}, {407, -1013}, {403, -1008}, {404, -1008}, {410, -1008},
        {405, -1000}, {406, -1000}, {409, -1000}, {411, -1000}, {412, -1000}, {408, -1001}, {413, -1103},
        {414, -1000}, {499, -1000}, {500, -1011}, {599, -1011},
        // Every status outside success is an error: a refused request is never "sent".
        {400, -1000}, {100, -1011}, {199, -1011}, {600, -1011}, {0, -1011},
    };
    for (const auto &[status, code] : table) EXPECT_EQ(KesNetwork::URLDomainErrorCodeForHTTPStatusCode(status), code) << status;

    EXPECT_EQ(KesNetwork::errorCodeFromResponse(nullptr), 0);
    // The status is 500, yet the code is 0, because a response not marked as HTTP has no status to
    // interpret.
    KesURLResponse notHTTP;
    notHTTP.statusCode = 500;
    EXPECT_EQ(KesNetwork::errorCodeFromResponse(&notHTTP), 0);
    KesURLResponse http;
    http.isHTTP = true;
    http.statusCode = 404;
    EXPECT_EQ(KesNetwork::errorCodeFromResponse(&http), -1008);
    // A transport error takes precedence: the 404 alone would give -1008, but the error's own
    // -1009 is returned.
    EXPECT_EQ(KesNetwork::resultCode(std::make_shared<KesURLResponse>(http), {-1009, {}}), -1009);
}

TEST(KesNetworkTest, SharedObjectsAreMadeOnce)
{
    KesEnsureTestApplication();
    EXPECT_EQ(KesNetwork::sharedNetworkQueue(), KesNetwork::sharedNetworkQueue());
    EXPECT_EQ(KesNetwork::sharedURLSession(), KesNetwork::sharedURLSession());
    auto a = KesNetwork::createDefaultURLSessionWithDelegate(nullptr);
    auto b = KesNetwork::createDefaultURLSessionWithDelegate(nullptr);
    // Each call makes a new session, while both sessions deliver on the one shared queue.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->delegateQueue(), KesNetwork::sharedNetworkQueue());
    EXPECT_EQ(b->delegateQueue(), KesNetwork::sharedNetworkQueue());
}

namespace {
// Answers the flags it was made with.
class FixedProbe final : public KesReachabilityProbe {
public:
    explicit FixedProbe(std::optional<std::uint32_t> flags) : m_flags(flags) {}
    // An empty optional stands for flags that could not be read, which the table below expects to
    // count as not connected.
    std::optional<std::uint32_t> readFlags() const override { return m_flags; }

private:
    std::optional<std::uint32_t> m_flags;
};
} // namespace

TEST(KesNetworkTest, ReachabilityNeedsTheReachableFlag)
{
    // Other flags neither replace the reachable flag nor cancel it: three of them together without
    // it give false, and the transient flag beside it still gives true.
    const std::vector<std::pair<std::optional<std::uint32_t>, bool>> table = {
        {std::nullopt, false},
        {0u, false},
        {KesReachabilityFlagsConnectionRequired | KesReachabilityFlagsIsLocalAddress | KesReachabilityFlagsTransientConnection, false},
        {KesReachabilityFlagsReachable, true},
        {KesReachabilityFlagsReachable | KesReachabilityFlagsTransientConnection, true},
    };
    for (const auto &[flags, connected] : table) {
        // Declared inside the loop, so each row has its own probe in place while the check below
        // runs.
        const KesInstalled<KesReachabilityProbe>::Override probe(std::make_shared<FixedProbe>(flags));
        EXPECT_EQ(KesNetwork::isConnectedToInternet(), connected);
    }
}

class NetworkTransferTest : public KesServicesTest {
protected:
    void SetUp() override
    {
        KesEnsureTestApplication();
        KesServicesTest::SetUp();
        server = std::make_unique<KesLoopbackHTTPServer>();
    }
    struct Result {
        bool done = false;
        bool onNetworkQueue = false;
        long code = 0;
        int status = 0;
    };
    // Sends one request and waits for its outcome. The result is filled in two steps: code and
    // status on the network queue, then done on the main thread.
    Result run(const KesURLRequest &request)
    {
        auto result = std::make_shared<Result>();
        std::atomic<bool> finished{false};
        KesNetwork::sharedURLSession()->dataTask(request, [&, result](const QByteArray &, const KesURLResponsePtr &response, const KesURLError &error) {
            result->onNetworkQueue = KesNetwork::sharedNetworkQueue()->isCurrent() && !KesIsMainThread();
            result->code = KesNetwork::resultCode(response, error);
            result->status = response ? response->statusCode : 0;
            KesNetwork::performHandlerOnMainThreadInAnyRunLoopMode([&, result] {
                // Records the thread and not mere completion, so done stays false if the handler
                // runs elsewhere. It is written before finished, which is what releases the
                // waiting loop.
                result->done = KesIsMainThread();
                finished = true;
            });
        });
        EXPECT_TRUE(KesSpinUntil([&] { return finished.load(); }));
        return *result;
    }
    std::unique_ptr<KesLoopbackHTTPServer> server;
};

TEST_F(NetworkTransferTest, ResultsComeBackOnTheMainThreadEvenDuringADrag)
{
    KesURLRequest request;
    request.url = server->url();
    request.httpMethod = "POST";
    request.httpBody = "a=1";
    request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    server->status = 503;
    // Entered before the request starts, so the hop to the main thread has to be served while the
    // loop is in event tracking mode.
    KesRunLoopModeScope drag(KesRunLoopMode::EventTracking);
    const Result r = run(request);
    EXPECT_TRUE(r.done);
    EXPECT_TRUE(r.onNetworkQueue);
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.code, -1011);
    // Stops the test here if no request arrived, since the lines below index the first one.
    ASSERT_EQ(server->requests.size(), 1);
    EXPECT_EQ(server->requests[0].body, "a=1");
    EXPECT_EQ(server->requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(NetworkTransferTest, TransportFailuresUseThePlatformCodes)
{
    KesURLRequest request;
    request.url = server->url();
    request.httpMethod = "POST";
    server->mode = KesLoopbackHTTPServer::Mode::Drop;
    EXPECT_EQ(run(request).code, -1005); // connection lost

    // Nothing listens on a port of a server that is gone.
    QUrl closed;
    {
        // The inner scope destroys this server before the request is made, and its port was open a
        // moment ago, so the address is well formed but refuses the connection.
        KesLoopbackHTTPServer gone;
        closed = gone.url();
    }
    request.url = closed;
    EXPECT_EQ(run(request).code, -1004);
}

} // namespace
