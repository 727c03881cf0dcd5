// The desktop's colour picker over a session bus of the test's own, with a
// stand-in Screenshot portal answering PickColor: a picked colour, a
// cancelled pick, and answers that are not a colour in 0 … 1 (failed), and
// no portal on the bus at all.
#include "platform/system/KesDesktopColorPicker.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVirtualObject>

#include <gtest/gtest.h>
#include <optional>

namespace {

// Answers PickColor with a request path and then, on the next turn of the
// loop, that request's Response with the code and colour given.
class KesStandInPortal final : public QDBusVirtualObject {
public:
    explicit KesStandInPortal(QDBusConnection bus) : m_bus(std::move(bus)) {}
    QString introspect(const QString &) const override { return QString(); }
    // Returning true claims the message as handled, while false leaves any member other than
    // PickColor to Qt, which then answers with an error. The call count rises before anything is
    // sent, so it also counts a pick whose response never reaches the picker.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QStringLiteral("PickColor")) return false;
        ++calls;
        // The options map is the second argument, after the parent window. The caller chooses
        // handle_token in it, which lets it work out the request path before the reply arrives.
        const QString token = qdbus_cast<QVariantMap>(message.arguments().value(1)).value(QStringLiteral("handle_token")).toString();
        // A unique bus name becomes a path element by losing its colon and having its dots
        // replaced: sender ":1.42" with token "t1" gives a path ending in "request/1_42/t1".
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        // Queuing puts the signal after the method reply and after this handler has returned. The
        // lambda reads code and colour when it runs, not when PickColor came in, so a case must
        // keep both unchanged until its answer is there. It also holds this, so the portal has to
        // outlive the queued call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, path] {
                QDBusMessage response = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
                QVariantMap results;
                if (colour) {
                    // The three doubles travel as one D-Bus structure inside the results map, not
                    // as three separate entries.
                    QDBusArgument rgb;
                    rgb.beginStructure();
                    rgb << (*colour)[0] << (*colour)[1] << (*colour)[2];
                    rgb.endStructure();
                    results.insert(QStringLiteral("color"), QVariant::fromValue(rgb));
                }
                response << code << results;
                m_bus.send(response);
            },
            Qt::QueuedConnection);
        return true;
    }
    // The response code sent with the signal; in the cases below 0 is success, 1 a cancelled pick
    // and 2 any other ending.
    uint code = 0;
    // When empty, the results map goes out without a "color" entry, even if the code says success.
    std::optional<std::array<double, 3>> colour;
    int calls = 0;

private:
    QDBusConnection m_bus;
};

QCoreApplication &kesApplication()
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are static.
    static int argc = 1;
    static char name[] = "test_platform_system";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

} // namespace

TEST(KesDesktopColorPickerTest, ThePortalsAnswerIsPickedCancelledOrFailed)
{
    kesApplication();
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed (Debian package dbus)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess bus;
    // With --nofork the started process is the daemon itself, so killing it at the end stops the
    // bus. The address goes to descriptor 1, standard output, where readLine picks it up.
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                       QStringLiteral("--address=unix:path=") + folder.filePath(QStringLiteral("bus"))});
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    // Before the process's first use of the session bus, which then is this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    // Qt sets up its session bus connection once per process, so a changed address has no effect
    // after an earlier use.
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "the process's session bus was set up before the test";

    const auto picker = KesDesktopColorPicker::portal();
    EXPECT_FALSE(picker->isAvailable()) << "no portal on the bus yet";

    // The portal gets a named connection of its own, separate from the process's shared session
    // bus connection.
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("stand-in-portal"));
    ASSERT_TRUE(service.isConnected());
    KesStandInPortal portal(service);
    // The object is registered before the service name, so whoever sees the name can already call
    // the object. The same picker, made while no portal existed, must now report itself available.
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    EXPECT_TRUE(picker->isAvailable());

    using Outcome = KesDesktopPickedColor::Outcome;
    struct Case {
        const char *name;
        uint code;
        std::optional<std::array<double, 3>> colour;
        Outcome outcome;
    };
    // The last three rows carry the success code and must still fail. NaN needs its own row
    // because every ordered comparison with it is false: a test such as "c < 0 || c > 1" catches 7
    // but lets NaN through.
    const std::vector<Case> cases = {
        {"picked", 0, std::array<double, 3>{0.2, 0.4, 0.6}, Outcome::Picked},
        {"cancelled", 1, std::nullopt, Outcome::Cancelled},
        {"ended another way", 2, std::nullopt, Outcome::Failed},
        {"no colour", 0, std::nullopt, Outcome::Failed},
        {"a component of 7", 0, std::array<double, 3>{7, 0, 0}, Outcome::Failed},
        {"a NaN component", 0, std::array<double, 3>{0.5, NAN, 0}, Outcome::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        portal.code = c.code;
        portal.colour = c.colour;
        std::optional<KesDesktopPickedColor> answer;
        int answers = 0;
        picker->pickColor([&](const KesDesktopPickedColor &picked) {
            answer = picked;
            ++answers;
        });
        QElapsedTimer guard;
        guard.start();
        while (!answer && guard.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A few more turns after the first answer give a wrongly repeated callback time to arrive
        // and be counted.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(answer) << "portal calls " << portal.calls;
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answer->outcome, c.outcome);
        if (c.outcome == Outcome::Picked) {
            EXPECT_DOUBLE_EQ(answer->red, 0.2);
            EXPECT_DOUBLE_EQ(answer->green, 0.4);
            EXPECT_DOUBLE_EQ(answer->blue, 0.6);
        }
    }
    // One portal call per case, six in all, shows that the failed and cancelled picks were not
    // retried.
    EXPECT_EQ(portal.calls, int(cases.size()));
    service.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in-portal"));
    bus.kill();
    bus.waitForFinished(5000);
}
