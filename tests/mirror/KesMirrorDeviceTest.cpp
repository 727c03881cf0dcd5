/*
 * Runs KesMirrorDevice against a fake device inside the test process and checks the facts it keeps
 * and the calls it makes on its delegate. Tests that need a live link start from connected(), send
 * answers through the fake and spin the event loop until the effect shows, because answers arrive
 * asynchronously. DeviceRecorder is the delegate they share; it keeps the calls in order, so a
 * test clears the list before the step it wants to compare. Tests of readiness and description use
 * a bare service and no fake.
 */
#include "mirror/KesMirrorDevice.h"

#include "KesMirrorTestFixture.h"

#include "mirror/KesMirrorMessages.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/net/VyneTaggedID.h"

#include <QtCore/QRegularExpression>
#include <type_traits>

namespace {

using kes_mirror_test::MirrorTest;

KesObjectPtr deviceText(const QString &text) { return ns::String::string(text); }

KesObjectPtr deviceAnswer(const QString &type, KesObjectPtr modelID)
{
    auto answer = ns::MutableDictionary::dictionary();
    answer->setObject(deviceText(type), QStringLiteral("messageType"));
    // A null modelID leaves the key out altogether, which is a different message from one that
    // carries ns::Null. The table of answers sends both.
    if (modelID) answer->setObject(modelID, QStringLiteral("modelID"));
    return answer->copy();
}

// What a device told its delegate.
class DeviceRecorder final : public KesMirrorDeviceDelegate {
public:
    void deviceIsReady(KesMirrorDevice &) override { calls << QStringLiteral("ready"); }
    void deviceRejectedUpdate(KesMirrorDevice &) override { calls << QStringLiteral("rejectedUpdate"); }
    void deviceRejectedConnection(KesMirrorDevice &) override { calls << QStringLiteral("rejectedConnection"); }
    void deviceUpdatedToVersion(KesMirrorDevice &, const KesCosmosIDPtr &modelID) override
    {
        calls << QStringLiteral("updatedTo");
        versions.push_back(modelID);
    }
    void deviceDisconnected(KesMirrorDevice &) override { calls << QStringLiteral("disconnected"); }
    // Kept out of the list, so the exact comparisons of calls don't depend on how often a transfer
    // reports progress.
    void deviceUpdatedProgress(KesMirrorDevice &) override {}
    QStringList calls;
    std::vector<KesCosmosIDPtr> versions;
};

// A device can only be made for a discovered service.
static_assert(std::is_constructible_v<KesMirrorDevice, KesNetServicePtr>);
// is_constructible also sees explicit constructors, so a constructor that accepts a plain object
// or a name would stop the build here.
static_assert(!std::is_constructible_v<KesMirrorDevice, KesObjectPtr>);
static_assert(!std::is_constructible_v<KesMirrorDevice, QString>);

class MirrorDeviceTest : public MirrorTest {
protected:
    // A connected device over the fake device, its hello arrived.
    KesMirrorDevicePtr connected(KesMirrorFakeDevice &fake)
    {
        const KesMirrorDevicePtr device = KesMirrorDevice::deviceWithNetService(fake.service(QStringLiteral("Phone")));
        device->connectWithDelegate(recorder);
        // The hello reaching the fake shows that the link carries messages. This must be EXPECT,
        // since a failing ASSERT returns without a value and the function has to return a device.
        EXPECT_TRUE(KesSpinUntil([&] { return !fake.receivedOfType(QStringLiteral("hello")).empty(); }));
        return device;
    }
    // Each test starts with an empty recorder, and the table of answers replaces it for each case.
    std::shared_ptr<DeviceRecorder> recorder = std::make_shared<DeviceRecorder>();
};

// Each case puts a new device into the same starting state, sends one answer and compares the
// calls and facts that follow.
TEST_F(MirrorDeviceTest, WhatTheDeviceAnswersChangesItsFacts)
{
    const KesCosmosIDPtr known = KesCosmosID::random();
    struct Case {
        const char *name;
        KesObjectPtr answer;
        // The facts expected after the answer, not before it.
        bool receivedInitialModelID;
        bool hasModel;
        QStringList calls;
    };
    const KesObjectPtr wireKnown = KesMirrorWireObjectFromMessage(known);
    // Form matters as well as wording: updateFailed as a bare string drops the known model and
    // reports rejectedUpdate, while the same word as a dictionary's messageType keeps the model
    // and only reports ready.
    const Case cases[] = {
        {"modelID null", deviceAnswer(QStringLiteral("modelID"), ns::Null::null()), true, false, {"updatedTo", "ready"}},
        {"modelID absent", deviceAnswer(QStringLiteral("modelID"), nullptr), true, false, {"updatedTo", "ready"}},
        {"modelID of a model", deviceAnswer(QStringLiteral("modelID"), wireKnown), true, true, {"updatedTo", "ready"}},
        {"update done", deviceAnswer(QStringLiteral("update done"), wireKnown), false, true, {"updatedTo", "ready"}},
        {"updateFailed", deviceText(QStringLiteral("updateFailed")), false, false, {"rejectedUpdate", "ready"}},
        {"refuseConnection", deviceText(QStringLiteral("refuseConnection")), false, true, {"rejectedConnection", "ready"}},
        {"disconnect", deviceText(QStringLiteral("disconnect")), false, true, {"rejectedConnection", "ready"}},
        {"another bare string", deviceText(QStringLiteral("hello there")), false, true, {"ready"}},
        {"the answer to the connection's hello", deviceAnswer(QStringLiteral("deviceInfo"), nullptr), false, true, {"ready"}},
        {"a bare string as a dictionary's type", deviceAnswer(QStringLiteral("updateFailed"), nullptr), false, true, {"ready"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder = std::make_shared<DeviceRecorder>();
        KesMirrorFakeDevice fake;
        const KesMirrorDevicePtr device = connected(fake);
        // Start from a known model, reported by "update done".
        if (QLatin1String(c.name) != QLatin1String("update done")) {
            // Without a model to lose, the rows with hasModel false would prove nothing. "update
            // done" serves here because, unlike "modelID", it leaves receivedInitialModelID false.
            // The "update done" case skips this, so that its model can only come from its own
            // answer.
            fake.sendToAll(deviceAnswer(QStringLiteral("update done"), wireKnown));
            ASSERT_TRUE(KesSpinUntil([&] { return device->modelIDAtDevice() != nullptr; }));
        }
        recorder->calls.clear();
        // Cleared so that the isReady check below shows the effect of this answer and not of the
        // setup.
        device->setIsReady(false);
        fake.sendToAll(c.answer);
        // Waiting for at least the expected number lets a surplus call end the wait too and then
        // fail the exact comparison.
        ASSERT_TRUE(KesSpinUntil([&] { return recorder->calls.size() >= c.calls.size(); }));
        EXPECT_EQ(recorder->calls, c.calls);
        EXPECT_EQ(device->receivedInitialModelID(), c.receivedInitialModelID);
        EXPECT_EQ(device->modelIDAtDevice() != nullptr, c.hasModel);
        if (c.hasModel) {
            EXPECT_TRUE(device->modelIDAtDevice()->isEqual(known.get())) << "the identifier comes back as an equal KesCosmosID";
        }
        EXPECT_TRUE(device->isReady());
        // Holds for refuseConnection and disconnect as well: they are reported to the delegate,
        // but the answer alone doesn't close the link.
        EXPECT_TRUE(device->isConnected());
    }
}

TEST_F(MirrorDeviceTest, ReadyOnlyWhenNothingIsInTransit)
{
    const KesMirrorDevicePtr device = KesMirrorDevice::deviceWithNetService(KesNetService::service(QStringLiteral("Phone"), KesMirrorServiceType, KesMirrorBrowsingDomain));
    device->connectWithDelegate(recorder);
    // Just under the limit: 0.999 neither sets ready nor calls the delegate, while 1 does both.
    device->checkReadinessAtProgress(0.999);
    EXPECT_FALSE(device->isReady());
    EXPECT_TRUE(recorder->calls.isEmpty());
    device->checkReadinessAtProgress(1);
    EXPECT_TRUE(device->isReady());
    // Told every time, also when ready already.
    device->checkReadinessAtProgress(1);
    EXPECT_EQ(recorder->calls, (QStringList{"ready", "ready"}));
    // Sending clears it without telling.
    device->sendObject(deviceText(QStringLiteral("x")));
    EXPECT_FALSE(device->isReady());
    EXPECT_EQ(recorder->calls.size(), 2);
}

TEST_F(MirrorDeviceTest, ConnectingAConnectedDeviceChangesNothing)
{
    KesMirrorFakeDevice fake;
    const KesMirrorDevicePtr device = connected(fake);
    const VyneClientPtr client = device->client();
    auto other = std::make_shared<DeviceRecorder>();
    device->connectWithDelegate(other);
    EXPECT_EQ(device->client(), client);
    EXPECT_EQ(device->delegate(), recorder);
    // A condition that is never true turns the wait into a fixed stretch of event handling, giving
    // a second hello or connection time to show up. Its result is meant to be ignored.
    KesSpinUntil([] { return false; }, 100);
    EXPECT_EQ(fake.receivedOfType(QStringLiteral("hello")).size(), 1u);
    EXPECT_EQ(fake.connectionCount(), 1);
}

TEST_F(MirrorDeviceTest, AClosedConnectionIsToldOnceAndLeavesNoClientNorDelegate)
{
    KesMirrorFakeDevice fake;
    const KesMirrorDevicePtr device = connected(fake);
    // Gives the device a fact before the close, so the last check has something to find.
    fake.sendToAll(deviceAnswer(QStringLiteral("modelID"), ns::Null::null()));
    ASSERT_TRUE(KesSpinUntil([&] { return device->receivedInitialModelID(); }));
    recorder->calls.clear();
    fake.closeAll();
    ASSERT_TRUE(KesSpinUntil([&] { return !device->isConnected(); }));
    // Keeps handling events after the close, so that a second "disconnected" would be recorded.
    KesSpinUntil([] { return false; }, 100);
    EXPECT_EQ(recorder->calls, QStringList{"disconnected"});
    EXPECT_EQ(device->client(), nullptr);
    EXPECT_EQ(device->delegate(), nullptr);
    // With no client nothing is in transit, so progress reads as complete.
    EXPECT_EQ(device->progress(), 1.0);
    // What it knew stays.
    EXPECT_TRUE(device->receivedInitialModelID());
}

TEST_F(MirrorDeviceTest, DisconnectingKeepsTheFactsAndCopiesStartOver)
{
    KesMirrorFakeDevice fake;
    const KesMirrorDevicePtr device = connected(fake);
    fake.sendToAll(deviceAnswer(QStringLiteral("modelID"), KesMirrorWireObjectFromMessage(KesCosmosID::random())));
    ASSERT_TRUE(KesSpinUntil([&] { return device->isReady(); }));
    device->disconnect();
    EXPECT_FALSE(device->isConnected());
    EXPECT_EQ(device->delegate(), nullptr);
    EXPECT_TRUE(device->isReady());
    EXPECT_TRUE(device->receivedInitialModelID());
    EXPECT_NE(device->modelIDAtDevice(), nullptr);
    // This side is disconnected at once, but the fake learns of it only through the event loop.
    ASSERT_TRUE(KesSpinUntil([&] { return fake.openConnectionCount() == 0; }));
    const KesMirrorDevicePtr copy = device->copy();
    // Equal although the facts differ, so equality rests on the service object and not on what the
    // device has learned.
    EXPECT_TRUE(copy->isEqual(*device));
    EXPECT_FALSE(copy->isReady());
    EXPECT_FALSE(copy->receivedInitialModelID());
    EXPECT_EQ(copy->modelIDAtDevice(), nullptr);
    EXPECT_FALSE(KesMirrorDevice::deviceWithNetService(fake.service(QStringLiteral("Phone")))->isEqual(*device)) << "another service object";
}

TEST_F(MirrorDeviceTest, TheDescriptionNamesTheDeviceAndItsService)
{
    const KesNetServicePtr service = KesNetService::service(QStringLiteral("Name"), KesMirrorServiceType, KesMirrorBrowsingDomain);
    const KesMirrorDevicePtr device = KesMirrorDevice::deviceWithNetService(service);
    // Captures the hex digits after each 0x, the device's address first and the service's second.
    // They are read in base 16 and compared as numbers.
    const QRegularExpression form(QStringLiteral("^<KesMirrorDevice:0x([0-9a-f]+) “Name” \\(0x([0-9a-f]+)\\)>$"));
    const QRegularExpressionMatch match = form.match(device->description());
    ASSERT_TRUE(match.hasMatch()) << device->description().toStdString();
    EXPECT_EQ(match.captured(1).toULongLong(nullptr, 16), reinterpret_cast<quintptr>(device.get()));
    EXPECT_EQ(match.captured(2).toULongLong(nullptr, 16), reinterpret_cast<quintptr>(service.get()));
    EXPECT_EQ(device->state(), KesMirrorServiceState_Unknown) << "no info without discovery";
}

} // namespace
