#pragma once
// A named line of versions, known by its newest version (its head). Changed
// only through the update operations, each stamping the repository time.

#include "foundation/KesUniversalID.h"
#include "storage/KesVersion.h"
#include "storage/KesVersionKinds.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

class KesBranch;
using KesBranchPtr = std::shared_ptr<KesBranch>;

class KesBranch final : public KesObject {
public:
    // Asserts a head and a name.
    static KesBranchPtr branchWithBranchID(KesBranchIDPtr branchID, KesVersionPtr version, QString name, KesBranchKind kind, bool isDeleted,
                                           std::int64_t time);
    KesBranch(KesBranchIDPtr branchID, KesVersionPtr version, QString name, KesBranchKind kind, bool isDeleted, std::int64_t time);

    bool isDeleted() const { return m_isDeleted; }
    const KesBranchIDPtr &branchID() const { return m_branchID; }
    // The head: the newest version of the branch.
    const KesVersionPtr &version() const { return m_version; }
    const QString &name() const { return m_name; }
    std::int64_t time() const { return m_time; }
    KesBranchKind kind() const { return m_kind; }

    // Sets every changeable field and the time; asserts a head and a name.
    void updateToVersion(KesVersionPtr version, KesBranchKind kind, QString name, bool isDeleted, std::int64_t time);
    void updateToVersion(KesVersionPtr version, std::int64_t time);
    void updateName(QString name, std::int64_t time);
    void updateKind(KesBranchKind kind, std::int64_t time);
    void updateIsDeletedAtTime(std::int64_t time);

    // Whether the head's branch starts at a version without a parent.
    bool isTrunk() const;

    QString className() const override { return QStringLiteral("KesBranch"); }
    // "[KesBranch %@]" with the name.
    QString description() const override;

private:
    bool m_isDeleted;
    KesBranchIDPtr m_branchID;
    KesVersionPtr m_version;
    QString m_name;
    std::int64_t m_time;
    KesBranchKind m_kind;
};
