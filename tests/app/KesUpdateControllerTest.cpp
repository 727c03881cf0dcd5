/*
 * Drives an update check from the controller through the shared updater to the alert it ends with,
 * while a loopback server plays the feed. The fixture installs temporary defaults, a clock moved
 * by hand, a scripted alert presenter and an event recorder, and sets the running version to 0.5
 * (5), which the expected texts repeat. The updater, the bundle values and the main run loop
 * outlive a single test, so a check must have finished before the fixture puts them back.
 */
#include "app/KesSoftwareUpdater.h"
#include "app/KesUpdateController.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/system/KesBundle.h"

#include "KesLoopbackHTTPServer.h"
#include "KesUsageEventRecorder.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class UpdateControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesEnsureTestApplication();
        ASSERT_TRUE(dir.isValid());
        defaults.emplace(std::make_shared<KesDefaults>(dir.path() + QStringLiteral("/config/Tirra/preferences.json")));
        // The reset comes before the clock is set, so the clock goes onto a cleared loop.
        KesRunLoop::main().reset();
        // Time moves only by hand: no time-out ends a check.
        KesRunLoop::main().setClock(clock);
        // This is the number a feed's build is compared with; the short version set next appears
        // in the alert texts.
        KesBundle::setInfoDictionaryValue(QStringLiteral("CFBundleVersion"), QStringLiteral("5"));
        KesBundle::setInfoDictionaryValue(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("0.5"));
    }
    void TearDown() override
    {
        // A check still running would go on into the next test with the bundle values and defaults
        // already taken away, so its end is awaited first.
        EXPECT_TRUE(KesSpinUntil([] { return !KesSoftwareUpdater::sharedUpdater().isChecking(); }));
        KesBundle::resetInfoDictionary();
        KesRunLoop::main().reset();
        defaults.reset();
    }
    // Writes to whichever defaults are installed at the moment of the call, so it belongs after
    // SetUp has put the temporary ones in place.
    void setFeed(const QString &url) { KesInstalled<KesDefaults>::current()->setString(url, KesSoftwareUpdater::kFeedURLKey); }
    // The alert that "Check for Updates…" ends with.
    KesAlert check()
    {
        // The presenter keeps the alerts of earlier checks, so a new one is recognised by the
        // count growing. With two alerts already shown, the wait ends at the third.
        const std::size_t before = presenter->shownAlerts().size();
        controller.checkForUpdates(this);
        EXPECT_TRUE(KesSpinUntil([&] { return presenter->shownAlerts().size() > before; })) << "no alert came";
        // A failed EXPECT does not leave the function, so an empty list must be handled before
        // back() is called.
        return presenter->shownAlerts().empty() ? KesAlert() : presenter->shownAlerts().back();
    }

    QTemporaryDir dir;
    // Optional because the override is built in SetUp, once the folder is known to be valid, and
    // ended in TearDown while the folder still exists.
    std::optional<KesInstalled<KesDefaults>::Override> defaults;
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
    std::shared_ptr<KesScriptedAlertPresenter> presenter = std::make_shared<KesScriptedAlertPresenter>();
    KesInstalled<KesAlertPresenter>::Override scripted{presenter};
    KesUsageEventRecorder events;
    // Declared last, so it is built after the presenter and the recorder are in place and
    // destroyed before them.
    KesUpdateController controller;
};

TEST_F(UpdateControllerTest, TheFeedSaysWhetherANewerBuildExistsAndThatThePackageManagerInstallsIt)
{
    KesLoopbackHTTPServer server;
    QByteArray feed;
    int status = 200;
    // The handler captures feed and status by reference, so this one route answers each check with
    // what the loop has just set.
    server.route("/feed.json", [&](QTcpSocket *socket, const auto &) { KesLoopbackHTTPServer::reply(socket, status, "Content-Type: application/json\r\n", feed); });
    setFeed(server.url("/feed.json").toString());
    const struct {
        const char *name;
        QByteArray feed;
        int status;
        const char *message;
        // Builds are compared as numbers: 12 is newer than 5, though as text it would sort before
        // it. For builds 5 and 4 the alert names the running version, not the feed's. A build of
        // "6" or 6.5 is refused, neither converted nor rounded.
        const char *informative;
    } cases[] = {
        {"newer build", R"({"build": 6, "version": "0.6"})", 200, "A new version of Tirra is available!",
         "Tirra 0.6 (6) is now available; you have 0.5 (5). Your system’s package manager installs it."},
        {"newer build without a version", R"({"build": 12})", 200, "A new version of Tirra is available!",
         "Tirra build 12 is now available; you have 0.5 (5). Your system’s package manager installs it."},
        {"the same build", R"({"build": 5, "version": "0.5"})", 200, "You’re up to date!", "Tirra 0.5 (5) is currently the newest version available."},
        {"an older build", R"({"build": 4, "version": "0.4"})", 200, "You’re up to date!", "Tirra 0.5 (5) is currently the newest version available."},
        {"not JSON", "<html>", 200, "Update Error!", "An error occurred while checking for updates. The update feed could not be read."},
        {"a build that is text", R"({"build": "6"})", 200, "Update Error!", "An error occurred while checking for updates. The update feed could not be read."},
        {"a fractional build", R"({"build": 6.5})", 200, "Update Error!", "An error occurred while checking for updates. The update feed could not be read."},
        {"no feed there", "missing", 404, "Update Error!", "An error occurred while checking for updates. The update server answered with status 404."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        feed = c.feed;
        status = c.status;
        // Cleared for each case, so the expectation below sees the events of this check alone.
        events.names.clear();
        events.data.clear();
        const KesAlert alert = check();
        EXPECT_EQ(alert.messageText, QString::fromUtf8(c.message));
        EXPECT_EQ(alert.informativeText, QString::fromUtf8(c.informative));
        EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("OK")});
        ASSERT_EQ(events.names, QStringList{QStringLiteral("click_check_for_updates")});
        // The event must carry data, and that data must be empty; the first is asserted because
        // the next line dereferences it.
        ASSERT_TRUE(events.data.front());
        EXPECT_EQ(events.data.front()->count(), 0u);
    }
    // One request per case: a check that ends in an error, such as the 404, is not tried again.
    ASSERT_EQ(server.requests.size(), qsizetype(std::size(cases)));
    EXPECT_EQ(server.requests.front().method, "GET");
}

TEST_F(UpdateControllerTest, OnlyAnHttpsFeedOrOneOnThisMachineIsRead)
{
    const struct {
        const char *setting;
        bool read;
    } cases[] = {
        {"", false},
        {"https://updates.example.com/tirra.json", true},
        {"http://updates.example.com/tirra.json", false},
        {"http://127.0.0.1:8123/tirra.json", true},
        {"http://localhost/tirra.json", true},
        {"file:///etc/tirra.json", false},
        {"ftp://updates.example.com/tirra.json", false},
        {"not a url", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        setFeed(QString::fromUtf8(c.setting));
        EXPECT_EQ(KesSoftwareUpdater::feedURL().has_value(), c.read);
    }
    // Without a feed the answer comes at once and names the package manager.
    setFeed(QStringLiteral("http://updates.example.com/tirra.json"));
    controller.checkForUpdates(nullptr);
    // No events are processed between the call and this count, so the alert must have been shown
    // before checkForUpdates returned.
    ASSERT_EQ(presenter->shownAlerts().size(), 1u);
    EXPECT_EQ(presenter->shownAlerts().front().messageText, QStringLiteral("Updates come through your package manager."));
    EXPECT_FALSE(KesSoftwareUpdater::sharedUpdater().isChecking());
}

TEST_F(UpdateControllerTest, TheUpdatersRestartNotificationIsSentAsAUsageEvent)
{
    // The presenter's address merely serves as a sender that is not the updater.
    WDMNotificationCenter::postNotificationName(KesSoftwareUpdater::kWillRestartNotification, &presenter);
    EXPECT_TRUE(events.names.isEmpty()) << "only the shared updater's notification counts";
    WDMNotificationCenter::postNotificationName(KesSoftwareUpdater::kWillRestartNotification, &KesSoftwareUpdater::sharedUpdater());
    ASSERT_EQ(events.names, QStringList{QStringLiteral("app_will_update")});
    EXPECT_EQ(events.data.front()->count(), 0u);
    {
        // A controller that went away observes nothing.
        KesUpdateController gone;
    }
    WDMNotificationCenter::postNotificationName(KesSoftwareUpdater::kWillRestartNotification, &KesSoftwareUpdater::sharedUpdater());
    // One event from before and one from this post, sent by the fixture's controller. A third
    // would mean that the destroyed controller was still registered.
    EXPECT_EQ(events.names.size(), 2);
}

} // namespace
