/*
 * Narrower updates pass the current values of whatever they leave alone into the five-argument
 * updateToVersion, which asserts a head and a name before writing any field. The assertions and
 * the time stamp thus sit in one place, and the branch identifier stays as constructed. isTrunk
 * works from the current head, so it asks afresh after each head change.
 */
#include "storage/KesBranch.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

KesBranch::KesBranch(KesBranchIDPtr branchID, KesVersionPtr version, QString name, KesBranchKind kind, bool isDeleted, std::int64_t time)
    : m_isDeleted(isDeleted), m_branchID(std::move(branchID)), m_version(std::move(version)), m_name(std::move(name)), m_time(time), m_kind(kind)
{
    // Tests the members, because the parameters have already been moved from.
    KES_ASSERT(m_version != nullptr);
    KES_ASSERT(!m_name.isNull());
}

KesBranchPtr KesBranch::branchWithBranchID(KesBranchIDPtr branchID, KesVersionPtr version, QString name, KesBranchKind kind, bool isDeleted,
                                           std::int64_t time)
{
    return std::make_shared<KesBranch>(std::move(branchID), std::move(version), std::move(name), kind, isDeleted, time);
}

void KesBranch::updateToVersion(KesVersionPtr version, KesBranchKind kind, QString name, bool isDeleted, std::int64_t time)
{
    KES_ASSERT(version != nullptr);
    KES_ASSERT(!name.isNull());
    m_version = std::move(version);
    m_kind = kind;
    m_name = std::move(name);
    m_isDeleted = isDeleted;
    m_time = time;
}

void KesBranch::updateToVersion(KesVersionPtr version, std::int64_t time) { updateToVersion(std::move(version), m_kind, m_name, m_isDeleted, time); }

void KesBranch::updateName(QString name, std::int64_t time) { updateToVersion(m_version, m_kind, std::move(name), m_isDeleted, time); }

void KesBranch::updateKind(KesBranchKind kind, std::int64_t time) { updateToVersion(m_version, kind, m_name, m_isDeleted, time); }

// Passes a fixed true; clearing the flag again takes the five-argument updateToVersion.
void KesBranch::updateIsDeletedAtTime(std::int64_t time) { updateToVersion(m_version, m_kind, m_name, true, time); }

bool KesBranch::isTrunk() const
{
    // A head that yields no initial version counts as trunk too.
    const KesVersionPtr initial = m_version->initialBranchVersion();
    return !initial || !initial->parentVersion();
}

QString KesBranch::description() const { return KesFormat("[KesBranch %@]", m_name); }
