#pragma once
// What the launch tells the usage events about the desktop it starts on: the
// attached screens and the interface style. A role, so that tests answer it
// without screens or a session bus; the desktop's own is the built-in one,
// and the application installs it explicitly before launching finishes.

#include "platform/core/KesInstalled.h"

#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>
#include <optional>

class KesLaunchEnvironment {
public:
    virtual ~KesLaunchEnvironment() = default;
    // One "{width, height}" per attached screen in logical pixels, in the
    // window system's order of screens ("{1440, 900}").
    virtual QStringList screenSizes() const = 0;
    // "Dark" when the desktop prefers a dark appearance, else "Light".
    virtual QString interfaceStyle() const = 0;

    // The desktop's: Qt's screens and the settings portal's colour scheme.
    static std::shared_ptr<KesLaunchEnvironment> builtIn();
};

// A size as the usage events write it: "{1440, 900}", "{1280.5, 800}".
QString KesLaunchSizeString(const QSizeF &size);

// The style the portal's reply to Read("org.freedesktop.appearance",
// "color-scheme") means: "Dark" for 1 (prefers dark), "Light" for anything
// else, an invalid reply included. The reply may arrive wrapped in one or
// more D-Bus variants, as portals of different versions send it.
QString KesInterfaceStyleForColorScheme(const QVariant &reply);
