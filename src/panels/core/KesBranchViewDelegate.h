#pragma once
// What the branch graph asks of its owner, the history controller: focus a
// version on a branch, rename a branch, mirror a hover, and map between a
// version and its phase on the chain between two drawn versions (0 at the
// older, 1 at the younger).

#include "storage/KesBranch.h"
#include "storage/KesVersion.h"

class KesBranchViewDelegate {
public:
    virtual ~KesBranchViewDelegate() = default;
    virtual void branchViewWantsToFocusOnVersion(const KesVersionPtr &version, const KesBranchPtr &branch) = 0;
    virtual void branchViewWantsToRenameBranch(const KesBranchPtr &branch) = 0;
    virtual void branchViewDidHoverVersion(const KesVersionPtr &version) = 0;
    virtual KesVersionPtr branchViewVersionBetween(const KesVersionPtr &older, const KesVersionPtr &younger, double phase) = 0;
    virtual double branchViewPhaseForVersion(const KesVersionPtr &version, const KesVersionPtr &older, const KesVersionPtr &younger) = 0;
};
