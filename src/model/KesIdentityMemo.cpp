/*
 * Lists identity tables so that one call can sweep them: the calling thread's from a thread-local
 * list, the shared ones from a list behind a mutex. A table enters its list when constructed and
 * leaves it when destroyed.
 */
#include "model/KesIdentityMemo.h"

#include <vector>

namespace {

std::vector<KesSweptIdentityTable *> &threadTables()
{
    thread_local std::vector<KesSweptIdentityTable *> tables;
    return tables;
}

struct SharedTables {
    std::mutex mutex;
    std::vector<KesSweptIdentityTable *> tables;
};

SharedTables &sharedTables()
{
    // Never destroyed: shared memos are statics that may go after it.
    static SharedTables *const tables = new SharedTables;
    return *tables;
}

void unlist(std::vector<KesSweptIdentityTable *> &tables, KesSweptIdentityTable *table)
{
    std::erase(tables, table);
}

} // namespace

KesSweptIdentityTable::KesSweptIdentityTable(Listing listing) : m_listing(listing)
{
    if (m_listing == Listing::Thread) {
        threadTables().push_back(this);
    } else if (m_listing == Listing::Shared) {
        SharedTables &shared = sharedTables();
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.tables.push_back(this);
    }
}

KesSweptIdentityTable::~KesSweptIdentityTable()
{
    if (m_listing == Listing::Thread) {
        // Looks in the calling thread's list, so a thread's table must be destroyed on the thread
        // that built it.
        unlist(threadTables(), this);
    } else if (m_listing == Listing::Shared) {
        SharedTables &shared = sharedTables();
        std::lock_guard<std::mutex> lock(shared.mutex);
        unlist(shared.tables, this);
    }
}

void KesSweepIdentityTables()
{
    for (KesSweptIdentityTable *table : threadTables()) table->sweep();
    SharedTables &shared = sharedTables();
    // Held while each memo takes its own lock, so a memo's lock must not be held when this one is
    // taken.
    std::lock_guard<std::mutex> lock(shared.mutex);
    for (KesSweptIdentityTable *table : shared.tables) table->sweep();
}
