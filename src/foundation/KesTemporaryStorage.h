#pragma once
// Keeps objects alive for a few seconds after they are handed over: a record
// younger than 3 seconds survives each purge, and a purge runs every 4
// seconds, so an object lives between 3 and about 7 seconds. Times are read
// from the main run loop's clock.

#include "platform/core/KesObject.h"
#include "platform/runloop/KesRunLoop.h"

#include <memory>
#include <vector>

class KesTemporaryRecord;
using KesTemporaryRecordPtr = std::shared_ptr<const KesTemporaryRecord>;

class KesTemporaryRecord {
public:
    // Time now (the main run loop's clock).
    static KesTemporaryRecordPtr recordWithObject(KesObjectPtr object);
    static KesTemporaryRecordPtr recordWithObject(KesObjectPtr object, double time);
    KesTemporaryRecord(KesObjectPtr object, double time) : m_time(time), m_object(std::move(object)) {}

    double time() const { return m_time; }
    const KesObjectPtr &object() const { return m_object; }
    // A new record with the same object and time.
    KesTemporaryRecordPtr copy() const { return recordWithObject(m_object, m_time); }

private:
    double m_time;
    KesObjectPtr m_object;
};

class KesTemporaryStorage : public std::enable_shared_from_this<KesTemporaryStorage> {
public:
    static constexpr double kLifetime = 3.0;
    static constexpr double kPurgeInterval = 4.0;

    // A new storage with its purge timer scheduled on the main run loop.
    static std::shared_ptr<KesTemporaryStorage> storage();
    ~KesTemporaryStorage();

    void storeTemporarily(KesObjectPtr object);
    void removeOldObjects();
    // Oldest first.
    const std::vector<KesTemporaryRecordPtr> &records() const { return m_records; }

    KesTemporaryStorage() = default;

private:
    std::vector<KesTemporaryRecordPtr> m_records;
    KesRunLoopTimerPtr m_timer;
};
