// What the document and the history panels call: adding versions, undo,
// redo and undo to a version, focusing branches, and the branch operations.

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "storage/KesRepository.h"

namespace {

// A null undoUser stands for everybody. Internal versions are no undo steps of their own; the
// walks below pass over them together with a Normal one.
bool isUndoable(const KesVersion &version, const QString &undoUser)
{
    return version.kind() == KesVersionKind_Normal && (undoUser.isNull() || version.user() == undoUser);
}

bool isUsers(const KesVersion &version, const QString &undoUser) { return undoUser.isNull() || version.user() == undoUser; }

// Empties the list when it goes.
template <class List>
class ClearScope {
public:
    // Holds a reference, so the list has to outlive the scope. Created before the merges are
    // checked, it keeps the checked models until the real merges are made.
    explicit ClearScope(List &list) : m_list(list) {}
    ~ClearScope() { m_list.clear(); }
    ClearScope(const ClearScope &) = delete;
    ClearScope &operator=(const ClearScope &) = delete;

private:
    List &m_list;
};

// Sets the flag while it lives.
class FlagScope {
public:
    // Leaving sets the flag to false, not to what it was, so two scopes on the same flag must not
    // nest: the inner one would switch it off for the rest of the outer.
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

// ---- undo steps and stacks

KesVersionPtr KesRepository::versionAfterUndoFromVersion(const KesVersionPtr &version, const QString &undoUser, Versions *undoStackVersions) const
{
    // Takes one undo step down the user chain: past versions that are no step for undoUser, over
    // one that is, and past the Internal ones below it. From v5 (the user's, Normal) over v4
    // (Internal) to v3 (Normal) the passed list is v5, v4 and the answer is v3, whoever wrote v3.
    if (!version) return nullptr;
    const QString chainUser = user();
    Versions passed;
    KesVersionPtr current = version;
    while (!isUndoable(*current, undoUser)) {
        passed.push_back(current);
        current = userChainParentVersionForVersion(current, chainUser);
        if (!current) return nullptr;
    }
    passed.push_back(current);
    for (;;) {
        current = userChainParentVersionForVersion(current, chainUser);
        if (!current) return nullptr;
        if (current->kind() != KesVersionKind_Internal) break;
        passed.push_back(current);
    }
    if (undoStackVersions) *undoStackVersions = std::move(passed);
    return current;
}

// Repeats the undo step from the focused branch's head until it lands on version, and answers what
// was passed, newest first: front() is the head, back() the oldest undone version. The landing
// version itself is not in the list. Empty when version is the head already or the first step
// finds nowhere to land.
KesRepository::Versions KesRepository::undoStackToVersion(const KesVersionPtr &version, const QString &undoUser) const
{
    Versions stack;
    const KesVersionPtr head = m_focusedBranch ? m_focusedBranch->version() : nullptr;
    if (!head || head == version) return stack;
    KesVersionPtr from = head;
    for (;;) {
        Versions passed;
        const KesVersionPtr result = versionAfterUndoFromVersion(from, undoUser, &passed);
        if (!result) break;
        stack.insert(stack.end(), passed.begin(), passed.end());
        if (result == version) break;
        from = result;
    }
    return stack;
}

KesVersionPtr KesRepository::versionAfterUndo() const { return versionAfterUndoFromVersion(m_focusedVersion, user(), nullptr); }

// Searches the stack from its old end, nearest the focus, for the user's first Normal version.
// With v5 (Normal) and v4 (Internal) above a focus on v3 the stack is v5, v4; v4 is skipped and v5
// is the answer, which reverses the undo step from v5 to v3.
KesVersionPtr KesRepository::versionAfterRedo() const
{
    const QString currentUser = user();
    const Versions stack = undoStackToVersion(m_focusedVersion, currentUser);
    if (stack.empty()) return nullptr;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (isUndoable(**it, currentUser)) return *it;
    return stack.front();
}

QString KesRepository::undoActionName() const { return m_focusedVersion ? m_focusedVersion->info() : QString(); }

QString KesRepository::redoActionName() const
{
    const KesVersionPtr redo = versionAfterRedo();
    return redo ? redo->info() : QString();
}

// ---- the clean undo version and the commit of a pending undo

KesModelPtr KesRepository::cleanUndoModelForUser(const QString &undoUser, const Versions &undoStack, const KesVersionPtr &focused) const
{
    // The user's newest run needs no merge: leaving it out amounts to starting from the version
    // below it. For a stack of the user's versions alone both lists stay empty, focused becomes
    // the one kept version, and its model is the answer.
    std::size_t i = 0;
    while (i < undoStack.size() && isUsers(*undoStack[i], undoUser)) ++i;
    // Runs alternate, starting with others': the newest of each run of
    // others' versions is kept, the newest of each run of the user's undone.
    Versions keep, undone;
    // Take the stack U5, O4, U3, O2, U1, newest first, where U is the user's and O another's. U5
    // is skipped, keep becomes O4, O2 and undone becomes U3, U1.
    while (i < undoStack.size()) {
        const bool users = isUsers(*undoStack[i], undoUser);
        (users ? undone : keep).push_back(undoStack[i]);
        while (i < undoStack.size() && isUsers(*undoStack[i], undoUser) == users) ++i;
    }
    // The stack ended with a run of the user's, so the state before that run is the focused
    // version F. In the example keep becomes O4, O2, F.
    if (keep.size() == undone.size()) keep.push_back(focused);
    KES_ASSERT_TEXT(keep.size() == undone.size() + 1, "keepVersions.count == undoVersions.count + 1");
    // Each merge takes one run of the user's changes out: the kept version
    // after an undone one is the state just before that run.
    KesModelPtr model = keep[0]->model();
    // The undone version is the base of a three-way merge: the difference from U3 to O2 is the
    // inverse of the user's change, and merging it into O4 leaves the later work in place. The
    // example then merges that result with F over the base U1.
    for (std::size_t k = 1; k < keep.size(); ++k) model = mergeModels(model, keep[k]->model(), undone[k - 1]->model());
    return model;
}

// The version hangs on the head, stack.front(), and not on the focus. m_focusedVersion must
// already be the version the undo goes to, because the model may be built from it.
KesVersionPtr KesRepository::addCleanUndoVersionForUser(const QString &undoUser, const Versions &undoStack)
{
    KES_ASSERT(!undoStack.empty());
    beginChanges();
    const KesModelPtr model = cleanUndoModelForUser(undoUser, undoStack, m_focusedVersion);
    const KesVersionPtr version = addNewVersion({.model = model,
                                                 .info = KesFormat("Undo %@", undoUser.isNull() ? QStringLiteral("everything") : undoUser),
                                                 .parentVersion = undoStack.front(),
                                                 .isInitialVersionOfNewBranch = true,
                                                 .kind = KesVersionKind_Internal,
                                                 .time = m_time});
    endChanges();
    return version;
}

// Keeps the undone work reachable and prepares the merge: a copy of the head starts an Undone
// branch, the oldest undone version is marked as the start of a branch, and a clean undo version
// goes on the head as well. That last one is the answer, for the caller to merge. undoStack must
// not be empty, as its front and back are read.
KesVersionPtr KesRepository::splitOffUndoneVersions(const Versions &undoStack)
{
    const KesVersionPtr &head = undoStack.front();
    const KesVersionPtr copy = addNewVersion({.model = head->model(), .info = QStringLiteral("Undone"), .parentVersion = head, .time = m_time});
    m_lastAddedUndoBranch = addNewBranch(copy, QStringLiteral("Undone"), KesBranchKind_Undone);
    // An edit's new version may already have split the line off; the version then logs that nothing changed.
    undoStack.back()->updateWithIsInitialVersionOfNewBranch(true, m_time);
    noteUpdatedVersion(undoStack.back());
    return addCleanUndoVersionForUser(user(), undoStack);
}

// Turns an undo that so far was just a moved focus into versions. The focus has to be on the
// undo's target already, and undoStack has to run from the branch's head down to it.
void KesRepository::commitPendingUndoIfNeededWithUndoStack(const Versions &undoStack)
{
    if (undoStack.empty() && !m_pendingFocusedBranchVersion) return;
    KesVersionPtr result;
    // The focus may lie below the focused branch's start, on the head of the
    // branch it started from (an undo from a branch's first version lands
    // there): that branch stays where it is, so what is made on the focus
    // starts the focused branch anew instead of continuing the other one.
    const bool elsewhere = headsAnotherBranch(m_focusedVersion);
    if (undoStack.empty()) {
        // Nothing to undo: only the newer head that arrived is merged in.
        result = addVersionByMergingVersion(m_pendingFocusedBranchVersion, m_focusedVersion, KesVersionKind_Normal, QStringLiteral("Undo"),
                                            !elsewhere, elsewhere);
    } else {
        // Two merges follow: the clean undo goes into the focus, which carries over what other
        // users did after it, and then the branch's newest head goes into that, so a head that
        // arrived meanwhile is not lost.
        const KesVersionPtr clean = splitOffUndoneVersions(undoStack);
        const KesVersionPtr first =
            addVersionByMergingVersion(clean, m_focusedVersion, KesVersionKind_Internal, QStringLiteral("Undo"), false, elsewhere);
        const KesVersionPtr latest = m_pendingFocusedBranchVersion ? m_pendingFocusedBranchVersion : m_focusedBranch->version();
        result = addVersionByMergingVersion(latest, first, KesVersionKind_Normal, QStringLiteral("Undo"), true);
    }
    // The merge may answer a version that exists already, such as the Internal first, and an
    // Internal version would be no undo step.
    makeNormal(result);
    m_pendingFocusedBranchVersion = nullptr;
    m_focusedBranch->updateToVersion(result, m_time);
    setFocusedVersion(result);
}

// The opposite of a commit: the undone versions stay in force. The old head, or the focus if
// nothing was undone, is merged into the head that was waiting, so local and arrived work both
// remain.
void KesRepository::discardPendingUndoIfNeededWithUndoStack(const Versions &undoStack)
{
    if (undoStack.empty() && !m_pendingFocusedBranchVersion) return;
    // Without a newer head there is nothing to merge into.
    if (!m_pendingFocusedBranchVersion) return;
    const KesVersionPtr source = undoStack.empty() ? m_focusedVersion : undoStack.front();
    const KesVersionPtr result =
        addVersionByMergingVersion(source, m_pendingFocusedBranchVersion, KesVersionKind_Normal, QStringLiteral("Undo"), true);
    makeNormal(result);
    m_pendingFocusedBranchVersion = nullptr;
    m_focusedBranch->updateToVersion(result, m_time);
    setFocusedVersion(result);
}

// ---- merges worked out before they are applied

KesVersionPtr KesRepository::plannedVersion(const KesModelPtr &model, const KesVersionPtr &parent, const KesVersionPtr &secondaryParent,
                                            bool isInitialVersionOfNewBranch) const
{
    return KesVersion::detachedVersionWithModel({.model = model,
                                                 .versionID = KesVersionID::random(),
                                                 .info = QStringLiteral("Planned"),
                                                 .user = user(),
                                                 .cosmosID = KesCosmosID::random(),
                                                 .parentVersion = parent,
                                                 .secondaryParentVersion = secondaryParent,
                                                 .isInitialVersionOfNewBranch = isInitialVersionOfNewBranch,
                                                 .format = KesDocumentFormat_Current,
                                                 .time = m_time});
}

// version becomes the secondary parent, intoVersion the parent. Models are compared as pointers,
// so an existing version is answered just when the merge gave back one of its two inputs; if both
// are the same model, intoVersion wins.
KesVersionPtr KesRepository::plannedMerge(const KesVersionPtr &version, const KesVersionPtr &intoVersion, bool returnExistingVersionIfPossible) const
{
    const KesModelPtr merged = mergeModels(version->model(), intoVersion->model(), mergeBaseModel(bestParentVersionForMergingVersion(version, intoVersion)));
    if (returnExistingVersionIfPossible) {
        if (merged == intoVersion->model()) return intoVersion;
        if (merged == version->model()) return version;
    }
    return plannedVersion(merged, intoVersion, version, false);
}

// An empty string means no problem. A version found under its own ID is held already and is no
// planned one, so its model isn't evaluated; nor is the model the caller passes as in use.
QString KesRepository::problemOfPlannedVersion(const KesVersionPtr &version, const KesModelPtr &modelInUse) const
{
    if (!version || versionForVersionID(*version->versionID()) == version) return QString();
    const KesModelPtr &model = version->model();
    if (!model || model == modelInUse) return QString();
    // A model a held version already has is no merge of this operation's.
    for (const KesVersionPtr &held : m_versionOrder)
        if (held->model() == model) return QString();
    return model->evaluationProblem();
}

KesRepositoryErrorPtr KesRepository::mergeRefusal(const QString &problem)
{
    KesLog("Merge refused: %@", problem);
    return KesRepositoryError::errorWithKind(KesRepositoryErrorKind_JSONImportFailed, KesFormat("The versions cannot be merged: %@", problem));
}

QString KesRepository::problemOfEditMerges(bool undoFirst, const KesModelPtr &model) const
{
    // As addNewVersionOfFocusedVersionWithModel makes them: the edit on the
    // focus, the clean undo (or the focus) merged into it, and the newer
    // head merged into that. The versions stand in for each other only
    // through their parents, which are weak: every one is held here.
    const FlagScope keeping(m_keepingMerges);
    const KesVersionPtr focused = m_focusedVersion;
    const KesVersionPtr edit = plannedVersion(model, focused, nullptr, false);
    KesVersionPtr merged = focused;
    if (undoFirst) {
        const Versions stack = undoStackToVersion(focused, user());
        KES_ASSERT(!stack.empty());
        // The same parent and branch mark as in addCleanUndoVersionForUser. The merge base is
        // looked for from the versions, so another parent here could check a different merge from
        // the one made later.
        merged = plannedVersion(cleanUndoModelForUser(user(), stack, focused), stack.front(), nullptr, true);
    }
    const KesVersionPtr first = plannedMerge(merged, edit, false);
    const KesVersionPtr latest = m_pendingFocusedBranchVersion ? m_pendingFocusedBranchVersion : m_focusedBranch->version();
    const KesVersionPtr result = plannedMerge(latest, first, true);
    return problemOfPlannedVersion(result, model);
}

// focused is a parameter because undoToVersion and revertToVersion check before they move the
// focus. The steps have to stay in line with the commit: other parents or another order would
// check a model that isn't the one then made.
QString KesRepository::problemOfCommittingPendingUndo(const Versions &undoStack, const KesVersionPtr &focused) const
{
    // As commitPendingUndoIfNeededWithUndoStack makes them.
    if (undoStack.empty() && !m_pendingFocusedBranchVersion) return QString();
    const FlagScope keeping(m_keepingMerges);
    if (undoStack.empty()) return problemOfPlannedVersion(plannedMerge(m_pendingFocusedBranchVersion, focused, true));
    const KesVersionPtr clean = plannedVersion(cleanUndoModelForUser(user(), undoStack, focused), undoStack.front(), nullptr, true);
    const KesVersionPtr first = plannedMerge(clean, focused, false);
    const KesVersionPtr latest = m_pendingFocusedBranchVersion ? m_pendingFocusedBranchVersion : m_focusedBranch->version();
    return problemOfPlannedVersion(plannedMerge(latest, first, true));
}

// ---- adding a version

KesVersionPtr KesRepository::addNewVersionOfFocusedVersionWithModel(const KesModelPtr &model, const QString &info)
{
    // Goes through three stages: choosing a mode, checking the planned merges, and making the
    // versions. No version is added before beginChanges, so a cancelled or refused edit leaves the
    // history as it was and answers null.
    sendUsageEvent("repository_add_new_version_of_focused_version");
    enum class Mode { Plain, UndoFirst, NewBranch } mode = Mode::Plain;
    if (isFocusOnPastVersion()) {
        // undo and redo set the intent to UndoFirst, so an edit straight after them doesn't ask
        // the delegate.
        if (m_intent == KesFocusIntent_NotAsked) {
            const auto d = delegate();
            KES_ASSERT(d != nullptr);
            m_intent = d->focusIntentForAddingNewVersion();
        }
        switch (m_intent) {
        case KesFocusIntent_UndoFirst: mode = Mode::UndoFirst; break;
        case KesFocusIntent_NewBranch: mode = Mode::NewBranch; break;
        case KesFocusIntent_Cancel: m_intent = KesFocusIntent_NotAsked; return nullptr;
        default: KES_FAIL("Invalid intent for adding new version of focused version");
        }
        // With none of the user's own versions above the focus there is
        // nothing to undo: the edit starts a branch and keeps the line above.
        if (mode == Mode::UndoFirst && undoStackToVersion(m_focusedVersion, user()).empty()) mode = Mode::NewBranch;
    }
    const ClearScope clearing(m_checkedMerges);
    // A new branch leaves the branch whose server head was waiting for this
    // edit: that branch takes the head now, merged with its own as on
    // arrival, so neither the server's versions nor the local ones drop out
    // of it.
    const KesVersionPtr waitingHead = mode == Mode::NewBranch ? m_pendingFocusedBranchVersion : nullptr;
    const KesVersionPtr leftHead = waitingHead ? m_focusedBranch->version() : nullptr;
    QString problem;
    if (mode == Mode::UndoFirst || (mode == Mode::Plain && m_pendingFocusedBranchVersion)) {
        problem = problemOfEditMerges(mode == Mode::UndoFirst, model);
    } else if (waitingHead && leftHead != waitingHead) {
        const FlagScope keeping(m_keepingMerges);
        problem = problemOfPlannedVersion(plannedMerge(leftHead, waitingHead, true));
    }
    if (!problem.isEmpty()) {
        mergeRefusal(problem);
        // Asked again next time.
        m_intent = KesFocusIntent_NotAsked;
        return nullptr;
    }
    beginChanges();
    const KesVersionPtr focused = m_focusedVersion;
    if (waitingHead) {
        if (leftHead != waitingHead) m_focusedBranch->updateToVersion(addVersionByMergingRemoteVersion(leftHead, waitingHead), m_time);
        // Cleared before the merges below look at it: otherwise the waiting head would be merged
        // into the new branch as well.
        m_pendingFocusedBranchVersion = nullptr;
    }
    // An undo-first edit on the head of another branch (where an undo from
    // the focused branch's first version lands) starts the focused branch
    // anew: the other branch's head keeps no ordinary child.
    const KesVersionPtr edit = addNewVersion({.model = model,
                                              .info = info,
                                              .parentVersion = focused,
                                              .isInitialVersionOfNewBranch =
                                                  mode == Mode::NewBranch || (mode == Mode::UndoFirst && headsAnotherBranch(focused)),
                                              .kind = mode == Mode::UndoFirst ? KesVersionKind_Internal : KesVersionKind_Normal,
                                              .time = m_time});
    KesVersionPtr merged; // what is merged into the edit, if anything
    if (mode == Mode::UndoFirst) {
        // Worked out while the focused branch still ends in the old head; after updateToVersion
        // the walk would begin at the new version.
        const Versions stack = undoStackToVersion(focused, user());
        KES_ASSERT(!stack.empty());
        merged = splitOffUndoneVersions(stack);
        sendUsageEvent("repository_undoing_when_adding_new_version");
    } else if (m_pendingFocusedBranchVersion) {
        merged = focused;
    }
    KesVersionPtr result = edit;
    if (merged) {
        const KesVersionPtr first = addVersionByMergingVersion(merged, edit, KesVersionKind_Internal,
                                                               KesFormat("%@ and %@", merged->info(), edit->info()), false);
        const KesVersionPtr latest = m_pendingFocusedBranchVersion ? m_pendingFocusedBranchVersion : m_focusedBranch->version();
        result = addVersionByMergingVersion(latest, first, KesVersionKind_Normal, KesFormat("Merge User %@", latest->user()), true);
        makeNormal(result);
        m_pendingFocusedBranchVersion = nullptr;
    }
    if (mode == Mode::NewBranch) {
        setFocusedBranch(addNewBranch(result, QStringLiteral("New Branch"), KesBranchKind_Normal));
        sendUsageEvent("repository_new_branch_when_adding_new_version");
    } else {
        m_focusedBranch->updateToVersion(result, m_time);
        if (m_focusedBranch->kind() == KesBranchKind_Undone)
            m_focusedBranch->updateToVersion(result, KesBranchKind_Normal, QStringLiteral("New Branch"), m_focusedBranch->isDeleted(), m_time);
    }
    setFocusedVersion(result);
    m_intent = KesFocusIntent_NotAsked;
    endChanges();
    return result;
}

// ---- undo and redo

void KesRepository::undo()
{
    // Moves the focus and adds no version. The undo stays pending until an edit, a change of
    // branch or the closing of the document deals with it; the UndoFirst intent set below tells
    // those to commit it without asking.
    const KesVersionPtr target = versionAfterUndo();
    if (!target) return;
    beginChanges();
    setFocusedVersion(target);
    m_intent = KesFocusIntent_UndoFirst;
    endChanges();
    sendUsageEvent("repository_undo");
}

void KesRepository::redo()
{
    if (undoStackToVersion(m_focusedVersion, user()).empty()) return;
    const KesVersionPtr target = versionAfterRedo();
    if (!target) return;
    beginChanges();
    setFocusedVersion(target);
    m_intent = KesFocusIntent_UndoFirst;
    endChanges();
    sendUsageEvent("repository_redo");
}

KesRepositoryErrorPtr KesRepository::undoToVersion(const KesVersionPtr &version)
{
    // Unlike undo this commits at once. The check runs with version in place of the focus, which
    // moves afterwards, so a refusal leaves the focus where it was.
    const ClearScope clearing(m_checkedMerges);
    const Versions stack = undoStackToVersion(version, user());
    if (const QString problem = problemOfCommittingPendingUndo(stack, version); !problem.isEmpty()) return mergeRefusal(problem);
    beginChanges();
    setFocusedVersion(version);
    m_intent = KesFocusIntent_UndoFirst;
    commitPendingUndoIfNeededWithUndoStack(stack);
    endChanges();
    sendUsageEvent("repository_undo_to_version");
    return nullptr;
}

KesRepositoryErrorPtr KesRepository::revertToVersion(const KesVersionPtr &version)
{
    const ClearScope clearing(m_checkedMerges);
    // The null user makes everybody's Normal versions undo steps, so version can lie below work of
    // other users alone.
    const Versions stack = undoStackToVersion(version, QString());
    if (const QString problem = problemOfCommittingPendingUndo(stack, version); !problem.isEmpty()) return mergeRefusal(problem);
    beginChanges();
    setFocusedVersion(version);
    commitPendingUndoIfNeededWithUndoStack(stack);
    endChanges();
    sendUsageEvent("repository_revert_to_version");
    return nullptr;
}

// ---- focus

KesRepositoryErrorPtr KesRepository::focusOnBranch(const KesBranchPtr &branch)
{
    // Null means done or cancelled; a caller that has to know which compares m_focusedBranch, as
    // the overload below does. The early returns come before beginChanges, which keeps it paired
    // with endChanges.
    const ClearScope clearing(m_checkedMerges);
    if (!isFocusOnPastVersion()) {
        beginChanges();
    } else {
        if (m_intent == KesFocusIntent_NotAsked) {
            const auto d = delegate();
            KES_ASSERT(d != nullptr);
            m_intent = d->focusIntentForChangingBranch();
        }
        switch (m_intent) {
        case KesFocusIntent_UndoFirst: {
            const Versions stack = undoStackToVersion(m_focusedVersion, user());
            if (const QString problem = problemOfCommittingPendingUndo(stack, m_focusedVersion); !problem.isEmpty()) {
                m_intent = KesFocusIntent_NotAsked;
                return mergeRefusal(problem);
            }
            beginChanges();
            commitPendingUndoIfNeededWithUndoStack(stack);
            break;
        }
        case KesFocusIntent_Cancel: m_intent = KesFocusIntent_NotAsked; return nullptr;
        case KesFocusIntent_JustDoIt:
        case KesFocusIntent_NewBranch: beginChanges(); break;
        default: KES_FAIL("Invalid focus intent when focusing branch");
        }
    }
    setFocusedBranch(branch);
    // Read after the commit above, which may have given this same branch a new head.
    setFocusedVersion(branch->version());
    m_intent = KesFocusIntent_NotAsked;
    endChanges();
    sendUsageEvent("repository_focus_on_branch");
    return nullptr;
}

KesRepositoryErrorPtr KesRepository::focusOnBranch(const KesBranchPtr &branch, const KesVersionPtr &version)
{
    beginChanges();
    KesRepositoryErrorPtr error;
    if (branch != m_focusedBranch) error = focusOnBranch(branch);
    // After a refusal or a cancel the focus is still on the old branch, and a version meant for
    // the new one must not be focused there.
    if (branch == m_focusedBranch) setFocusedVersion(version);
    m_intent = KesFocusIntent_NotAsked;
    endChanges();
    sendUsageEvent("repository_focus_on_branch_version");
    return error;
}

KesRepositoryErrorPtr KesRepository::commitPendingBranchUndoIfNeeded()
{
    // Null is answered after a cancel too, so it doesn't prove that the pending undo was
    // committed.
    const ClearScope clearing(m_checkedMerges);
    if (!isFocusOnPastVersion()) {
        beginChanges();
        endChanges();
        return nullptr;
    }
    if (m_intent == KesFocusIntent_NotAsked) {
        const auto d = delegate();
        KES_ASSERT(d != nullptr);
        m_intent = d->focusIntentForClosingDocument();
    }
    KesRepositoryErrorPtr refusal;
    switch (m_intent) {
    case KesFocusIntent_UndoFirst: {
        const Versions stack = undoStackToVersion(m_focusedVersion, user());
        const QString problem = problemOfCommittingPendingUndo(stack, m_focusedVersion);
        beginChanges();
        // Refused, the document closes on the past version: its history stays whole.
        if (problem.isEmpty()) commitPendingUndoIfNeededWithUndoStack(stack);
        else refusal = mergeRefusal(problem);
        m_intent = KesFocusIntent_NotAsked;
        endChanges();
        break;
    }
    case KesFocusIntent_Cancel: m_intent = KesFocusIntent_NotAsked; break;
    case KesFocusIntent_JustDoIt:
    case KesFocusIntent_NewBranch:
        beginChanges();
        m_intent = KesFocusIntent_NotAsked;
        endChanges();
        break;
    default: KES_FAIL("Invalid focus intent when commiting pending branch undo");
    }
    return refusal;
}

// ---- branches

void KesRepository::addBranchFromVersion(const KesVersionPtr &version, const QString &name)
{
    // This intent lets focusOnBranch pass without asking the delegate and without committing a
    // pending undo, and focusOnBranch resets it at its end. No merge is checked on that path, so
    // there is no refusal to report.
    m_intent = KesFocusIntent_NewBranch;
    beginChanges();
    const KesVersionPtr first = addNewVersion(
        {.model = version->model(), .info = QStringLiteral("New Branch"), .parentVersion = version, .isInitialVersionOfNewBranch = true, .time = m_time});
    focusOnBranch(addNewBranch(first, name, KesBranchKind_Normal));
    endChanges();
    sendUsageEvent("repository_add_branch_from_version");
}

void KesRepository::renameBranch(const KesBranchPtr &branch, const QString &name)
{
    beginChanges();
    // The version and the deleted flag are passed on unchanged, but the kind becomes Normal:
    // renaming an Undone branch makes it an ordinary one.
    branch->updateToVersion(branch->version(), KesBranchKind_Normal, name, branch->isDeleted(), m_time);
    endChanges();
    sendUsageEvent("repository_rename_branch");
}

void KesRepository::deleteBranch(const KesBranchPtr &) { sendUsageEvent("repository_delete_branch"); }

KesRepositoryErrorPtr KesRepository::mergeVersion(const KesVersionPtr &version, const KesBranchPtr &branch)
{
    const ClearScope clearing(m_checkedMerges);
    {
        // The merged models are made once, checked, and kept for the
        // versions: first a newer head that arrived is merged into the focus
        // (the focused branch's new head), then the version into the branch.
        const FlagScope keeping(m_keepingMerges);
        QString problem;
        KesVersionPtr pendingHead;
        if (m_pendingFocusedBranchVersion) {
            pendingHead = plannedMerge(m_pendingFocusedBranchVersion, m_focusedVersion, true);
            problem = problemOfPlannedVersion(pendingHead);
        }
        if (problem.isEmpty()) {
            // If the target is the focused branch and a head is waiting, the real merge will find
            // the branch already moved to the merged head, so the check has to use the planned one
            // in its place.
            const KesVersionPtr into = pendingHead && branch == m_focusedBranch ? pendingHead : branch->version();
            problem = problemOfPlannedVersion(plannedMerge(version, into, false));
        }
        if (!problem.isEmpty()) return mergeRefusal(problem);
    }
    beginChanges();
    // The empty stack commits no undo; it merges a waiting head into the focus and moves the
    // focused branch to the outcome. Without a waiting head it does nothing.
    commitPendingUndoIfNeededWithUndoStack({});
    // The branch's version is read again here because the commit may have moved this branch.
    const KesVersionPtr merged = addVersionByMergingVersion(version, branch->version(), KesVersionKind_Normal, QStringLiteral("Merge"), false);
    branch->updateToVersion(merged, m_time);
    setFocusedBranch(branch);
    setFocusedVersion(merged);
    m_intent = KesFocusIntent_NotAsked;
    endChanges();
    sendUsageEvent("repository_merge_version_to_branch");
    return nullptr;
}
