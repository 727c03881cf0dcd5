/*
 * Asks the desktop portal over the session bus to let the user pick a colour, and reports the
 * outcome through a callback. pickColor subscribes to the request's Response signal before it
 * sends the call; the method reply brings only the request's path or an error, while the colour
 * comes later in the signal. Results pass through finish, which ends the subscription and hands
 * over the callback. The stored callback marks a pick as running.
 */
#include "platform/system/KesDesktopColorPicker.h"

#include "platform/system/KesDBusDesktop_p.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

#include <cmath>

namespace {

const QString kesPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kesPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kesRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

KesDesktopColorPicker::~KesDesktopColorPicker() = default;

std::shared_ptr<KesDesktopColorPicker> KesDesktopColorPicker::portal() { return std::make_shared<KesPortalColorPicker>(); }

bool KesPortalColorPicker::isAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    // True only while some process owns the portal's name on the bus; a failed query reads as
    // false.
    return bus.interface()->isServiceRegistered(kesPortalService).value();
}

// Holds one subscription at a time: the old path is dropped before the new one is stored, because
// disconnecting needs the path that was connected.
void KesPortalColorPicker::listenAt(const QString &requestPath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!m_requestPath.isEmpty())
        bus.disconnect(kesPortalService, m_requestPath, kesRequestInterface, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
    m_requestPath = requestPath;
    bus.connect(kesPortalService, m_requestPath, kesRequestInterface, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
}

void KesPortalColorPicker::pickColor(std::function<void(const KesDesktopPickedColor &)> done)
{
    // One pick at a time: a second one ends the first as cancelled.
    if (m_done) finish({KesDesktopPickedColor::Outcome::Cancelled});
    m_done = std::move(done);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Deferred to the event loop, so the callback does not run inside pickColor; with this
        // object as context, the timer does nothing once the picker is destroyed.
        QTimer::singleShot(0, this, [this] { finish({}); });
        return;
    }
    // The request's object path is known before the call (from the token and
    // our unique name), so the answer cannot arrive before we listen.
    const QString token = QStringLiteral("tirra%1").arg(QRandomGenerator::global()->generate());
    // The portal builds the path from the unique name without its colon and with dots as
    // underscores: ":1.42" becomes "1_42".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    listenAt(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));

    QDBusMessage call = QDBusMessage::createMethodCall(kesPortalService, kesPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    // As a child of the picker, the watcher goes away with it if no reply has come by then.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        finished->deleteLater();
        // A failed call is followed by no Response signal, so the pick has to end here.
        if (reply.isError()) finish({});
        else if (reply.value().path() != m_requestPath) listenAt(reply.value().path());
    });
}

void KesPortalColorPicker::response(uint code, const QVariantMap &results)
{
    if (code == 1) return finish({KesDesktopPickedColor::Outcome::Cancelled});
    if (code != 0 || !results.contains(QStringLiteral("color"))) return finish({});
    // The colour arrives as a structure of three numbers still in D-Bus form, which must be read
    // in the order red, green, blue.
    const QDBusArgument argument = results.value(QStringLiteral("color")).value<QDBusArgument>();
    KesDesktopPickedColor picked{KesDesktopPickedColor::Outcome::Picked};
    argument.beginStructure();
    argument >> picked.red >> picked.green >> picked.blue;
    argument.endStructure();
    // The portal's answer is outside input: anything but components in 0 … 1 is a failed pick.
    for (double component : {picked.red, picked.green, picked.blue})
        if (!std::isfinite(component) || component < 0 || component > 1) return finish({});
    finish(picked);
}

void KesPortalColorPicker::finish(const KesDesktopPickedColor &picked)
{
    if (!m_requestPath.isEmpty()) {
        QDBusConnection::sessionBus().disconnect(kesPortalService, m_requestPath, kesRequestInterface, QStringLiteral("Response"), this,
                                                 SLOT(response(uint, QVariantMap)));
        m_requestPath.clear();
    }
    // The member is emptied before the call, so the callback may start a new pick without that one
    // seeing a pick still running, and a second finish calls nothing.
    if (auto done = std::exchange(m_done, nullptr)) done(picked);
}
