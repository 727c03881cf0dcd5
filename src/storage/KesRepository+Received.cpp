// The shape of the history a receive would leave, checked before any of it
// is applied: the held graph with the received versions added and their
// changeable flags taken, and every branch on the head the server names.
// A file or a server can name any graph; the repository's own operations
// rely on the branch bookkeeping (one line through every version, heads at
// the ends of lines, every head a shown version), so a graph that breaks it
// is refused as damaged instead of being built and then asserted against.

#include "storage/KesRepository.h"

#include "foundation/KesIDHasher.h"
#include "platform/core/KesFormat.h"

#include <limits>
#include <unordered_set>

namespace {

KesRepositoryErrorPtr damagedHistory(const QString &what)
{
    return KesRepositoryError::errorWithServerError(
        KesServerError(KesServerErrorKind_JSON, KesFormat("The received history cannot be read: %@", what), KesFileFailureCause::Damaged));
}

} // namespace

KesRepositoryErrorPtr KesRepository::refusalOfReceivedTime(std::int64_t serverTime)
{
    // The server's clock is answered back one later after every send.
    if (serverTime == std::numeric_limits<std::int64_t>::max())
        return damagedHistory(KesFormat("the server's time %ld cannot advance", serverTime));
    return nullptr;
}

KesRepositoryErrorPtr KesRepository::refusalOfReceivedGraph(const Received &received, bool fresh) const
{
    const auto held = [&](const KesVersionIDPtr &id) { return fresh ? nullptr : versionForVersionID(*id); };
    // The received versions by identifier; a held version's entry carries
    // the flags it will take.
    IDMap<KesServerVersionEntryPtr> entries;
    entries.reserve(received.versions.size());
    for (const KesServerVersionEntryPtr &entry : received.versions) entries.insert_or_assign(entry->versionID()->id(), entry);
    const auto entryOf = [&](const KesID &id) -> KesServerVersionEntryPtr {
        const auto found = entries.find(id);
        return found == entries.end() ? nullptr : found->second;
    };
    const auto name = [](const auto &id) { return id->stringRepresentation(); };
    struct Flags {
        bool known = false, initial = false, deleted = false;
        KesVersionKind kind = KesVersionKind_Normal;
        KesVersionIDPtr parent;
    };
    const auto flagsOf = [&](const KesVersionIDPtr &id) {
        Flags flags;
        const KesVersionPtr version = held(id);
        if (const KesServerVersionEntryPtr entry = entryOf(id->id())) {
            flags = {true, entry->isInitialVersionOfNewBranch(), entry->isDeleted(), version ? version->kind() : entry->kind(), entry->parentVersionID()};
        } else if (version) {
            const KesVersionPtr parent = version->parentVersion();
            flags = {true, version->isInitialVersionOfNewBranch(), version->isDeleted(), version->kind(), parent ? parent->versionID() : nullptr};
        }
        return flags;
    };

    for (const KesServerVersionEntryPtr &entry : received.versions)
        if (const KesVersionPtr version = held(entry->versionID()); version && version->isDeleted() && !entry->isDeleted())
            return damagedHistory(KesFormat("the deleted version %@ comes back", name(entry->versionID())));

    // Every version's ordinary children, where the receive adds or changes
    // one. A new ordinary child takes the line over (the one it replaces
    // starts a branch of its own), as a diverged head does; a held branch
    // start that an entry makes ordinary has no such rule, and its parent
    // must have no other line.
    IDMap<std::vector<KesVersionIDPtr>> ordinaryChildren;
    std::unordered_set<KesID, KesIDHasher, KesIDEqual> touched;
    for (const KesServerVersionEntryPtr &entry : received.versions)
        if (entry->parentVersionID()) touched.insert(entry->parentVersionID()->id());
    // The branches on the heads they will have.
    IDMap<KesVersionIDPtr> heads;
    std::vector<KesBranchIDPtr> branchOrder;
    if (!fresh)
        for (const KesBranchPtr &branch : m_branches) {
            heads.insert_or_assign(branch->branchID()->id(), branch->version()->versionID());
            branchOrder.push_back(branch->branchID());
        }
    for (const KesServerBranchEntryPtr &entry : received.branches) {
        if (heads.insert_or_assign(entry->branchID()->id(), entry->versionID()).second) branchOrder.push_back(entry->branchID());
    }
    for (const auto &[branch, head] : heads) touched.insert(head->id());
    for (const KesID &parentID : touched) {
        std::vector<KesVersionIDPtr> &children = ordinaryChildren[parentID];
        const auto parentHeld = fresh ? m_versionForVersionID.end() : m_versionForVersionID.find(parentID);
        if (parentHeld != m_versionForVersionID.end())
            for (const KesVersionPtr &child : parentHeld->second->children())
                if (!flagsOf(child->versionID()).initial) children.push_back(child->versionID());
    }
    // The first new ordinary child of each version that gets one.
    IDMap<KesVersionIDPtr> newOrdinaryChild;
    for (const KesServerVersionEntryPtr &entry : received.versions) {
        if (!entry->parentVersionID() || held(entry->versionID()) || entry->isInitialVersionOfNewBranch()) continue;
        ordinaryChildren[entry->parentVersionID()->id()].push_back(entry->versionID());
        newOrdinaryChild.try_emplace(entry->parentVersionID()->id(), entry->versionID());
    }
    for (const KesServerVersionEntryPtr &entry : received.versions) {
        const KesVersionPtr version = held(entry->versionID());
        if (!version || !version->isInitialVersionOfNewBranch() || entry->isInitialVersionOfNewBranch() || !entry->parentVersionID()) continue;
        const std::vector<KesVersionIDPtr> &children = ordinaryChildren[entry->parentVersionID()->id()];
        for (const KesVersionIDPtr &child : children)
            if (!KesIDIsEqual(child->id(), entry->versionID()->id()))
                return damagedHistory(
                    KesFormat("versions %@ and %@ both continue the line of one version", name(entry->versionID()), name(child)));
    }

    // A version starts a branch only beside a line that goes on, or where a
    // branch ends: a start flag set on a version in the middle of a line
    // would leave its parent's line ending with no branch on it, and the
    // branch that ran through it without its start.
    std::unordered_set<KesID, KesIDHasher, KesIDEqual> headsOfBranches;
    for (const auto &[branch, head] : heads) headsOfBranches.insert(head->id());
    for (const KesServerVersionEntryPtr &entry : received.versions) {
        if (!entry->isInitialVersionOfNewBranch() || entry->isDeleted() || !entry->parentVersionID()) continue;
        const KesID &parentID = entry->parentVersionID()->id();
        if (ordinaryChildren[parentID].empty() && !headsOfBranches.contains(parentID))
            return damagedHistory(KesFormat("version %@ starts a branch, but the line of version %@ before it ends with no branch",
                                            name(entry->versionID()), name(entry->parentVersionID())));
    }

    std::unordered_set<KesID, KesIDHasher, KesIDEqual> headVersions;
    for (const KesBranchIDPtr &branchID : branchOrder) {
        const KesVersionIDPtr &head = heads.at(branchID->id());
        const Flags flags = flagsOf(head);
        if (!flags.known) return damagedHistory(KesFormat("branch %@ names an unknown version", name(branchID)));
        if (flags.deleted) return damagedHistory(KesFormat("branch %@ is on the deleted version %@", name(branchID), name(head)));
        if (flags.kind == KesVersionKind_Internal)
            return damagedHistory(KesFormat("branch %@ is on the internal version %@", name(branchID), name(head)));
        // A branch this repository holds ends on its own head or the
        // server's, which is behind it when only the local line continued;
        // a new version continuing the server's head is what is refused
        // there. A branch new to it must end where no line continues.
        KesVersionIDPtr continuing;
        if (!fresh && branchForBranchID(*branchID)) {
            if (const auto child = newOrdinaryChild.find(head->id()); child != newOrdinaryChild.end()) continuing = child->second;
        } else if (const auto children = ordinaryChildren.find(head->id()); children != ordinaryChildren.end() && !children->second.empty()) {
            continuing = children->second.front();
        }
        if (continuing)
            return damagedHistory(KesFormat("branch %@ is on version %@, which version %@ continues", name(branchID), name(head), name(continuing)));
        // With one line through every version and the heads at the ends of
        // lines, distinct heads start distinct lines.
        if (!headVersions.insert(head->id()).second) return damagedHistory(KesFormat("two branches are on version %@", name(head)));
    }

    for (const KesServerTagEntryPtr &entry : received.tags)
        if (!entry->versionID() || !flagsOf(entry->versionID()).known) return damagedHistory(QStringLiteral("a tag names an unknown version"));

    // A history opened into an empty repository must have a branch to focus:
    // the one last focused, or a trunk (whose line starts at the root).
    if ((fresh || m_versionOrder.empty()) && !received.versions.empty()) {
        if (received.lastFocusedBranchID && heads.contains(received.lastFocusedBranchID->id())) return nullptr;
        for (const KesBranchIDPtr &branchID : branchOrder) {
            Flags flags = flagsOf(heads.at(branchID->id()));
            // The versions received are ordered parents first and checked to
            // form no cycle, so the walk up ends.
            for (std::size_t steps = 0; !flags.initial && flags.parent && steps <= received.versions.size(); ++steps) flags = flagsOf(flags.parent);
            if (flags.initial && !flags.parent) return nullptr;
        }
        return damagedHistory(QStringLiteral("it has neither the branch last focused nor a main branch"));
    }
    return nullptr;
}

QString KesRepository::problemOfReceivedModels(const std::vector<KesServerVersionEntryPtr> &versionEntries, bool fresh) const
{
    for (const KesServerVersionEntryPtr &entry : versionEntries) {
        if (entry->isDeleted() || (!fresh && versionForVersionID(*entry->versionID()))) continue;
        const KesObjectPtr object = m_cosmos->cosmosObjectForCosmosID(*entry->cosmosID());
        if (!std::dynamic_pointer_cast<const KesModel>(object))
            return KesFormat("the object %@ of version %@ is no model", entry->cosmosID()->stringRepresentation(),
                             entry->versionID()->stringRepresentation());
    }
    return QString();
}
