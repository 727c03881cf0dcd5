#pragma once
// The menu's side of software updates: "Check for Updates…" and the usage
// events around updating. One per application.

#include "platform/notification/KesNotificationCenter.h"

class KesUpdateController {
public:
    // Obtains the shared updater and observes its restart notification.
    KesUpdateController();
    ~KesUpdateController();
    KesUpdateController(const KesUpdateController &) = delete;
    KesUpdateController &operator=(const KesUpdateController &) = delete;

    // Sends "app_will_update" (empty data).
    void appWillUpdate(const KesNotification &notification);
    // The menu action: sends "click_check_for_updates" (empty data), then asks
    // the shared updater to check, passing the sender on.
    void checkForUpdates(const void *sender);
};
