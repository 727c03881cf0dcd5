// Sending the history to a server: every record stamped after the last send
// that did not come from the server, and the models those versions reach
// that the server does not hold yet.

#include "storage/KesRepository.h"
#include "storage/KesServer_Local.h"

#include "foundation/KesIDHasher.h"
#include "platform/core/KesAssert.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

std::vector<KesServerVersionEntryPtr> KesRepository::missingVersionEntriesForServer(const KesServer &server) const
{
    std::vector<KesServerVersionEntryPtr> entries;
    for (const KesVersionPtr &version : m_versionOrder) {
        KES_ASSERT(version->time() <= m_time, "This version is from future!");
        if (version->time() <= server.lastRepositoryTimeSent || server.currentlyReceivedVersionIDs->containsObject(version->versionID().get()))
            continue;
        const KesVersionPtr parent = version->parentVersion();
        const KesVersionPtr secondary = version->secondaryParentVersion();
        entries.push_back(KesServerVersionEntry::versionEntryWithVersionID(
            version->versionID(), version->cosmosID(), parent ? parent->versionID() : nullptr, secondary ? secondary->versionID() : nullptr,
            version->isInitialVersionOfNewBranch(), version->info(), version->user(), version->isDeleted(), version->kind(), version->format()));
    }
    return entries;
}

std::vector<KesServerBranchEntryPtr> KesRepository::missingBranchEntriesForServer(const KesServer &server) const
{
    std::vector<KesServerBranchEntryPtr> entries;
    for (const KesBranchPtr &branch : m_branches) {
        KES_ASSERT(branch->time() <= m_time, "This branch is from future!");
        if (branch->time() <= server.lastRepositoryTimeSent || server.currentRepositoryTimesReceived.contains(branch->time())) continue;
        entries.push_back(KesServerBranchEntry::branchEntryWithBranchID(branch->branchID(), branch->version()->versionID(), branch->name(),
                                                                        branch->kind(), branch->isDeleted()));
    }
    return entries;
}

std::vector<KesServerTagEntryPtr> KesRepository::missingTagEntriesForServer(const KesServer &server) const
{
    std::vector<KesServerTagEntryPtr> entries;
    for (const auto &[id, tag] : m_tagForVersionID) {
        KES_ASSERT(tag->time() <= m_time, "This tag is from future!");
        if (tag->time() <= server.lastRepositoryTimeSent || server.currentRepositoryTimesReceived.contains(tag->time())) continue;
        entries.push_back(KesServerTagEntry::tagEntryWithVersionID(tag->versionID(), tag->name()));
    }
    return entries;
}

std::optional<std::vector<KesServerModelEntryPtr>>
KesRepository::missingModelEntriesForServer(const KesServer &, const std::vector<KesServerVersionEntryPtr> &missingVersionEntries,
                                            KesError *error, KesServer_LocalStoredObjects *stored,
                                            KesServer_LocalHeldObjects *held) const
{
    using IDSet = std::unordered_set<KesID, KesIDHasher, KesIDEqual>;
    IDSet missing, wantedSet, excludedSet;
    for (const KesServerVersionEntryPtr &entry : missingVersionEntries) missing.insert(entry->versionID()->id());
    // The nearest version at or above a missing one that the server holds
    // (nil when none), remembered for every version a walk passed: a save
    // as sends every version, and each walk went up to the root again.
    std::unordered_map<KesID, KesVersionPtr, KesIDHasher, KesIDEqual> heldAncestor;
    const auto nearestHeld = [&](KesVersionPtr version) {
        std::vector<KesID> passed;
        KesVersionPtr held;
        while (version) {
            const KesID &id = version->versionID()->id();
            if (!missing.count(id)) {
                held = version;
                break;
            }
            if (const auto known = heldAncestor.find(id); known != heldAncestor.end()) {
                held = known->second;
                break;
            }
            passed.push_back(id);
            version = version->parentVersion();
        }
        for (const KesID &id : passed) heldAncestor.emplace(id, held);
        return held;
    };
    std::vector<KesCosmosIDPtr> wanted, excluded;
    for (const KesServerVersionEntryPtr &entry : missingVersionEntries) {
        // A deleted version's model may be gone: there is nothing to write.
        if (!wantedSet.count(entry->cosmosID()->id()) && m_cosmos->cosmosObjectForCosmosID(*entry->cosmosID())) {
            wantedSet.insert(entry->cosmosID()->id());
            wanted.push_back(entry->cosmosID());
        }
        const KesVersionPtr walked = nearestHeld(versionForVersionID(*entry->versionID()));
        if (walked && !excludedSet.count(walked->cosmosID()->id()) && m_cosmos->cosmosObjectForCosmosID(*walked->cosmosID())) {
            excludedSet.insert(walked->cosmosID()->id());
            excluded.push_back(walked->cosmosID());
        }
    }
    std::vector<KesServerModelEntryPtr> entries;
    if (wanted.empty()) return entries;
    std::function<bool(const KesCosmosID &)> storedElsewhere;
    if (stored) storedElsewhere = [stored](const KesCosmosID &id) { return stored->takeIfStored(id.id()); };
    else if (held && !excluded.empty()) {
        storedElsewhere = [held](const KesCosmosID &id) { return held->holds(id); };
        excluded.clear();
    }
    auto encoded = m_cosmos->jsonEncodedCosmosObjects(wanted, excluded, error, storedElsewhere);
    if (!encoded) return std::nullopt;
    entries.reserve(encoded->size());
    // The cosmos hands its identifiers over as objects: reading hundreds of
    // thousands of texts back was a tenth of a save as.
    for (KesJSONEncodedObject &object : *encoded) {
        KES_ASSERT(object.cosmosIDObject && object.childObjects.size() == static_cast<std::size_t>(object.children.size()));
        entries.push_back(KesServerModelEntry::modelEntryWithCosmosID(std::move(object.cosmosIDObject), std::move(object.childObjects), object.json));
    }
    return entries;
}

void KesRepository::sendDataToServer(const std::shared_ptr<KesServer> &server, KesRepositoryCompletion then)
{
    KES_ASSERT(server != nullptr);
    const std::int64_t T0 = m_time;
    const auto Vm = missingVersionEntriesForServer(*server);
    const auto Bm = missingBranchEntriesForServer(*server);
    const auto Tm = missingTagEntriesForServer(*server);
    KesError encodingError;
    // A save as from the document's file copies the rows that file holds of
    // what it writes, instead of encoding those objects again.
    auto *const local = dynamic_cast<KesServer_Local *>(server.get());
    const std::shared_ptr<KesServer_LocalStoredObjects> stored = local ? local->takeStoredObjectsToCopy() : nullptr;
    // Saving into the file itself, the file says what it holds already.
    std::shared_ptr<KesServer_LocalHeldObjects> held = local && !stored ? local->heldObjects() : nullptr;
    const auto Mm = missingModelEntriesForServer(*server, Vm, &encodingError, stored.get(), held.get());
    // Its read ends before the insert writes.
    held.reset();
    if (!Mm) {
        server->isSyncing = false;
        then(KesRepositoryError::errorWithKind(KesRepositoryErrorKind_JSONImportFailed, QStringLiteral("Could not encode model JSONs")));
        return;
    }
    if (stored && stored->takesAny()) local->copyInNextInsert(stored);
    KesBranchIDPtr focusedBranchID = m_focusedBranch ? m_focusedBranch->branchID() : nullptr;
    if (focusedBranchID && m_lastFocusedBranchOnServer && KesIsEqual(focusedBranchID, m_lastFocusedBranchOnServer->branchID()))
        focusedBranchID = nullptr;
    const bool carriesRecords = !Vm.empty() || !Bm.empty() || !Mm->empty() || !Tm.empty();
    const std::weak_ptr<KesRepository> weakSelf = selfPointer();
    server->insertVersionEntries(
        Vm, *Mm, Bm, Tm, focusedBranchID, server->lastServerTimeReceived,
        [weakSelf, server, then, T0, carriesRecords, focusedBranchID](const KesServerErrorPtr &error) {
            if (error) {
                server->isSyncing = false;
                then(error->kind() == KesServerErrorKind_OutOfDate
                         ? KesRepositoryError::errorWithKind(KesRepositoryErrorKind_ServerOutOfDate,
                                                             QStringLiteral("Server Out of Date - sync must be repeated"))
                         : KesRepositoryError::errorWithServerError(*error));
                return;
            }
            server->lastRepositoryTimeSent = T0;
            if (carriesRecords) ++server->lastServerTimeReceived;
            server->currentRepositoryTimesReceived.clear();
            server->currentlyReceivedVersionIDs->removeAllObjects();
            // The server now knows the focused branch; it is not sent again
            // until the focus moves.
            if (const auto self = weakSelf.lock(); self && focusedBranchID)
                self->m_lastFocusedBranchOnServer = self->branchForBranchID(*focusedBranchID);
            then(nullptr);
        });
}
