/*
 * Drives the analytics queue from recording to upload: events are stored in the preferences, a
 * trigger posts them to a loopback HTTP server, and the answer decides whether they leave the
 * queue. Tests choose the server's mode and status, spin the run loop until the upload ends, then
 * compare the request body with what still waits. WDMAnalytics is used through static calls, so
 * its state outlives a test; the fixture therefore resets it on both sides and waits for a running
 * upload first. The last two tests need no server and pin the form body byte for byte.
 */
#include "foundation/KesStringAdditions.h"
#include "foundation/WDMAnalytics.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/core/NSScalars.h"
#include "platform/notification/KesApplicationNotifications.h"
#include "platform/system/KesBundle.h"

#include "KesLogCapture.h"
#include "KesLoopbackHTTPServer.h"
#include "KesServicesTestSupport.h"
#include "KesTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

namespace {

class AnalyticsTest : public KesServicesTest {
protected:
    // The base set-up comes before dir and clock are used. The cache variable must be in place
    // before a test uploads from a file, since that file has to land inside the test's own folder.
    void SetUp() override
    {
        KesEnsureTestApplication();
        KesServicesTest::SetUp();
        qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
        // The clock counts seconds from 2001-01-01 UTC: 6697 days make 578620800, and the
        // remaining 47229.123 seconds are 13:07:09.123. A fixed time lets a test compare the time
        // field exactly.
        clock->setNow(578668029.123); // 2019-05-04 13:07:09.123 UTC
        WDMAnalytics::reset();
        server = std::make_unique<KesLoopbackHTTPServer>();
        KesBundle::setInfoDictionaryValue("CFBundleVersion", QStringLiteral("417"));
    }
    void TearDown() override
    {
        // Nothing may still be on its way when the next test starts.
        EXPECT_TRUE(KesSpinUntil([] { return !WDMAnalytics::isSendingEvents(); }));
        // The bundle values and the environment variable belong to the whole process, so they are
        // put back here or they would leak into later tests.
        WDMAnalytics::reset();
        KesBundle::resetInfoDictionary();
        qunsetenv("XDG_CACHE_HOME");
        KesServicesTest::TearDown();
    }
    // The stored endpoint has a path and a query on purpose of the check on the request path: the
    // upload must arrive at "/", so neither may reach the request.
    void useServer() { KesInstalled<KesDefaults>::current()->setString(server->url().toString() + "ignored/path?q=1", WDMAnalytics::kEndpointKey); }
    // Keeps the queue's order, so comparing the result checks the sequence as well as the content.
    static QStringList names(const ns::ArrayPtr &events)
    {
        QStringList out;
        for (const auto &e : *events) out << kes_cast<ns::Dictionary>(e)->objectForKey(QStringLiteral("name"))->description();
        return out;
    }
    // The uploaded events of one request.
    static QJsonArray uploaded(const KesLoopbackHTTPServer::Request &r)
    {
        // Decoded, this prefix is events=[{ and so demands a non-empty array of objects. Text that
        // is not valid JSON gives an empty array below, which the callers' size checks catch.
        EXPECT_TRUE(r.body.startsWith("events=%5B%7B")) << r.body.left(40).toStdString();
        QByteArray encoded = r.body.mid(7);
        // Plus signs become spaces before percent decoding. The other way round, a real plus sent
        // as %2B would be decoded first and then turned into a space.
        encoded.replace('+', ' ');
        return QJsonDocument::fromJson(QByteArray::fromPercentEncoding(encoded)).array();
    }
    // The index starts at 0 on each call, so a second call needs another prefix to be told apart:
    // send(1, "hundredth") records "hundredth_0".
    void send(int count, const char *prefix = "event")
    {
        for (int i = 0; i < count; ++i) WDMAnalytics::sendEventWithName(QStringLiteral("%1_%2").arg(prefix).arg(i));
    }
    // As a member it outlives TearDown, where an upload may still be waiting for its answer.
    std::unique_ptr<KesLoopbackHTTPServer> server;
};

TEST_F(AnalyticsTest, RecordsCarryTheSevenFieldsAndNumbersGoOnAcrossRestarts)
{
    WDMAnalytics::sendEventWithName("app_launch", ns::Dictionary::dictionaryWithPairs({{ns::str("style"), ns::str("Dark")}}));
    // A restart: the preferences are read again from their file while the
    // first instance's writes may still be on their way.
    WDMAnalytics::reset();
    // This second instance reads the same preferences path. Number 1 for the next event and the
    // unchanged userID below show that the queue, the counter and the ID are carried over in the
    // preferences.
    const KesInstalled<KesDefaults>::Override restarted(std::make_shared<KesDefaults>(preferencesPath()));
    WDMAnalytics::sendEventWithName("second");
    auto events = WDMAnalytics::eventsWaitingToBeSent();
    ASSERT_EQ(events->count(), 2u);
    auto first = kes_cast<ns::Dictionary>(events->objectAtIndex(0));
    auto second = kes_cast<ns::Dictionary>(events->objectAtIndex(1));
    EXPECT_EQ(first->count(), 7u);
    EXPECT_EQ(first->objectForKey(QStringLiteral("number"))->description(), "0");
    EXPECT_EQ(second->objectForKey(QStringLiteral("number"))->description(), "1");
    EXPECT_EQ(first->objectForKey(QStringLiteral("time"))->description(), "2019-05-04 13:07:09.123");
    EXPECT_EQ(first->objectForKey(QStringLiteral("product"))->description(), "org.tirra.Tirra 417");
    EXPECT_FALSE(first->objectForKey(QStringLiteral("platform"))->description().isEmpty());
    EXPECT_EQ(kes_cast<ns::Dictionary>(second->objectForKey(QStringLiteral("data")))->count(), 0u);
    const QString userID = first->objectForKey(QStringLiteral("userID"))->description();
    EXPECT_EQ(userID, userID.toUpper());
    EXPECT_EQ(userID.size(), 36);
    EXPECT_EQ(second->objectForKey(QStringLiteral("userID"))->description(), userID);
    EXPECT_TRUE(server->requests.isEmpty()); // no endpoint yet: events only queue

    // A null name is refused before anything is queued; the count of three further down would
    // otherwise be four.
    EXPECT_KES_ASSERTION(WDMAnalytics::sendEventWithName(QString()), "eventName must not be nil");

    // Plain http to another machine is no endpoint: the events stay.
    KesInstalled<KesDefaults>::current()->setString("http://analytics.example.com/", WDMAnalytics::kEndpointKey);
    // With a usable endpoint this name starts an upload without waiting for a hundred events, so
    // an idle sender here is due to the endpoint alone. The three waiting events are app_launch,
    // second and crash_report.
    WDMAnalytics::sendEventWithName("crash_report");
    EXPECT_FALSE(WDMAnalytics::isSendingEvents());
    EXPECT_EQ(WDMAnalytics::eventsWaitingToBeSent()->count(), 3u);
}

TEST_F(AnalyticsTest, TheHundredthEventUploadsOneBatchAndSuccessDeletesIt)
{
    useServer();
    send(99);
    EXPECT_TRUE(server->requests.isEmpty());
    // Holding the answer has to be set up before the hundredth event, as that event starts the
    // upload. The test can then act while the batch is in flight.
    server->mode = KesLoopbackHTTPServer::Mode::Hold;
    send(1, "hundredth");
    ASSERT_TRUE(KesSpinUntil([&] { return server->heldCount() == 1; }));
    // Recorded during the upload: stays, and a second trigger sends nothing.
    WDMAnalytics::sendEventWithName("during");
    WDMAnalytics::timerTick();
    WDMAnalytics::sendEventWithName("crash_report");
    // Only now can the batch be deleted. The deletion must take the 100 uploaded events and not
    // the whole queue, which has grown to 102.
    server->releaseHeld();
    ASSERT_TRUE(KesSpinUntil([] { return !WDMAnalytics::isSendingEvents(); }));

    ASSERT_EQ(server->requests.size(), 1);
    const auto &r = server->requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    const QJsonArray batch = uploaded(r);
    ASSERT_EQ(batch.size(), 100);
    EXPECT_EQ(batch[0].toObject()["name"].toString(), "event_0");
    EXPECT_EQ(batch[99].toObject()["name"].toString(), "hundredth_0");
    // Numbering starts at 0, so the hundredth event carries 99. toString gives an empty string for
    // a JSON number, so this also shows that the field travels as text.
    EXPECT_EQ(batch[99].toObject()["number"].toString(), "99");
    EXPECT_EQ(names(WDMAnalytics::eventsWaitingToBeSent()), (QStringList{"during", "crash_report"}));
}

TEST_F(AnalyticsTest, AFailedUploadKeepsEveryEventForTheNextAttempt)
{
    useServer();
    server->status = 500; // a server error: not a success
    send(99);
    WDMAnalytics::sendEventWithName("crash_report"); // sends at once
    ASSERT_TRUE(KesSpinUntil([&] { return server->requests.size() == 1 && !WDMAnalytics::isSendingEvents(); }));
    EXPECT_EQ(uploaded(server->requests[0]).size(), 100);
    // The failed batch stays complete, including the event that triggered it.
    EXPECT_EQ(WDMAnalytics::eventsWaitingToBeSent()->count(), 100u);

    server->status = 200;
    // The threshold has to hold for 100 or more, not just at 100: the queue goes from 100 to 101
    // and must still trigger.
    send(1, "next"); // 101 waiting: the next attempt
    ASSERT_TRUE(KesSpinUntil([&] { return server->requests.size() == 2 && !WDMAnalytics::isSendingEvents(); }));
    EXPECT_EQ(uploaded(server->requests[1]).size(), 101);
    EXPECT_EQ(WDMAnalytics::eventsWaitingToBeSent()->count(), 0u);
}

// A batch the server refuses (4xx) would be refused for ever: it leaves the
// queue, so that newer events are not held up behind it. A server error or a
// request to try later keeps it.
TEST_F(AnalyticsTest, ARefusedBatchLeavesTheQueueAndNewerEventsGoNext)
{
    // One row per answer. left lists the names expected in the queue after the failure, in order,
    // and the same list must then arrive in the second request.
    struct Case {
        int status;
        QStringList left; // after the failed upload
    };
    // 429 is a 4xx status too, yet it keeps the batch, so the rule cannot be a plain range check
    // on 400 to 499.
    for (const Case &c : {Case{400, {"during"}}, Case{404, {"during"}}, Case{500, {"crash_report", "during"}},
                          Case{503, {"crash_report", "during"}}, Case{429, {"crash_report", "during"}}}) {
        SCOPED_TRACE(c.status);
        // All rows share one fixture, so the queue and the request list are emptied by hand. The
        // wait for two requests further down counts the held one and the retry of this row only.
        WDMAnalytics::setEventsWaitingToBeSent(ns::Array::array());
        server->requests.clear();
        useServer();
        server->mode = KesLoopbackHTTPServer::Mode::Hold;
        server->status = c.status;
        WDMAnalytics::sendEventWithName("crash_report");
        ASSERT_TRUE(KesSpinUntil([&] { return server->heldCount() == 1; }));
        WDMAnalytics::sendEventWithName("during"); // recorded while the batch is on its way
        server->releaseHeld();
        ASSERT_TRUE(KesSpinUntil([] { return !WDMAnalytics::isSendingEvents(); }));
        EXPECT_EQ(names(WDMAnalytics::eventsWaitingToBeSent()), c.left);

        // The next trigger sends what is left, newer events included.
        server->mode = KesLoopbackHTTPServer::Mode::Answer;
        // The status must change before the tick, or the retry would get the failing answer again.
        server->status = 200;
        WDMAnalytics::timerTick();
        ASSERT_TRUE(KesSpinUntil([&] { return server->requests.size() == 2 && !WDMAnalytics::isSendingEvents(); }));
        QStringList sent;
        for (const auto &event : uploaded(server->requests[1])) sent << event.toObject()["name"].toString();
        EXPECT_EQ(sent, c.left);
        EXPECT_EQ(WDMAnalytics::eventsWaitingToBeSent()->count(), 0u);
    }
}

TEST_F(AnalyticsTest, TransportFailuresAlsoKeepTheQueue)
{
    useServer();
    server->mode = KesLoopbackHTTPServer::Mode::Drop;
    WDMAnalytics::sendEventWithName("crash_report");
    // Both halves are needed: an idle sender alone could also mean that no request ever went out.
    ASSERT_TRUE(KesSpinUntil([&] { return !server->requests.isEmpty() && !WDMAnalytics::isSendingEvents(); })) << server->requests.size();
    EXPECT_EQ(names(WDMAnalytics::eventsWaitingToBeSent()), QStringList{"crash_report"});
}

// A server that takes the batch and never answers: the upload ends with the
// time-out, its events stay, and the next trigger can send again.
TEST_F(AnalyticsTest, AnUnansweredUploadTimesOutAndKeepsItsEvents)
{
    useServer();
    server->mode = KesLoopbackHTTPServer::Mode::Hold;
    WDMAnalytics::sendEventWithName("crash_report");
    // Waiting until the server holds the request makes sure that the time-out ends an upload that
    // really arrived.
    ASSERT_TRUE(KesSpinUntil([&] { return server->heldCount() == 1; }));
    EXPECT_TRUE(WDMAnalytics::isSendingEvents());
    // The helper is given the test clock and the request's time limit, so the limit is passed on
    // that clock.
    ASSERT_TRUE(KesSpinPastTimeOut(*clock, WDMAnalytics::kRequestTimeout, [] { return !WDMAnalytics::isSendingEvents(); }));
    EXPECT_EQ(names(WDMAnalytics::eventsWaitingToBeSent()), QStringList{"crash_report"});
}

// A stored event number at the top of the range (or beyond it, as text)
// stays there instead of overflowing.
TEST_F(AnalyticsTest, EventNumbersSaturateAtTheTopOfTheRange)
{
    // One value is the largest long long, the other is text far above any integer range. The first
    // call shows that the stored value is clamped, the second that adding one after it does not
    // wrap round.
    for (const KesObjectPtr &stored : {KesObjectPtr(ns::num(std::numeric_limits<long long>::max())), KesObjectPtr(ns::str("1e300"))}) {
        KesInstalled<KesDefaults>::current()->setObject(stored, WDMAnalytics::kEventNumberKey);
        EXPECT_EQ(WDMAnalytics::nextEventNumber(), std::numeric_limits<long>::max());
        EXPECT_EQ(WDMAnalytics::nextEventNumber(), std::numeric_limits<long>::max());
    }
}

TEST_F(AnalyticsTest, TheTimerSendsEverySixHundredSecondsAndNotDuringADrag)
{
    useServer();
    WDMAnalytics::timerTick(); // empty queue: nothing to send
    send(3);
    // 599 seconds is one short of the interval, and three events are far below the hundred that
    // would trigger by count, so no request may have arrived yet.
    clock->advance(599);
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(server->requests.isEmpty());
    clock->advance(1);
    {
        // The timer is due now, but event tracking mode must hold it back.
        KesRunLoopModeScope drag(KesRunLoopMode::EventTracking);
        KesRunLoop::main().runUntilIdle();
        EXPECT_FALSE(WDMAnalytics::isSendingEvents());
    }
    {
        // The clock has not moved since the drag, so the firing was delayed rather than lost, and
        // a modal panel does not block it.
        KesRunLoopModeScope modal(KesRunLoopMode::ModalPanel);
        // A single pass is enough to fire the timer. Running until idle could let the upload
        // finish before the flag is read.
        KesRunLoop::main().runOnce();
        EXPECT_TRUE(WDMAnalytics::isSendingEvents());
    }
    ASSERT_TRUE(KesSpinUntil([&] { return server->requests.size() == 1 && !WDMAnalytics::isSendingEvents(); }));
    EXPECT_EQ(uploaded(server->requests[0]).size(), 3);
    EXPECT_EQ(WDMAnalytics::eventsWaitingToBeSent()->count(), 0u);
}

TEST_F(AnalyticsTest, TheQueueAndEachBatchAreBounded)
{
    // A queue that failing uploads have filled (seeded directly: recording
    // one by one rewrites the preferences each time), then five more events
    // while there is no endpoint to send to.
    ns::Array::Storage seeded;
    for (std::size_t i = 0; i < WDMAnalytics::kMaxWaitingEvents; ++i)
        seeded.push_back(ns::Dictionary::dictionaryWithPairs({{ns::str("name"), ns::str(QStringLiteral("e%1").arg(i))}}));
    WDMAnalytics::setEventsWaitingToBeSent(ns::Array::arrayWithObjects(std::move(seeded)));
    for (int i = 0; i < 5; ++i) WDMAnalytics::sendEventWithName(QStringLiteral("late%1").arg(i));
    auto events = WDMAnalytics::eventsWaitingToBeSent();
    // The seeded names start at e0. Five late events push out e0 to e4, so the count stays at the
    // limit, e5 comes first and late4 last.
    ASSERT_EQ(events->count(), WDMAnalytics::kMaxWaitingEvents);
    EXPECT_EQ(names(events).first(), "e5"); // the oldest went first
    EXPECT_EQ(names(events).last(), "late4");

    useServer();
    WDMAnalytics::timerTick();
    ASSERT_TRUE(KesSpinUntil([&] { return server->requests.size() == 1 && !WDMAnalytics::isSendingEvents(); }));
    EXPECT_EQ(uploaded(server->requests[0]).size(), static_cast<int>(WDMAnalytics::kMaxEventsPerUpload));
    // One upload takes at most a full batch; what did not fit stays queued for a later trigger.
    EXPECT_EQ(WDMAnalytics::eventsWaitingToBeSent()->count(), WDMAnalytics::kMaxWaitingEvents - WDMAnalytics::kMaxEventsPerUpload);
}

TEST_F(AnalyticsTest, TerminationUploadsFromAPrivateFileThatIsRemovedAfterwards)
{
    useServer();
    server->mode = KesLoopbackHTTPServer::Mode::Hold;
    send(2);
    // The upload file must exist as soon as this call returns, since it is looked for below before
    // the run loop has been spun.
    WDMNotificationCenter::postNotificationName(NSApplicationWillTerminateNotification, KesSharedApplicationObject());
    // The flag is false while this upload is still under way, so the wait in TearDown does not
    // cover it. The test itself has to wait until the file is gone.
    EXPECT_FALSE(WDMAnalytics::isSendingEvents()); // cleared at once
    const QString folder = WDMAnalytics::uploadDirectory();
    EXPECT_TRUE(folder.startsWith(dir.path()));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QFileInfo info(folder + "/" + files[0]);
    // Group and others may neither read nor write the file, which holds the recorded events. The
    // folder check below also denies others entry.
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther), 0);
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup), 0);

    ASSERT_TRUE(KesSpinUntil([&] { return server->heldCount() == 1; }));
    EXPECT_EQ(uploaded(server->requests[0]).size(), 2);
    server->releaseHeld();
    ASSERT_TRUE(KesSpinUntil([&] { return QDir(folder).entryList(QDir::Files).isEmpty(); }));
    // Unlike a normal upload, the answer removes only the file; the events stay in the queue.
    EXPECT_EQ(WDMAnalytics::eventsWaitingToBeSent()->count(), 2u); // sent again by the next run
}

TEST_F(AnalyticsTest, EventsWhoseDetailsCannotBeStoredAreDropped)
{
    const KesLogCapture capture;
    // A null inside the details is what cannot be stored. The exception ends as one log line and
    // does not reach the caller, and the event is not queued.
    WDMAnalytics::sendEventWithName("bad", ns::Dictionary::dictionaryWithPairs({{ns::str("x"), ns::Null::null()}}));
    EXPECT_EQ(WDMAnalytics::eventsWaitingToBeSent()->count(), 0u);
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_TRUE(capture.lines[0].startsWith("EXCEPTION: ")) << capture.lines[0].toStdString();
}

TEST(AnalyticsBodyTest, FormBodyIsTheEncodedJSONArray)
{
    auto events = ns::Array::arrayWithObjects({ns::Dictionary::dictionaryWithPairs({{ns::str("name"), ns::str("a b&c")}})});
    // The ampersand must become %26, as a bare one would end the form field; the space becomes a
    // plus.
    EXPECT_EQ(WDMAnalytics::formBodyForEvents(events), "events=%5B%7B%22name%22%3A%22a+b%26c%22%7D%5D");
}

// The JSON text inside the body, pinned for every kind of value an event can
// carry: keys sorted by their UTF-8 bytes, doubles in fixed form from 1e-4 up
// to 1e15 and in scientific form outside, null for what JSON cannot hold, and
// the description of anything else (a key that is not text included).
TEST(AnalyticsBodyTest, TheJSONTextKeepsItsExactBytes)
{
    using ns::str;
    // Makes each value a double explicitly, so 100.0 is written as "100.0" and not as the integer
    // 100.
    const auto number = [](double v) -> KesObjectPtr { return ns::Number::numberWithDouble(v); };
    const auto event = ns::Dictionary::dictionaryWithPairs({
        {str("zeta"), ns::Number::numberWithInteger(-7)},
        {str("Alpha"), ns::Array::arrayWithObjects({ns::Number::numberWithInteger(std::numeric_limits<std::int64_t>::min()),
                                                    ns::Number::numberWithUnsignedInteger(std::numeric_limits<std::uint64_t>::max()),
                                                    ns::Number::numberWithBool(true), ns::Number::numberWithBool(false), ns::Null::null(),
                                                    ns::Array::array(), ns::Dictionary::dictionary()})},
        {str("doubles"), ns::Array::arrayWithObjects({number(0.1), number(-0.0), number(100.0), number(1e15), number(123456789012345.0),
                                                      number(1e21), number(1e-4), number(1e-5), number(5e-324), number(1.0 / 3.0),
                                                      number(NAN), number(INFINITY), number(-INFINITY)})},
        {str("text"), str(QStringLiteral("q\" b\\ n\n t\t 1\x01 del\x7f /") + QString::fromUtf8("é😀"))},
        {ns::Number::numberWithInteger(3), str("a number key")},
        {str("$data"), ns::Data::data("ab")},
        {str("\xc3\xbc"), ns::Dictionary::dictionaryWithPairs({{str("b"), ns::Array::arrayWithObjects({str("x")})}, {str("a"), str("")}})},
    });
    // The keys come out by first byte: "$" is 0x24, "3" 0x33, "A" 0x41, "d" 0x64, "t" 0x74, "z"
    // 0x7a, and the last key starts with 0xc3. Among the doubles, 1e15 turns scientific while
    // 123456789012345.0 stays fixed, and negative zero keeps its sign. In the text, 0x01 is
    // escaped, but 0x7f, the slash and the non-ASCII characters stay as they are.
    const QByteArray json = "[{\"$data\":\"{length = 2, bytes = 0x6162}\",\"3\":\"a number key\","
                            "\"Alpha\":[-9223372036854775808,18446744073709551615,true,false,null,[],{}],"
                            "\"doubles\":[0.1,-0.0,100.0,1e+15,123456789012345.0,1e+21,0.0001,1e-05,5e-324,0.3333333333333333,null,null,null],"
                            "\"text\":\"q\\\" b\\\\ n\\n t\\t 1\\u0001 del\x7f /\xc3\xa9\xf0\x9f\x98\x80\",\"zeta\":-7,"
                            "\"\xc3\xbc\":{\"a\":\"\",\"b\":[\"x\"]}},null]";
    // The null standing in place of an event becomes the final null of the array instead of being
    // left out.
    const auto events = ns::Array::arrayWithObjects({event, ns::Null::null()});
    // The expected text goes through the URL encoder, so this test pins the JSON only; the literal
    // in the test above pins the encoding.
    EXPECT_EQ(WDMAnalytics::formBodyForEvents(events), "events=" + kes::stringEncodedForURL(QString::fromUtf8(json)).toUtf8());
}

} // namespace
