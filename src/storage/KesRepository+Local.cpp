// The repository's side of opening and saving document files: the errors the
// user is shown and the check of a file's document format.

#include "storage/KesRepository.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/system/KesBundle.h"
#include "storage/KesRepositoryError.h"
#include "storage/KesServer_Local.h"

namespace {
// Files written before the format column count as 0; 42 is today's format.
constexpr std::int64_t firstNewerDocumentFormat = 43;

KesPlatformErrorPtr documentError(std::int64_t code, const QString &reason, const QString &suggestion)
{
    return std::make_shared<const KesPlatformError>(KesPlatformError{KesBundle::bundleIdentifier(), code, QString(), reason, suggestion});
}

QString contactSuggestion() { return QStringLiteral("Please contact us on ") + KesBundle::supportMailAddress(); }
} // namespace

KesPlatformErrorPtr KesRepository::NSErrorForRepositoryError(const KesRepositoryError &error)
{
    return documentError(error.kind(), error.info(), QString());
}

bool KesRepository::canOpenDocumentFromServer(KesServer_Local &server, KesPlatformErrorPtr *outError)
{
    KES_ASSERT(outError != nullptr, "outError != NULL");
    outError->reset();
    std::int64_t format = KesDocumentFormat_Invalid;
    const KesServerErrorPtr serverError = server.getDocumentFormat(&format);
    if (serverError && serverError->kind() >= KesServerErrorKind_None && serverError->kind() < KesServerErrorKind_DatabaseFromFuture) {
        *outError = documentError(KesRepositoryErrorKind_UnknownDocumentFormat,
                                  KesFormat("Cannot open document because of error: %@", serverError->info()), contactSuggestion());
        return false;
    }
    if (serverError && serverError->kind() == KesServerErrorKind_DatabaseFromFuture) {
        *outError = documentError(KesRepositoryErrorKind_FutureDocumentFormat, QStringLiteral("This document was created in future version of Tirra."),
                                  QStringLiteral("Please update Tirra to open this document."));
        return false;
    }
    if (format == KesDocumentFormat_Invalid) {
        *outError = documentError(KesRepositoryErrorKind_UnknownDocumentFormat, QStringLiteral("This document was created in an unknown version of Tirra."),
                                  contactSuggestion());
        return false;
    }
    if (format >= firstNewerDocumentFormat) {
        *outError = documentError(KesRepositoryErrorKind_FutureDocumentFormat, QStringLiteral("This document was created in newer version of Tirra."),
                                  QStringLiteral("Please update Tirra to open this document."));
        return false;
    }
    return true;
}
