#pragma once
// Desktop notifications that may show even while the application is
// frontmost and that reveal a file in the file browser when clicked. The
// manager is the delegate of the default user-notification centre.

#include "platform/system/KesUserNotificationCenter.h"

#include <QtCore/QUrl>

class KesDesktopNotificationManager {
public:
    static const QString kShowEvenWhenAppIsActiveKey; // "ShowEvenWhenAppIsActive"
    static const QString kFileToRevealInFinderKey;    // "FileToRevealInFinder"

    // Makes the manager the delegate of the default centre (done on first use).
    static void initialize();
    // Adds the two keys to the notification's user information (other entries
    // stay) and delivers it. The file URL is required.
    static void showNotification(const KesUserNotificationPtr &notification, bool evenIfAppIsActive, const QUrl &revealFileURL);
    static bool shouldPresentNotification(const KesUserNotificationPtr &notification);
    static void didActivateNotification(KesUserNotificationCenter &center, const KesUserNotificationPtr &notification);
};
