#include "app/KesLaunchEnvironment.h"

#include <QtCore/QLocale>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
// The portal answers at once when it runs; a hung one must not hold up the
// launch for D-Bus's default 25 seconds.
constexpr int kPortalTimeoutMilliseconds = 500;

class KesDesktopLaunchEnvironment final : public KesLaunchEnvironment {
public:
    QStringList screenSizes() const override
    {
        QStringList sizes;
        // screens() lists the primary screen first, as the window system orders them.
        for (const QScreen *screen : QGuiApplication::screens()) sizes << KesLaunchSizeString(QSizeF(screen->geometry().size()));
        return sizes;
    }

    QString interfaceStyle() const override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Asked only when the portal runs: a call would otherwise start it
        // through bus activation, which can take longer than the launch.
        if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kPortalService).value())
            return KesInterfaceStyleForColorScheme(QVariant());
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("Read"));
        call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
        const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMilliseconds);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return KesInterfaceStyleForColorScheme(QVariant());
        return KesInterfaceStyleForColorScheme(reply.arguments().constFirst());
    }
};

} // namespace

std::shared_ptr<KesLaunchEnvironment> KesLaunchEnvironment::builtIn()
{
    return std::make_shared<KesDesktopLaunchEnvironment>();
}

QString KesLaunchSizeString(const QSizeF &size)
{
    const QLocale c = QLocale::c();
    return QStringLiteral("{%1, %2}").arg(c.toString(size.width(), 'g', 17), c.toString(size.height(), 'g', 17));
}

QString KesInterfaceStyleForColorScheme(const QVariant &reply)
{
    QVariant value = reply;
    // Read wraps the setting's variant in a variant of its own.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    // The portal sends an unsigned 32-bit number: 0 no preference, 1 dark, 2 light.
    const bool isNumber = value.metaType() == QMetaType::fromType<uint>() || value.metaType() == QMetaType::fromType<int>();
    return isNumber && value.toUInt() == 1 ? QStringLiteral("Dark") : QStringLiteral("Light");
}
