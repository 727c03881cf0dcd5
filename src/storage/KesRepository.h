#pragma once
// The document's version store: the graph of versions with its branches and
// tags, the focused branch and version the editor shows and edits, the
// repository clock, and the servers the graph is stored in or exchanged with.
// Main thread only, like the cosmos it shares.
//
// Every change passes through a change bracket (beginChanges/endChanges);
// brackets nest, the clock goes up by one as each opens, every record made or
// changed inside is stamped with the clock (a merge version with the clock
// plus one), the graph is validated before the outermost bracket opens and
// again as it closes, and the outermost close tells the delegate about a new
// focus and posts KesRepositoryDidChangeNotification once. The brackets check
// only what changed since the last check (the versions added or updated,
// their parents, siblings and children, every branch), so a step costs the
// same over a long history; validate() checks the whole graph.
//
// Undo and redo keep no stack of their own: they move the focus along the
// current user's chain of versions; an edit on a past version first asks the
// delegate whether to undo first (the undone line becomes a branch "Undone")
// or to start a new branch.
//
// Sections: state, brackets, validation, look-ups, undo chains and merges in
// KesRepository.cpp; what the document and the history panels call (adding
// versions, undo, redo, focus, branches) in KesRepository+Public.cpp.

#include "foundation/KesIDHasher.h"
#include "model/KesCosmos.h"
#include "model/KesModel.h"
#include "platform/core/KesPlatformError.h"
#include "platform/core/NSCollections.h"
#include "storage/KesBranch.h"
#include "storage/KesRepositoryError.h"
#include "storage/KesServer.h"
#include "storage/KesTag.h"
#include "storage/KesVersion.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class KesRepository;
class KesServer_Local;
class KesServer_LocalStoredObjects;
class KesServer_LocalHeldObjects;
class KesServer_Remote;
class KesRepositoryError;
class KesLayerStatistics;
template <class Value>
class KesIdentityMemo;
using KesLayerStatisticsMemo = KesIdentityMemo<KesLayerStatistics>;
using KesRepositoryPtr = std::shared_ptr<KesRepository>;
// Null for success.
using KesRepositoryCompletion = std::function<void(const KesRepositoryErrorPtr &)>;

inline const QString KesRepositoryDidChangeNotification = QStringLiteral("KesRepositoryDidChangeNotification");

// The stored answer to the question asked when a past version is edited.
using KesFocusIntent = std::int64_t;
inline constexpr KesFocusIntent KesFocusIntent_NotAsked = 0;
inline constexpr KesFocusIntent KesFocusIntent_JustDoIt = 1;
inline constexpr KesFocusIntent KesFocusIntent_UndoFirst = 2;
inline constexpr KesFocusIntent KesFocusIntent_NewBranch = 3;
inline constexpr KesFocusIntent KesFocusIntent_Cancel = 4;

// The document owning the repository.
class KesRepositoryDelegate {
public:
    virtual ~KesRepositoryDelegate() = default;
    // At the outermost bracket's close, when the focused version was set in it.
    virtual void repositoryDidChangeFocusedVersion(KesRepository &repository, const KesVersionPtr &version) = 0;
    // The format of every new version.
    virtual std::int64_t documentFormatForRepository(const KesRepository &repository) = 0;
    // Editing a past version: undo first (2), new branch (3) or cancel (4).
    virtual KesFocusIntent focusIntentForAddingNewVersion() = 0;
    // Focusing another branch from a past version: 1, 2 or 4.
    virtual KesFocusIntent focusIntentForChangingBranch() = 0;
    // Closing on a past version: 1 or 2.
    virtual KesFocusIntent focusIntentForClosingDocument() = 0;
    // Not asked by the repository (adding a branch never asks).
    virtual KesFocusIntent focusIntentForAddingNewBranch() = 0;
};

class KesRepository final : public KesObject {
public:
    template <class V>
    using IDMap = std::unordered_map<KesID, V, KesIDHasher, KesIDEqual>;
    using Versions = std::vector<KesVersionPtr>;
    // The three-way model merge (the model merged in, the model merged into,
    // their common ancestor's); the repository's own merges go through it.
    using ModelMerge = std::function<KesModelPtr(const KesModelPtr &, const KesModelPtr &, const KesModelPtr &)>;

    // ---- creation
    // Clock 0, the shared cosmos, nothing focused, no servers.
    static KesRepositoryPtr repositoryWithDelegate(const std::shared_ptr<KesRepositoryDelegate> &delegate);
    explicit KesRepository(std::weak_ptr<KesRepositoryDelegate> delegate);
    // A request still out to the remote server is abandoned (its reply would
    // find no repository anyway), so the server it holds goes with it.
    ~KesRepository();

    // Where usage events go (the analytics service by default): the name and
    // the event's data, null for most.
    using UsageEventSink = std::function<void(const QString &, const ns::DictionaryPtr &)>;
    void setUsageEventSink(UsageEventSink sink) { m_usageEventSink = std::move(sink); }
    // A sink that only wants the names.
    void setUsageEventSink(std::function<void(const QString &)> sink)
    {
        m_usageEventSink = sink ? UsageEventSink([sink = std::move(sink)](const QString &name, const ns::DictionaryPtr &) { sink(name); }) : nullptr;
    }
    // Who the current user is, asked each time it is needed (the account
    // name by default).
    void setUserNameSource(std::function<QString()> source) { m_userNameSource = std::move(source); }
    // The model merge (the three-way merge of models by default).
    void setModelMerge(ModelMerge merge) { m_modelMerge = std::move(merge); }

    // ---- the document file (KesRepository+Local.cpp)
    // The error the document shows: the application's domain, the kind as
    // code, the info as failure reason, empty description and suggestion.
    static KesPlatformErrorPtr NSErrorForRepositoryError(const KesRepositoryError &error);
    // Whether the file's document format can be read; otherwise *outError
    // (which must be given) says why. Cleared first.
    static bool canOpenDocumentFromServer(KesServer_Local &server, KesPlatformErrorPtr *outError);
    // Save in place: the file read from is copied to the destination, which
    // then receives what it lacks; the file read from is left as it was.
    KesPlatformErrorPtr saveToURL(const QUrl &url, const QUrl &originalURL);
    // A new file with the whole history, which later saves go to.
    KesPlatformErrorPtr saveAsURL(const QUrl &url, const QUrl &originalURL);
    // A new file with the whole history; later saves still go to the old one.
    KesPlatformErrorPtr exportAsURL(const QUrl &url, const QUrl &originalURL);
    // Reads the history of an existing file (never creating one) and focuses
    // its last focused branch, else the first trunk.
    KesPlatformErrorPtr openFromURL(const QUrl &url);

    // ---- change brackets
    void beginChanges();
    void endChanges();
    std::int64_t changeDepth() const { return m_changeDepth; }
    // The versions stamped later than the time, in registration order.
    Versions versionsUpdatedAfterTime(std::int64_t time) const;
    Versions versionsUpdatedDuringLastChange() const { return versionsUpdatedAfterTime(m_timeOfLastChange); }

    // ---- registration (callers hold a bracket)
    // Asserts that the parent does not list the version yet.
    void addVersion(const KesVersionPtr &version);
    void addBranch(const KesBranchPtr &branch);
    // Replaces any tag of the same version.
    void addTag(const KesTagPtr &tag);

    // ---- look-ups
    Versions childrenForVersion(const KesVersionPtr &version) const;
    // The branch whose head ends the version's preferred-child chain, or null.
    KesBranchPtr branchForVersion(const KesVersionPtr &version) const;
    // The previous version on the user's chain: primary parents, a merged-in
    // line only where it is the user's and the main line is not, never a
    // deleted version; null at the root.
    KesVersionPtr userChainParentVersionForVersion(const KesVersionPtr &version, const QString &user) const;
    KesVersionPtr userChainParentVersionForVersion(const KesVersionPtr &version) const { return userChainParentVersionForVersion(version, user()); }
    KesVersionPtr versionForVersionID(const KesVersionID &versionID) const;
    KesBranchPtr branchForBranchID(const KesBranchID &branchID) const;
    KesTagPtr tagForVersionID(const KesVersionID &versionID) const;
    // Every version in registration order.
    const Versions &allVersions() const { return m_versionOrder; }

    const KesVersionPtr &focusedVersion() const { return m_focusedVersion; }
    const KesBranchPtr &focusedBranch() const { return m_focusedBranch; }
    const std::vector<KesBranchPtr> &allBranches() const { return m_branches; }
    const KesBranchPtr &lastAddedUndoBranch() const { return m_lastAddedUndoBranch; }
    const KesBranchPtr &lastFocusedBranchOnServer() const { return m_lastFocusedBranchOnServer; }
    const KesVersionPtr &pendingFocusedBranchVersion() const { return m_pendingFocusedBranchVersion; }
    KesFocusIntent intent() const { return m_intent; }
    QString user() const;
    std::int64_t documentFormat() const;
    const KesCosmosPtr &cosmos() const { return m_cosmos; }
    const std::shared_ptr<KesServer_Local> &localServer() const { return m_localServer; }
    // The repository server on the network, made at creation for the
    // endpoint setting (KesServer_Remote::kEndpointKey).
    const std::shared_ptr<KesServer_Remote> &remoteServer() const { return m_remoteServer; }
    std::int64_t time() const { return m_time; }
    std::int64_t timeOfLastChange() const { return m_timeOfLastChange; }
    bool didChangeFocusedVersion() const { return m_didChangeFocusedVersion; }
    // How often the graph has been validated, by a bracket or validate().
    std::int64_t validationCount() const { return m_validationCount; }

    // Asserts that the version is not internal.
    void setFocusedVersion(const KesVersionPtr &version);
    void setFocusedBranch(const KesBranchPtr &branch) { m_focusedBranch = branch; }
    void setIntent(KesFocusIntent intent) { m_intent = intent; }
    void setLocalServer(std::shared_ptr<KesServer_Local> server) { m_localServer = std::move(server); }
    void setPendingFocusedBranchVersion(const KesVersionPtr &version) { m_pendingFocusedBranchVersion = version; }
    void setLastFocusedBranchOnServer(const KesBranchPtr &branch) { m_lastFocusedBranchOnServer = branch; }
    // Pause and resume the remote server's callbacks. The server's pause is
    // a plain switch; the nesting is counted here, since a stream processed
    // inside another (the focus command an undo asked for during an edit
    // sends back) must not resume the server before the outer stream ends.
    void disableRemoteUpdates();
    void enableRemoteUpdates();
    bool areRemoteUpdatesDisabled() const { return m_remoteUpdatesPauseDepth > 0; }

    // Asserts the repository's invariants and every version's own.
    void validate();
    // The same for what changed since the last validation: the versions
    // added or updated since, with their parents, siblings and children; the
    // focus and every branch as validate() checks them.
    void validateChanges();

    // ---- the first version and deletion
    // The version "New Document" on the branch "Main", both focused; asserts
    // an empty repository.
    void addInitialModelVersion(const KesModelPtr &model);
    void deleteVersion(const KesVersionPtr &version);

    // ---- adding versions, undo, redo, focus
    // Every model these operations make by merging (an edit or undo on a past
    // version, a newer head of the branch that arrived meanwhile) is checked
    // before anything changes: when no evaluation context could be built over
    // the one that would be focused or become a head, the operation changes
    // nothing and says why (kind 3).
    //
    // The version focused afterwards, or null when the user cancelled or the
    // merge was refused.
    KesVersionPtr addNewVersionOfFocusedVersionWithModel(const KesModelPtr &model, const QString &info);
    void undo();
    void redo();
    bool canUndo() const { return versionAfterUndo() != nullptr; }
    bool canRedo() const { return versionAfterRedo() != nullptr; }
    QString undoActionName() const;
    QString redoActionName() const;
    KesVersionPtr versionAfterUndo() const;
    KesVersionPtr versionAfterRedo() const;
    // Null, or the refusal of the merge (nothing changed).
    KesRepositoryErrorPtr undoToVersion(const KesVersionPtr &version);
    KesRepositoryErrorPtr revertToVersion(const KesVersionPtr &version);
    KesRepositoryErrorPtr focusOnBranch(const KesBranchPtr &branch);
    KesRepositoryErrorPtr focusOnBranch(const KesBranchPtr &branch, const KesVersionPtr &version);
    // A refused merge leaves the past version focused, as if the answer had
    // been not to undo, and answers the refusal.
    KesRepositoryErrorPtr commitPendingBranchUndoIfNeeded();

    // Whether the focused version is not the focused branch's head.
    bool isFocusOnPastVersion() const;
    // Whether the version is the head of a branch other than the focused one.
    bool headsAnotherBranch(const KesVersionPtr &version) const;
    // One undo step from the version for the undo user (null: every user):
    // the result, with the versions passed (newest first) in the list.
    KesVersionPtr versionAfterUndoFromVersion(const KesVersionPtr &version, const QString &undoUser, Versions *undoStackVersions) const;
    // Every version undo steps pass from the focused branch's head down to
    // the version, newest first.
    Versions undoStackToVersion(const KesVersionPtr &version, const QString &undoUser) const;
    // The head's model with the user's own changes of the stack taken out.
    KesVersionPtr addCleanUndoVersionForUser(const QString &undoUser, const Versions &undoStack);
    void commitPendingUndoIfNeededWithUndoStack(const Versions &undoStack);
    void discardPendingUndoIfNeededWithUndoStack(const Versions &undoStack);

    // ---- branches and merges
    void addBranchFromVersion(const KesVersionPtr &version, const QString &name);
    void renameBranch(const KesBranchPtr &branch, const QString &name);
    // Changes nothing: a branch is never removed.
    void deleteBranch(const KesBranchPtr &branch);
    // Always a new version "Merge" on the branch, focused; unless no
    // evaluation context could be built over the merged model: then nothing
    // is merged and the error (kind 3) says why.
    KesRepositoryErrorPtr mergeVersion(const KesVersionPtr &version, const KesBranchPtr &branch);
    KesVersionPtr youngestCommonAncestorOfVersion(const KesVersionPtr &version, const KesVersionPtr &otherVersion) const;
    KesVersionPtr bestParentVersionForMergingVersion(const KesVersionPtr &version, const KesVersionPtr &intoVersion) const
    {
        return youngestCommonAncestorOfVersion(version, intoVersion);
    }
    // The merge of the first version into the second, inside the caller's
    // bracket; with reuse, one of the two when the merge is simply that one.
    // A merge that is not to continue the second version's line (which heads
    // a branch that stays where it is) starts a branch of its own.
    KesVersionPtr addVersionByMergingVersion(const KesVersionPtr &version, const KesVersionPtr &intoVersion, KesVersionKind kind,
                                             const QString &info, bool returnExistingVersionIfPossible,
                                             bool isInitialVersionOfNewBranch = false);

    QString className() const override { return QStringLiteral("KesRepository"); }

    // ---- exchanging the history with a server (KesRepository+Sync.cpp)
    // A sync is a receive and then a send. The completion runs once, before
    // the call returns for the document file and later for a remote server.
    void syncWithServer(const std::shared_ptr<KesServer> &server, KesRepositoryCompletion then);
    void receiveDataFromServer(const std::shared_ptr<KesServer> &server, KesRepositoryCompletion then);
    void sendDataToServer(const std::shared_ptr<KesServer> &server, KesRepositoryCompletion then);
    // The server's history replaces this one, only once all of it has been
    // received and read; on failure this history stays as it was.
    void replaceWithDataFromServer(const std::shared_ptr<KesServer> &server, KesRepositoryCompletion then);
    // The same with the remote server.
    void syncRemoteServerThen(KesRepositoryCompletion then);
    void replaceWithDataFromRemoteServerThen(KesRepositoryCompletion then);
    std::vector<KesServerVersionEntryPtr> missingVersionEntriesForServer(const KesServer &server) const;
    std::vector<KesServerBranchEntryPtr> missingBranchEntriesForServer(const KesServer &server) const;
    std::vector<KesServerTagEntryPtr> missingTagEntriesForServer(const KesServer &server) const;
    // Nothing, with the error, when an object cannot be written. Objects
    // `stored` holds are left out (with what they reach) and taken there.
    // With `held`, the server's file, where a missing version has an
    // ancestor the file holds: objects the file holds are left out (with what
    // they reach) instead of those the ancestors' models reach, which would
    // take a walk over each of those whole models; the file holds all of
    // those, so nothing more is written.
    std::optional<std::vector<KesServerModelEntryPtr>> missingModelEntriesForServer(const KesServer &server,
                                                                                   const std::vector<KesServerVersionEntryPtr> &missingVersionEntries,
                                                                                   KesError *error = nullptr,
                                                                                   KesServer_LocalStoredObjects *stored = nullptr,
                                                                                   KesServer_LocalHeldObjects *held = nullptr) const;
    // The models the received versions need that the cosmos lacks, and the
    // held models of their nearest held ancestors; kind 2 for a cycle.
    KesRepositoryErrorPtr getCosmosIDsOfNewModelEntries(std::vector<KesCosmosIDPtr> *newCosmosIDs,
                                                        std::vector<KesCosmosIDPtr> *ancestorCosmosIDs,
                                                        const std::vector<KesServerVersionEntryPtr> &versionEntries) const;
    // Callers hold a bracket and have checked the entries, which come
    // parents first (topologicallyOrderedVersionEntries).
    void updateVersionsWithEntries(const std::vector<KesServerVersionEntryPtr> &orderedVersionEntries);
    void updateBranchesWithEntries(const std::vector<KesServerBranchEntryPtr> &branchEntries);
    void updateTagsWithEntries(const std::vector<KesServerTagEntryPtr> &tagEntries);
    KesVersionPtr addVersionByMergingRemoteVersion(const KesVersionPtr &remoteVersion, const KesVersionPtr &intoVersion);
    // Parents before children.
    static std::vector<KesServerVersionEntryPtr> topologicallyOrderedVersionEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries);
    Versions childrenOfVersion(const KesVersionPtr &version) const { return childrenForVersion(version); }

private:
    // The graph a replace swaps out whole.
    struct Graph {
        IDMap<KesVersionPtr> versionForVersionID;
        IDMap<std::vector<KesVersionIDPtr>> childrenVersionIDsForVersionIDs;
        IDMap<KesBranchPtr> branchForBranchID;
        IDMap<KesTagPtr> tagForVersionID;
        std::vector<KesBranchPtr> branches;
        Versions versionOrder;
        KesVersionPtr focusedVersion;
        KesBranchPtr focusedBranch;
        KesVersionPtr pendingFocusedBranchVersion;
        KesBranchPtr lastFocusedBranchOnServer;
    };
    void swapGraph(Graph &graph);
    // What the first get of a receive answered.
    struct Received {
        std::vector<KesServerVersionEntryPtr> versions;
        std::vector<KesServerBranchEntryPtr> branches;
        std::vector<KesServerTagEntryPtr> tags;
        KesBranchIDPtr lastFocusedBranchID;
        std::int64_t serverTime = 0;
        // The versions parents first, worked out once for the checks and the apply.
        std::vector<KesServerVersionEntryPtr> orderedVersions;
        bool isEmpty() const { return versions.empty() && branches.empty() && tags.empty(); }
    };
    // Applies checked records and their models' texts in one bracket; on an
    // error (models that cannot be read or merged, a replace without a main
    // branch) nothing is applied.
    KesRepositoryErrorPtr applyReceived(KesServer &server, bool fresh, const Received &received, const std::vector<QByteArray> &jsons);
    // With fresh set, received as into an empty repository and swapped in on success.
    void receive(const std::shared_ptr<KesServer> &server, bool fresh, KesRepositoryCompletion then);
    // The first thing in the received records (versions parents first) this repository cannot take.
    KesRepositoryErrorPtr refusalOfReceivedEntries(const std::vector<KesServerVersionEntryPtr> &orderedVersionEntries,
                                                   const std::vector<KesServerBranchEntryPtr> &branchEntries, bool fresh) const;
    // The first thing in the graph the received records would leave that the
    // repository's operations cannot work on (KesRepository+Received.cpp):
    // a line continued twice, a head continued or shared, internal or
    // deleted, a deleted version coming back, a tag on no version, nothing
    // to focus in a history opened afresh.
    KesRepositoryErrorPtr refusalOfReceivedGraph(const Received &received, bool fresh) const;
    // A server time after which no send could answer the next.
    static KesRepositoryErrorPtr refusalOfReceivedTime(std::int64_t serverTime);
    // Which received version's object, once imported, is no model (empty when none).
    QString problemOfReceivedModels(const std::vector<KesServerVersionEntryPtr> &versionEntries, bool fresh) const;
    // What no evaluation context could be built over among the merges that
    // applying the received records would make (empty when none); the
    // merged models are kept for the apply. The versions come as received
    // and parents first.
    QString problemOfReceivedMerges(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                    const std::vector<KesServerVersionEntryPtr> &orderedVersionEntries,
                                    const std::vector<KesServerBranchEntryPtr> &branchEntries);
    KesRepositoryErrorPtr cosmosIDsToFetch(std::vector<KesCosmosIDPtr> *newCosmosIDs, std::vector<KesCosmosIDPtr> *ancestorCosmosIDs,
                                           const std::vector<KesServerVersionEntryPtr> &versionEntries, bool fresh) const;
    std::shared_ptr<KesRepository> selfPointer();
    // The first branch that is a trunk, in branch order; none when no branch is.
    KesBranchPtr firstTrunk() const;

    struct NewVersion {
        KesModelPtr model = nullptr;
        QString info = QString();
        KesVersionPtr parentVersion = nullptr;
        KesVersionPtr secondaryParentVersion = nullptr;
        bool isInitialVersionOfNewBranch = false;
        KesVersionKind kind = KesVersionKind_Normal;
        std::int64_t time = 0;
    };
    // Makes and registers a version of the current user and format.
    KesVersionPtr addNewVersion(NewVersion v);
    KesBranchPtr addNewBranch(const KesVersionPtr &head, const QString &name, KesBranchKind kind);
    void sendUsageEvent(const char *name, const ns::DictionaryPtr &data = nullptr) const;
    // "save_data" with the statistics of the focused version's model.
    void sendSaveDataUsageEvent() const;
    std::shared_ptr<KesRepositoryDelegate> delegate() const;
    KesModelPtr mergeModels(const KesModelPtr &model, const KesModelPtr &otherModel, const KesModelPtr &commonParent) const;
    // The base's model, or one empty model for every merge without one (so
    // a merge worked out before it is applied is found again by its models).
    const KesModelPtr &mergeBaseModel(const KesVersionPtr &base) const { return base && base->model() ? base->model() : m_emptyMergeBase; }
    // The model of the clean undo for the user over the stack, the focus
    // being the given version.
    KesModelPtr cleanUndoModelForUser(const QString &undoUser, const Versions &undoStack, const KesVersionPtr &focused) const;

    // ---- merges worked out before they are applied (KesRepository+Public.cpp)
    // Each works out, with detached versions standing for the ones the
    // operation would add, the merges it would make, keeps them for the
    // operation itself, and answers what no evaluation context could be built
    // over in the model that would be focused or become a head (empty when
    // nothing). The merges kept are dropped by the caller once it is done.
    QString problemOfEditMerges(bool undoFirst, const KesModelPtr &model) const;
    QString problemOfCommittingPendingUndo(const Versions &undoStack, const KesVersionPtr &focused) const;
    // The version a merge with addVersionByMergingVersion's rules would answer.
    KesVersionPtr plannedMerge(const KesVersionPtr &version, const KesVersionPtr &intoVersion, bool returnExistingVersionIfPossible) const;
    KesVersionPtr plannedVersion(const KesModelPtr &model, const KesVersionPtr &parent, const KesVersionPtr &secondaryParent,
                                 bool isInitialVersionOfNewBranch) const;
    // The problem of a planned result; none for a held version or a model already in use.
    QString problemOfPlannedVersion(const KesVersionPtr &version, const KesModelPtr &modelInUse = nullptr) const;
    static KesRepositoryErrorPtr mergeRefusal(const QString &problem);
    // The copy of the head and the branch "Undone" holding the undone line,
    // which splits off at the stack's oldest version; then the clean undo.
    KesVersionPtr splitOffUndoneVersions(const Versions &undoStack);
    void makeNormal(const KesVersionPtr &version);
    // Queues an updated version for the next bracket's validation.
    void noteUpdatedVersion(const KesVersionPtr &version) { m_versionsToValidate.push_back(version); }
    // The checks of validate() that do not walk the versions.
    void validateFocusAndBranches();

    bool m_didChangeFocusedVersion = false;
    KesVersionPtr m_focusedVersion;
    KesBranchPtr m_focusedBranch;
    std::int64_t m_timeOfLastChange = 0;
    std::int64_t m_changeDepth = 0;
    std::weak_ptr<KesRepositoryDelegate> m_delegate;
    IDMap<KesVersionPtr> m_versionForVersionID;
    IDMap<std::vector<KesVersionIDPtr>> m_childrenVersionIDsForVersionIDs;
    IDMap<KesBranchPtr> m_branchForBranchID;
    IDMap<KesTagPtr> m_tagForVersionID;
    KesCosmosPtr m_cosmos;
    std::int64_t m_time = 0;
    std::shared_ptr<KesServer_Local> m_localServer;
    std::shared_ptr<KesServer_Remote> m_remoteServer;
    KesFocusIntent m_intent = KesFocusIntent_NotAsked;
    KesVersionPtr m_pendingFocusedBranchVersion;
    std::vector<KesBranchPtr> m_branches;
    KesBranchPtr m_lastAddedUndoBranch;
    KesBranchPtr m_lastFocusedBranchOnServer;

    Versions m_versionOrder;
    // The latest stamp given inside the open bracket (a merge is one later
    // than the clock).
    std::int64_t m_latestStampInBracket = 0;
    std::int64_t m_validationCount = 0;
    // What validateChanges() checks: the versions added or updated since the
    // last validation, or the whole graph once it was swapped.
    Versions m_versionsToValidate;
    bool m_wholeGraphToValidate = false;
    // Versions without a primary parent (at most one).
    std::int64_t m_rootCount = 0;
    UsageEventSink m_usageEventSink;
    // The layers the last save's statistics counted, for the next save's.
    std::shared_ptr<KesLayerStatisticsMemo> m_saveStatistics;
    std::int64_t m_remoteUpdatesPauseDepth = 0;
    std::function<QString()> m_userNameSource;
    ModelMerge m_modelMerge;
    // Merges already made while a receive or a local operation was checked,
    // for its apply; while m_keepingMerges is set every merge made is kept.
    struct CheckedMerge {
        KesModelPtr model, otherModel, commonParent, merged;
    };
    mutable std::vector<CheckedMerge> m_checkedMerges;
    mutable bool m_keepingMerges = false;
    KesModelPtr m_emptyMergeBase;
};
