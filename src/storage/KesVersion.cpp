/*
 * Keeps a tree of versions in which a version owns the children added to it and at most one
 * ordinary child, the preferred one, continues its line; the other children start branches.
 * versionWithModel builds a version and hands it to the parent's addChild, which may turn the
 * former preferred child into a branch start. Later changes come through the update methods, which
 * set the modification time and, when the branch flag flips, pass the new branch start down the
 * line. validate asserts these rules on a parent after a child is added or a child's flag flips.
 */
#include "storage/KesVersion.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"

#include <algorithm>

namespace {

const char *const noChange = "No change in version.";

bool sameID(const KesUniversalIDPtr &a, const KesUniversalIDPtr &b) { return KesIsEqual(a, b); }

} // namespace

KesVersion::KesVersion(KesConstructionKey<KesVersion>, Parts parts)
    : m_isDeleted(parts.isDeleted), m_isInitialVersionOfNewBranch(parts.isInitialVersionOfNewBranch), m_model(std::move(parts.model)),
      m_info(std::move(parts.info)), m_user(std::move(parts.user)), m_kind(parts.kind), m_format(parts.format),
      m_versionID(std::move(parts.versionID)), m_parentVersion(parts.parentVersion), m_secondaryParentVersion(parts.secondaryParentVersion),
      m_cosmosID(std::move(parts.cosmosID)), m_time(parts.time), m_creationTime(parts.time)
{
    KES_ASSERT(m_cosmosID != nullptr);
    KES_ASSERT(!m_info.isNull());
    KES_ASSERT(m_format != KesDocumentFormat_Invalid);
    const KesVersionPtr parent = parts.parentVersion;
    const std::int64_t primary = parent ? parent->m_distanceFromRootVersion : 0;
    const KesVersionPtr secondaryParent = m_secondaryParentVersion.lock();
    const std::int64_t secondary = secondaryParent ? secondaryParent->m_distanceFromRootVersion : 0;
    // A version with two parents counts the longer way: parents at 4 and 7 give 8, while the
    // primary distance follows the first parent alone. Without parents both are 1.
    m_distanceFromRootVersion = std::max(primary, secondary) + 1;
    m_primaryDistanceFromRootVersion = parent ? parent->m_primaryDistanceFromRootVersion + 1 : 1;
    // A version that starts a branch must point to itself, which needs a shared pointer that does
    // not exist until construction ends, so both factories set it afterwards.
    if (!m_isInitialVersionOfNewBranch && parent) m_initialBranchVersion = parent->m_initialBranchVersion;
}

KesVersion::~KesVersion()
{
    // Letting the vector destroy the children would recurse once per generation and could exhaust
    // the stack on a long history, so descendants are released through this list instead.
    std::vector<KesVersionPtr> released = std::move(m_children);
    while (!released.empty()) {
        KesVersionPtr version = std::move(released.back());
        released.pop_back();
        // The last owner takes the version's children before it goes, so
        // its destructor finds none to release.
        if (version.use_count() == 1) {
            for (KesVersionPtr &child : version->m_children) released.push_back(std::move(child));
            version->m_children.clear();
        }
    }
}

KesVersionPtr KesVersion::versionWithModel(Parts parts)
{
    const KesVersionPtr parent = parts.parentVersion;
    const std::int64_t time = parts.time;
    auto version = std::make_shared<KesVersion>(KesConstructionKey<KesVersion>(), std::move(parts));
    if (version->m_isInitialVersionOfNewBranch) version->m_initialBranchVersion = version;
    if (parent) parent->addChild(version, time);
    return version;
}

// The parent's list of children stays untouched, so the parent does not own the result and the
// caller must hold it; no validation runs.
KesVersionPtr KesVersion::detachedVersionWithModel(Parts parts)
{
    auto version = std::make_shared<KesVersion>(KesConstructionKey<KesVersion>(), std::move(parts));
    if (version->m_isInitialVersionOfNewBranch) version->m_initialBranchVersion = version;
    return version;
}

void KesVersion::addChild(const KesVersionPtr &child, std::int64_t time)
{
    KES_ASSERT(child != nullptr);
    m_children.push_back(child);
    if (!child->m_isInitialVersionOfNewBranch) {
        // The newest ordinary child continues the line; the one it replaces
        // becomes a branch of its own.
        const KesVersionPtr previous = preferredChildVersion();
        // Set before the former child is flagged, because that call clears the parent's preferred
        // child if it is still the flagged one, and then validates the parent. With A followed by
        // B and C, adding D under A makes D preferred and B the branch start of both B and C.
        m_preferredChildVersion = child;
        if (previous && previous != child) previous->updateWithIsInitialVersionOfNewBranch(true, time);
    }
    validate();
}

bool KesVersion::entryHasChanges(const KesServerVersionEntry &entry) const
{
    // QString's comparison treats null and empty as equal, so the isNull test is what notices a
    // user changing between absent and empty.
    return entry.info() != m_info || entry.user().isNull() != m_user.isNull() || entry.user() != m_user || entry.isDeleted() != m_isDeleted ||
           entry.isInitialVersionOfNewBranch() != m_isInitialVersionOfNewBranch;
}

void KesVersion::updateWithEntry(const KesServerVersionEntry &entry, std::int64_t time)
{
    if (!entryHasChanges(entry)) {
        KES_WARNING("%@", QString::fromLatin1(noChange));
        return;
    }
    if (entry.isDeleted()) m_model = nullptr;
    m_info = entry.info();
    m_user = entry.user();
    m_isDeleted = entry.isDeleted();
    m_time = time;
    updateWithIsInitialVersionOfNewBranch(entry.isInitialVersionOfNewBranch(), time);
    const KesVersionPtr parent = parentVersion();
    KES_ASSERT(sameID(entry.cosmosID(), m_cosmosID));
    KES_ASSERT(sameID(entry.versionID(), m_versionID));
    KES_ASSERT(sameID(entry.parentVersionID(), parent ? parent->m_versionID : nullptr));
    const KesVersionPtr secondary = secondaryParentVersion();
    KES_ASSERT(sameID(entry.secondaryParentVersionID(), secondary ? secondary->m_versionID : nullptr));
}

void KesVersion::updateIsDeletedAtTime(std::int64_t time)
{
    if (m_isDeleted) {
        KES_WARNING("%@", QString::fromLatin1(noChange));
        return;
    }
    m_isDeleted = true;
    m_model = nullptr;
    m_time = time;
}

void KesVersion::updateWithKind(KesVersionKind kind, std::int64_t time)
{
    if (m_kind == kind) {
        KES_WARNING("%@", QString::fromLatin1(noChange));
        return;
    }
    m_kind = kind;
    m_time = time;
}

void KesVersion::updateWithIsInitialVersionOfNewBranch(bool isInitialVersionOfNewBranch, std::int64_t time)
{
    if (m_isInitialVersionOfNewBranch == isInitialVersionOfNewBranch) {
        KES_WARNING("%@", QString::fromLatin1(noChange));
        return;
    }
    m_isInitialVersionOfNewBranch = isInitialVersionOfNewBranch;
    m_time = time;
    const KesVersionPtr parent = parentVersion();
    if (isInitialVersionOfNewBranch) {
        updateWithInitialBranchVersion(me());
        // Cleared only while it still names this version; when addChild makes the call, the newer
        // child is already there.
        if (parent && parent->preferredChildVersion().get() == this) parent->updateWithPreferredChildVersion(nullptr);
    } else {
        updateWithInitialBranchVersion(parent ? parent->initialBranchVersion() : nullptr);
        // No other ordinary sibling may remain at this point, or the parent's validate asserts:
        // the former preferred child's flag is not changed here.
        if (parent) parent->updateWithPreferredChildVersion(me());
    }
    if (parent) parent->validate();
}

void KesVersion::updateWithPreferredChildVersion(const KesVersionPtr &preferredChildVersion) { m_preferredChildVersion = preferredChildVersion; }

// Branches off the line keep their own start, since only preferred children are walked.
void KesVersion::updateWithInitialBranchVersion(const KesVersionPtr &initialBranchVersion)
{
    if (initialBranchVersion == this->initialBranchVersion()) return;
    m_initialBranchVersion = initialBranchVersion;
    // The rest of the line below follows.
    for (KesVersionPtr child = preferredChildVersion(); child; child = child->preferredChildVersion())
        child->m_initialBranchVersion = initialBranchVersion;
}

void KesVersion::validate() const
{
    const KesVersion *continuing = nullptr;
    for (const KesVersionPtr &child : m_children) {
        KES_ASSERT(child->parentVersion().get() == this);
        if (child->m_isInitialVersionOfNewBranch) continue;
        KES_ASSERT(continuing == nullptr, "This version has more than one non-branched children");
        continuing = child.get();
    }
    // Null must match null too: when every child starts a branch, or there are no children, no
    // preferred child may be set.
    KES_ASSERT(preferredChildVersion().get() == continuing);
    if (m_isInitialVersionOfNewBranch) {
        KES_ASSERT(initialBranchVersion().get() == this);
    } else {
        const KesVersionPtr parent = parentVersion();
        KES_ASSERT(initialBranchVersion() == (parent ? parent->initialBranchVersion() : nullptr));
    }
}

// Shows the creation time, so the number stays the same when updates move m_time.
QString KesVersion::description() const { return KesFormat("[V%ld %@]", static_cast<long>(m_creationTime), m_info); }
