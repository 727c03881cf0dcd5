/*
 * Sends each beep to the installed sink, with a Qt application beep as the built-in one.
 */
#include "platform/ui/KesAlertSound.h"

#include "platform/core/KesInstalled.h"
#include "platform/ui/KesBeepSink.h"

#include <QtWidgets/QApplication>

namespace {
class ApplicationBeep final : public KesBeepSink {
public:
    void beep() override
    {
        // QApplication::beep needs a widget application; a headless process stays silent.
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) QApplication::beep();
    }
};
} // namespace

std::shared_ptr<KesBeepSink> KesBeepSink::builtIn() { return std::make_shared<ApplicationBeep>(); }

// The sink is looked up on each call, so none is kept here between beeps.
void KesBeep() { KesInstalled<KesBeepSink>::current()->beep(); }
