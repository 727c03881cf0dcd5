#pragma once
// What went wrong with a repository operation that can fail for outside
// reasons (the document file, a server, received data).

#include "storage/KesServer.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

using KesRepositoryErrorKind = std::int64_t;
inline constexpr KesRepositoryErrorKind KesRepositoryErrorKind_None = 0;
inline constexpr KesRepositoryErrorKind KesRepositoryErrorKind_Server = 1;
inline constexpr KesRepositoryErrorKind KesRepositoryErrorKind_SyncOfCircularVersions = 2;
inline constexpr KesRepositoryErrorKind KesRepositoryErrorKind_JSONImportFailed = 3;
inline constexpr KesRepositoryErrorKind KesRepositoryErrorKind_ServerOutOfDate = 4;
inline constexpr KesRepositoryErrorKind KesRepositoryErrorKind_ServerSyncInProgress = 5;
inline constexpr KesRepositoryErrorKind KesRepositoryErrorKind_FutureDocumentFormat = 6;
inline constexpr KesRepositoryErrorKind KesRepositoryErrorKind_UnknownDocumentFormat = 7;

// "none", "server", …; "<unknown error>" for any other value.
QString KesRepositoryErrorKindName(KesRepositoryErrorKind kind);

class KesRepositoryError;
using KesRepositoryErrorPtr = std::shared_ptr<const KesRepositoryError>;

class KesRepositoryError final : public KesObject {
public:
    // Asserts a kind other than none and an info.
    KesRepositoryError(KesRepositoryErrorKind kind, QString info, KesFileFailureCause cause = KesFileFailureCause::Other);
    static KesRepositoryErrorPtr errorWithKind(KesRepositoryErrorKind kind, const QString &info)
    {
        return std::make_shared<const KesRepositoryError>(kind, info);
    }
    // Kind server, with the server error's description as info and its cause.
    static KesRepositoryErrorPtr errorWithServerError(const KesServerError &error);

    KesRepositoryErrorKind kind() const { return m_kind; }
    const QString &info() const { return m_info; }
    KesFileFailureCause cause() const { return m_cause; }
    QString className() const override { return QStringLiteral("KesRepositoryError"); }
    // "[KesRepositoryError '%@' %@]" with the kind's name and the info.
    QString description() const override;

private:
    KesRepositoryErrorKind m_kind;
    QString m_info;
    KesFileFailureCause m_cause;
};
