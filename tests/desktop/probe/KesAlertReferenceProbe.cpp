// Shows an alert through the message-box presenter the application installs,
// with the texts and buttons given, so a test can compare what the
// application showed with the alert it should have shown:
//
//     kes_desktop_alert_probe [--critical] <message> <informative text> <button>...
//
// Reports "painted <window id>" on standard error after the alert's first
// paint, and ends when a button is pressed.
#include "platform/ui/KesAlert.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <cstdio>

namespace {

class KesAlertPaintWatch final : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = event->type() == QEvent::Paint ? qobject_cast<QMessageBox *>(watched) : nullptr;
        if (!box || m_reported) return false;
        m_reported = true;
        const WId window = box->winId();
        QMetaObject::invokeMethod(
            this, [window] { std::fprintf(stderr, "painted %llu\n", static_cast<unsigned long long>(window)); }, Qt::QueuedConnection);
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    QApplication application(argc, argv);
    KesAlert alert;
    int first = 1;
    if (argc > 1 && QByteArray(argv[1]) == "--critical") {
        alert.style = KesAlertStyle::Critical;
        first = 2;
    }
    if (argc < first + 3) return 1;
    alert.messageText = QString::fromUtf8(argv[first]);
    alert.informativeText = QString::fromUtf8(argv[first + 1]);
    for (int i = first + 2; i < argc; ++i) alert.buttons << QString::fromUtf8(argv[i]);
    KesAlertPaintWatch watch;
    application.installEventFilter(&watch);
    KesMessageBoxAlertPresenter presenter;
    presenter.runModalSheetForWindow(nullptr, alert);
    return 0;
}
