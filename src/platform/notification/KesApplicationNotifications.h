#pragma once
// The application object as a notification sender, and the notifications it
// posts that the services observe before any window exists.

#include "platform/notification/KesNotificationCenter.h"

extern const QString NSApplicationWillTerminateNotification;

// The shared application object's identity as a sender.
KesNotificationObject KesSharedApplicationObject();

// Makes Qt's application object post NSApplicationWillTerminateNotification
// (sender: the shared application) when it is about to quit. Does nothing
// without a QCoreApplication; connecting twice connects once.
void KesPostWillTerminateWhenApplicationQuits();
