#pragma once
// The application's activation as global notifications: will become active
// when it comes to the front, will resign active when another application
// takes the front, and will hide when its windows are hidden (Qt's
// application state; the platform posts these on its own). Installed once;
// later calls do nothing.

#include <QtCore/QString>

extern const QString NSApplicationWillBecomeActiveNotification;
extern const QString NSApplicationWillResignActiveNotification;
extern const QString NSApplicationWillHideNotification;

void KesPostActivationNotificationsFromApplicationState();
