#pragma once
// The software updater. Tirra's packages are installed and updated by the
// system's package manager, so this updater never downloads or installs
// anything: it reads an update feed, when one is set, and tells the user
// whether a newer build exists and that the package manager installs it.
//
// The feed is the preference "KesUpdateFeedURL": an https URL (plain http
// only for a server on this machine); none is set by default. Its JSON
// object names the newest build and version: {"build": 12, "version": "0.2"}.

#include "platform/ui/KesAlert.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <optional>

class KesSoftwareUpdater {
public:
    static const QString kFeedURLKey; // "KesUpdateFeedURL"
    // Posted, with the shared updater as object, just before the updater
    // restarts the application to install an update. Nothing posts it in
    // this build: the package manager installs updates.
    static const QString kWillRestartNotification; // "KesUpdaterWillRestartNotification"

    // Made on first use, for the life of the process. Main thread.
    static KesSoftwareUpdater &sharedUpdater();

    // The feed of the preference, or nothing when none is set or it is not
    // https (or http to this machine).
    static std::optional<QUrl> feedURL();

    // Reads the feed and shows what it says as an alert through the
    // installed presenter once the answer came (at once without a feed). A
    // check while one runs is ignored. The sender is the menu item.
    void checkForUpdates(const void *sender);
    bool isChecking() const { return m_checking; }

    // What the user is told: the feed's answer for the running build, the
    // answer without a feed, and a failed check.
    static KesAlert alertForFeed(const QByteArray &feed, long runningBuild, const QString &runningVersion);
    static KesAlert alertWithoutFeed();
    static KesAlert alertForFailure(const QString &reason);

private:
    KesSoftwareUpdater() = default;
    void show(const KesAlert &alert);

    bool m_checking = false;
};
