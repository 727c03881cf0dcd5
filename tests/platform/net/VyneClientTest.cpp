/*
 * Checks a message client at two levels. The wire tests turn objects into length-prefixed frames
 * and feed the bytes to a frame reader, which answers that it needs more, has an object or is
 * invalid. The client tests connect a VyneClient to a fake device, send through it, and spin until
 * the device or the recorder shows the outcome. The fixture's recorder is the delegate and keeps
 * the callbacks in order, so a test can compare the whole sequence. Outcomes are not told inside
 * the calls, so each test waits for a condition before it reads what was recorded.
 */
#include "platform/net/VyneClient.h"
#include "platform/net/VyneTaggedID.h"
#include "platform/net/VyneWireFormat.h"

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include "KesMirrorFakeDevice.h"
#include "KesLoopbackHTTPServer.h"

#include <QtCore/QtEndian>
#include <gtest/gtest.h>

namespace {

KesObjectPtr vyneText(const QString &text) { return ns::String::string(text); }

// The smallest message the tests send: a dictionary whose only pair is messageType. Tests that
// need something to compare or count tell messages apart by this one string.
KesObjectPtr vyneMessage(const QString &type)
{
    return ns::Dictionary::dictionaryWithPairs({{vyneText(QStringLiteral("messageType")), vyneText(type)}});
}

QByteArray vyneLength(quint32 length)
{
    QByteArray bytes(4, '\0');
    // Writes the four bytes most significant first, the order the frame prefix uses: a length of 5
    // becomes 00 00 00 05. With this a test can announce a length that does not match the bytes
    // that follow.
    qToBigEndian(length, bytes.data());
    return bytes;
}

// What a client told its delegate, in order.
class VyneRecorder final : public VyneClientDelegate {
public:
    void clientDidReceiveObject(VyneClient &, const KesObjectPtr &object) override
    {
        // The object is stored before the event is noted, so an event in the list has its object
        // in the vector already.
        received.push_back(object);
        events << QStringLiteral("received");
    }
    void clientDidReceiveInvalidObject(VyneClient &) override { events << QStringLiteral("invalid"); }
    void clientFailedToSendObject(VyneClient &, const KesObjectPtr &object) override
    {
        failed.push_back(object);
        events << QStringLiteral("failed");
    }
    void clientDidCloseConnection(VyneClient &) override { events << QStringLiteral("closed"); }
    // Reads the progress at the moment of the callback, so the vector holds the course of a
    // transfer and not just its end.
    void clientDidUpdateProgress(VyneClient &client) override { progresses.push_back(client.progress()); }

    std::vector<KesObjectPtr> received, failed;
    std::vector<double> progresses;
    // One list for all kinds of callback, since separate counters would lose the order between,
    // say, "failed" and "closed".
    QStringList events;
};

// The fixture owns the recorder for the whole test. Clients do not keep their delegate alive, so a
// recorder held by nobody else would simply stop being told.
class VyneClientTest : public ::testing::Test {
protected:
    void SetUp() override { KesEnsureTestApplication(); }
    std::shared_ptr<VyneRecorder> recorder = std::make_shared<VyneRecorder>();
};

TEST(VyneWireFormatTest, EveryKindOfValueComesBackEqualThroughAFrame)
{
    // Sixteen bytes, compared again after decoding to show that the tagged ID keeps its type and
    // its content.
    const QByteArray id = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const KesObjectPtr message = ns::Dictionary::dictionaryWithPairs({
        {vyneText(QStringLiteral("array")), ns::Array::arrayWithObjects({vyneText(QStringLiteral("a")), ns::Number::numberWithInteger(-7)})},
        {vyneText(QStringLiteral("string")), vyneText(QStringLiteral("Schön"))},
        {vyneText(QStringLiteral("integer")), ns::Number::numberWithInteger(42)},
        {vyneText(QStringLiteral("double")), ns::Number::numberWithDouble(0.25)},
        {vyneText(QStringLiteral("data")), ns::Data::data(QByteArray("\x00\x01\x02", 3))},
        {vyneText(QStringLiteral("null")), ns::Null::null()},
        {vyneText(QStringLiteral("id")), VyneTaggedID::taggedID(id)},
    });
    const QByteArray frame = VyneWireFormat::frameForObject(message);
    ASSERT_GT(frame.size(), 4);
    // The prefix counts the payload without its own four bytes: a frame of 104 bytes starts with
    // the number 100.
    EXPECT_EQ(qFromBigEndian<quint32>(frame.constData()), quint32(frame.size() - 4));
    VyneFrameReader reader;
    // Byte by byte: nothing is read before the whole frame is there.
    KesObjectPtr back;
    // Stops one byte short of the end, so every prefix of the frame, including those that cut the
    // length field itself, must answer NeedsMore. The last byte is added after the loop and
    // completes the object.
    for (qsizetype i = 0; i + 1 < frame.size(); ++i) {
        reader.append(frame.mid(i, 1));
        ASSERT_EQ(reader.next(back), VyneFrameReader::Status::NeedsMore);
    }
    reader.append(frame.right(1));
    ASSERT_EQ(reader.next(back), VyneFrameReader::Status::Object);
    EXPECT_TRUE(back->isEqual(message.get())) << back->description().toStdString();
    // The casts give null for a wrong type, and the assertion after each stops the test before
    // that pointer is used.
    const auto *dictionary = dynamic_cast<const ns::Dictionary *>(back.get());
    ASSERT_NE(dictionary, nullptr);
    const auto *tagged = dynamic_cast<const VyneTaggedID *>(dictionary->objectForKey(QStringLiteral("id")).get());
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->bytes(), id);
    EXPECT_TRUE(kes_isKind<ns::Null>(dictionary->objectForKey(QStringLiteral("null")).get()));
    // The reader has consumed exactly one frame; a byte left over would be taken for the start of
    // the next length.
    EXPECT_FALSE(reader.hasPartialFrame());
}

TEST(VyneWireFormatTest, FramesPastTheLimitsAreInvalidForGood)
{
    const auto nested = [](int depth) {
        // The innermost message counts as the first level, so the loop starts at 1: nested(3) puts
        // two wrappers around it.
        KesObjectPtr inner = vyneMessage(QStringLiteral("deep"));
        for (int i = 1; i < depth; ++i) inner = ns::Dictionary::dictionaryWithPairs({{vyneText(QStringLiteral("inner")), inner}});
        return inner;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        VyneFrameReader::Status status;
    };
    // Only the prefix, with no payload. A length equal to the maximum is still allowed, so the
    // reader waits for the rest, while one byte more is refused from the prefix alone.
    QByteArray atLimit = vyneLength(quint32(VyneWireFormat::MaximumReceivedFrame));
    const Case cases[] = {
        {"nested 32 deep", VyneWireFormat::frameForObject(nested(31)), VyneFrameReader::Status::Object},
        {"nested 33 deep", VyneWireFormat::frameForObject(nested(33)), VyneFrameReader::Status::Invalid},
        {"1 MB + 1 byte announced", vyneLength(quint32(VyneWireFormat::MaximumReceivedFrame + 1)), VyneFrameReader::Status::Invalid},
        {"1 MB announced, not yet there", atLimit, VyneFrameReader::Status::NeedsMore},
        {"bytes that do not decode", vyneLength(5) + QByteArray("hello"), VyneFrameReader::Status::Invalid},
        {"an empty frame", vyneLength(0), VyneFrameReader::Status::Invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader for each case, because an invalid frame spoils the reader for good.
        VyneFrameReader reader;
        reader.append(c.bytes);
        KesObjectPtr object;
        EXPECT_EQ(reader.next(object), c.status);
        if (c.status != VyneFrameReader::Status::Invalid) continue;
        // A good frame after a bad one is not read.
        reader.append(VyneWireFormat::frameForObject(vyneMessage(QStringLiteral("after"))));
        // Once a frame is bad, the place where the next one starts can no longer be relied on, so
        // the reader keeps answering Invalid even when well-formed bytes follow.
        EXPECT_EQ(reader.next(object), VyneFrameReader::Status::Invalid);
    }
}

TEST_F(VyneClientTest, MessagesSentBeforeTheConnectionIsUpArriveInOrder)
{
    // Declared before the client, so it is destroyed after it and the client never outlives the
    // device it talks to.
    KesMirrorFakeDevice device;
    const VyneClientPtr client = VyneClient::clientWithService(device.service(QStringLiteral("Phone")), recorder);
    // Nothing has run the event loop yet, so the three sends below are certain to happen before
    // the connection is up and have to be queued.
    EXPECT_FALSE(client->isConnected());
    client->sendHelloWithCompatibilityVersion(42, QStringLiteral("1.0"));
    client->sendObject(VyneClient::object(vyneText(QString()), QStringLiteral("modelID"), 42));
    client->sendObject(VyneClient::object(vyneText(QStringLiteral("x")), QStringLiteral("third"), 42));
    // The hello and the two objects make three. The indexes below rely on the device listing them
    // in the order of arrival.
    ASSERT_TRUE(KesSpinUntil([&] { return device.received().size() == 3; }));
    const auto *hello = dynamic_cast<const ns::Dictionary *>(device.received()[0].get());
    ASSERT_NE(hello, nullptr);
    EXPECT_TRUE(hello->objectForKey(QStringLiteral("messageType"))->isEqual(vyneText(QStringLiteral("hello")).get()));
    EXPECT_EQ(dynamic_cast<const ns::Number *>(hello->objectForKey(QStringLiteral("compatibilityVersion")).get())->integerValue(), 42);
    EXPECT_TRUE(hello->objectForKey(QStringLiteral("versionString"))->isEqual(vyneText(QStringLiteral("1.0")).get()));
    const auto *wrapped = dynamic_cast<const ns::Dictionary *>(device.received()[1].get());
    ASSERT_NE(wrapped, nullptr);
    // VyneClient::object wraps a value in a dictionary with messageType, payload and version; the
    // three checks take that wrapper apart.
    EXPECT_TRUE(wrapped->objectForKey(QStringLiteral("messageType"))->isEqual(vyneText(QStringLiteral("modelID")).get()));
    EXPECT_TRUE(wrapped->objectForKey(QStringLiteral("payload"))->isEqual(vyneText(QString()).get()));
    EXPECT_EQ(dynamic_cast<const ns::Number *>(wrapped->objectForKey(QStringLiteral("version")).get())->integerValue(), 42);
    EXPECT_TRUE(device.received()[2]->isEqual(VyneClient::object(vyneText(QStringLiteral("x")), QStringLiteral("third"), 42).get()));
    EXPECT_TRUE(recorder->failed.empty());
}

TEST_F(VyneClientTest, ProgressIsExactlyOneWhenIdleAndBelowWhileABigUpdateIsInTransit)
{
    KesMirrorFakeDevice device;
    const VyneClientPtr client = VyneClient::clientWithService(device.service(QStringLiteral("Phone")), recorder);
    // Nothing to send counts as complete, even before there is a connection.
    EXPECT_EQ(client->progress(), 1.0);
    // Connecting first means the progress measured below belongs to the update and not to waiting
    // for the connection.
    ASSERT_TRUE(KesSpinUntil([&] { return client->isConnected(); }));
    const QByteArray twoMegabytes(2 * 1024 * 1024, 'u');
    client->sendObject(VyneClient::object(ns::Data::data(twoMegabytes), QStringLiteral("update"), 42));
    // Read directly after the send, with no spin between: the queued bytes must lower the progress
    // at once.
    EXPECT_LT(client->progress(), 1.0);
    ASSERT_TRUE(KesSpinUntil([&] { return !device.receivedOfType(QStringLiteral("update")).empty(); }));
    // Waited for separately, because the device having the object does not mean the client has
    // already accounted for its last bytes.
    ASSERT_TRUE(KesSpinUntil([&] { return client->progress() == 1.0; }));
    ASSERT_FALSE(recorder->progresses.empty());
    EXPECT_EQ(recorder->progresses.back(), 1.0);
    EXPECT_TRUE(std::any_of(recorder->progresses.begin(), recorder->progresses.end(), [](double p) { return p < 1.0; }));
    // The first reading is left out of the order check; from the second on, progress may not fall.
    // The check for an empty vector above keeps begin() + 1 within range.
    EXPECT_TRUE(std::is_sorted(recorder->progresses.begin() + 1, recorder->progresses.end()));
}

TEST_F(VyneClientTest, DamagedInputIsAnInvalidObjectAndTheConnectionClosesCleanly)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool closeAfter; // the device closes after sending
        QStringList events;
    };
    // Called on the spot, so it holds the finished frame: one message and 32 wrappers make 33
    // dictionaries.
    const auto deep = [] {
        KesObjectPtr inner = vyneMessage(QStringLiteral("deep"));
        for (int i = 1; i < 33; ++i) inner = ns::Dictionary::dictionaryWithPairs({{vyneText(QStringLiteral("inner")), inner}});
        return VyneWireFormat::frameForObject(inner);
    }();
    // The truncated frame announces 100 bytes and delivers 10, so only the closing of the
    // connection shows that it is damaged. The undecodable one delivers all 8 announced bytes and
    // fails in decoding. A dictionary without messageType is well formed and reaches the delegate
    // as an ordinary object.
    const Case cases[] = {
        {"a truncated frame", vyneLength(100) + QByteArray(10, 'x'), true, {"invalid", "closed"}},
        {"a frame of 1 MB + 1 byte", vyneLength(quint32(VyneWireFormat::MaximumReceivedFrame + 1)) + QByteArray(64, 'x'), false, {"invalid", "closed"}},
        {"a dictionary nested 33 deep", deep, false, {"invalid", "closed"}},
        {"bytes that do not decode", vyneLength(8) + QByteArray("bplist0?"), false, {"invalid", "closed"}},
        {"a dictionary without messageType", VyneWireFormat::frameForObject(ns::Dictionary::dictionaryWithPairs({{vyneText(QStringLiteral("a")), vyneText(QStringLiteral("b"))}})),
         false, {"received"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, as events left from the previous one would break the exact
        // comparison.
        recorder = std::make_shared<VyneRecorder>();
        KesMirrorFakeDevice device;
        const VyneClientPtr client = VyneClient::clientWithService(device.service(QStringLiteral("Phone")), recorder);
        client->sendHelloWithCompatibilityVersion(42, QString());
        // The arrival of the hello proves that the device has a connection to send the raw bytes
        // on.
        ASSERT_TRUE(KesSpinUntil([&] { return !device.received().empty(); }));
        device.sendRawToAll(c.bytes);
        if (c.closeAfter) device.closeAll();
        // Waits for at least the expected number of events, so an extra one is reported by the
        // comparison and not as a wait that ran out.
        ASSERT_TRUE(KesSpinUntil([&] { return recorder->events.size() >= c.events.size(); }));
        EXPECT_EQ(recorder->events, c.events);
        if (c.events.last() == QLatin1String("closed")) {
            EXPECT_TRUE(client->isClosed());
            // A closed client fails what it is given, later, and never crashes.
            client->sendObject(vyneMessage(QStringLiteral("late")));
            ASSERT_TRUE(KesSpinUntil([&] { return recorder->failed.size() == 1; }));
        } else {
            // Still usable.
            client->sendObject(vyneMessage(QStringLiteral("still")));
            // Two objects: the hello and this one. The connection survived the odd message.
            ASSERT_TRUE(KesSpinUntil([&] { return device.received().size() == 2; }));
        }
    }
}

TEST_F(VyneClientTest, AnUnreachableServiceFailsEveryQueuedObjectThenCloses)
{
    // A service made from its names alone, without a device behind it, so the connection cannot be
    // made.
    const KesNetServicePtr unresolved = KesNetService::service(QStringLiteral("Gone"), QStringLiteral("_WendmarkTirraMirror._tcp."), QStringLiteral("local"));
    const VyneClientPtr client = VyneClient::clientWithService(unresolved, recorder);
    client->sendHelloWithCompatibilityVersion(42, QString());
    client->sendObject(vyneMessage(QStringLiteral("second")));
    // Nothing is told inside the calls.
    EXPECT_TRUE(recorder->events.isEmpty());
    ASSERT_TRUE(KesSpinUntil([&] { return recorder->events.contains(QStringLiteral("closed")); }));
    // Each queued object fails on its own, the hello included, and the close is told last. A
    // delegate can therefore treat "closed" as the end of all failures.
    EXPECT_EQ(recorder->events, (QStringList{"failed", "failed", "closed"}));
    ASSERT_EQ(recorder->failed.size(), 2u);
    EXPECT_TRUE(recorder->failed[1]->isEqual(vyneMessage(QStringLiteral("second")).get()));
    // Failed objects no longer count as outstanding, so the progress returns to exactly 1.
    EXPECT_EQ(client->progress(), 1.0);
}

TEST_F(VyneClientTest, DroppingTheLastReferenceEndsTheConnectionWithoutTellingTheDelegate)
{
    KesMirrorFakeDevice device;
    VyneClientPtr client = VyneClient::clientWithService(device.service(QStringLiteral("Phone")), recorder);
    client->sendHelloWithCompatibilityVersion(42, QString());
    // Waits for an established connection, so that the drop below ends a live one.
    ASSERT_TRUE(KesSpinUntil([&] { return device.openConnectionCount() == 1 && !device.received().empty(); }));
    client.reset();
    ASSERT_TRUE(KesSpinUntil([&] { return device.openConnectionCount() == 0; }));
    EXPECT_FALSE(recorder->events.contains(QStringLiteral("closed")));
    // A delegate that went away is simply not told.
    auto gone = std::make_shared<VyneRecorder>();
    VyneClientPtr orphan = VyneClient::clientWithService(device.service(QStringLiteral("Phone")), gone);
    // Frees the recorder while its client lives on; a callback from here on must find no delegate
    // and do nothing.
    gone.reset();
    device.closeAll();
    orphan->sendObject(vyneMessage(QStringLiteral("x")));
    // The device closes its connections right after the client is made, perhaps before this one is
    // up. Either a closed client or a second connection therefore ends the wait.
    ASSERT_TRUE(KesSpinUntil([&] { return orphan->isClosed() || device.connectionCount() == 2; }));
}

} // namespace
