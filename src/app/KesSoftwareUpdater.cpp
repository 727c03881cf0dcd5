/*
 * Checks a JSON feed for a newer build and reports the outcome as an alert; it downloads and
 * installs nothing itself. checkForUpdates reads the feed address from the defaults, fetches it
 * through one shared session and turns the reply into an alert on the way back to the main queue.
 * The functions that build alerts touch no updater state, and m_checking keeps a second check from
 * starting while one is under way.
 */
#include "app/KesSoftwareUpdater.h"

#include "foundation/KesApplicationInfo.h"
#include "foundation/KesOperationQueue+Delay.h"
#include "platform/core/KesInstalled.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/net/KesURLSession.h"
#include "platform/runloop/KesOperationQueue.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

const QString KesSoftwareUpdater::kFeedURLKey = QStringLiteral("KesUpdateFeedURL");
const QString KesSoftwareUpdater::kWillRestartNotification = QStringLiteral("KesUpdaterWillRestartNotification");

namespace {

// A feed is a few lines of JSON; anything much longer is not one.
constexpr std::int64_t kUpdaterMaximumFeedLength = 64 * 1024;
constexpr double kUpdaterTimeout = 30;

KesAlert kesUpdaterAlert(const QString &message, const QString &informative)
{
    KesAlert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    alert.buttons = {QStringLiteral("OK")};
    alert.style = KesAlertStyle::Informational;
    return alert;
}

QString kesUpdaterVersionText(const QString &version, long build)
{
    // Version "2.1" with build 412 reads "2.1 (412)"; without a version it reads "build 412".
    return version.isEmpty() ? QStringLiteral("build %1").arg(build) : QStringLiteral("%1 (%2)").arg(version).arg(build);
}

const std::shared_ptr<KesURLSession> &kesUpdaterSession()
{
    // Created at the first check and kept for the life of the process, so later checks reuse the
    // same session and queue.
    static const std::shared_ptr<KesURLSession> session = KesURLSession::session(nullptr, KesOperationQueue::serialQueue(QStringLiteral("KesSoftwareUpdater")));
    return session;
}

} // namespace

KesSoftwareUpdater &KesSoftwareUpdater::sharedUpdater()
{
    // Never deleted, so a reply that arrives late still finds the updater its callback captured.
    static KesSoftwareUpdater *const updater = new KesSoftwareUpdater;
    return *updater;
}

std::optional<QUrl> KesSoftwareUpdater::feedURL()
{
    const QString text = KesInstalled<KesDefaults>::current()->stringForKey(kFeedURLKey).value_or(QString()).trimmed();
    // Unset, blank, malformed and disallowed addresses all give no URL, and the user then sees the
    // package manager alert rather than an error.
    if (text.isEmpty()) return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    // What the feed says decides what the user is told to install: it comes
    // over TLS, or from this machine (development).
    if (KesURLIsHTTPSOrLoopbackHTTP(url)) return url;
    return std::nullopt;
}

KesAlert KesSoftwareUpdater::alertForFeed(const QByteArray &feed, long runningBuild, const QString &runningVersion)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(feed, &error);
    // Reading before the checks is harmless: a document that failed to parse gives an empty
    // object, whose values are undefined.
    const QJsonValue build = document.object().value(QStringLiteral("build"));
    const QJsonValue version = document.object().value(QStringLiteral("version"));
    // Builds are whole numbers; a fraction or a text is no build.
    const double number = build.toDouble(-1);
    // A missing or textual build became -1 above and fails here, as does 412.5, which differs from
    // its whole part 412. The version may be absent, but if present it must be text.
    if (error.error != QJsonParseError::NoError || !document.isObject() || !build.isDouble() || number < 0 || number != double(qint64(number))
        || !(version.isString() || version.isUndefined()))
        return alertForFailure(QStringLiteral("The update feed could not be read."));
    const long newestBuild = long(number);
    const QString newest = kesUpdaterVersionText(version.toString(), newestBuild);
    // Only the builds are compared; the versions are just shown. With build 400 running, a feed of
    // 412 announces an update, while 400 or 390 reports that the user is up to date.
    if (newestBuild > runningBuild)
        return kesUpdaterAlert(QStringLiteral("A new version of Tirra is available!"),
                               QStringLiteral("Tirra %1 is now available; you have %2. Your system’s package manager installs it.")
                                   .arg(newest, kesUpdaterVersionText(runningVersion, runningBuild)));
    return kesUpdaterAlert(QStringLiteral("You’re up to date!"),
                           QStringLiteral("Tirra %1 is currently the newest version available.").arg(kesUpdaterVersionText(runningVersion, runningBuild)));
}

KesAlert KesSoftwareUpdater::alertWithoutFeed()
{
    return kesUpdaterAlert(QStringLiteral("Updates come through your package manager."),
                           QStringLiteral("Tirra is installed and updated by your system’s package manager. Look for updates there."));
}

KesAlert KesSoftwareUpdater::alertForFailure(const QString &reason)
{
    return kesUpdaterAlert(QStringLiteral("Update Error!"), QStringLiteral("An error occurred while checking for updates. %1").arg(reason));
}

void KesSoftwareUpdater::show(const KesAlert &alert)
{
    // Without an installed presenter the alert is dropped silently.
    if (const std::shared_ptr<KesAlertPresenter> presenter = KesInstalled<KesAlertPresenter>::current())
        presenter->beginSheetModalForWindow(nullptr, alert, [](KesModalResponse) {});
}

void KesSoftwareUpdater::checkForUpdates(const void *)
{
    if (m_checking) return;
    const std::optional<QUrl> feed = feedURL();
    if (!feed) {
        show(alertWithoutFeed());
        return;
    }
    // Set only once there is a feed to ask, since the early return above has no reply that would
    // clear it.
    m_checking = true;
    KesURLRequest request;
    request.url = *feed;
    request.timeoutInterval = kUpdaterTimeout;
    request.maximumBodyLength = kUpdaterMaximumFeedLength;
    // A cached feed could hide a newer build.
    request.cachePolicy = KesURLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    request.setValueForHTTPHeaderField("application/json", "Accept");
    // Taken before the request starts, so the reply is compared with the values captured here.
    const long build = KesApplicationBuildNumber();
    const QString version = KesApplicationShortVersionString().value_or(QString());
    kesUpdaterSession()->dataTask(request, [this, build, version](const QByteArray &data, const KesURLResponsePtr &response, const KesURLError &error) {
        KesAlert alert;
        // A transport error comes first, then a missing response, shown as status 0, or an HTTP
        // status other than 200. Only what remains is parsed as a feed.
        if (!error.isNull())
            alert = alertForFailure(error.message.isEmpty() ? QStringLiteral("The update feed could not be reached.") : error.message);
        else if (!response || (response->isHTTP && response->statusCode != 200))
            alert = alertForFailure(QStringLiteral("The update server answered with status %1.").arg(response ? response->statusCode : 0));
        else
            alert = alertForFeed(data, build, version);
        // The flag is cleared in the same main queue block that shows the alert, so failures also
        // allow another check.
        KesPerformOnMainQueue([this, alert] {
            m_checking = false;
            show(alert);
        });
    });
}
