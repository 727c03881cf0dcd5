/*
 * Writes each launch mark once, to a sink if one is set and otherwise to standard error. One
 * process-wide state, built on first use, holds the switch, the sink and the names already
 * written.
 */
#include "foundation/KesStartUpMarks.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>

#include <chrono>
#include <cstdio>

namespace {

struct KesStartUpMarkState {
    bool asked = false;
    KesStartUpMarks::Sink sink;
    QSet<QByteArray> written;
};

KesStartUpMarkState &kesStartUpMarkState()
{
    static KesStartUpMarkState state = [] {
        KesStartUpMarkState made;
        const QByteArray asked = qgetenv(KesStartUpMarks::kEnvironmentVariable);
        // An unset variable also reads as empty, so it counts as off.
        made.asked = !asked.isEmpty() && asked != "0";
        return made;
    }();
    return state;
}

} // namespace

bool KesStartUpMarks::isEnabled()
{
    const KesStartUpMarkState &state = kesStartUpMarkState();
    return state.asked || state.sink;
}

void KesStartUpMarks::mark(const char *name)
{
    KesStartUpMarkState &state = kesStartUpMarkState();
    // This comes before the name is recorded, so a mark passed while marks are off can still be
    // written later.
    if (!state.asked && !state.sink) return;
    const QByteArray key(name);
    if (state.written.contains(key)) return;
    state.written.insert(key);
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const QString line = QLatin1String(kLinePrefix) + QLatin1String(name) + QLatin1Char(' ') + QString::number(now);
    if (state.sink) {
        // The sink gets the line without the line break that standard error gets.
        state.sink(line);
        return;
    }
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

void KesStartUpMarks::setSink(Sink sink)
{
    KesStartUpMarkState &state = kesStartUpMarkState();
    state.sink = std::move(sink);
    // Clearing also happens when the sink is removed, so a name may then appear again on standard
    // error.
    state.written.clear();
}
