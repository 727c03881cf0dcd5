/*
 * Keeps a document's history as a graph of versions linked by primary and secondary parents, with
 * branches pointing at their heads and a focus on one branch and version. Work runs between
 * beginChanges and endChanges: addNewVersion and addNewBranch create and register records,
 * addVersion queues versions for checking, and the outermost close validates that queue before the
 * delegate and observers are told. A merge first finds the nearest shared ancestor, then hands
 * three models to mergeModels, which may answer from a merge worked out earlier. The check of the
 * focus relies on the same per-user walk up the parents that callers use.
 */
#include "storage/KesRepository.h"

#include "foundation/WDMAnalytics.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesModelStatistics.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesBinaryHeap.h"
#include "platform/core/KesFormat.h"
#include "platform/system/KesUserName.h"
#include "storage/KesFusion.h"
#include "storage/KesServer_Local.h"
#include "storage/KesServer_Remote.h"

#include <algorithm>
#include <unordered_set>

// ---- creation

KesRepository::KesRepository(std::weak_ptr<KesRepositoryDelegate> delegate)
    : m_delegate(std::move(delegate)), m_cosmos(KesCosmos::sharedCosmos()),
      m_remoteServer(KesServer_Remote::serverWithPath(KesServer_Remote::endpointPath())),
      m_usageEventSink([](const QString &name, const ns::DictionaryPtr &data) { WDMAnalytics::sendEventWithName(name, data); }),
      m_saveStatistics(std::make_shared<KesLayerStatisticsMemo>()), m_userNameSource([] { return KesUserName(); }), m_modelMerge(&KesFusion::mergeModel),
      m_emptyMergeBase(KesModel::empty())
{
}

KesRepository::~KesRepository()
{
    if (m_remoteServer) m_remoteServer->abandonRequest();
}

void KesRepository::disableRemoteUpdates()
{
    // Only the step from 0 to 1 pauses the server. Two nested calls take the depth 0, 1, 2; the
    // matching enables go 2, 1, 0 and resume it at the last one.
    if (m_remoteUpdatesPauseDepth++ == 0) m_remoteServer->pauseCallbacks();
}

void KesRepository::enableRemoteUpdates()
{
    KES_ASSERT(m_remoteUpdatesPauseDepth > 0, "Remote updates enabled more often than disabled.");
    if (--m_remoteUpdatesPauseDepth == 0) m_remoteServer->resumeCallbacks();
}

KesBranchPtr KesRepository::firstTrunk() const
{
    const auto trunk = std::find_if(m_branches.begin(), m_branches.end(), [](const KesBranchPtr &branch) { return branch->isTrunk(); });
    return trunk == m_branches.end() ? nullptr : *trunk;
}

KesRepositoryPtr KesRepository::repositoryWithDelegate(const std::shared_ptr<KesRepositoryDelegate> &delegate)
{
    return std::make_shared<KesRepository>(delegate);
}

void KesRepository::sendUsageEvent(const char *name, const ns::DictionaryPtr &data) const
{
    // An empty sink drops the event silently. The name is read as Latin-1, so event names must
    // stay within that character set.
    if (m_usageEventSink) m_usageEventSink(QString::fromLatin1(name), data);
}

// The repository holds its delegate weakly, so whoever owns it must keep it alive. The result is
// null once it is gone, and callers have to test it before each use.
std::shared_ptr<KesRepositoryDelegate> KesRepository::delegate() const { return m_delegate.lock(); }

QString KesRepository::user() const { return m_userNameSource ? m_userNameSource() : KesUserName(); }

std::int64_t KesRepository::documentFormat() const
{
    const auto d = delegate();
    // Without a delegate new versions still get a format, the current one.
    return d ? d->documentFormatForRepository(*this) : KesDocumentFormat_Current;
}

KesModelPtr KesRepository::mergeModels(const KesModelPtr &model, const KesModelPtr &otherModel, const KesModelPtr &commonParent) const
{
    KES_ASSERT(m_modelMerge != nullptr, "No model merge installed");
    // Matches by the identity of all three models, not by their content, and does so even when
    // merges are not being kept. An operation whose merge was checked beforehand thus gets the
    // very model that was checked. The record holds shared pointers to its inputs, so their
    // addresses cannot be reused by other models while it exists.
    for (const CheckedMerge &checked : m_checkedMerges)
        if (checked.model == model && checked.otherModel == otherModel && checked.commonParent == commonParent) return checked.merged;
    KesModelPtr merged = m_modelMerge(model, otherModel, commonParent);
    if (m_keepingMerges) m_checkedMerges.push_back({model, otherModel, commonParent, merged});
    return merged;
}

// ---- change brackets

void KesRepository::beginChanges()
{
    // Checking before the outermost bracket opens catches damage done outside any bracket, so that
    // it is not blamed on the change about to start. The focus flag and latest stamp are reset
    // here alone, so nested brackets add to the outer one's record.
    if (m_changeDepth == 0) {
        validateChanges();
        m_didChangeFocusedVersion = false;
        m_latestStampInBracket = 0;
    }
    ++m_changeDepth;
    ++m_time;
}

void KesRepository::endChanges()
{
    KES_ASSERT(m_changeDepth > 0);
    if (m_changeDepth == 1) {
        // Validation comes first, so that the delegate and observers are not told of a graph that
        // has yet to be checked.
        validateChanges();
        if (m_didChangeFocusedVersion) {
            if (const auto d = delegate()) d->repositoryDidChangeFocusedVersion(*this, m_focusedVersion);
        }
        // The depth is still 1 while the delegate and observers run, so a bracket they open is a
        // nested one and does not post a second notification.
        WDMNotificationCenter::postNotificationName(KesRepositoryDidChangeNotification, this);
        // Moved only after the notification, so that versionsUpdatedDuringLastChange still
        // measures from the previous outermost close while observers run. With that close at 4 and
        // this bracket at 5, they are given the versions stamped 5 or later.
        m_timeOfLastChange = m_time;
        // A merge made in the bracket is stamped one later than the clock;
        // the clock catches up so that no record is ever newer than it.
        m_time = std::max(m_time, m_latestStampInBracket);
    }
    --m_changeDepth;
}

KesRepository::Versions KesRepository::versionsUpdatedAfterTime(std::int64_t time) const
{
    Versions updated;
    for (const KesVersionPtr &v : m_versionOrder)
        if (v->time() > time) updated.push_back(v);
    return updated;
}

// ---- registration

void KesRepository::addVersion(const KesVersionPtr &version)
{
    KES_ASSERT(version != nullptr);
    // The link is stored as an ID under the parent's ID, in the order the children were
    // registered.
    if (const KesVersionPtr parent = version->parentVersion()) {
        auto &children = m_childrenVersionIDsForVersionIDs[parent->versionID()->id()];
        const bool listed = std::any_of(children.begin(), children.end(),
                                        [&](const KesVersionIDPtr &id) { return KesIDIsEqual(id->id(), version->versionID()->id()); });
        KES_ASSERT(!listed);
        children.push_back(version->versionID());
    }
    // Only a new ID extends the order and can raise the root count. Registering a known ID
    // replaces the held object but keeps its place in the order, so no version is listed twice.
    if (m_versionForVersionID.insert_or_assign(version->versionID()->id(), version).second) {
        m_versionOrder.push_back(version);
        if (!version->parentVersion()) ++m_rootCount;
    }
    m_versionsToValidate.push_back(version);
    // Lets endChanges bring the clock up to a merge's later stamp. With the clock at 5 a merge is
    // stamped 6, the close sets the clock to 6 and the next bracket opens at 7.
    m_latestStampInBracket = std::max(m_latestStampInBracket, version->time());
}

void KesRepository::addBranch(const KesBranchPtr &branch)
{
    KES_ASSERT(branch != nullptr);
    m_branchForBranchID[branch->branchID()->id()] = branch;
    m_branches.push_back(branch);
}

void KesRepository::addTag(const KesTagPtr &tag)
{
    KES_ASSERT(tag != nullptr);
    m_tagForVersionID[tag->versionID()->id()] = tag;
}

KesVersionPtr KesRepository::addNewVersion(NewVersion v)
{
    // Must be taken before the model is moved out of v in the next statement.
    const KesCosmosIDPtr cosmosID = m_cosmos->cosmosIDForCosmosObject(v.model);
    KesVersionPtr version = KesVersion::versionWithModel({.model = std::move(v.model),
                                                          .versionID = KesVersionID::random(),
                                                          .info = std::move(v.info),
                                                          .user = user(),
                                                          .isDeleted = false,
                                                          .cosmosID = cosmosID,
                                                          .parentVersion = std::move(v.parentVersion),
                                                          .secondaryParentVersion = std::move(v.secondaryParentVersion),
                                                          .isInitialVersionOfNewBranch = v.isInitialVersionOfNewBranch,
                                                          .kind = v.kind,
                                                          .format = documentFormat(),
                                                          .time = v.time});
    addVersion(version);
    return version;
}

KesBranchPtr KesRepository::addNewBranch(const KesVersionPtr &head, const QString &name, KesBranchKind kind)
{
    KesBranchPtr branch = KesBranch::branchWithBranchID(KesBranchID::random(), head, name, kind, false, m_time);
    addBranch(branch);
    return branch;
}

// ---- look-ups

KesRepository::Versions KesRepository::childrenForVersion(const KesVersionPtr &version) const
{
    Versions children;
    const auto listed = m_childrenVersionIDsForVersionIDs.find(version->versionID()->id());
    if (listed == m_childrenVersionIDsForVersionIDs.end()) return children;
    // IDs that have no registered version are skipped, so the result can be shorter than the
    // stored list.
    for (const KesVersionIDPtr &id : listed->second)
        if (KesVersionPtr child = versionForVersionID(*id)) children.push_back(std::move(child));
    return children;
}

KesBranchPtr KesRepository::branchForVersion(const KesVersionPtr &version) const
{
    KesVersionPtr last = version;
    while (KesVersionPtr next = last->preferredChildVersion()) last = std::move(next);
    for (const KesBranchPtr &branch : m_branches)
        if (branch->version() == last) return branch;
    return nullptr;
}

KesVersionPtr KesRepository::userChainParentVersionForVersion(const KesVersionPtr &version, const QString &user) const
{
    KesVersionPtr current = version;
    // Each round takes one step and returns unless it landed on a deleted version, in which case
    // the next round chooses afresh from there. A version without a primary parent ends the walk,
    // even if it has a secondary one.
    while (current) {
        const KesVersionPtr parent = current->parentVersion();
        if (!parent) return nullptr;
        const KesVersionPtr secondary = current->secondaryParentVersion();
        // For user A, a merge with B's version as primary and A's as secondary leads to A's. If
        // both are A's, or neither is, the primary parent is taken.
        const KesVersionPtr taken = secondary && secondary->user() == user && parent->user() != user ? secondary : parent;
        if (!taken->isDeleted()) return taken;
        current = taken;
    }
    return nullptr;
}

KesVersionPtr KesRepository::versionForVersionID(const KesVersionID &versionID) const
{
    const auto found = m_versionForVersionID.find(versionID.id());
    return found == m_versionForVersionID.end() ? nullptr : found->second;
}

KesBranchPtr KesRepository::branchForBranchID(const KesBranchID &branchID) const
{
    const auto found = m_branchForBranchID.find(branchID.id());
    return found == m_branchForBranchID.end() ? nullptr : found->second;
}

KesTagPtr KesRepository::tagForVersionID(const KesVersionID &versionID) const
{
    const auto found = m_tagForVersionID.find(versionID.id());
    return found == m_tagForVersionID.end() ? nullptr : found->second;
}

void KesRepository::setFocusedVersion(const KesVersionPtr &version)
{
    KES_ASSERT(!version || version->kind() != KesVersionKind_Internal);
    m_focusedVersion = version;
    // Set even when the version is the one already focused, so the delegate is told at the
    // outermost close in that case too.
    m_didChangeFocusedVersion = true;
}

bool KesRepository::isFocusOnPastVersion() const
{
    // False while either the branch or the version is unset, so an empty repository does not count
    // as being on a past version.
    return m_focusedBranch && m_focusedVersion && m_focusedBranch->version() != m_focusedVersion;
}

bool KesRepository::headsAnotherBranch(const KesVersionPtr &version) const
{
    return std::any_of(m_branches.begin(), m_branches.end(),
                       [&](const KesBranchPtr &branch) { return branch != m_focusedBranch && branch->version() == version; });
}

// ---- validation

void KesRepository::validate()
{
    // Counted anew from the versions, because the running count follows addVersion alone and would
    // not fit a graph put in place by other means.
    m_rootCount = 0;
    for (const KesVersionPtr &version : m_versionOrder) {
        version->validate();
        if (!version->parentVersion()) ++m_rootCount;
    }
    m_versionsToValidate.clear();
    m_wholeGraphToValidate = false;
    validateFocusAndBranches();
}

void KesRepository::validateChanges()
{
    if (m_wholeGraphToValidate) {
        validate();
        return;
    }
    // A version's check covers its children's links to it and its place in
    // its branch; a change to a version can break its parent's check (its
    // list of children, its preferred child), its siblings' (a new child
    // takes over the line and the one it replaces starts a branch) and its
    // children's (their first branch version), so those are checked with it.
    for (const KesVersionPtr &version : m_versionsToValidate) {
        // addVersion lists a version under its parent, so the loop over the siblings reaches the
        // version itself as well. A root has no such list to appear in and is checked directly.
        if (const KesVersionPtr parent = version->parentVersion()) {
            parent->validate();
            for (const KesVersionPtr &sibling : parent->children()) sibling->validate();
        } else {
            version->validate();
        }
        for (const KesVersionPtr &child : version->children()) child->validate();
    }
    m_versionsToValidate.clear();
    validateFocusAndBranches();
}

void KesRepository::validateFocusAndBranches()
{
    ++m_validationCount;
    if (m_focusedBranch && m_focusedVersion) {
        // Read once, so that the whole walk follows one user's chain even if the source's answer
        // could vary.
        const QString currentUser = user();
        KesVersionPtr walked = m_focusedBranch->version();
        // The focused version must be reachable from the branch's head by the user's own steps. If
        // it is not, the walk runs past the root and the assertion meets null. With the head
        // focused, the loop does not run.
        while (walked != m_focusedVersion) {
            KES_ASSERT(walked != nullptr);
            walked = userChainParentVersionForVersion(walked, currentUser);
        }
    }
    // Zero is allowed, for a repository that has no versions yet.
    KES_ASSERT(m_rootCount <= 1);
    std::unordered_set<const KesVersion *> initialVersions;
    for (const KesBranchPtr &branch : m_branches) {
        for (const KesVersionPtr &child : branch->version()->children())
            KES_ASSERT(child->isInitialVersionOfNewBranch(),
                       "Latest version of a branch must never have a preferred child (Child with isInitialVersionOfNewBranch set to NO).");
        // The insert answers false when an earlier branch in the list already has this initial
        // version.
        const bool unique = initialVersions.insert(branch->version()->initialBranchVersion().get()).second;
        KES_ASSERT(unique, "Each branch must have its own, unique initialBranchVersion. This is the initial version of a branch. It is not "
                           "possible for two branches to have the same initial version.");
    }
    // addBranch overwrites the map entry but appends to the list, so adding one branch ID twice
    // leaves 1 in the map against 2 in the list and fails here.
    KES_ASSERT(m_branchForBranchID.size() == m_branches.size());
}

// ---- the first version and deletion

void KesRepository::addInitialModelVersion(const KesModelPtr &model)
{
    sendUsageEvent("repository_add_initial_model_version");
    // In a fresh repository this moves the clock from 0 to 1, the stamp that both the version and
    // its branch receive.
    beginChanges();
    KES_ASSERT(m_versionForVersionID.empty());
    const KesVersionPtr version =
        addNewVersion({.model = model, .info = QStringLiteral("New Document"), .isInitialVersionOfNewBranch = true, .time = m_time});
    const KesBranchPtr branch = addNewBranch(version, QStringLiteral("Main"), KesBranchKind_Normal);
    setFocusedBranch(branch);
    setFocusedVersion(version);
    endChanges();
}

void KesRepository::deleteVersion(const KesVersionPtr &version)
{
    sendUsageEvent("repository_delete_version");
    beginChanges();
    // The version stays registered and linked to its parent and children. It is marked rather than
    // removed, and userChainParentVersionForVersion steps over it.
    version->updateIsDeletedAtTime(m_time);
    // An update does not pass through addVersion, so without this the closing bracket would not
    // recheck the version and its neighbours.
    noteUpdatedVersion(version);
    endChanges();
}

// ---- merges

KesVersionPtr KesRepository::youngestCommonAncestorOfVersion(const KesVersionPtr &version, const KesVersionPtr &otherVersion) const
{
    KES_ASSERT(version != nullptr);
    KES_ASSERT(otherVersion != nullptr);
    // Farther from the root first: both walks go down from the youngest.
    const auto fartherFirst = [](const KesVersionPtr &a, const KesVersionPtr &b) -> long {
        const std::int64_t da = a->distanceFromRootVersion(), db = b->distanceFromRootVersion();
        return da > db ? -1 : da < db ? 1 : 0;
    };
    KesBinaryHeap<KesVersionPtr> heaps[2] = {KesBinaryHeap<KesVersionPtr>(fartherFirst), KesBinaryHeap<KesVersionPtr>(fartherFirst)};
    std::unordered_set<const KesVersion *> reached[2];
    heaps[0].addObject(version);
    heaps[1].addObject(otherVersion);
    // Each round advances the side whose next version lies farther from the root, so the two walks
    // descend together. Take a version at distance 3 whose parent is the other version, at 2: side
    // 0 pulls the 3 and queues the parent, the tie at 2 goes to side 1, which marks it, and side 0
    // then pulls it, finds it marked and returns it.
    for (;;) {
        // Both walks have run out, so the two versions share no ancestor.
        if (heaps[0].isEmpty() && heaps[1].isEmpty()) return nullptr;
        // The tests for emptiness come first, so that firstObject is compared only when both heaps
        // hold something.
        const int side = heaps[1].isEmpty() || (!heaps[0].isEmpty() && heaps[0].firstObject()->distanceFromRootVersion() >
                                                                           heaps[1].firstObject()->distanceFromRootVersion())
                             ? 0
                             : 1;
        const KesVersionPtr v = heaps[side].pullFirstObject();
        if (reached[1 - side].count(v.get())) return v;
        // Merges can make an ancestor reachable by several paths, so it may be queued more than
        // once. It is expanded the first time only.
        if (!reached[side].insert(v.get()).second) continue;
        if (KesVersionPtr parent = v->parentVersion()) heaps[side].addObject(std::move(parent));
        if (const KesVersionPtr secondary = v->secondaryParentVersion()) heaps[side].addObject(secondary);
    }
}

KesVersionPtr KesRepository::addVersionByMergingVersion(const KesVersionPtr &version, const KesVersionPtr &intoVersion, KesVersionKind kind,
                                                        const QString &info, bool returnExistingVersionIfPossible,
                                                        bool isInitialVersionOfNewBranch)
{
    const KesVersionPtr base = bestParentVersionForMergingVersion(version, intoVersion);
    const KesModelPtr merged = mergeModels(version->model(), intoVersion->model(), mergeBaseModel(base));
    // Reuse depends on the merge handing back one of its input models itself, since the pointers
    // are compared. An equal but separate model still becomes a new version. If both versions
    // share that model, intoVersion is the one returned.
    if (returnExistingVersionIfPossible) {
        if (merged == intoVersion->model()) return intoVersion;
        if (merged == version->model()) return version;
    }
    // The line merged into is the primary parent, so the new version continues that line unless it
    // is marked as starting a branch.
    return addNewVersion({.model = merged,
                          .info = info,
                          .parentVersion = intoVersion,
                          .secondaryParentVersion = version,
                          .isInitialVersionOfNewBranch = isInitialVersionOfNewBranch,
                          .kind = kind,
                          .time = m_time + 1});
}

void KesRepository::makeNormal(const KesVersionPtr &version)
{
    // Also when the merge reused a version that is normal already: the version then logs that nothing changed.
    version->updateWithKind(KesVersionKind_Normal, m_time);
    noteUpdatedVersion(version);
}
