// The key branches (the wanted ones and, transitively, each one's parent
// branch) and the key versions (their heads and, transitively, the versions
// where they leave the nearest key branch below), and the node tree the graph
// is handed.
#include "panels/core/KesHistoryController.h"

#include "panels/core/KesBranchGraph.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace {

// Steps to the first version of the given version's branch and returns that one's parent, which
// lies on the branch below. Null means there is no branch below, or no version was given.
KesVersionPtr forkPointOf(const KesVersionPtr &version)
{
    const KesVersionPtr initial = version ? version->initialBranchVersion() : nullptr;
    return initial ? initial->parentVersion() : nullptr;
}

} // namespace

// Under policy 1 the loop leaves out the undone branches and the last one is appended at the end,
// so the result need not be in repository order.
std::vector<KesBranchPtr> KesHistoryController::wantedBranches() const
{
    const KesRepository &repository = *m_parts.repository;
    std::vector<KesBranchPtr> wanted;
    for (const KesBranchPtr &branch : repository.allBranches())
        if (m_viewPolicy == KesHistoryViewPolicy_All || branch->kind() != KesBranchKind_Undone) wanted.push_back(branch);
    if (m_viewPolicy == KesHistoryViewPolicy_LastUndone && repository.lastAddedUndoBranch()) wanted.push_back(repository.lastAddedUndoBranch());
    return wanted;
}

void KesHistoryController::updateKeyBranches()
{
    const KesRepository &repository = *m_parts.repository;
    // A fork point can lie anywhere on its branch, so branches are looked up by their first
    // version, which can be reached from any version on them.
    std::unordered_map<const KesVersion *, KesBranchPtr> byInitial;
    for (const KesBranchPtr &branch : repository.allBranches()) byInitial[branch->version()->initialBranchVersion().get()] = branch;
    std::vector<KesBranchPtr> stack = wantedBranches();
    std::unordered_set<const KesBranch *> keys;
    for (const KesBranchPtr &branch : stack) keys.insert(branch.get());
    while (!stack.empty()) {
        const KesBranchPtr branch = stack.back();
        stack.pop_back();
        const KesVersionPtr fork = forkPointOf(branch->version());
        if (!fork) continue;
        const auto found = byInitial.find(fork->initialBranchVersion().get());
        // A branch already in the set is on the stack or has been handled, so each parent is
        // followed once and the loop ends. If C forks from an undone B, C brings in B although the
        // policy hides it.
        if (found == byInitial.end() || keys.count(found->second.get())) continue;
        keys.insert(found->second.get());
        stack.push_back(found->second);
    }
    m_keyBranches.clear();
    // Filtering the repository's list restores its order, so the front branch that
    // focusOnFirstKeyBranch takes does not depend on the order of the stack.
    for (const KesBranchPtr &branch : repository.allBranches())
        if (keys.count(branch.get())) m_keyBranches.push_back(branch);
}

std::unordered_set<const KesVersion *> KesHistoryController::setOfAllInitialVersionsOfKeyBranches() const
{
    std::unordered_set<const KesVersion *> initials;
    for (const KesBranchPtr &branch : m_keyBranches) initials.insert(branch->version()->initialBranchVersion().get());
    return initials;
}

// Above a fork, walks down the visible chain from the fork point until it meets a key branch, and
// returns null if the chain runs out. On the root's own branch there is no fork, so the answer is
// the root itself.
KesVersionPtr KesHistoryController::keyAncestorOfVersion(const KesVersionPtr &version, const std::unordered_set<const KesVersion *> &initials) const
{
    KesVersionPtr f = forkPointOf(version);
    if (f) {
        while (f && !initials.count(f->initialBranchVersion().get())) f = visibleUserChainParentOfVersion(f);
        return f;
    }
    KesVersionPtr root = version;
    while (root && root->parentVersion()) root = root->parentVersion();
    // The root has no ancestor; returning it here would make keyVersionNodes add its node as its
    // own child.
    if (root == version) return nullptr;
    KES_ASSERT_TEXT(root->kind() != KesVersionKind_Internal, "result.kind != KesVersionKind_Internal");
    return root;
}

// Starts from the heads and adds ancestors until none is new. With 1, 2, 3 on one branch and 4, 5
// forked from 2, the heads 3 and 5 bring in 1 and 2, and the sorted result is 1, 2, 3, 5.
std::vector<KesVersionPtr> KesHistoryController::orderedKeyVersions() const
{
    const auto initials = setOfAllInitialVersionsOfKeyBranches();
    std::deque<KesVersionPtr> queue;
    std::unordered_set<const KesVersion *> seen;
    for (const KesBranchPtr &branch : m_keyBranches)
        if (seen.insert(branch->version().get()).second) queue.push_back(branch->version());
    std::vector<KesVersionPtr> result;
    while (!queue.empty()) {
        KesVersionPtr r = queue.front();
        queue.pop_front();
        result.push_back(r);
        const KesVersionPtr a = keyAncestorOfVersion(r, initials);
        if (a && seen.insert(a.get()).second) queue.push_back(a);
    }
    // Older versions must come first, because keyVersionNodes links each version to the one it met
    // before on the same branch.
    std::stable_sort(result.begin(), result.end(),
                     [](const KesVersionPtr &a, const KesVersionPtr &b) { return a->distanceFromRootVersion() < b->distanceFromRootVersion(); });
    const bool hasRootVersion = result.empty() ||
                                std::any_of(result.begin(), result.end(), [](const KesVersionPtr &v) { return v->parentVersion() == nullptr; });
    KES_ASSERT_TEXT(hasRootVersion, "hasRootVersion");
    return result;
}

std::vector<KesVersionNodePtr> KesHistoryController::keyVersionNodes() const
{
    const auto initials = setOfAllInitialVersionsOfKeyBranches();
    std::unordered_map<const KesVersion *, KesBranchPtr> branchOfInitial;
    for (const KesBranchPtr &branch : m_keyBranches) branchOfInitial[branch->version()->initialBranchVersion().get()] = branch;
    std::vector<KesVersionNodePtr> nodes;
    // The second map holds the latest node met on each branch, so in the example above 1, 2 and 3
    // become a chain.
    std::unordered_map<const KesVersion *, KesVersionNodePtr> nodeOfVersion, lastOfInitial;
    for (const KesVersionPtr &v : orderedKeyVersions()) {
        auto node = KesVersionNode::node();
        node->version = v;
        const KesVersion *initial = v->initialBranchVersion().get();
        if (const auto b = branchOfInitial.find(initial); b != branchOfInitial.end()) node->branch = b->second;
        nodes.push_back(node);
        nodeOfVersion[v.get()] = node;
        if (const auto last = lastOfInitial.find(initial); last != lastOfInitial.end()) last->second->addChild(node);
        lastOfInitial[initial] = node;
    }
    // A node still without a parent is the lowest key version on its branch, and hangs under its
    // ancestor: 5 goes under 2. The root finds no ancestor and stays parentless.
    for (const KesVersionNodePtr &node : nodes) {
        if (node->parent()) continue;
        const KesVersionPtr ancestor = keyAncestorOfVersion(node->version, initials);
        if (!ancestor) continue;
        if (const auto found = nodeOfVersion.find(ancestor.get()); found != nodeOfVersion.end()) found->second->addChild(node);
    }
    const KesBranchPtr &focused = m_parts.repository->focusedBranch();
    if (focused) {
        if (const auto found = nodeOfVersion.find(focused->version().get()); found != nodeOfVersion.end())
            for (KesVersionNode *n = found->second.get(); n; n = n->parent()) n->isOnFocusedBranch = true;
    }
    // Reversed only after linking, which needs the oldest first.
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

void KesHistoryController::updateKeyVersionsWithAnimation(bool animate)
{
    // Reads m_keyBranches, so updateKeyBranches has to run first for the same repository state.
    const std::vector<KesVersionNodePtr> nodes = keyVersionNodes();
    m_keyVersions.clear();
    KesVersionNodePtr root;
    for (const KesVersionNodePtr &node : nodes) {
        // Filled even when the graph is gone, since isKeyVersion answers from this set. The raw
        // pointers serve only as identities.
        m_keyVersions.insert(node->version.get());
        if (!root && !node->parent()) root = node;
    }
    if (const auto graph = m_parts.graph.lock()) graph->setRootVersionNode(root, m_parts.repository->focusedVersion(), animate);
}
