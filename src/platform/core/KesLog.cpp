#include "platform/core/KesLog.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex sinkMutex;
KesLogSink &currentSink()
{
    static KesLogSink sink;
    return sink;
}
} // namespace

void KesLogText(const QString &text)
{
    KesLogSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = currentSink();
    }
    if (sink) { sink(text); return; }
    const QByteArray utf8 = text.toUtf8();
    std::fprintf(stderr, "%s\n", utf8.constData());
}

KesLogSink KesSetLogSink(KesLogSink sink)
{
    std::lock_guard lock(sinkMutex);
    std::swap(currentSink(), sink);
    return sink;
}
