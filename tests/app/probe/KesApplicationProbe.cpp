// Makes the application object (offscreen) in a process of its own, since a
// process holds one, and reports "key value" lines of what it did:
//   terminate  — "terminate:" without a termination handler;
//   handler    — "terminate:" with one, then terminateNow;
//   exception  — an exception thrown by an event handler, with the crash
//                default as the first argument after the mode ("YES"/"NO");
//                with YES the process ends by the exception.

#include "app/KesApplication.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"

#include <QtCore/QEvent>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

namespace {

class KesProbeThrower final : public QObject {
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) throw std::runtime_error("boom");
        return QObject::event(event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir folder;
    const KesInstalled<KesDefaults>::Override defaults(std::make_shared<KesDefaults>(folder.filePath(QStringLiteral("preferences.json"))));
    KesApplication application(argc, argv);
    std::printf("quits-on-last-window %d\n", application.quitOnLastWindowClosed() ? 1 : 0);
    if (mode == QLatin1String("terminate")) {
        application.perform(QStringLiteral("terminate:"), nullptr);
        std::printf("terminated %d\n", application.isTerminated() ? 1 : 0);
        return 0;
    }
    if (mode == QLatin1String("handler")) {
        int asked = 0;
        application.setTerminationHandler([&] { ++asked; });
        application.perform(QStringLiteral("terminate:"), nullptr);
        std::printf("handler %d terminated %d\n", asked, application.isTerminated() ? 1 : 0);
        application.terminateNow();
        std::printf("terminated %d\n", application.isTerminated() ? 1 : 0);
        return 0;
    }
    if (mode == QLatin1String("exception")) {
        // An ending by the exception leaves no core file behind.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const bool crashes = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("YES");
        KesInstalled<KesDefaults>::current()->registerDefaults(
            ns::Dictionary::dictionaryWithPairs({{ns::str("NSApplicationCrashOnExceptions"), ns::num(crashes)}}));
        KesProbeThrower thrower;
        QEvent event(QEvent::User);
        std::fflush(stdout);
        const bool handled = QCoreApplication::sendEvent(&thrower, &event);
        std::printf("survived handled %d\n", handled ? 1 : 0);
        return 0;
    }
    return 2;
}
