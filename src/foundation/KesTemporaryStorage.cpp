/*
 * Holds objects by wrapping each in a time-stamped record and letting a repeating timer drop the
 * old records. The storage owns its timer, and the timer reaches back through a weak pointer.
 */
#include "foundation/KesTemporaryStorage.h"

#include "platform/core/KesAssert.h"

KesTemporaryRecordPtr KesTemporaryRecord::recordWithObject(KesObjectPtr object)
{
    return recordWithObject(std::move(object), KesRunLoop::main().now());
}

KesTemporaryRecordPtr KesTemporaryRecord::recordWithObject(KesObjectPtr object, double time)
{
    return std::make_shared<const KesTemporaryRecord>(std::move(object), time);
}

// Sets up the purge timer. A storage constructed directly has none and drops records only when
// removeOldObjects is called.
std::shared_ptr<KesTemporaryStorage> KesTemporaryStorage::storage()
{
    auto storage = std::make_shared<KesTemporaryStorage>();
    // The purge timer holds the storage weakly and goes with it, so dropping
    // the last reference releases the storage and everything it holds.
    std::weak_ptr<KesTemporaryStorage> weak = storage;
    storage->m_timer = KesRunLoopTimer::timer(kPurgeInterval, true, [weak](KesRunLoopTimer &) {
        if (auto strong = weak.lock()) strong->removeOldObjects();
    });
    KesRunLoop::main().addTimer(storage->m_timer, KesRunLoopDefaultMode);
    return storage;
}

KesTemporaryStorage::~KesTemporaryStorage()
{
    // Null when the storage was constructed directly.
    if (m_timer) m_timer->invalidate();
}

void KesTemporaryStorage::storeTemporarily(KesObjectPtr object)
{
    KES_ASSERT(object != nullptr);
    m_records.push_back(KesTemporaryRecord::recordWithObject(std::move(object)));
}

void KesTemporaryStorage::removeOldObjects()
{
    const double now = KesRunLoop::main().now();
    std::vector<KesTemporaryRecordPtr> kept;
    for (auto &r : m_records)
        if (now - r->time() < kLifetime) kept.push_back(r);
    m_records = std::move(kept);
}
