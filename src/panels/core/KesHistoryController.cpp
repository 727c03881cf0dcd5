/*
 * Drives the version history panel in a loop through the repository. A change notification starts
 * an update that refreshes the key branches, the graph's tree, the rows, the selection and the
 * title, in that order. Requests from the list and the graph go the other way as repository calls,
 * and they leave the rows alone until the next notification. One flag keeps selections made by the
 * update from coming back as requests, and another keeps a deferred focus from being queued twice.
 * The list, the graph and the host are held weakly and looked up at each use, so the panel's model
 * keeps working when one is gone.
 */
#include "panels/core/KesHistoryController.h"

#include "foundation/WDMNotificationCenter.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "foundation/KesMath.h"

#include <algorithm>

std::shared_ptr<KesHistoryController> KesHistoryController::controllerWithParts(Parts parts)
{
    // Shared ownership is required: weak_from_this() on a controller without it yields an empty
    // pointer, and the observer and the sheet completions would then do nothing.
    return std::make_shared<KesHistoryController>(std::move(parts));
}

KesHistoryController::KesHistoryController(Parts parts) : m_parts(std::move(parts)) {}

KesHistoryController::~KesHistoryController()
{
    if (m_observing) WDMNotificationCenter::removeObserver(this);
}

void KesHistoryController::viewDidLoad()
{
    m_items.clear();
    m_keyVersions.clear();
    m_keyBranches.clear();
    // Must precede the first update, which chooses the branches by policy. It also writes the
    // value back, so an unknown stored number is replaced by 0.
    setViewPolicy(defaultViewPolicy());
    // The observer block holds the controller weakly, so the registration does not keep it alive
    // and the destructor can remove it.
    const std::weak_ptr<KesHistoryController> weak = weak_from_this();
    WDMNotificationCenter::addObserver(
        this,
        [weak](const KesNotification &) {
            if (const auto me = weak.lock()) me->updateWithAnimation(true);
        },
        KesRepositoryDidChangeNotification, m_parts.repository.get());
    m_observing = true;
    updateWithAnimation(false);
}

// ---- the view policy

long KesHistoryController::defaultViewPolicy() const
{
    if (!m_parts.defaults) return 0;
    const std::int64_t stored = m_parts.defaults->integerForKey(defaultViewPolicyKey());
    // Tested before the cast to long, so a large stored number cannot be cut down to a valid one.
    // A stored 7 gives 0.
    return stored == 1 || stored == 2 ? long(stored) : 0;
}

void KesHistoryController::setViewPolicy(long policy)
{
    if (policy != m_viewPolicy) m_unmovedFocusBranch = nullptr; // another policy: the deferred focus may be tried again
    m_viewPolicy = policy;
    if (m_parts.defaults) m_parts.defaults->setInteger(policy, defaultViewPolicyKey());
}

void KesHistoryController::changeViewPolicy(long tag)
{
    // The policy has to be in place before the update, which reads it through wantedBranches.
    setViewPolicy(tag);
    updateWithAnimation(false);
}

QString KesHistoryController::titleForBranchName(const QString &name)
{
    // The case of the name is ignored, so "Main" and "Main Branch" both give "Versions of Main
    // Branch".
    if (name.toLower().endsWith(QStringLiteral("branch"))) return KesFormat("Versions of %@", name);
    return KesFormat("Versions of %@ Branch", name);
}

KesVersionPtr KesHistoryController::itemAtRow(long row) const
{
    // Checked while still signed, since a negative row turned into an index would become a huge
    // one.
    if (row < 0 || row >= long(m_items.size())) return nullptr;
    return m_items[std::size_t(row)];
}

int KesHistoryController::rowOfVersion(const KesVersionPtr &version) const
{
    if (!version) return -1;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == version) return int(i);
    return -1;
}

// Steps over internal versions: if 5 has the internal 4 as its parent and 4 has 3, the answer for
// 5 is 3. Null marks the end of the chain. The rows, the key ancestors and the graph's phases all
// follow this same chain.
KesVersionPtr KesHistoryController::visibleUserChainParentOfVersion(const KesVersionPtr &version) const
{
    KesVersionPtr v = version ? m_parts.repository->userChainParentVersionForVersion(version) : nullptr;
    while (v && v->kind() == KesVersionKind_Internal) v = m_parts.repository->userChainParentVersionForVersion(v);
    return v;
}

// ---- the update

void KesHistoryController::updateWithAnimation(bool animate)
{
    KesRepository &repository = *m_parts.repository;
    // Comes first because the test below asks whether the focused branch is among the key branches
    // of the present state.
    updateKeyBranches();
    const KesBranchPtr &focused = repository.focusedBranch();
    if (!focused) return;
    if (std::find(m_keyBranches.begin(), m_keyBranches.end(), focused) == m_keyBranches.end()) {
        if (m_keyBranches.empty() || m_focusScheduled) return;
        // A deferred focus that left this branch focused under this policy
        // (the designer cancelled the question) is not tried again.
        if (m_unmovedFocusBranch == focused.get()) return;
        const auto host = m_parts.host.lock();
        if (!host) return;
        // Set only once a host is known to take the block. Set earlier, it would stay true with no
        // block to clear it, and later updates would stop scheduling the focus.
        m_focusScheduled = true;
        const std::weak_ptr<KesHistoryController> weak = weak_from_this();
        host->performOnNextPass([weak] {
            if (const auto me = weak.lock()) me->focusOnFirstKeyBranch();
        });
        return;
    }
    m_unmovedFocusBranch = nullptr; // the focus reached a key branch: a later hidden one may be left again
    // Selecting a row below can make the list report a selection change; while this is set,
    // selectionDidChange ignores it instead of asking the repository for a new focus.
    m_isUpdatingFromRepository = true;
    updateKeyVersionsWithAnimation(animate);
    m_focusedBranch = focused;

    // Walk the old rows and the new chain in lock-step until they share an
    // element and every version the last change touched has been passed.
    std::unordered_set<const KesVersion *> updated;
    for (const KesVersionPtr &v : repository.versionsUpdatedDuringLastChange()) updated.insert(v.get());
    std::unordered_set<const KesVersion *> seenOld, seenNew;
    const KesVersion *common = nullptr;
    KesVersionPtr next = m_focusedBranch->version();
    std::size_t i = 0;
    // With rows 5, 4, 3 and a new version 6 as the only touched one, the first pass sees 5 and 6,
    // and the second finds 5 in the new chain among the old rows, so 5 is common. A touched
    // version on neither side keeps the set from emptying; the walk then runs to both ends, common
    // stays null and all the rows are replaced.
    while (true) {
        if (!next && i >= m_items.size()) break;
        if (i < m_items.size()) {
            const KesVersion *o = m_items[i].get();
            if (updated.empty() && seenNew.count(o)) {
                common = o;
                break;
            }
            updated.erase(o);
            seenOld.insert(o);
            ++i;
        }
        if (next) {
            const KesVersion *n = next.get();
            if (updated.empty() && seenOld.count(n)) {
                common = n;
                break;
            }
            updated.erase(n);
            seenNew.insert(n);
            next = visibleUserChainParentOfVersion(next);
        }
    }
    // In the example nothing is removed and only 6 is added. A null common matches no row, so then
    // the old rows all go and the whole chain is added.
    std::size_t removed = 0;
    while (removed < m_items.size() && m_items[removed].get() != common) ++removed;
    std::vector<KesVersionPtr> added;
    for (KesVersionPtr v = m_focusedBranch->version(); v && v.get() != common; v = visibleUserChainParentOfVersion(v)) added.push_back(v);
    const auto list = m_parts.list.lock();
    // The rows that go are kept for the list, which fades them out where they stood.
    std::vector<KesVersionPtr> gone;
    if (list) gone.assign(m_items.begin(), m_items.begin() + std::ptrdiff_t(removed));
    m_items.erase(m_items.begin(), m_items.begin() + std::ptrdiff_t(removed));
    m_items.insert(m_items.begin(), added.begin(), added.end());
    // Called after m_items has its new content, so a list that asks for items during the batch
    // gets the new rows, and before selectRow, whose index counts in them.
    if (list) list->replaceTopRows(gone, int(added.size()));
    // This is -1 when the focused version is not among the rows, and the list's selection is then
    // left as it is.
    const int focusedRow = rowOfVersion(repository.focusedVersion());
    if (list && focusedRow >= 0) list->selectRow(focusedRow);
    m_title = titleForBranchName(m_focusedBranch->name());
    if (list) list->setTitle(m_title);
    m_isUpdatingFromRepository = false;
}

void KesHistoryController::focusOnFirstKeyBranch()
{
    // The key branches may have changed since the block was queued. With none left, the flag must
    // still be cleared, or no later update could schedule a focus.
    if (m_keyBranches.empty()) {
        m_focusScheduled = false;
        return;
    }
    // Still counted as scheduled while the repository works: the change it
    // posts (even when the question was cancelled) must not schedule it again.
    m_focusScheduled = true;
    KesRepository &repository = *m_parts.repository;
    // Held as copies, so that they still name the old focus after the repository has moved it.
    const KesBranchPtr before = repository.focusedBranch();
    const KesVersionPtr beforeVersion = repository.focusedVersion();
    const KesBranchPtr &first = m_keyBranches.front();
    const KesRepositoryErrorPtr error = repository.focusOnBranch(first, first->version());
    // Whether the focus moved is judged by comparing branch and version, not by the error. The
    // branch is remembered as a raw pointer that is only compared, never followed.
    if (repository.focusedBranch() == before && repository.focusedVersion() == beforeVersion) {
        m_unmovedFocusBranch = before.get();
    } else {
        m_unmovedFocusBranch = nullptr;
    }
    m_focusScheduled = false;
    report(error);
}

void KesHistoryController::report(const KesRepositoryErrorPtr &error)
{
    // Callers pass on the result of a repository call unchecked, so null is the ordinary case
    // here.
    if (!error) return;
    if (const auto host = m_parts.host.lock()) host->showErrorAlert(error->info());
}

// ---- requests of the list

void KesHistoryController::selectionDidChange(long row)
{
    if (m_isUpdatingFromRepository) return;
    if (const KesVersionPtr version = itemAtRow(row)) wantsFocusOnVersion(version);
}

void KesHistoryController::wantsFocusOnVersion(const KesVersionPtr &version)
{
    // Uses the branch the rows were built from, not the one the repository has focused at this
    // moment. It is null until an update has got as far as filling the rows.
    if (!m_focusedBranch || !version) return;
    report(m_parts.repository->focusOnBranch(m_focusedBranch, version));
}

void KesHistoryController::wantsUndoToVersion(const KesVersionPtr &version) { report(m_parts.repository->undoToVersion(version)); }

void KesHistoryController::wantsRevertToVersion(const KesVersionPtr &version) { report(m_parts.repository->revertToVersion(version)); }

void KesHistoryController::wantsBranchFromVersion(const KesVersionPtr &version)
{
    const auto host = m_parts.host.lock();
    if (!host || !version) return;
    const std::weak_ptr<KesHistoryController> weak = weak_from_this();
    // The version is captured as an owning pointer, so it is still there when the sheet ends. A
    // response other than 1 creates no branch.
    host->runBranchNameSheet(QString(), QString(), QString(), [weak, version](long response, const QString &name) {
        const auto me = weak.lock();
        if (me && response == 1) me->m_parts.repository->addBranchFromVersion(version, name);
    });
}

void KesHistoryController::wantsMergeVersionToBranch(const KesVersionPtr &version, const KesBranchPtr &branch)
{
    report(m_parts.repository->mergeVersion(version, branch));
}

void KesHistoryController::branchButtonClicked(const KesBranchPtr &branch) { report(m_parts.repository->focusOnBranch(branch)); }

// ---- branch commands

void KesHistoryController::renameFocusedBranch()
{
    const auto host = m_parts.host.lock();
    const KesBranchPtr &focused = m_parts.repository->focusedBranch();
    if (!host || !focused) return;
    const std::weak_ptr<KesHistoryController> weak = weak_from_this();
    host->runBranchNameSheet(QStringLiteral("Please type new name of this branch"), focused->name(), QStringLiteral("Rename"),
                             [weak](long response, const QString &name) {
                                 // The sheet can outlive the panel, in which case the new name is
                                 // dropped.
                                 const auto me = weak.lock();
                                 if (!me || response != 1) return;
                                 // The branch focused when the sheet ends.
                                 if (const KesBranchPtr branch = me->m_parts.repository->focusedBranch())
                                     me->m_parts.repository->renameBranch(branch, name);
                             });
}

void KesHistoryController::deleteFocusedBranch()
{
    const auto host = m_parts.host.lock();
    const KesBranchPtr &focused = m_parts.repository->focusedBranch();
    // The alert text needs the focused branch's name, so without one no question is asked.
    if (!host || !focused) return;
    const std::weak_ptr<KesHistoryController> weak = weak_from_this();
    host->runDeleteBranchAlert(
        QStringLiteral("Delete Branch?"),
        KesFormat("This action cannot be undone. Do you really wish to delete \u2018%@\u2019 branch?", focused->name()), [weak](bool deleteIt) {
            const auto me = weak.lock();
            if (!me || !deleteIt) return;
            if (const KesBranchPtr branch = me->m_parts.repository->focusedBranch()) me->m_parts.repository->deleteBranch(branch);
        });
}

// ---- the graph

void KesHistoryController::branchViewWantsToFocusOnVersion(const KesVersionPtr &version, const KesBranchPtr &branch)
{
    KES_ASSERT_TEXT(branch != nullptr, "branch != nil");
    KES_ASSERT_TEXT(version != nullptr, "version != nil");
    // The graph shows several branches, so it names the branch itself, unlike the list, whose rows
    // share one.
    report(m_parts.repository->focusOnBranch(branch, version));
}

void KesHistoryController::branchViewWantsToRenameBranch(const KesBranchPtr &branch)
{
    if (!branch) return;
    // The focus comes first because renameFocusedBranch acts on the branch the repository has
    // focused. After an error the sheet must not open, as it would offer another branch's name.
    const KesRepositoryErrorPtr error = m_parts.repository->focusOnBranch(branch, branch->version());
    if (error) return report(error);
    renameFocusedBranch();
}

void KesHistoryController::branchViewDidHoverVersion(const KesVersionPtr &version)
{
    if (version == m_hoveredVersion) return;
    const KesVersionPtr previous = m_hoveredVersion;
    // Stored even when there is no list, so hoveredVersion() stays current. Versions that are not
    // among the rows, and null when the hover ends, have row -1 and are skipped below.
    m_hoveredVersion = version;
    const auto list = m_parts.list.lock();
    if (!list) return;
    if (const int row = rowOfVersion(previous); row >= 0) list->setRowHovered(row, false);
    if (const int row = rowOfVersion(version); row >= 0) list->setRowHovered(row, true);
}

// Walks from the younger version down the visible chain and returns it reversed. From 2 to 5 with
// an internal 4 this gives 2, 3, 5. If the older version is not on the chain, the walk ends at
// null and the assertion fails.
std::vector<KesVersionPtr> KesHistoryController::versionsBetween(const KesVersionPtr &older, const KesVersionPtr &younger) const
{
    std::vector<KesVersionPtr> chain{younger};
    while (chain.back() && chain.back() != older) chain.push_back(visibleUserChainParentOfVersion(chain.back()));
    KES_ASSERT_TEXT(chain.back() == older, "the older version lies on the younger one's visible chain");
    return {chain.rbegin(), chain.rend()};
}

double KesHistoryController::branchViewPhaseForVersion(const KesVersionPtr &version, const KesVersionPtr &older, const KesVersionPtr &younger)
{
    const std::vector<KesVersionPtr> chain = versionsBetween(older, younger);
    // Equal ends give a chain of one version, for which the division below would be by zero.
    if (chain.size() < 2) return 0;
    const auto it = std::find(chain.begin(), chain.end(), version);
    KES_ASSERT_TEXT(it != chain.end(), "the version lies on the chain between the two versions");
    // On the chain 2, 3, 5 the phases are 0, 0.5 and 1, evenly spaced by position whatever was
    // skipped between them.
    return double(it - chain.begin()) / double(chain.size() - 1);
}

// The inverse of branchViewPhaseForVersion: on the chain 2, 3, 5 a phase of 0.5 gives position 1,
// which is version 3.
KesVersionPtr KesHistoryController::branchViewVersionBetween(const KesVersionPtr &older, const KesVersionPtr &younger, double phase)
{
    const std::vector<KesVersionPtr> chain = versionsBetween(older, younger);
    if (chain.empty()) return nullptr;
    if (chain.size() == 1) return chain.front();
    const double k = KesRound(phase * double(chain.size() - 1));
    // Clamped as a double before the cast, so a phase below 0 gives the older version and one
    // above 1 the younger: phase 2 on three versions gives 4, held to 2.
    return chain[std::size_t(std::clamp(k, 0.0, double(chain.size() - 1)))];
}

// ---- the split view

double KesHistoryController::constrainedMinCoordinate(double proposed, long dividerIndex)
{
    // Only the first divider is held: a proposed 120 becomes 200, while other dividers keep what
    // was proposed.
    return dividerIndex == 0 ? std::max(proposed, 200.0) : proposed;
}

double KesHistoryController::constrainedMaxCoordinate(double proposed, double splitHeight, long dividerIndex)
{
    // In a split 700 high, a proposed 600 for the first divider becomes 500, which leaves 200
    // beyond it.
    return dividerIndex == 0 ? std::min(proposed, splitHeight - 200) : proposed;
}

cg::Rect KesHistoryController::effectiveDividerRect(const cg::Rect &drawnRect)
{
    // The height is fixed at 40 whatever was drawn: a divider at y 300 can be grabbed from 290 to
    // 330, over its full width.
    return cg::Rect(drawnRect.origin.x, drawnRect.origin.y - 10, drawnRect.size.width, 40);
}
