#pragma once
// One version of a document's history: an immutable model and the version it
// was made from (two for a merge). Versions form a graph owned by the
// repository; each version owns its children, its model and its secondary
// parent, while its primary parent, the first version of its branch and its
// preferred child are weak, so no ownership cycle runs through them.
//
// Branch membership: a version continues its primary parent's branch unless
// it starts a new one. Following preferred children from a branch's first
// version walks the branch oldest to newest. The bookkeeping that keeps this
// consistent (a newer ordinary child takes over the line and the line it
// replaces splits off as a branch of its own) lives in addChild and the
// update operations, the only ways the record changes.

#include "model/KesModel.h"
#include "platform/core/KesConstructionKey.h"
#include "storage/KesHistoryItem.h"
#include "storage/KesServer.h"
#include "storage/KesVersionKinds.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <vector>

class KesVersion;
using KesVersionPtr = std::shared_ptr<KesVersion>;
using KesVersionWeakPtr = std::weak_ptr<KesVersion>;

class KesVersion final : public KesObject, public KesHistoryItem {
public:
    struct Parts {
        KesModelPtr model = nullptr; // may be null
        KesVersionIDPtr versionID = nullptr;
        QString info = QString();
        QString user = QString();
        bool isDeleted = false;
        KesCosmosIDPtr cosmosID = nullptr;
        KesVersionPtr parentVersion = nullptr;
        KesVersionPtr secondaryParentVersion = nullptr;
        bool isInitialVersionOfNewBranch = false;
        KesVersionKind kind = KesVersionKind_Normal;
        std::int64_t format = KesDocumentFormat_Current;
        std::int64_t time = 0;
    };

    // Makes the version, stamps both times with the given time, works out its
    // distances and first branch version and records it as a child of its
    // primary parent. Asserts a cosmos identifier, an info and a valid format.
    static KesVersionPtr versionWithModel(Parts parts);
    // The same version, but not recorded as a child: it stands for a version
    // about to be made, so that merge bases can be worked out over it before
    // anything in the graph changes.
    static KesVersionPtr detachedVersionWithModel(Parts parts);
    KesVersion(KesConstructionKey<KesVersion>, Parts parts);
    // Releases the versions it owns one after another: released in turn by
    // their parents, a long line of versions would take a stack frame per
    // version.
    ~KesVersion() override;

    // ---- fields
    bool isDeleted() const { return m_isDeleted; }
    bool isInitialVersionOfNewBranch() const { return m_isInitialVersionOfNewBranch; }
    const KesModelPtr &model() const { return m_model; }
    const QString &info() const { return m_info; }
    const QString &user() const { return m_user; }
    KesVersionKind kind() const { return m_kind; }
    std::int64_t format() const { return m_format; }
    const KesVersionIDPtr &versionID() const { return m_versionID; }
    KesVersionPtr parentVersion() const { return m_parentVersion.lock(); }
    KesVersionPtr secondaryParentVersion() const { return m_secondaryParentVersion.lock(); }
    const KesCosmosIDPtr &cosmosID() const { return m_cosmosID; }
    KesVersionPtr initialBranchVersion() const { return m_initialBranchVersion.lock(); }
    KesVersionPtr preferredChildVersion() const { return m_preferredChildVersion.lock(); }
    std::int64_t time() const { return m_time; }
    std::int64_t creationTime() const { return m_creationTime; }
    std::int64_t distanceFromRootVersion() const { return m_distanceFromRootVersion; }
    std::int64_t primaryDistanceFromRootVersion() const { return m_primaryDistanceFromRootVersion; }
    const std::vector<KesVersionPtr> &children() const { return m_children; }

    // A copy is the same object.
    KesVersionPtr copy() { return me(); }

    // ---- changes
    // Called by the child's making: appends it; an ordinary child becomes the
    // preferred child and the previous one starts a branch of its own.
    void addChild(const KesVersionPtr &child, std::int64_t time);
    // Whether the entry's info, user, deletion or branch-start flag differ.
    bool entryHasChanges(const KesServerVersionEntry &entry) const;
    // Takes the changeable fields of a stored version; asserts that the
    // entry names this version, its model and its parents.
    void updateWithEntry(const KesServerVersionEntry &entry, std::int64_t time);
    void updateIsDeletedAtTime(std::int64_t time);
    void updateWithKind(KesVersionKind kind, std::int64_t time);
    void updateWithIsInitialVersionOfNewBranch(bool isInitialVersionOfNewBranch, std::int64_t time);
    // Branch membership; stamp nothing.
    void updateWithPreferredChildVersion(const KesVersionPtr &preferredChildVersion);
    void updateWithInitialBranchVersion(const KesVersionPtr &initialBranchVersion);

    // Asserts the invariants of the children and of the branch membership.
    void validate() const;

    QString className() const override { return QStringLiteral("KesVersion"); }
    // "[V%ld %@]" with the creation time and the info.
    QString description() const override;

    QString historyItemDescription() const override { return m_info; }
    std::shared_ptr<KesVersion> historyItemVersion() override { return me(); }

private:
    KesVersionPtr me() { return std::static_pointer_cast<KesVersion>(std::const_pointer_cast<KesObject>(shared_from_this())); }

    bool m_isDeleted;
    bool m_isInitialVersionOfNewBranch;
    KesModelPtr m_model;
    QString m_info;
    QString m_user;
    KesVersionKind m_kind;
    std::int64_t m_format;
    KesVersionIDPtr m_versionID;
    KesVersionWeakPtr m_parentVersion;
    // Weak, as the primary parent: the repository's table owns every version,
    // and a merge whose second parent lies below its first would otherwise
    // hold its own ancestors in a cycle.
    KesVersionWeakPtr m_secondaryParentVersion;
    KesCosmosIDPtr m_cosmosID;
    KesVersionWeakPtr m_initialBranchVersion;
    KesVersionWeakPtr m_preferredChildVersion;
    std::int64_t m_time;
    std::int64_t m_creationTime;
    std::int64_t m_distanceFromRootVersion;
    std::int64_t m_primaryDistanceFromRootVersion;
    std::vector<KesVersionPtr> m_children;
};
