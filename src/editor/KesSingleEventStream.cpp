/*
 * Implements a stream around one ready-made event. It starts full, goes empty at the first request
 * for a next event and stays empty, since nothing refills it. Re-targeting fails through
 * `KES_FAIL`, while asking for another delegate builds a second stream around the same event.
 */
#include "editor/KesSingleEventStream.h"

#include "editor/KesSystemEventStream.h"
#include "platform/core/KesAssert.h"

namespace {
const char *const kNeverRetargeted = "This method should never be called because single event streams should never be used by multiple actions";
}

KesSingleEventStream::KesSingleEventStream(KesSystemEventPtr event, const std::shared_ptr<KesSystemEventStreamDelegate> &delegate)
    : m_currentEvent(std::move(event)), m_delegate(delegate)
{
}

std::shared_ptr<KesSingleEventStream> KesSingleEventStream::eventStreamWithEvent(KesSystemEventPtr event)
{
    return std::make_shared<KesSingleEventStream>(std::move(event), nullptr);
}

KesSystemEventPtr KesSingleEventStream::nextEventMatchingMask(std::uint64_t)
{
    // The mask plays no part, so even a request that the held event would match drops it.
    m_currentEvent = nullptr;
    return nullptr;
}

KesSystemEventStreamPtr KesSingleEventStream::eventStreamUpdatedForContext(const KesContext *) const
{
    KES_FAIL("Abstract method %@ in class %@. %@", QStringLiteral("eventStreamUpdatedForContext:"), className(), QString::fromUtf8(kNeverRetargeted));
}

KesSystemEventStreamPtr KesSingleEventStream::eventStreamUpdatedForPointerPosition(KesPoint3D, const KesContext *) const
{
    KES_FAIL("Abstract method %@ in class %@. %@", QStringLiteral("eventStreamUpdatedForPointerPosition:context:"), className(),
             QString::fromUtf8(kNeverRetargeted));
}

KesSystemEventStreamPtr KesSingleEventStream::eventStreamWithDelegate(const std::shared_ptr<KesSystemEventStreamDelegate> &delegate) const
{
    // Takes the event as it stands now: an emptied stream yields an empty one, and emptying either
    // later leaves the other alone.
    return std::make_shared<KesSingleEventStream>(m_currentEvent, delegate);
}

QString KesSingleEventStream::description() const { return KesEventStreamDescription(this); }
