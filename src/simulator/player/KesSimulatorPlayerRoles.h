#pragma once
// What the player asks of the application, which installs it: the place
// where screen recording is allowed (reached from the alert of a refused
// recording).

#include "platform/core/KesInstalled.h"

class KesScreenRecordingPreferences {
public:
    virtual ~KesScreenRecordingPreferences() = default;
    virtual void openScreenRecordingSystemPreferences() = 0;
};
