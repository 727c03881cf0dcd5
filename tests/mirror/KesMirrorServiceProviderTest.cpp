/*
 * Checks the provider's handshake with mirror devices, from the browser's list to the
 * notifications it posts. A test lists services through the fixture's browser, the provider queues
 * a hello for each new one, and the hello goes out when the test calls sendPendingHellos. The
 * reply, or its absence as the manual clock is moved on, then decides the state kept in the
 * service's info. Time and hellos are under the test's control, but replies come back through the
 * event loop, so a test has to spin before it reads a state that depends on one.
 */
#include "mirror/KesMirrorServiceProvider.h"

#include "KesMirrorTestFixture.h"

#include "foundation/WDMNotificationCenter.h"
#include "mirror/KesMirrorMessages.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

namespace {

using kes_mirror_test::MirrorTest;

KesObjectPtr providerText(const QString &text) { return ns::String::string(text); }

// Builds a device's reply to a hello. The messageType is stored first, so a field of that name in
// the list would replace it. Leaving compatibilityVersion out is how a case gets an incomplete
// reply.
KesObjectPtr providerDeviceInfo(std::initializer_list<std::pair<const char *, KesObjectPtr>> fields)
{
    auto info = ns::MutableDictionary::dictionary();
    info->setObject(providerText(QStringLiteral("deviceInfo")), QStringLiteral("messageType"));
    for (const auto &[key, value] : fields) info->setObject(value, QString::fromLatin1(key));
    return info->copy();
}

// The script replies to hello messages alone. With a nil answer it returns no replies at all, so
// the device takes the hello and stays silent, which the timeout case relies on.
KesMirrorFakeDevice::Script providerAnswering(KesObjectPtr answer)
{
    return [answer](const KesObjectPtr &received) -> std::vector<KesObjectPtr> {
        if (KesMirrorMessageType(received) == QLatin1String("hello") && answer) return {answer};
        return {};
    };
}

// Counts the provider's change notifications.
struct ProviderNotifications {
    // The observer is registered under this object's address and the block captures it, so the
    // object must stay where it was built until the destructor removes it. Posts made before its
    // construction are not counted, so the place where a test declares it matters.
    ProviderNotifications()
    {
        WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { ++count; }, KesMirrorServiceProviderDidChangeServicesNotification);
    }
    ~ProviderNotifications() { WDMNotificationCenter::removeObserver(this); }
    int count = 0;
};

class MirrorServiceProviderTest : public MirrorTest {
protected:
    // Gives null for a service that is not listed or has left the list, so a test may read through
    // the result only while the service is listed.
    KesMirrorServiceInfoPtr infoOf(const KesNetServicePtr &service) { return KesMirrorServiceProvider::infoForService(service.get()); }

    // Passes of the check, each after the time given.
    void passAfter(double seconds)
    {
        // The clock has to move before the check, which compares the time waited with a limit of 3
        // s. Hellos queued by the check are sent at once, so the next call starts with an empty
        // queue.
        clock->advance(seconds);
        KesMirrorServiceProvider::verifyServices();
        sendPendingHellos();
    }
};

// The state cases below write versions such as 41, 42 and 43 as plain numbers, so a change of the
// compatibility version has to be carried into them as well as here.
TEST(MirrorMessagesTest, TheVocabularysFixedValues)
{
    EXPECT_EQ(KesMirrorServiceType, QStringLiteral("_WendmarkTirraMirror._tcp."));
    EXPECT_EQ(KesMirrorBrowsingDomain, QStringLiteral("local"));
    EXPECT_EQ(KesMirrorCompatibilityVersion, 42);
}

// SetUp has already launched the provider, so the one browser counted here comes from the launch
// and not from a listing.
TEST_F(MirrorServiceProviderTest, TheBrowserLooksForTheMirrorTypeInTheLocalDomain)
{
    ASSERT_EQ(browsers->made().size(), 1u);
    EXPECT_EQ(browsers->made()[0].domain, QStringLiteral("local"));
    EXPECT_EQ(browsers->made()[0].type, QStringLiteral("_WendmarkTirraMirror._tcp."));
}

// Each case runs the whole check with a device and a service of its own. Versions are measured
// against 42: 41 is TooOld, 43 is TooNew, and the text 42 counts like the number. A reply that
// lacks the version or is a bare string ends as Invalid and not Unresponsive, because something
// did arrive.
TEST_F(MirrorServiceProviderTest, TheAnswerToTheHelloDecidesTheState)
{
    struct Case {
        const char *name;
        KesObjectPtr answer; // nil: no answer
        KesMirrorServiceState state;
    };
    const KesObjectPtr phone = providerText(QStringLiteral("Phone"));
    const KesObjectPtr model = providerText(QStringLiteral("iPhone7,1"));
    const Case cases[] = {
        {"version 42", providerDeviceInfo({{"deviceName", phone}, {"modelIdentifier", model}, {"compatibilityVersion", ns::Number::numberWithInteger(42)}}),
         KesMirrorServiceState_Valid},
        {"version 41", providerDeviceInfo({{"deviceName", phone}, {"modelIdentifier", model}, {"compatibilityVersion", ns::Number::numberWithInteger(41)}}),
         KesMirrorServiceState_TooOld},
        {"version 43", providerDeviceInfo({{"deviceName", phone}, {"modelIdentifier", model}, {"compatibilityVersion", ns::Number::numberWithInteger(43)}}),
         KesMirrorServiceState_TooNew},
        {"version as the text 42", providerDeviceInfo({{"deviceName", phone}, {"modelIdentifier", model}, {"compatibilityVersion", providerText(QStringLiteral("42"))}}),
         KesMirrorServiceState_Valid},
        {"no compatibilityVersion", providerDeviceInfo({{"deviceName", phone}, {"modelIdentifier", model}}), KesMirrorServiceState_Invalid},
        {"the bare string disconnect", providerText(QStringLiteral("disconnect")), KesMirrorServiceState_Invalid},
        {"no answer", nullptr, KesMirrorServiceState_Unresponsive},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesMirrorFakeDevice device(providerAnswering(c.answer));
        const KesNetServicePtr service = device.service(QString::fromLatin1(c.name));
        list({service});
        sendPendingHellos();
        // Silence takes six passes: the first five each find more than 3 s gone and send another
        // hello, and the sixth finds five tries used and gives up. With one pass fewer the service
        // would still be in WaitingForAnswer.
        if (!c.answer)
            for (int pass = 0; pass < 6; ++pass) passAfter(3.5);
        ASSERT_TRUE(KesSpinUntil([&] { return infoOf(service)->state == c.state; })) << infoOf(service)->description().toStdString();
        const KesMirrorServiceInfoPtr info = infoOf(service);
        // The check's client goes once an answer is taken or refused; an
        // unresponsive service keeps its last one.
        EXPECT_EQ(info->client == nullptr, c.state != KesMirrorServiceState_Unresponsive);
        if (c.state == KesMirrorServiceState_Valid) {
            EXPECT_EQ(info->deviceName, QStringLiteral("Phone"));
            EXPECT_EQ(info->deviceModel, QStringLiteral("iPhone7,1"));
        }
        // Takes the service off the list while its device still exists, and gives the next case an
        // empty list to start from.
        list({});
    }
}

// The fixture records each delay it draws but queues the hello without waiting, so this checks the
// range the provider asks for and not elapsed time. The random source is seeded, so the delays
// repeat from run to run and the last comparison is stable.
TEST_F(MirrorServiceProviderTest, EachHelloWaitsARandomDelayOfAtMostHalfASecond)
{
    KesMirrorFakeDevice silent;
    list({silent.service(QStringLiteral("A")), silent.service(QStringLiteral("B"))});
    // Two services draw one delay each when listed and one more in each of the four passes: 2 + 4
    // * 2 = 10. Four passes stay within the five repeats a silent service gets, so no pass goes by
    // without a hello.
    for (int pass = 0; pass < 4; ++pass) passAfter(3.5);
    ASSERT_EQ(delays.size(), 10u);
    for (double delay : delays) {
        EXPECT_GE(delay, 0.0);
        EXPECT_LE(delay, 0.5);
    }
    // Not one fixed value.
    EXPECT_NE(*std::min_element(delays.begin(), delays.end()), *std::max_element(delays.begin(), delays.end()));
}

// numberOfTries counts the hellos after the first, so after 2 tries the device has received 3. The
// wait must be longer than 3 s: after a hello at 1000 the pass at 1003 does nothing and the pass
// at 1003.001 sends the next. Five repeats make six hellos, and the next overrun ends the check.
TEST_F(MirrorServiceProviderTest, ASilentDeviceGetsSixHellosThenIsUnresponsiveForGood)
{
    KesMirrorFakeDevice device;
    const KesNetServicePtr service = device.service(QStringLiteral("Silent"));
    list({service});
    sendPendingHellos();
    ASSERT_TRUE(KesSpinUntil([&] { return device.receivedOfType(QStringLiteral("hello")).size() == 1; }));
    for (std::uint64_t tries = 1; tries <= 5; ++tries) {
        // Exactly 3 s sends nothing.
        passAfter(3.0);
        EXPECT_EQ(infoOf(service)->numberOfTries, tries - 1);
        const VyneClientPtr before = infoOf(service)->client;
        passAfter(0.001);
        EXPECT_EQ(infoOf(service)->numberOfTries, tries);
        EXPECT_NE(infoOf(service)->client, before) << "each hello after the first goes over a new client";
        ASSERT_TRUE(KesSpinUntil([&] { return device.receivedOfType(QStringLiteral("hello")).size() == tries + 1; }));
    }
    EXPECT_EQ(infoOf(service)->state, KesMirrorServiceState_WaitingForAnswer);
    passAfter(3.001);
    EXPECT_EQ(infoOf(service)->state, KesMirrorServiceState_Unresponsive);
    // Unresponsive is final: another 10 s brings neither a seventh hello nor a seventh connection.
    passAfter(10);
    EXPECT_EQ(device.receivedOfType(QStringLiteral("hello")).size(), 6u);
    EXPECT_EQ(device.connectionCount(), 6);
    // A late answer changes nothing.
    ProviderNotifications notifications;
    device.sendToAll(providerDeviceInfo({{"deviceName", providerText(QStringLiteral("Late"))},
                                         {"modelIdentifier", providerText(QStringLiteral("x86_64"))},
                                         {"compatibilityVersion", ns::Number::numberWithInteger(42)}}));
    // The condition never holds, so this only runs the event loop until the time is up. Without it
    // the checks below would pass simply because the late answer had not arrived yet.
    KesSpinUntil([] { return false; }, 200);
    EXPECT_EQ(infoOf(service)->state, KesMirrorServiceState_Unresponsive);
    EXPECT_TRUE(infoOf(service)->deviceName.isEmpty());
    EXPECT_EQ(notifications.count, 0);
}

// Reports the failures directly and leaves the queue alone, so pendingHellos holds every hello
// scheduled so far: one from the listing and one for each of six failures, 7 in all. A failed send
// is allowed six tries where silence is allowed five, and the seventh failure ends the check
// without queuing another hello.
TEST_F(MirrorServiceProviderTest, AFailedSendRetriesOverTheSameClientUntilSixTries)
{
    KesMirrorFakeDevice device;
    const KesNetServicePtr service = device.service(QStringLiteral("Flaky"));
    list({service});
    const VyneClientPtr client = infoOf(service)->client;
    ASSERT_EQ(infoOf(service)->state, KesMirrorServiceState_WaitingForAnswer);
    ASSERT_EQ(pendingHellos.size(), 1u);
    for (std::uint64_t tries = 1; tries <= 6; ++tries) {
        KesMirrorServiceProvider::clientFailedToSendObject(*client, nullptr);
        EXPECT_EQ(infoOf(service)->numberOfTries, tries);
        EXPECT_EQ(infoOf(service)->state, KesMirrorServiceState_WaitingForAnswer);
        EXPECT_EQ(infoOf(service)->client, client);
        EXPECT_EQ(pendingHellos.size(), tries + 1) << "the hello is sent again";
    }
    KesMirrorServiceProvider::clientFailedToSendObject(*client, nullptr);
    EXPECT_EQ(infoOf(service)->state, KesMirrorServiceState_Unresponsive);
    EXPECT_EQ(pendingHellos.size(), 7u);
}

// The count runs 0, 1, 1, 2, 3. Listing a service posts nothing, removing it posts even if it
// never answered, and an addition posts when its answer arrives. The last step swaps one service
// object for another, and its single post belongs to the removal, since the newcomer is still
// waiting.
TEST_F(MirrorServiceProviderTest, RemovalsAlwaysPostAndAdditionsOnlyOnceAnswered)
{
    ProviderNotifications notifications;
    KesMirrorFakeDevice silent;
    KesMirrorFakeDevice answering(KesMirrorFakeDevice::companion(QStringLiteral("Pad"), QStringLiteral("iPad5,3"), 42));
    const KesNetServicePtr quiet = silent.service(QStringLiteral("Quiet"));
    list({quiet});
    EXPECT_EQ(notifications.count, 0);
    list({});
    EXPECT_EQ(notifications.count, 1) << "a never-answered service leaving posts";
    const KesNetServicePtr pad = answering.service(QStringLiteral("Pad"));
    list({pad});
    EXPECT_EQ(notifications.count, 1);
    sendPendingHellos();
    ASSERT_TRUE(KesSpinUntil([&] { return infoOf(pad)->state == KesMirrorServiceState_Valid; }));
    EXPECT_EQ(notifications.count, 2);
    // Announced again, a service is a new object and starts over.
    const KesNetServicePtr again = answering.service(QStringLiteral("Pad"));
    list({again});
    EXPECT_EQ(notifications.count, 3);
    EXPECT_EQ(infoOf(pad), nullptr);
    EXPECT_EQ(infoOf(again)->state, KesMirrorServiceState_WaitingForAnswer);
}

// listChecked adds each service to those already listed, so the table order is A, B, C, D. B
// replies with a bare string, ends as Invalid and is left out. C and D, at versions 40 and 44, are
// included although they do not match 42, so a caller that needs a matching device must ask for
// the Valid state.
TEST_F(MirrorServiceProviderTest, ServicesListsTheUsableStatesInTableOrder)
{
    KesMirrorFakeDevice valid(KesMirrorFakeDevice::companion(QStringLiteral("A"), QStringLiteral("iPhone"), 42));
    KesMirrorFakeDevice invalid(providerAnswering(providerText(QStringLiteral("refuseConnection"))));
    KesMirrorFakeDevice old(KesMirrorFakeDevice::companion(QStringLiteral("C"), QStringLiteral("iPhone"), 40));
    KesMirrorFakeDevice newer(KesMirrorFakeDevice::companion(QStringLiteral("D"), QStringLiteral("iPhone"), 44));
    const KesNetServicePtr a = listChecked(valid, QStringLiteral("A"), KesMirrorServiceState_Valid);
    listChecked(invalid, QStringLiteral("B"), KesMirrorServiceState_Invalid);
    const KesNetServicePtr c = listChecked(old, QStringLiteral("C"), KesMirrorServiceState_TooOld);
    const KesNetServicePtr d = listChecked(newer, QStringLiteral("D"), KesMirrorServiceState_TooNew);
    EXPECT_EQ(KesMirrorServiceProvider::services(), (std::vector<KesNetServicePtr>{a, c, d}));
    EXPECT_EQ(KesMirrorServiceProvider::servicesInStates({KesMirrorServiceState_TooOld}), (std::vector<KesNetServicePtr>{c}));
}

// No device stands behind these services and the queued hello is never sent, so the info keeps the
// values the test writes into it.
TEST_F(MirrorServiceProviderTest, DescriptionsAndKeys)
{
    const KesNetServicePtr phone = KesNetService::service(QStringLiteral("Phone"), KesMirrorServiceType, KesMirrorBrowsingDomain);
    const KesNetServicePtr twin = KesNetService::service(QStringLiteral("Phone"), KesMirrorServiceType, KesMirrorBrowsingDomain);
    list({phone});
    const KesMirrorServiceInfoPtr info = infoOf(phone);
    info->numberOfTries = 2;
    EXPECT_EQ(info->description(), QStringLiteral("Phone: WaitingForAnswer, 2 tries"));
    // numberOfTries is still 2 here, yet the text leaves it out: the tries are shown for
    // WaitingForAnswer and not for TooNew.
    info->state = KesMirrorServiceState_TooNew;
    EXPECT_EQ(info->description(), QStringLiteral("Phone: TooNew"));
    // Two objects for the same device are two services.
    EXPECT_NE(KesMirrorServiceProvider::keyForNetService(*phone), KesMirrorServiceProvider::keyForNetService(*twin));
    // The twin has the same name, type and domain as the listed service, but the lookup goes by
    // object and finds nothing.
    EXPECT_EQ(infoOf(twin), nullptr);
}

} // namespace
