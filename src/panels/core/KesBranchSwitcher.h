#pragma once
// A list entry that stands for switching to another branch: the row shows
// the branch-switch arrow and a button titled with the branch's name. As a
// history item it reads as the branch's name and stands for the branch's
// first version (the head's initial branch version), not for its own
// version. Immutable; a copy is the same object.

#include "storage/KesBranch.h"
#include "storage/KesHistoryItem.h"

#include <memory>

class KesBranchSwitcher;
using KesBranchSwitcherPtr = std::shared_ptr<KesBranchSwitcher>;

class KesBranchSwitcher final : public KesHistoryItem {
public:
    static KesBranchSwitcherPtr branchSwitcherWithBranch(KesBranchPtr branch, KesVersionPtr version)
    {
        return std::make_shared<KesBranchSwitcher>(std::move(branch), std::move(version));
    }
    KesBranchSwitcher(KesBranchPtr branch, KesVersionPtr version) : m_branch(std::move(branch)), m_version(std::move(version)) {}

    const KesBranchPtr &branch() const { return m_branch; }
    const KesVersionPtr &version() const { return m_version; }

    QString historyItemDescription() const override { return m_branch->name(); }
    std::shared_ptr<KesVersion> historyItemVersion() override { return m_branch->version()->initialBranchVersion(); }

private:
    const KesBranchPtr m_branch;
    const KesVersionPtr m_version;
};
