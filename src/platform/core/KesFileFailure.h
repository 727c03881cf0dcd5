#pragma once
// Why reading or writing a document file failed, in the terms a designer can
// act on: the file or its folder is read-only, the disk is full, the file is
// not a document of this application, it is damaged, or it is gone. Every
// other cause is Other, and only Other sends the designer to support. The
// cause travels with the storage errors; the sentence is made where the
// error reaches the user, so that the low-level code and message (which only
// support can read) go to the log instead.

#include <QtCore/QString>

enum class KesFileFailureCause : int {
    Other = 0,
    ReadOnlyFile = 1,
    ReadOnlyFolder = 2,
    DiskFull = 3,
    NotADocument = 4,
    Damaged = 5,
    Gone = 6,
};

// The cause of a failed system call on the file at path, by its errno; a
// refused permission is told apart as the file's or its folder's by looking
// at them.
KesFileFailureCause KesFileFailureCauseOfSystemError(int errorNumber, const QString &path);

// The cause of a failed SQLite call on the database file at path: its
// (extended) result code and the errno of the system call under it (0 when
// there was none).
KesFileFailureCause KesFileFailureCauseOfSQLiteResult(int resultCode, int systemErrorNumber, const QString &path);

// A file or folder is read-only when this user may not write it, or when
// nobody may (so the answer is the same for the superuser, whom the
// permission bits do not stop).
bool KesFileIsReadOnly(const QString &path);

// What stops a new file from replacing the one at path before anything is
// written: the file is read-only, its folder is read-only, or its folder is
// gone; Other when nothing does.
KesFileFailureCause KesFileFailureBeforeReplacing(const QString &path);

// "The file is read-only." …; empty for Other.
QString KesFileFailureSentence(KesFileFailureCause cause);
// What the designer can do next, when saving or when opening; empty where
// there is nothing to suggest, and for Other (whose suggestion is the
// support address).
QString KesFileFailureSuggestion(KesFileFailureCause cause, bool saving);
// Saving under another name or in another place keeps the changes.
bool KesFileFailureOffersSaveAs(KesFileFailureCause cause);
