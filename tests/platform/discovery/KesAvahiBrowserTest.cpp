/*
 * Tests the Avahi-backed browser at three depths: the service type check alone, browsing with no
 * daemon reachable, and browsing against a running daemon. In the last, a small publisher
 * announces a service from Avahi's own thread while the test thread spins until the browser lists
 * it. A recorder passed as delegate keeps the lists the browser delivers, so they can be compared
 * with what availableServices returns.
 */
#include "platform/discovery/KesAvahiBrowser.h"

#include "KesLogCapture.h"
#include "KesMirrorFakeDevice.h"

#include <gtest/gtest.h>

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include <cstdlib>

namespace {

// Ends in a dot, while the publisher registers the type without one; the last test expects the
// listed service's type to come back without the dot.
const QString kesAvahiTestType = QStringLiteral("_WendmarkTirraMirror._tcp.");

class AvahiListRecorder final : public VyneBrowserDelegate {
public:
    void browserDidChangeAvailableServices(VyneBrowser &, const std::vector<KesNetServicePtr> &services) override { lists.push_back(services); }
    std::vector<std::vector<KesNetServicePtr>> lists;
};

TEST(KesAvahiBrowserTest, AvahiTakesTheMirrorsTwentyCharacterServiceLabel)
{
    // "_WendmarkTirraMirror" is longer than DNS-SD's 15-character service
    // names; Avahi's check of the type takes it all the same.
    EXPECT_TRUE(KesAvahiBrowserMaker::acceptsServiceType(QStringLiteral("_WendmarkTirraMirror._tcp")));
    // Refused: this has neither the leading underscore nor a protocol part such as "._tcp".
    EXPECT_FALSE(KesAvahiBrowserMaker::acceptsServiceType(QStringLiteral("WendmarkTirraMirror")));
}

TEST(KesAvahiBrowserTest, WithoutADaemonItSaysSoOnceAndListsNothing)
{
    KesEnsureTestApplication();
    // A bus of nobody: no daemon answers there.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tirra-test-bus");
    // Stands before the maker so that messages logged from its construction on can be captured.
    KesLogCapture log;
    KesAvahiBrowserMaker maker;
    auto recorder = std::make_shared<AvahiListRecorder>();
    const auto first = maker.makeBrowser(QStringLiteral("local"), kesAvahiTestType, recorder);
    const auto second = maker.makeBrowser(QStringLiteral("local"), kesAvahiTestType, recorder);
    // The condition never holds, so the wait runs to its limit and gives both browsers time to
    // report.
    KesSpinUntil([] { return false; }, 300);
    // Two browsers were made, yet the message may appear only once; a count of 2 would mean each
    // one logs it.
    EXPECT_EQ(log.lines.filter(QStringLiteral("Mirror: no Avahi daemon; no devices are looked for")).size(), 1) << log.text().toStdString();
    EXPECT_TRUE(first->availableServices().empty());
    // Passes both when nothing was delivered and when only empty lists were.
    for (const auto &list : recorder->lists) EXPECT_TRUE(list.empty());
}

// Publishes a service through the daemon from a thread of Avahi's own.
class AvahiPublisher {
public:
    AvahiPublisher(const QString &name, const QString &type, quint16 port) : m_name(name.toUtf8()), m_type(type.toUtf8()), m_port(port)
    {
        m_poll = avahi_threaded_poll_new();
        int error = 0;
        // The callback may run before this call returns, when m_client is still null, so it works
        // with the client it is handed. The poll thread starts only afterwards, so m_problem can
        // be set here without the lock.
        m_client = avahi_client_new(avahi_threaded_poll_get(m_poll), AvahiClientFlags(0), &AvahiPublisher::changed, this, &error);
        if (!m_client) m_problem = QString::fromUtf8(avahi_strerror(error));
        avahi_threaded_poll_start(m_poll);
    }
    ~AvahiPublisher()
    {
        // Stopping first ends the thread, so no callback can run while the client is freed.
        // Freeing the client also frees its entry group, and the poll must outlive the client that
        // uses it.
        avahi_threaded_poll_stop(m_poll);
        if (m_client) avahi_client_free(m_client);
        avahi_threaded_poll_free(m_poll);
    }
    QString problem()
    {
        // The callback writes m_problem on Avahi's thread, which holds this lock while
        // dispatching, so the copy is taken under it.
        avahi_threaded_poll_lock(m_poll);
        const QString problem = m_problem;
        avahi_threaded_poll_unlock(m_poll);
        return problem;
    }

private:
    static void changed(AvahiClient *client, AvahiClientState state, void *userdata)
    {
        auto *self = static_cast<AvahiPublisher *>(userdata);
        // The client can reach the running state more than once; the group check keeps the service
        // from being added again.
        if (state != AVAHI_CLIENT_S_RUNNING || self->m_group) return;
        self->m_group = avahi_entry_group_new(client, [](AvahiEntryGroup *, AvahiEntryGroupState, void *) {}, nullptr);
        const int added = avahi_entry_group_add_service(self->m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), self->m_name.constData(),
                                                        self->m_type.constData(), nullptr, nullptr, self->m_port, nullptr);
        // A negative result is an Avahi error code; the group is then left uncommitted and the
        // waiting test reads the reason through problem().
        if (added < 0) self->m_problem = QStringLiteral("refused: %1").arg(QString::fromUtf8(avahi_strerror(added)));
        else avahi_entry_group_commit(self->m_group);
    }

    QByteArray m_name, m_type;
    quint16 m_port;
    AvahiThreadedPoll *m_poll = nullptr;
    AvahiClient *m_client = nullptr;
    AvahiEntryGroup *m_group = nullptr;
    QString m_problem;
};

TEST(AvahiRealDaemonTest, TheBrowserFindsAServicePublishedThroughTheDaemon)
{
    // Only inside the private namespace of scripts/with-private-avahi.sh:
    // nothing here may announce on a real network.
    if (qEnvironmentVariable("TIRRA_TEST_PRIVATE_AVAHI") != QLatin1String("1")) GTEST_SKIP() << "no daemon of the test's own";
    KesEnsureTestApplication();
    KesMirrorFakeDevice device;
    // Declared after the device, so it is destroyed first and the announcement ends before the
    // device whose port it names.
    AvahiPublisher publisher(QStringLiteral("Tirra Test Phone"), QStringLiteral("_WendmarkTirraMirror._tcp"), device.port());
    KesAvahiBrowserMaker maker;
    auto recorder = std::make_shared<AvahiListRecorder>();
    const auto browser = maker.makeBrowser(QStringLiteral("local"), kesAvahiTestType, recorder);
    const bool found = KesSpinUntil(
        [&] {
            // A refused publication ends the wait at once instead of using up the limit; the first
            // assertion below then shows the reason.
            if (!publisher.problem().isEmpty()) return true;
            const auto listed = browser->availableServices();
            return std::any_of(listed.begin(), listed.end(), [](const KesNetServicePtr &s) { return s->name() == QLatin1String("Tirra Test Phone"); });
        },
        30000);
    ASSERT_TRUE(publisher.problem().isEmpty()) << publisher.problem().toStdString();
    ASSERT_TRUE(found);
    const auto listed = browser->availableServices();
    // Must stop the test on failure, since listed[0] is read next.
    ASSERT_EQ(listed.size(), 1u) << "one service over every interface and protocol";
    EXPECT_EQ(listed[0]->type(), QStringLiteral("_WendmarkTirraMirror._tcp"));
    EXPECT_EQ(listed[0]->domain(), QStringLiteral("local"));
    EXPECT_EQ(listed[0]->port(), device.port());
    EXPECT_FALSE(listed[0]->host().isEmpty());
    ASSERT_FALSE(recorder->lists.empty());
    // The last delivery must match the current list, so a delegate that only listens ends up with
    // the same state as a caller who asks.
    EXPECT_EQ(recorder->lists.back(), listed);
}

} // namespace
