#include "platform/ui/KesAlertSound.h"

#include <QtWidgets/QApplication>

namespace {

KesBeepSink &currentSink()
{
    static KesBeepSink sink;
    return sink;
}

} // namespace

void KesBeep()
{
    if (const KesBeepSink &sink = currentSink()) {
        sink();
        return;
    }
    // QApplication::beep needs a widget application; a headless process stays silent.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) QApplication::beep();
}

KesBeepSink KesSetBeepSink(KesBeepSink sink)
{
    KesBeepSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}
