/*
 * Turns errno values and SQLite result codes into the few causes a user is told about, and causes
 * into text. SQLite codes that only say a call failed are passed on to the errno mapping. A
 * refused write is settled by looking at the file and its folder on disk, so the answer reflects
 * their state at the time of asking, not at the time of the failure.
 */
#include "platform/core/KesFileFailure.h"

#include <QtCore/QFileInfo>
#include <cerrno>

namespace {
// SQLite's primary result codes (the low byte of an extended code); named
// here so that this unit needs no SQLite header.
constexpr int sqliteCorrupt = 11;
constexpr int sqliteCantOpen = 14;
constexpr int sqliteFull = 13;
constexpr int sqliteReadOnly = 8;
constexpr int sqlitePermission = 3;
constexpr int sqliteIOError = 10;
constexpr int sqliteNotADatabase = 26;
} // namespace

bool KesFileIsReadOnly(const QString &path)
{
    const QFileInfo info(path);
    // A missing path is not read-only, so callers have to test for absence themselves.
    if (!info.exists()) return false;
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || (info.permissions() & anyWrite) == 0;
}

KesFileFailureCause KesFileFailureBeforeReplacing(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // This test has to come first: a missing folder does not count as read-only, so the next test
    // would let it through.
    if (!QFileInfo(folder).isDir()) return KesFileFailureCause::Gone;
    // The folder is asked before the file, so when both are read-only the answer is
    // ReadOnlyFolder.
    if (KesFileIsReadOnly(folder)) return KesFileFailureCause::ReadOnlyFolder;
    if (info.exists() && KesFileIsReadOnly(path)) return KesFileFailureCause::ReadOnlyFile;
    return KesFileFailureCause::Other;
}

namespace {
// A refused write is the folder's when the folder is read-only or the file
// is not there yet (it was being made), else the file's.
KesFileFailureCause readOnlyCause(const QString &path)
{
    const QFileInfo info(path);
    if (KesFileIsReadOnly(info.absolutePath()) || !info.exists()) return KesFileFailureCause::ReadOnlyFolder;
    return KesFileFailureCause::ReadOnlyFile;
}
} // namespace

KesFileFailureCause KesFileFailureCauseOfSystemError(int errorNumber, const QString &path)
{
    switch (errorNumber) {
    // A file size limit and an exhausted quota count as a full disk too, even if the volume itself
    // has room left.
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return KesFileFailureCause::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return readOnlyCause(path);
    case ENOENT:
    case ENOTDIR: return KesFileFailureCause::Gone;
    default: return KesFileFailureCause::Other;
    }
}

KesFileFailureCause KesFileFailureCauseOfSQLiteResult(int resultCode, int systemErrorNumber, const QString &path)
{
    // Extended codes carry the primary code in their low byte: 778, a failed write, gives 778 &
    // 0xff = 10, the general I/O error.
    switch (resultCode & 0xff) {
    case sqliteFull: return KesFileFailureCause::DiskFull;
    case sqliteNotADatabase: return KesFileFailureCause::NotADocument;
    case sqliteCorrupt: return KesFileFailureCause::Damaged;
    case sqliteReadOnly: return readOnlyCause(path);
    case sqliteCantOpen:
        // A file that is not there is gone, whatever errno the last call left.
        if (!QFileInfo::exists(path) && !KesFileIsReadOnly(QFileInfo(path).absolutePath())) return KesFileFailureCause::Gone;
        // Reached when the file exists or its folder is read-only. An errno of 0 ends as Other.
        return KesFileFailureCauseOfSystemError(systemErrorNumber, path);
    case sqlitePermission:
    case sqliteIOError: return KesFileFailureCauseOfSystemError(systemErrorNumber, path);
    default: return KesFileFailureCause::Other;
    }
}

QString KesFileFailureSentence(KesFileFailureCause cause)
{
    switch (cause) {
    case KesFileFailureCause::ReadOnlyFile: return QStringLiteral("The file is read-only.");
    case KesFileFailureCause::ReadOnlyFolder: return QStringLiteral("The folder that holds the file is read-only.");
    case KesFileFailureCause::DiskFull: return QStringLiteral("The disk is full.");
    case KesFileFailureCause::NotADocument: return QStringLiteral("The file is not a Tirra document.");
    case KesFileFailureCause::Damaged: return QStringLiteral("The file is damaged.");
    case KesFileFailureCause::Gone: return QStringLiteral("The file or its folder is gone: it was moved, renamed or deleted.");
    // Named instead of covered by a default label, so that a compiler that checks enum switches
    // can report a cause added without a sentence.
    case KesFileFailureCause::Other: break;
    }
    return QString();
}

QString KesFileFailureSuggestion(KesFileFailureCause cause, bool saving)
{
    // Causes that Save As can get around are answered here first, so the DiskFull case below is
    // reached only when opening. NotADocument and Damaged get the same suggestion whether saving
    // or opening.
    if (saving && KesFileFailureOffersSaveAs(cause))
        return cause == KesFileFailureCause::DiskFull ? QStringLiteral("Make room on the disk, or choose Save As… to keep your changes on another disk.")
                                                      : QStringLiteral("Choose Save As… to keep your changes in another file.");
    switch (cause) {
    case KesFileFailureCause::DiskFull: return QStringLiteral("Make room on the disk and try again.");
    case KesFileFailureCause::NotADocument: return QStringLiteral("Open a file that Tirra saved.");
    case KesFileFailureCause::Damaged: return QStringLiteral("Open an earlier copy of the document.");
    default: return QString();
    }
}

bool KesFileFailureOffersSaveAs(KesFileFailureCause cause)
{
    // A damaged or foreign file and an unknown cause are left out, since another location is not
    // known to cure them.
    return cause == KesFileFailureCause::ReadOnlyFile || cause == KesFileFailureCause::ReadOnlyFolder || cause == KesFileFailureCause::DiskFull ||
           cause == KesFileFailureCause::Gone;
}
