#pragma once
// The version history panel's model and controller, without widgets. It
// lists the chain of the focused branch (its head first, then each visible
// user-chain parent down to the document's first version), keeps the rows,
// the selection and the title in step with the repository by replacing only
// the rows above the first element the old rows and the new chain share,
// works out the key branches and key versions the graph shows and hands the
// graph their tree, and turns every request of the list, the graph, the
// sheets and the alert into one repository operation. It refreshes only when
// the repository announces a change or the view policy changes.
//
// The view policy lives in the defaults under "defaultViewPolicy": 0 hides
// the "Undone" branches, 1 shows the last one made as well, 2 shows every
// branch. When the focused branch is not a key branch, the update leaves the
// panel as it is and focuses the first key branch one run-loop pass later;
// when that focus changes nothing (the designer cancelled the repository's
// question), it is not tried again until the focused branch or the policy
// changes, so the question is not asked over and over.

#include "panels/core/KesBranchViewDelegate.h"
#include "panels/core/KesHistoryPanelRoles.h"
#include "platform/defaults/KesDefaults.h"
#include "storage/KesRepository.h"

#include <QtCore/QString>
#include <memory>
#include <unordered_set>
#include <vector>

enum KesHistoryViewPolicy : long {
    KesHistoryViewPolicy_WithoutUndone = 0,
    KesHistoryViewPolicy_LastUndone = 1,
    KesHistoryViewPolicy_All = 2,
};

class KesHistoryController final : public KesBranchViewDelegate, public std::enable_shared_from_this<KesHistoryController> {
public:
    struct Parts {
        KesRepositoryPtr repository;
        KesDefaultsPtr defaults;
        std::weak_ptr<KesHistoryListView> list;
        std::weak_ptr<KesHistoryGraphView> graph;
        std::weak_ptr<KesHistoryPanelHost> host;
    };
    static std::shared_ptr<KesHistoryController> controllerWithParts(Parts parts);
    explicit KesHistoryController(Parts parts);
    ~KesHistoryController() override;

    // Reads the policy, observes the repository and runs the first update.
    void viewDidLoad();
    void updateWithAnimation(bool animate);

    // ---- the view policy
    static QString defaultViewPolicyKey() { return QStringLiteral("defaultViewPolicy"); }
    long defaultViewPolicy() const;
    long viewPolicy() const { return m_viewPolicy; }
    // Stores it and writes it under "defaultViewPolicy".
    void setViewPolicy(long policy);
    // The pop-up's choice: the policy, then an update without animation.
    void changeViewPolicy(long tag);

    // ---- what the panel shows
    const std::vector<KesVersionPtr> &historyItems() const { return m_items; }
    const std::vector<KesBranchPtr> &keyBranches() const { return m_keyBranches; }
    bool isKeyVersion(const KesVersionPtr &version) const { return m_keyVersions.count(version.get()) != 0; }
    std::size_t keyVersionCount() const { return m_keyVersions.size(); }
    const KesBranchPtr &focusedBranch() const { return m_focusedBranch; }
    const KesVersionPtr &hoveredVersion() const { return m_hoveredVersion; }
    const QString &title() const { return m_title; }
    // "Versions of %@", or "Versions of %@ Branch" unless the name ends in "branch".
    static QString titleForBranchName(const QString &name);
    KesVersionPtr itemAtRow(long row) const;

    // ---- key branches and versions
    std::vector<KesBranchPtr> wantedBranches() const;
    void updateKeyBranches();
    KesVersionPtr keyAncestorOfVersion(const KesVersionPtr &version, const std::unordered_set<const KesVersion *> &initials) const;
    std::unordered_set<const KesVersion *> setOfAllInitialVersionsOfKeyBranches() const;
    std::vector<KesVersionPtr> orderedKeyVersions() const;
    // Youngest first, the root last, linked into a tree.
    std::vector<KesVersionNodePtr> keyVersionNodes() const;
    void updateKeyVersionsWithAnimation(bool animate);
    KesVersionPtr visibleUserChainParentOfVersion(const KesVersionPtr &version) const;
    // From the older to the younger, both included.
    std::vector<KesVersionPtr> versionsBetween(const KesVersionPtr &older, const KesVersionPtr &younger) const;
    void focusOnFirstKeyBranch();

    // ---- requests of the list
    void selectionDidChange(long row);
    void wantsFocusOnVersion(const KesVersionPtr &version);
    void wantsUndoToVersion(const KesVersionPtr &version);
    void wantsRevertToVersion(const KesVersionPtr &version);
    void wantsBranchFromVersion(const KesVersionPtr &version);
    void wantsMergeVersionToBranch(const KesVersionPtr &version, const KesBranchPtr &branch);
    void branchButtonClicked(const KesBranchPtr &branch);

    // ---- branch commands
    void renameFocusedBranch();
    void deleteFocusedBranch();

    // ---- the graph
    void branchViewWantsToFocusOnVersion(const KesVersionPtr &version, const KesBranchPtr &branch) override;
    void branchViewWantsToRenameBranch(const KesBranchPtr &branch) override;
    void branchViewDidHoverVersion(const KesVersionPtr &version) override;
    KesVersionPtr branchViewVersionBetween(const KesVersionPtr &older, const KesVersionPtr &younger, double phase) override;
    double branchViewPhaseForVersion(const KesVersionPtr &version, const KesVersionPtr &older, const KesVersionPtr &younger) override;

    // ---- the split view: each pane keeps 200 points
    static double constrainedMinCoordinate(double proposed, long dividerIndex);
    static double constrainedMaxCoordinate(double proposed, double splitHeight, long dividerIndex);
    static cg::Rect effectiveDividerRect(const cg::Rect &drawnRect);

    const KesRepositoryPtr &repository() const { return m_parts.repository; }

private:
    // An error the repository answered goes to an alert; nothing else changes.
    void report(const KesRepositoryErrorPtr &error);
    int rowOfVersion(const KesVersionPtr &version) const;

    Parts m_parts;
    long m_viewPolicy = 0;
    KesBranchPtr m_focusedBranch;
    std::vector<KesVersionPtr> m_items;
    std::vector<KesBranchPtr> m_keyBranches;
    std::unordered_set<const KesVersion *> m_keyVersions;
    KesVersionPtr m_hoveredVersion;
    QString m_title;
    bool m_isUpdatingFromRepository = false;
    bool m_observing = false;
    // The deferred focus on the first key branch: scheduled, and the branch
    // it last left focused (not tried again until the focused branch or the
    // policy changes).
    bool m_focusScheduled = false;
    const KesBranch *m_unmovedFocusBranch = nullptr;
};
