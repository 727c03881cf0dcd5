// Exchanging the history with a server: a receive pulls every record newer
// than the server time last received, fetches only the models the cosmos
// lacks and applies everything in one change bracket (the send is in
// KesRepository+Send.cpp).
//
// Received records are checked whole before anything is applied: a reply
// that names versions it does not carry, starts a second history or comes
// from a newer program is refused and leaves the repository as it was.

#include "storage/KesRepository.h"
#include "storage/KesServer_Local.h"
#include "storage/KesServer_Remote.h"

#include "foundation/KesArrayAdditions.h"
#include "foundation/KesIDHasher.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "model/KesModelRegistry.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <algorithm>
#include <queue>
#include <unordered_map>
#include <unordered_set>

namespace {

const char *const syncInProgress = "Sync is already in progress.";
const char *const importFailed = "Could not import model JSONs";

// Wraps the text as a server error of kind JSON with the cause Damaged, so a reply that
// contradicts itself reaches the caller in the same form as an error the server reported.
KesRepositoryErrorPtr damaged(const QString &what)
{
    return KesRepositoryError::errorWithServerError(
        KesServerError(KesServerErrorKind_JSON, KesFormat("The received history cannot be read: %@", what), KesFileFailureCause::Damaged));
}

// The model identifiers a receive asked for, ticked off as the reply's
// entries name them. A reply carries every object of the models it sends,
// tens of thousands for a long history, so each entry costs one probe of
// an open-addressing table over the identifiers' words, and the entries
// are walked once, for the check and for their texts together.
class AskedModels {
public:
    // The capacity is a power of two, at least 16 and at least twice the number of identifiers, so
    // masking replaces a division and half the slots or more stay free. With 100 identifiers it
    // doubles from 16 to 256, the first power that reaches 200, and the mask is 255. An identifier
    // given twice lands in the same slot.
    explicit AskedModels(const std::vector<KesCosmosIDPtr> &asked)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * asked.size()) capacity *= 2;
        m_slots.resize(capacity);
        m_mask = capacity - 1;
        for (const KesCosmosIDPtr &id : asked) {
            Slot &slot = slotFor(id->id());
            slot.used = true;
            slot.id = id->id();
        }
    }
    void tick(const KesID &id)
    {
        // An entry that was not asked for, such as an object inside a model, ends at a free slot.
        // That slot must stay unused: marking it would fill the table with identifiers it was not
        // sized for.
        Slot &slot = slotFor(id);
        if (slot.used) slot.supplied = true;
    }
    bool isSupplied(const KesID &id) { return slotFor(id).supplied; }

private:
    struct Slot {
        KesID id{};
        bool used = false;
        bool supplied = false;
    };
    // The identifier's slot, or the free slot where it would go.
    Slot &slotFor(const KesID &id)
    {
        // Linear probing that wraps at the end of the table. It ends because the constructor
        // leaves free slots and nothing fills one later; since no slot is ever emptied either, the
        // first free one proves that the identifier is absent.
        for (std::size_t i = KesIDHasher{}(id) & m_mask;; i = (i + 1) & m_mask) {
            Slot &slot = m_slots[i];
            if (!slot.used || KesIDIsEqual(slot.id, id)) return slot;
        }
    }
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

// Whether the ancestor is reached from the version by primary parents.
bool descendsFrom(const KesVersionPtr &version, const KesVersionPtr &ancestor)
{
    // The version counts as its own ancestor. Second parents are not followed, so a version that
    // took the ancestor in only as the second side of a merge does not descend from it here.
    for (KesVersionPtr walked = version; walked; walked = walked->parentVersion())
        if (walked == ancestor) return true;
    return false;
}

} // namespace

std::shared_ptr<KesRepository> KesRepository::selfPointer()
{
    // shared_from_this gives a pointer typed as the base class, so constness is dropped first and
    // the static cast then restores the repository type. The repository must already be owned by a
    // shared pointer, so this cannot be called from its constructor.
    return std::static_pointer_cast<KesRepository>(std::const_pointer_cast<KesObject>(shared_from_this()));
}

// Exchanges the history and focus with the given graph; a second call with the same graph puts
// everything back, which is how a failed replace is undone. m_time is not exchanged, so stamps go
// on rising across a replace. A new field that points into the history has to be added here, or it
// would keep referring to the graph that was swapped out.
void KesRepository::swapGraph(Graph &graph)
{
    std::swap(graph.versionForVersionID, m_versionForVersionID);
    std::swap(graph.childrenVersionIDsForVersionIDs, m_childrenVersionIDsForVersionIDs);
    std::swap(graph.branchForBranchID, m_branchForBranchID);
    std::swap(graph.tagForVersionID, m_tagForVersionID);
    std::swap(graph.branches, m_branches);
    std::swap(graph.versionOrder, m_versionOrder);
    std::swap(graph.focusedVersion, m_focusedVersion);
    std::swap(graph.focusedBranch, m_focusedBranch);
    std::swap(graph.pendingFocusedBranchVersion, m_pendingFocusedBranchVersion);
    std::swap(graph.lastFocusedBranchOnServer, m_lastFocusedBranchOnServer);
    // The queued versions belong to the other graph: the next check takes the whole one.
    m_versionsToValidate.clear();
    m_wholeGraphToValidate = true;
}

// ---- sync and replace

void KesRepository::syncWithServer(const std::shared_ptr<KesServer> &server, KesRepositoryCompletion then)
{
    // Receives first and sends second. The receive merges the server's heads into the held
    // branches and notes what came from the server, and the send then leaves those records out, so
    // only local work and the merges go back.
    KES_ASSERT(server != nullptr);
    if (server->isSyncing) {
        then(KesRepositoryError::errorWithKind(KesRepositoryErrorKind_ServerSyncInProgress, QString::fromLatin1(syncInProgress)));
        return;
    }
    // Set before the first request leaves, so that a second sync or replace started while the
    // replies are pending is turned away above instead of mixing its records with this one's.
    server->isSyncing = true;
    // The callbacks hold the repository weakly, so a pending reply does not keep a closed document
    // alive. The server is held strongly, because its flag and times are written when the reply
    // arrives.
    const std::weak_ptr<KesRepository> weakSelf = selfPointer();
    receive(server, false, [weakSelf, server, then](const KesRepositoryErrorPtr &error) {
        const auto self = weakSelf.lock();
        if (error || !self) {
            server->isSyncing = false;
            then(error);
            return;
        }
        self->sendDataToServer(server, [server, then](const KesRepositoryErrorPtr &sendError) {
            server->isSyncing = false;
            then(sendError);
        });
    });
}

void KesRepository::receiveDataFromServer(const std::shared_ptr<KesServer> &server, KesRepositoryCompletion then)
{
    KES_ASSERT(server != nullptr);
    // Only the receiving half: merges made here stay local until a later send. The syncing flag is
    // neither tested nor set at this point, unlike in the sync and the replace.
    receive(server, false, std::move(then));
}

void KesRepository::replaceWithDataFromServer(const std::shared_ptr<KesServer> &server, KesRepositoryCompletion then)
{
    // Takes the server's history in place of the held one and sends nothing afterwards. It shares
    // the syncing flag with syncWithServer, so the two exclude each other on the same server.
    KES_ASSERT(server != nullptr);
    if (server->isSyncing) {
        then(KesRepositoryError::errorWithKind(KesRepositoryErrorKind_ServerSyncInProgress, QString::fromLatin1(syncInProgress)));
        return;
    }
    server->isSyncing = true;
    receive(server, true, [server, then](const KesRepositoryErrorPtr &error) {
        server->isSyncing = false;
        then(error);
    });
}

void KesRepository::syncRemoteServerThen(KesRepositoryCompletion then) { syncWithServer(m_remoteServer, std::move(then)); }

void KesRepository::replaceWithDataFromRemoteServerThen(KesRepositoryCompletion then)
{
    replaceWithDataFromServer(m_remoteServer, std::move(then));
}

// ---- receive

void KesRepository::receive(const std::shared_ptr<KesServer> &server, bool fresh, KesRepositoryCompletion then)
{
    // Works in two requests. The first brings the version, branch and tag records, from which the
    // models still needed are worked out; the second brings those models. Checks of the records
    // run between the two, so a bad history is refused before its models are asked for.
    const std::weak_ptr<KesRepository> weakSelf = selfPointer();
    // A replace reads the server's whole history; the times it keeps now
    // stay until the new history is in.
    const std::int64_t since = fresh ? 0 : server->lastServerTimeReceived;
    server->getVersionEntries(
        true, {}, {}, true, true, since,
        [weakSelf, server, fresh, since, then](const KesServerVersionEntries &versionReply, const KesServerModelEntries &,
                                               const KesServerBranchEntries &branchReply, const KesServerTagEntries &tagReply,
                                               const KesBranchIDPtr &lastFocusedBranchID, std::int64_t serverTime, const KesServerErrorPtr &error) {
            const auto self = weakSelf.lock();
            if (!self) return;
            const auto fail = [&](const KesRepositoryErrorPtr &repositoryError) {
                server->isSyncing = false;
                then(repositoryError);
            };
            if (error) {
                KesLog("Sync Receive Error: %@", error->description());
                fail(KesRepositoryError::errorWithServerError(*error));
                return;
            }
            // A part the reply left out counts as empty, so the checks below need not tell a
            // missing list from one without entries.
            Received received{.versions = versionReply.value_or(std::vector<KesServerVersionEntryPtr>()),
                              .branches = branchReply.value_or(std::vector<KesServerBranchEntryPtr>()),
                              .tags = tagReply.value_or(std::vector<KesServerTagEntryPtr>()),
                              .lastFocusedBranchID = lastFocusedBranchID,
                              .serverTime = serverTime,
                              .orderedVersions = {}};
            // N receives the models the cosmos lacks, A the models of held versions that the new
            // ones grow from. In a replace A stays empty, since no held version counts.
            std::vector<KesCosmosIDPtr> N, A;
            // The order of the checks matters. A circle of primary parents found by
            // cosmosIDsToFetch ends the receive before the sort, and refusalOfReceivedEntries
            // needs the sorted list, because it accepts a parent only if it was held or came
            // earlier in that list.
            KesRepositoryErrorPtr refusal = self->cosmosIDsToFetch(&N, &A, received.versions, fresh);
            if (!refusal) {
                received.orderedVersions = topologicallyOrderedVersionEntries(received.versions);
                refusal = self->refusalOfReceivedEntries(received.orderedVersions, received.branches, fresh);
            }
            if (!refusal) refusal = refusalOfReceivedTime(received.serverTime);
            if (!refusal) refusal = self->refusalOfReceivedGraph(received, fresh);
            if (refusal) {
                KesLog("Sync Error %@", refusal->info());
                fail(refusal);
                return;
            }
            {
                // The lists cannot overlap: N names models the cosmos does not have, A only models
                // it has, and each was filled through a set. The assertion holds cosmosIDsToFetch
                // to that, so that no model is both asked for and named as held.
                std::unordered_set<KesID, KesIDHasher, KesIDEqual> seen;
                seen.reserve(N.size() + A.size());
                for (const auto &ids : {&N, &A})
                    for (const KesCosmosIDPtr &id : *ids) {
                        const bool unique = seen.insert(id->id()).second;
                        KES_ASSERT(unique);
                    }
            }
            // This request goes out even when N and A are empty, so the rest of the receive has a
            // single path. The checked records move into the callback, while N is copied because
            // the reply is compared with it.
            server->getVersionEntries(
                false, N, A, false, false, since,
                [weakSelf, server, fresh, then, received = std::move(received), N](
                    const KesServerVersionEntries &, const KesServerModelEntries &modelReply, const KesServerBranchEntries &,
                    const KesServerTagEntries &, const KesBranchIDPtr &, std::int64_t, const KesServerErrorPtr &modelError) {
                    const auto self = weakSelf.lock();
                    if (!self) return;
                    const auto fail = [&](const KesRepositoryErrorPtr &repositoryError) {
                        server->isSyncing = false;
                        then(repositoryError);
                    };
                    if (modelError) {
                        KesLog("Model Sync Receive Error: %@", modelError->description());
                        fail(KesRepositoryError::errorWithServerError(*modelError));
                        return;
                    }
                    // Static, so that the reference below has a list to bind to when the reply
                    // carries no models.
                    static const std::vector<KesServerModelEntryPtr> none;
                    const std::vector<KesServerModelEntryPtr> &M = modelReply ? *modelReply : none;
                    // Every model asked for must come, or a version would have none:
                    // the entries tick off the identifiers asked for, by their bytes.
                    AskedModels supplied(N);
                    std::vector<QByteArray> jsons;
                    jsons.reserve(M.size());
                    // Each entry and its identifier are objects of their own, long out
                    // of the cache after the read: asking for them some entries ahead
                    // lets the reads overlap instead of waiting on one after another.
                    constexpr std::size_t ahead = 16;
                    for (std::size_t i = 0; i < M.size(); ++i) {
                        // Two distances are needed because reading an entry's identifier pointer
                        // touches the entry itself. Entry 20 is requested at step 4 and its
                        // identifier at step 12, by when the entry should have arrived. The bounds
                        // tests keep both from reading past the end of the list.
                        if (i + ahead < M.size()) __builtin_prefetch(M[i + ahead].get());
                        if (i + ahead / 2 < M.size()) __builtin_prefetch(M[i + ahead / 2]->cosmosID().get());
                        const KesServerModelEntry &entry = *M[i];
                        supplied.tick(entry.cosmosID()->id());
                        // Texts are kept for unasked entries too, since the import needs the
                        // objects a model is made of as well as the model itself.
                        jsons.push_back(entry.json());
                    }
                    for (const KesCosmosIDPtr &id : N)
                        if (!supplied.isSupplied(id->id())) {
                            const KesRepositoryErrorPtr refusal = damaged(KesFormat("no model %@ was sent", id->stringRepresentation()));
                            KesLog("Sync Error %@", refusal->info());
                            fail(refusal);
                            return;
                        }
                    // With nothing received only the server time moves on: no change bracket is
                    // opened and m_time stays. A replace must not take this way out, because an
                    // empty history has to reach applyReceived and be refused there for lack of a
                    // main branch.
                    if (received.isEmpty() && M.empty() && !fresh) {
                        server->lastServerTimeReceived = received.serverTime;
                        then(nullptr);
                        return;
                    }
                    if (const KesRepositoryErrorPtr applyError = self->applyReceived(*server, fresh, received, jsons)) {
                        fail(applyError);
                        return;
                    }
                    then(nullptr);
                });
        });
}

// Applies a checked reply inside one change bracket: the texts are imported, versions are built
// during the import, then tags and branches follow. Each way out has to close the bracket with
// endChanges. The server time is written only at the end, so after a refusal the next receive asks
// for the same records again.
KesRepositoryErrorPtr KesRepository::applyReceived(KesServer &server, bool fresh, const Received &received, const std::vector<QByteArray> &jsons)
{
    const auto &V = received.versions;
    const auto &B = received.branches;
    const auto &T = received.tags;
    beginChanges();
    const std::int64_t R = m_time;
    // Records taken over from the server are stamped with this time, and the send skips branches
    // and tags whose stamp is in this set. Versions are skipped by identifier instead, so a merge
    // version created in this same bracket is not on the list and can still be sent.
    server.currentRepositoryTimesReceived.insert(R);
    for (const KesServerVersionEntryPtr &entry : V) server.currentlyReceivedVersionIDs->addObject(entry->versionID());
    // The texts are models: their classes must be known.
    KesRegisterModelClasses();
    Graph previous;
    bool swapped = false;
    KesError importError;
    QString mergeProblem, modelProblem;
    // The callback returns nothing, so its refusals travel out through modelProblem and
    // mergeProblem. The import can therefore succeed while the receive is still refused, which is
    // why both texts are tested together with the result below.
    const bool imported = m_cosmos->importCosmosObjectsFromJSONs(jsons, [&] {
        // A version's object that decoded to something else is refused
        // before any version is made of it.
        modelProblem = problemOfReceivedModels(V, fresh);
        // Leaves before the swap, so a refused replace has no graph to put back.
        if (!modelProblem.isEmpty()) return;

        if (fresh) {
            // The old graph keeps the models the new one
            // takes from the cosmos alive until it is built.
            swapGraph(previous);
            swapped = true;
        } else {
            // A merge no context can be built over is
            // refused before anything is applied.
            mergeProblem = problemOfReceivedMerges(V, received.orderedVersions, B);
            if (!mergeProblem.isEmpty()) return;
        }
        // Must run after the checks and inside the import, where the models it looks up in the
        // cosmos have been decoded. The sorted list is used, so that a parent exists by the time
        // its child is built.
        updateVersionsWithEntries(received.orderedVersions);
    }, &importError);
    if (imported && !modelProblem.isEmpty()) {
        KesLog("Sync Error %@", modelProblem);
        endChanges();
        return damaged(modelProblem);
    }
    if (imported && !mergeProblem.isEmpty()) {
        // The check may have stored several merges before it met the bad one; they hold pointers
        // to models and have no further use once the reply is refused.
        m_checkedMerges.clear();
        KesLog("Sync Error %@", mergeProblem);
        endChanges();
        return KesRepositoryError::errorWithKind(KesRepositoryErrorKind_JSONImportFailed,
                                                 KesFormat("The changes received cannot be merged with this document's: %@", mergeProblem));
    }
    if (!imported) {
        KesLog("%@", QString::fromLatin1(importFailed));
        if (!importError.message.isEmpty()) KesLog("%@", importError.message);
        endChanges();
        return KesRepositoryError::errorWithKind(KesRepositoryErrorKind_JSONImportFailed, QString::fromLatin1(importFailed));
    }
    // Tags and branches refer to versions by identifier, so all received versions must be in the
    // graph before either is updated.
    for (const KesServerVersionEntryPtr &entry : V) KES_ASSERT(versionForVersionID(*entry->versionID()) != nullptr);
    updateTagsWithEntries(T);
    updateBranchesWithEntries(B);
    // Kept until now because the branch update merges the same pairs of heads that the check went
    // through.
    m_checkedMerges.clear();
    // Looked up only after the branches are in, since the branch named here may have arrived with
    // this very reply. The send compares its focused branch with this one and leaves it out when
    // they are the same.
    m_lastFocusedBranchOnServer = received.lastFocusedBranchID ? branchForBranchID(*received.lastFocusedBranchID) : nullptr;
    const KesBranchPtr trunk = fresh ? firstTrunk() : nullptr;
    // A history without a main branch cannot be focused. Swapping again restores the old graph,
    // and neither m_time nor the server's times have moved yet, so the next attempt starts from
    // the same state.
    if (fresh && !trunk) {
        if (swapped) swapGraph(previous);
        endChanges();
        return damaged(QStringLiteral("the server holds no main branch"));
    }
    // Moves past the stamp of the received records, so later changes are not taken for the
    // server's. It also makes valid the stamp of m_time + 1 given to merged branches, as the send
    // asserts that no record is newer than m_time.
    ++m_time;
    endChanges();
    server.lastServerTimeReceived = received.serverTime;
    if (fresh) {
        // Nothing of the new history has been sent from here, so the limit goes back to zero; the
        // identifiers and times noted above keep the received records out of the next send. The
        // old focus left with the old graph, so the main branch takes it.
        server.lastRepositoryTimeSent = 0;
        focusOnBranch(trunk);
    }
    return nullptr;
}

// Checks the sorted entries in one pass, treating a version as available once it is held or has
// passed earlier in the list. In a replace nothing counts as held, so the reply has to be complete
// in itself.
KesRepositoryErrorPtr KesRepository::refusalOfReceivedEntries(const std::vector<KesServerVersionEntryPtr> &orderedVersionEntries,
                                                              const std::vector<KesServerBranchEntryPtr> &branchEntries, bool fresh) const
{
    const auto held = [&](const KesVersionIDPtr &id) { return fresh ? nullptr : versionForVersionID(*id); };
    std::unordered_set<KesID, KesIDHasher, KesIDEqual> available;
    available.reserve(orderedVersionEntries.size());
    const auto isAvailable = [&](const KesVersionIDPtr &id) { return held(id) != nullptr || available.contains(id->id()); };
    // Only one version in the whole history may lack a parent. A repository that already has
    // versions has its root, so any new parentless version is refused; an empty one, or a replace,
    // may take exactly one.
    bool hasRoot = !fresh && !m_versionOrder.empty();
    const std::int64_t format = documentFormat();
    for (const KesServerVersionEntryPtr &entry : orderedVersionEntries) {
        // Named only in a refusal.
        const auto name = [&] { return entry->versionID()->stringRepresentation(); };
        if (const KesVersionPtr version = held(entry->versionID())) {
            const KesVersionPtr parent = version->parentVersion();
            const KesVersionPtr secondary = version->secondaryParentVersion();
            // A held version may come again, but its model and both parents are fixed. Other
            // fields, such as its info or deletion, may differ and are taken over later by
            // updateVersionsWithEntries.
            if (!KesIsEqual(entry->cosmosID(), version->cosmosID()) || !KesIsEqual(entry->parentVersionID(), parent ? parent->versionID() : nullptr) ||
                !KesIsEqual(entry->secondaryParentVersionID(), secondary ? secondary->versionID() : nullptr))
                return damaged(KesFormat("version %@ differs from the one held", name()));
            continue;
        }
        if (entry->format() == KesDocumentFormat_Invalid)
            return KesRepositoryError::errorWithKind(KesRepositoryErrorKind_UnknownDocumentFormat,
                                                     QStringLiteral("This document was created in an unknown version of Tirra."));
        if (entry->format() > format)
            return KesRepositoryError::errorWithKind(KesRepositoryErrorKind_FutureDocumentFormat,
                                                     QStringLiteral("This document was created in newer version of Tirra."));
        if (!entry->parentVersionID()) {
            if (hasRoot) return damaged(KesFormat("version %@ starts a second history", name()));
            hasRoot = true;
        } else if (!isAvailable(entry->parentVersionID())) {
            return damaged(KesFormat("the parent of version %@ is unknown", name()));
        }
        if (entry->secondaryParentVersionID() && !isAvailable(entry->secondaryParentVersionID()))
            return damaged(KesFormat("the second parent of version %@ is unknown", name()));
        // Added only after its parents have been checked, so a version that names itself as parent
        // is refused as having an unknown one.
        available.insert(entry->versionID()->id());
    }
    for (const KesServerBranchEntryPtr &entry : branchEntries) {
        // isNull tells a missing name from an empty one: a branch whose name is an empty, non-null
        // text passes.
        if (!entry->branchID() || !entry->versionID() || entry->name().isNull())
            return damaged(QStringLiteral("a branch without identifier, version or name"));
        if (!isAvailable(entry->versionID()))
            return damaged(KesFormat("branch %@ names an unknown version", entry->branchID()->stringRepresentation()));
    }
    return nullptr;
}

QString KesRepository::problemOfReceivedMerges(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                              const std::vector<KesServerVersionEntryPtr> &orderedVersionEntries,
                                              const std::vector<KesServerBranchEntryPtr> &branchEntries)
{
    // Tries out, before anything is applied, the merges that updateBranchesWithEntries would make,
    // and returns the first problem found or an empty text. The received versions are not in the
    // repository yet, so the ancestor search runs over identifiers, with the helpers below
    // answering from a held version or from its entry.
    m_checkedMerges.clear();
    // Only a held branch whose head the reply moves makes a merge: opening a
    // file, or receiving new branches only, makes none, and the graph below
    // (a text and a distance for each received version) is not needed.
    const auto mayMerge = [&](const KesServerBranchEntryPtr &entry) {
        // Must agree with updateBranchesWithEntries: new branches are simply added, equal heads
        // need no merge, and a focused branch viewed at a past version has its merge put off.
        const KesBranchPtr branch = branchForBranchID(*entry->branchID());
        return branch && !(branch == m_focusedBranch && m_focusedVersion != branch->version())
               && !KesIsEqual(branch->version()->versionID(), entry->versionID());
    };
    if (std::none_of(branchEntries.begin(), branchEntries.end(), mayMerge)) return QString();
    // The graph as it will be once the received versions are in: held
    // versions answer for themselves, received ones through their entries.
    QHash<QString, KesServerVersionEntryPtr> received;
    for (const KesServerVersionEntryPtr &entry : versionEntries)
        if (!versionForVersionID(*entry->versionID())) received.insert(entry->versionID()->stringRepresentation(), entry);
    QHash<QString, std::int64_t> distances;
    // A null text stands for a parent that does not exist, and an identifier known nowhere gives
    // two of them, so a walk simply ends there.
    const auto parentsOf = [&](const QString &id) {
        std::pair<QString, QString> parents;
        if (const KesServerVersionEntryPtr entry = received.value(id)) {
            if (entry->parentVersionID()) parents.first = entry->parentVersionID()->stringRepresentation();
            if (entry->secondaryParentVersionID()) parents.second = entry->secondaryParentVersionID()->stringRepresentation();
        } else if (const KesVersionIDPtr versionID = KesVersionID::versionIDFromStringRepresentation(id)) {
            if (const KesVersionPtr version = versionForVersionID(*versionID)) {
                if (const KesVersionPtr parent = version->parentVersion()) parents.first = parent->versionID()->stringRepresentation();
                if (const KesVersionPtr secondary = version->secondaryParentVersion()) parents.second = secondary->versionID()->stringRepresentation();
            }
        }
        return parents;
    };
    const auto heldVersion = [&](const QString &id) -> KesVersionPtr {
        const KesVersionIDPtr versionID = KesVersionID::versionIDFromStringRepresentation(id);
        return versionID ? versionForVersionID(*versionID) : nullptr;
    };
    for (const KesServerVersionEntryPtr &entry : orderedVersionEntries) {
        const QString id = entry->versionID()->stringRepresentation();
        if (!received.contains(id)) continue;
        std::int64_t distance = 0;
        const auto [first, second] = parentsOf(id);
        for (const QString &parent : {first, second}) {
            if (parent.isNull()) continue;
            const KesVersionPtr held = heldVersion(parent);
            // The distance is one more than the larger of the parents' distances: parents at 4 and
            // 7 give 8. A version is thus always farther out than both its parents, which the
            // ancestor search relies on. The sorted order makes a received parent's distance known
            // before its child asks for it.
            distance = std::max(distance, held ? held->distanceFromRootVersion() : distances.value(parent));
        }
        distances.insert(id, distance + 1);
    }
    const auto distanceOf = [&](const QString &id) -> std::int64_t {
        const KesVersionPtr held = heldVersion(id);
        return held ? held->distanceFromRootVersion() : distances.value(id);
    };
    const auto modelOf = [&](const QString &id) -> KesModelPtr {
        if (const KesVersionPtr held = heldVersion(id)) return held->model();
        const KesServerVersionEntryPtr entry = received.value(id);
        if (!entry || entry->isDeleted()) return nullptr;
        // The imported object is already in the cosmos, though no version refers to it yet. A
        // deleted version or an object of another class gives null.
        return std::dynamic_pointer_cast<const KesModel>(m_cosmos->cosmosObjectForCosmosID(*entry->cosmosID()));
    };
    // The youngest common ancestor, walked as youngestCommonAncestorOfVersion walks.
    const auto commonAncestor = [&](const QString &a, const QString &b) -> QString {
        using Item = std::pair<std::int64_t, QString>;
        std::priority_queue<Item> heaps[2];
        QSet<QString> reached[2];
        heaps[0].push({distanceOf(a), a});
        heaps[1].push({distanceOf(b), b});
        for (;;) {
            if (heaps[0].empty() && heaps[1].empty()) return QString();
            // Takes the farther of the two tops, and the second side on a tie, so versions are
            // visited before their ancestors. With heads at 5 and 4 that share a parent at 3, both
            // heads are taken first; the second side then marks the parent, and the first side
            // finds it marked and returns it.
            const int side = heaps[1].empty() || (!heaps[0].empty() && heaps[0].top().first > heaps[1].top().first) ? 0 : 1;
            const QString v = heaps[side].top().second;
            heaps[side].pop();
            if (reached[1 - side].contains(v)) return v;
            // A merge lets one version be reached along two paths; its parents are pushed only the
            // first time.
            if (reached[side].contains(v)) continue;
            reached[side].insert(v);
            const auto [parent, secondary] = parentsOf(v);
            if (!parent.isNull()) heaps[side].push({distanceOf(parent), parent});
            if (!secondary.isNull()) heaps[side].push({distanceOf(secondary), secondary});
        }
    };
    for (const KesServerBranchEntryPtr &entry : branchEntries) {
        const KesBranchPtr branch = branchForBranchID(*entry->branchID());
        if (!branch || (branch == m_focusedBranch && m_focusedVersion != branch->version())) continue;
        const KesVersionPtr local = branch->version();
        const QString remote = entry->versionID()->stringRepresentation();
        if (KesIsEqual(local->versionID(), entry->versionID())) continue;
        const KesModelPtr remoteModel = modelOf(remote);
        if (!remoteModel || !local->model()) continue;
        const QString base = commonAncestor(local->versionID()->stringRepresentation(), remote);
        // Histories without a common ancestor, or with one whose model is gone, are merged against
        // the empty base, so a missing base does not stop the check.
        const KesModelPtr baseFound = base.isNull() ? nullptr : modelOf(base);
        const KesModelPtr &baseModel = baseFound ? baseFound : m_emptyMergeBase;
        const KesModelPtr merged = mergeModels(local->model(), remoteModel, baseModel);
        m_checkedMerges.push_back({local->model(), remoteModel, baseModel, merged});
        // A merge that gives back one of its two sides creates no new model, so there is nothing
        // further to evaluate.
        if (!merged || merged == local->model() || merged == remoteModel) continue;
        if (QString problem = merged->evaluationProblem(); !problem.isEmpty()) return problem;
    }
    return QString();
}

KesRepositoryErrorPtr KesRepository::getCosmosIDsOfNewModelEntries(std::vector<KesCosmosIDPtr> *newCosmosIDs,
                                                                   std::vector<KesCosmosIDPtr> *ancestorCosmosIDs,
                                                                   const std::vector<KesServerVersionEntryPtr> &versionEntries) const
{
    return cosmosIDsToFetch(newCosmosIDs, ancestorCosmosIDs, versionEntries, false);
}

// Keyed by the identifiers' bytes, which name them as their texts do.
KesRepositoryErrorPtr KesRepository::cosmosIDsToFetch(std::vector<KesCosmosIDPtr> *newCosmosIDs, std::vector<KesCosmosIDPtr> *ancestorCosmosIDs,
                                                      const std::vector<KesServerVersionEntryPtr> &versionEntries, bool fresh) const
{
    // Collects the models to fetch, then climbs the primary parents of the versions that need them
    // until it meets a held version. If held version 3 is followed by received 4, 5 and 6, the
    // walk from 6 passes 5 and 4 and stops at 3, whose model goes into the ancestor list. Both
    // lists are cleared first, and again on an error, so a caller does not see a partial result.
    newCosmosIDs->clear();
    ancestorCosmosIDs->clear();
    const auto inRepository = [&](const KesID &id) -> KesVersionPtr {
        if (fresh) return nullptr;
        const auto found = m_versionForVersionID.find(id);
        return found == m_versionForVersionID.end() ? nullptr : found->second;
    };
    using OptionalID = std::optional<KesID>;
    const auto set = [&] {
        std::unordered_set<KesID, KesIDHasher, KesIDEqual> ids;
        ids.reserve(versionEntries.size());
        return ids;
    };
    auto newSet = set();
    std::vector<KesID> W;
    IDMap<OptionalID> parentOf;
    parentOf.reserve(versionEntries.size());
    for (const KesServerVersionEntryPtr &entry : versionEntries) {
        const KesID &id = entry->versionID()->id();
        // When a version is named by several entries the last one sets its parent.
        parentOf.insert_or_assign(id, entry->parentVersionID() ? OptionalID(entry->parentVersionID()->id()) : std::nullopt);
        // A deleted version keeps no model: a server may never have had it.
        if (entry->isDeleted() || m_cosmos->cosmosObjectForCosmosID(*entry->cosmosID())) continue;
        // Versions sharing a model ask for it once, yet each still joins the walk below, since
        // their held ancestors may differ.
        if (newSet.insert(entry->cosmosID()->id()).second) newCosmosIDs->push_back(entry->cosmosID());
        W.push_back(id);
    }
    auto visited = set(), ancestorSet = set();
    Versions ancestors;
    for (const KesID &w : W) {
        if (visited.contains(w)) continue;
        std::unordered_set<KesID, KesIDHasher, KesIDEqual> chain{w};
        OptionalID x = parentOf.at(w);
        while (x && !visited.contains(*x) && !inRepository(*x)) {
            // The chain starts with the version itself, so one that is its own parent is caught
            // too. Without this test the climb would never end, as chain members reach the visited
            // set only after the loop.
            if (chain.contains(*x)) {
                newCosmosIDs->clear();
                ancestorCosmosIDs->clear();
                return KesRepositoryError::errorWithKind(KesRepositoryErrorKind_SyncOfCircularVersions,
                                                         QStringLiteral("Circular versions graph detected."));
            }
            chain.insert(*x);
            const auto parent = parentOf.find(*x);
            // A parent that is neither received nor held ends the climb without an error;
            // refusalOfReceivedEntries refuses it afterwards with the version's name.
            x = parent == parentOf.end() ? std::nullopt : parent->second;
        }
        // Meeting a visited version means that an earlier walk went on from there and found the
        // ancestor, so nothing is added. Otherwise the loop can only have stopped at a held
        // version, as the assertion states.
        if (x && !visited.contains(*x)) {
            const KesVersionPtr ancestor = inRepository(*x);
            KES_ASSERT(ancestor != nullptr, "IS_IN_REPOSITORY(versionID)");
            if (!ancestorSet.contains(*x) && m_cosmos->cosmosObjectForCosmosID(*ancestor->cosmosID())) {
                ancestorSet.insert(*x);
                ancestors.push_back(ancestor);
            }
        }
        // Moves the whole chain over, so later walks stop as soon as they touch it and each
        // received version is climbed through only once.
        visited.merge(chain);
    }
    auto ancestorCosmosSet = set();
    for (const KesVersionPtr &ancestor : ancestors) {
        // Two held versions may share one model; the server needs it once.
        if (ancestorCosmosSet.insert(ancestor->cosmosID()->id()).second) ancestorCosmosIDs->push_back(ancestor->cosmosID());
    }
    return nullptr;
}

// ---- applying received records

// The walk of kes::arrayBySortingTopologically (depth first from the last
// entry, each entry once, a parent named by several entries meaning the last
// of them), over the identifiers' bytes and the entries' addresses: the
// general one asks a dictionary and two sets of objects for every entry and
// parent, which for a long history's thousand versions is run three times
// in every receive.
std::vector<KesServerVersionEntryPtr> KesRepository::topologicallyOrderedVersionEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries)
{
    // The entries go to kes::arrayBySortingTopologically itself, wrapped in an ns::Array, with
    // callbacks that give the identifier and both parents. The static casts are valid because the
    // array holds nothing but version entries.
    ns::Array::Storage storage(versionEntries.begin(), versionEntries.end());
    const auto entryOf = [](const KesObjectPtr &element) { return std::static_pointer_cast<const KesServerVersionEntry>(element); };
    const ns::MutableArrayPtr sorted = kes::arrayBySortingTopologically(
        ns::Array(std::move(storage)), [&](const KesObjectPtr &e) -> KesObjectPtr { return entryOf(e)->versionID(); },
        [&](const KesObjectPtr &e) -> KesObjectPtr { return entryOf(e)->parentVersionID(); },
        [&](const KesObjectPtr &e) -> KesObjectPtr { return entryOf(e)->secondaryParentVersionID(); });
    std::vector<KesServerVersionEntryPtr> ordered;
    ordered.reserve(sorted->count());
    for (const KesObjectPtr &element : *sorted) ordered.push_back(entryOf(element));
    return ordered;
}

void KesRepository::updateVersionsWithEntries(const std::vector<KesServerVersionEntryPtr> &orderedVersionEntries)
{
    for (const KesServerVersionEntryPtr &entry : orderedVersionEntries) {
        if (const KesVersionPtr version = versionForVersionID(*entry->versionID())) {
            // An unchanged entry leaves the held version as it is, so it gets no new stamp and is
            // not queued for validation.
            if (version->entryHasChanges(*entry)) {
                version->updateWithEntry(*entry, m_time);
                noteUpdatedVersion(version);
            }
            continue;
        }
        KES_ASSERT_TEXT(entry->format() <= documentFormat(), "versionEntry.format <= self.documentFormat");
        const KesVersionPtr parent = entry->parentVersionID() ? versionForVersionID(*entry->parentVersionID()) : nullptr;
        const KesVersionPtr secondary = entry->secondaryParentVersionID() ? versionForVersionID(*entry->secondaryParentVersionID()) : nullptr;
        // These conditions were established by refusalOfReceivedEntries and the sorted order.
        // Calling this with unsorted entries would fail here, on a parent that is not built yet.
        KES_ASSERT(!entry->parentVersionID() || parent != nullptr);
        KES_ASSERT(!entry->secondaryParentVersionID() || secondary != nullptr);
        const KesModelPtr model =
            entry->isDeleted() ? nullptr : std::dynamic_pointer_cast<const KesModel>(m_cosmos->cosmosObjectForCosmosID(*entry->cosmosID()));
        KES_ASSERT(model != nullptr || entry->isDeleted());
        addVersion(KesVersion::versionWithModel({.model = model,
                                                 .versionID = entry->versionID(),
                                                 .info = entry->info(),
                                                 .user = entry->user(),
                                                 .isDeleted = entry->isDeleted(),
                                                 .cosmosID = entry->cosmosID(),
                                                 .parentVersion = parent,
                                                 .secondaryParentVersion = secondary,
                                                 .isInitialVersionOfNewBranch = entry->isInitialVersionOfNewBranch(),
                                                 .kind = entry->kind(),
                                                 .format = entry->format(),
                                                 .time = m_time}));
    }
}

void KesRepository::updateTagsWithEntries(const std::vector<KesServerTagEntryPtr> &tagEntries)
{
    for (const KesServerTagEntryPtr &entry : tagEntries) {
        // A version has at most one tag, so a second one for the same version changes the first. A
        // new tag gets the stamp of this receive, which keeps it from being sent straight back.
        if (const KesTagPtr tag = tagForVersionID(*entry->versionID()))
            tag->updateWithEntry(*entry);
        else
            addTag(KesTag::tagWithVersionID(entry->versionID(), entry->name(), m_time));
    }
}

void KesRepository::updateBranchesWithEntries(const std::vector<KesServerBranchEntryPtr> &branchEntries)
{
    for (const KesServerBranchEntryPtr &entry : branchEntries) {
        const KesVersionPtr remote = versionForVersionID(*entry->versionID());
        KES_ASSERT(remote != nullptr);
        const KesBranchPtr branch = branchForBranchID(*entry->branchID());
        if (!branch) {
            addBranch(KesBranch::branchWithBranchID(entry->branchID(), remote, entry->name(), entry->kind(), entry->isDeleted(), m_time));
            continue;
        }
        if (branch == m_focusedBranch && m_focusedVersion != branch->version()) {
            // The user stands on a past version: the server's head waits to
            // be merged by the next edit, but the branch's name, kind and
            // deletion are the server's now. A head that simply continues
            // the branch is taken as its head (the focus stays), since a head
            // with a child continuing its line would break the graph.
            m_pendingFocusedBranchVersion = remote;
            // With the branch at version 5 and the server at 7, reached through 6, the head moves
            // to 7 while the user stays on the past version. If 7 grew from another line, the head
            // stays at 5 and only the pending version records it.
            const KesVersionPtr head = descendsFrom(remote, branch->version()) ? remote : branch->version();
            branch->updateToVersion(head, entry->kind(), entry->name(), entry->isDeleted(), m_time);
            continue;
        }
        const KesVersionPtr local = branch->version();
        // The held head goes first and the received head second, so the received one is the
        // version merged into. Equal heads skip the merge, but the name, kind and deletion are
        // still taken over below.
        const KesVersionPtr merged = local != remote ? addVersionByMergingRemoteVersion(local, remote) : remote;
        // The stamp decides whether the branch is sent back. In a receive at time 7, a branch that
        // ends on the server's own head gets 7 and is skipped, while one that ends on another
        // version gets 8, which is not among the received times, so the server learns of the new
        // head.
        const std::int64_t time = KesIsEqual(merged->versionID(), entry->versionID()) ? m_time : m_time + 1;
        branch->updateToVersion(merged, entry->kind(), entry->name(), entry->isDeleted(), time);
        // The focus follows only when it stood on the old head, so a user looking at another
        // version is not moved.
        if (m_focusedVersion && KesIsEqual(m_focusedVersion->versionID(), local->versionID())) setFocusedVersion(merged);
    }
}

KesVersionPtr KesRepository::addVersionByMergingRemoteVersion(const KesVersionPtr &remoteVersion, const KesVersionPtr &intoVersion)
{
    // Going by the call above, the first argument is the held head, so the text names the user of
    // that version and not the one who made the received head.
    return addVersionByMergingVersion(remoteVersion, intoVersion, KesVersionKind_RemoteMerge, KesFormat("Merge User %@", remoteVersion->user()),
                                      true);
}
