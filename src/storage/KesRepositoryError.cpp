/*
 * Builds repository errors from a kind, an info text and a failure cause, and renders them as text
 * through the kind's name.
 */
#include "storage/KesRepositoryError.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

QString KesRepositoryErrorKindName(KesRepositoryErrorKind kind)
{
    switch (kind) {
    case KesRepositoryErrorKind_None: return QStringLiteral("none");
    case KesRepositoryErrorKind_Server: return QStringLiteral("server");
    case KesRepositoryErrorKind_SyncOfCircularVersions: return QStringLiteral("sync of circular versions");
    case KesRepositoryErrorKind_JSONImportFailed: return QStringLiteral("JSON import failed");
    case KesRepositoryErrorKind_ServerOutOfDate: return QStringLiteral("server out-of-date");
    case KesRepositoryErrorKind_ServerSyncInProgress: return QStringLiteral("server sync in progress");
    case KesRepositoryErrorKind_FutureDocumentFormat: return QStringLiteral("future document format");
    case KesRepositoryErrorKind_UnknownDocumentFormat: return QStringLiteral("unknown document format");
    // Kinds are plain 64-bit integers, so the compiler won't warn about a missing case: a new
    // constant needs its own line here.
    default: return QStringLiteral("<unknown error>");
    }
}

KesRepositoryError::KesRepositoryError(KesRepositoryErrorKind kind, QString info, KesFileFailureCause cause)
    : m_kind(kind), m_info(std::move(info)), m_cause(cause)
{
    // Checks the member, as the parameter has been moved from; an empty but non-null info passes.
    KES_ASSERT_TEXT(kind != KesRepositoryErrorKind_None, "kind != KesRepositoryErrorKind_None");
    KES_ASSERT_TEXT(!m_info.isNull(), "info != nil");
}

KesRepositoryErrorPtr KesRepositoryError::errorWithServerError(const KesServerError &error)
{
    // Only text and cause are copied out; the server error itself isn't kept.
    return std::make_shared<const KesRepositoryError>(KesRepositoryErrorKind_Server, error.description(), error.cause());
}

QString KesRepositoryError::description() const
{
    // Kind 4 with info "abc" gives "[KesRepositoryError 'server out-of-date' abc]"; the cause is
    // left out.
    return KesFormat("[KesRepositoryError '%@' %@]", KesRepositoryErrorKindName(m_kind), m_info);
}
