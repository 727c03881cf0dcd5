/*
 * Turns a failed check into a log report and a one-line summary, then ends the operation. Both
 * entry points fill a KesAssertionFailure, with the path cut to its base name, and pass it to one
 * delivery function. That logs the report before calling the handler, so the report is kept even
 * if the handler throws. A throw is the way to leave without aborting.
 */
#include "platform/core/KesAssert.h"

#include "platform/core/KesAssertionHandler.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLog.h"

#include <QtCore/QFileInfo>
#include <cstdlib>

namespace {
[[noreturn]] void deliver(KesAssertionFailure failure)
{
    KesLogText(failure.report);
    if (const auto handler = KesInstalled<KesAssertionHandler>::current()) handler->assertionFailed(failure);
    // A handler that returns does not resume the failed operation.
    KesLogText(failure.summary);
    std::abort();
}
} // namespace

// The base class is initialized first, so the summary is read before f is moved from.
KesAssertionError::KesAssertionError(KesAssertionFailure f)
    : std::runtime_error(f.summary.toStdString()), failure(std::move(f))
{
}

void KesAssertionFailed(const char *file, int line, const QString &place, const char *condition, const QString &message)
{
    KesAssertionFailure f;
    f.file = QFileInfo(QString::fromUtf8(file)).fileName();
    f.line = line;
    f.place = place;
    f.condition = QString::fromUtf8(condition);
    f.message = message;
    f.report = KesFormat("\nFile:    %@:%d\nPlace:   %@\nFailed:  %@\nMessage: %@", f.file, line, place, f.condition, message);
    f.summary = KesFormat("[%@:%d] FAILED: (%@) %@", f.file, line, f.condition, message);
    deliver(std::move(f));
}

// The condition stays empty, which tells handlers that the failure was unconditional.
void KesFailure(const char *file, int line, const QString &place, const QString &message)
{
    KesAssertionFailure f;
    f.file = QFileInfo(QString::fromUtf8(file)).fileName();
    f.line = line;
    f.place = place;
    f.message = message;
    f.report = KesFormat("\nFile:    %@  [Line %d]\nPlace:   %@\nMessage: %@", f.file, line, place, message);
    f.summary = KesFormat("[Line %d] %@", line, message);
    deliver(std::move(f));
}
