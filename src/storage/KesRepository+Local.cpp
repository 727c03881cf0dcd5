// The repository's side of opening and saving document files: the errors the
// user is shown and the check of a file's document format.

#include "storage/KesRepository.h"

#include "model/KesModelStatistics.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/system/KesBundle.h"
#include "storage/KesRepositoryError.h"
#include "storage/KesServer_Local.h"

#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Files written before the format column count as 0; a format beyond this
// program's own comes from a newer one.
constexpr std::int64_t firstNewerDocumentFormat = KesDocumentFormat_Current + 1;

KesPlatformErrorPtr documentError(std::int64_t code, const QString &reason, const QString &suggestion,
                                  KesFileFailureCause cause = KesFileFailureCause::Other)
{
    return std::make_shared<const KesPlatformError>(KesPlatformError{KesBundle::bundleIdentifier(), code, QString(), reason, suggestion, cause});
}

QString contactSuggestion() { return QStringLiteral("Please contact us on ") + KesBundle::supportMailAddress(); }

// A designer reads what they can do about a cause they can act on; the
// store's own code and message are for support, so they go to the log.
QString designerText(KesFileFailureCause cause, const QString &storeText)
{
    KesLog("Document file error: %@", storeText);
    return KesFileFailureSentence(cause);
}

// The error of a save or an open that failed on the document file.
KesPlatformErrorPtr fileError(const KesRepositoryError &error, bool saving)
{
    if (error.cause() == KesFileFailureCause::Other) return KesRepository::NSErrorForRepositoryError(error);
    return documentError(error.kind(), designerText(error.cause(), error.info()), KesFileFailureSuggestion(error.cause(), saving), error.cause());
}
} // namespace

KesPlatformErrorPtr KesRepository::NSErrorForRepositoryError(const KesRepositoryError &error)
{
    // A version from a newer program asks for the update, as a newer file does.
    return documentError(error.kind(), error.info(),
                         error.kind() == KesRepositoryErrorKind_FutureDocumentFormat ? QStringLiteral("Please update Tirra to open this document.")
                                                                                     : QString());
}

bool KesRepository::canOpenDocumentFromServer(KesServer_Local &server, KesPlatformErrorPtr *outError)
{
    KES_ASSERT(outError != nullptr, "outError != NULL");
    outError->reset();
    std::int64_t format = KesDocumentFormat_Invalid;
    const KesServerErrorPtr serverError = server.getDocumentFormat(&format);
    if (serverError && serverError->kind() >= KesServerErrorKind_None && serverError->kind() < KesServerErrorKind_DatabaseFromFuture) {
        const KesFileFailureCause cause = serverError->cause();
        if (cause == KesFileFailureCause::Other)
            *outError = documentError(KesRepositoryErrorKind_UnknownDocumentFormat,
                                      KesFormat("Cannot open document because of error: %@", serverError->info()), contactSuggestion());
        else
            *outError = documentError(KesRepositoryErrorKind_UnknownDocumentFormat,
                                      KesFormat("Cannot open document because of error: %@", designerText(cause, serverError->description())),
                                      KesFileFailureSuggestion(cause, false), cause);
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

void KesRepository::sendSaveDataUsageEvent() const
{
    const KesModelPtr model = m_focusedVersion ? m_focusedVersion->model() : nullptr;
    sendUsageEvent("save_data", model ? KesModelStatistics::statisticsForModel(*model, m_saveStatistics.get()).jsonRepresentation() : nullptr);
}

namespace {
KesPlatformErrorPtr errorOrNull(const KesRepositoryErrorPtr &error, bool saving) { return error ? fileError(*error, saving) : nullptr; }

// The local server completes every call before returning, so the result is known here.
KesRepositoryErrorPtr syncNow(KesRepository &repository, const std::shared_ptr<KesServer> &server)
{
    KesRepositoryErrorPtr result;
    bool done = false;
    repository.syncWithServer(server, [&](const KesRepositoryErrorPtr &error) {
        result = error;
        done = true;
    });
    KES_ASSERT(done, "The document file answered a sync after returning");
    return result;
}
} // namespace

KesPlatformErrorPtr KesRepository::saveToURL(const QUrl &url, const QUrl &originalURL)
{
    sendUsageEvent("repository_save_to");
    sendSaveDataUsageEvent();
    KES_ASSERT(m_localServer != nullptr, "Saving in place needs the file the document was read from");
    m_localServer->changeURL(originalURL);
    if (const KesServerErrorPtr copyError = m_localServer->backupToURL(url))
        return fileError(*KesRepositoryError::errorWithServerError(*copyError), true);
    m_localServer->changeURL(url);
    m_lastFocusedBranchOnServer = nullptr;
    return errorOrNull(syncNow(*this, m_localServer), true);
}

KesPlatformErrorPtr KesRepository::saveAsURL(const QUrl &url, const QUrl &)
{
    sendUsageEvent("repository_save_as");
    // The objects the file read from holds are copied from it as they are
    // stored; only what it lacks is encoded.
    const KesServer_LocalPtr readFrom = std::exchange(m_localServer, KesServer_Local::serverWithURL(url));
    if (readFrom) m_localServer->copyStoredObjectsFrom(*readFrom);
    // A new file knows no focused branch: without one sent it would open on
    // a main branch, or, where its history has none, not at all.
    m_lastFocusedBranchOnServer = nullptr;
    return errorOrNull(syncNow(*this, m_localServer), true);
}

KesPlatformErrorPtr KesRepository::exportAsURL(const QUrl &url, const QUrl &)
{
    sendUsageEvent("repository_export_as");
    sendSaveDataUsageEvent();
    // The export gets the focused branch as a new file does; the document's
    // own file still knows what it knew.
    KesBranchPtr focusKnownToFile = std::exchange(m_lastFocusedBranchOnServer, nullptr);
    const KesServer_LocalPtr exported = KesServer_Local::serverWithURL(url);
    if (m_localServer) exported->copyStoredObjectsFrom(*m_localServer);
    const KesRepositoryErrorPtr error = syncNow(*this, exported);
    m_lastFocusedBranchOnServer = std::move(focusKnownToFile);
    return errorOrNull(error, true);
}

KesPlatformErrorPtr KesRepository::openFromURL(const QUrl &url)
{
    sendUsageEvent("repository_open");
    m_localServer = KesServer_Local::serverWithExistingURL(url);
    KesPlatformErrorPtr formatError;
    if (!canOpenDocumentFromServer(*m_localServer, &formatError)) {
        KES_ASSERT(formatError != nullptr, "error != nil");
        return formatError;
    }
    KES_ASSERT(formatError == nullptr, "error == nil");
    beginChanges();
    KesRepositoryErrorPtr receiveError;
    receiveDataFromServer(m_localServer, [&](const KesRepositoryErrorPtr &error) { receiveError = error; });
    if (!receiveError) {
        const KesBranchPtr branch = m_lastFocusedBranchOnServer ? m_lastFocusedBranchOnServer : firstTrunk();
        setFocusedBranch(branch);
        setFocusedVersion(branch ? branch->version() : nullptr);
    }
    endChanges();
    // Decoding the history leaves hundreds of megabytes of freed transients
    // (texts, tables, decoded copies) that the allocator keeps for later;
    // the open is done with them, so they go back to the system.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return errorOrNull(receiveError, false);
}
