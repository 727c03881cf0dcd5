/*
 * Checks how SQLite result codes and errno values become causes a user can be told about, what
 * blocks the replacing of a file, and which advice goes with a cause. The first two tests work on
 * real files in a temporary folder, because the answer depends on whether a path exists and on its
 * permissions. The last test needs no files and goes from cause to sentence and suggestion.
 */
#include "platform/core/KesFileFailure.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cerrno>

// Found beside the enumeration, in the global namespace.
static void PrintTo(KesFileFailureCause cause, std::ostream *out) { *out << "cause " << static_cast<int>(cause); }

// The store's result codes and the system's errno read as the causes a
// designer can act on; the permission is told apart as the file's or the
// folder's by looking at them.
TEST(KesFileFailure, CausesOfStoreAndSystemErrors)
{
    QTemporaryDir folder;
    const QString present = folder.filePath(QStringLiteral("present.tirra"));
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // This file is never created: the same error code is tried on both paths, and existence alone
    // changes the answer. Code 8 means a read-only file for the present path and a read-only
    // folder for the absent one.
    const QString absent = folder.filePath(QStringLiteral("absent.tirra"));
    struct Row {
        const char *name;
        // Filled while the table is built, so the mapping has already run before the loop compares
        // anything.
        KesFileFailureCause got;
        KesFileFailureCause want;
    };
    const Row rows[] = {
        {"full", KesFileFailureCauseOfSQLiteResult(13, 0, present), KesFileFailureCause::DiskFull},
        {"write refused by the size limit", KesFileFailureCauseOfSQLiteResult(778, EFBIG, present), KesFileFailureCause::DiskFull},
        {"write on a full disk", KesFileFailureCauseOfSQLiteResult(778, ENOSPC, present), KesFileFailureCause::DiskFull},
        {"not a database", KesFileFailureCauseOfSQLiteResult(26, 0, present), KesFileFailureCause::NotADocument},
        {"malformed", KesFileFailureCauseOfSQLiteResult(11, 0, present), KesFileFailureCause::Damaged},
        {"read-only file", KesFileFailureCauseOfSQLiteResult(8, 0, present), KesFileFailureCause::ReadOnlyFile},
        {"read-only while making the file", KesFileFailureCauseOfSQLiteResult(8, 0, absent), KesFileFailureCause::ReadOnlyFolder},
        {"cannot open what is not there", KesFileFailureCauseOfSQLiteResult(14, 0, absent), KesFileFailureCause::Gone},
        {"cannot open, permission", KesFileFailureCauseOfSQLiteResult(14, EACCES, present), KesFileFailureCause::ReadOnlyFile},
        {"busy", KesFileFailureCauseOfSQLiteResult(5, 0, present), KesFileFailureCause::Other},
        {"generic", KesFileFailureCauseOfSQLiteResult(1, 0, present), KesFileFailureCause::Other},
        {"system: no space", KesFileFailureCauseOfSystemError(ENOSPC, present), KesFileFailureCause::DiskFull},
        {"system: quota", KesFileFailureCauseOfSystemError(EDQUOT, present), KesFileFailureCause::DiskFull},
        {"system: refused on an existing file", KesFileFailureCauseOfSystemError(EACCES, present), KesFileFailureCause::ReadOnlyFile},
        {"system: refused making a file", KesFileFailureCauseOfSystemError(EACCES, absent), KesFileFailureCause::ReadOnlyFolder},
        {"system: read-only file system", KesFileFailureCauseOfSystemError(EROFS, absent), KesFileFailureCause::ReadOnlyFolder},
        {"system: gone", KesFileFailureCauseOfSystemError(ENOENT, absent), KesFileFailureCause::Gone},
        {"system: anything else", KesFileFailureCauseOfSystemError(EIO, present), KesFileFailureCause::Other},
    };
    for (const Row &row : rows) EXPECT_EQ(row.got, row.want) << row.name;
}

// Before a file is replaced: a file or folder nobody may write is read-only
// even for the superuser, and a folder that is gone is gone.
TEST(KesFileFailure, WhatStopsAFileFromBeingReplaced)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.tirra"));
    // Other is the answer when nothing stands in the way, here for a path that does not exist yet
    // in a writable folder.
    EXPECT_EQ(KesFileFailureBeforeReplacing(path), KesFileFailureCause::Other) << "a new file";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(KesFileFailureBeforeReplacing(path), KesFileFailureCause::Other);
    // No write bit for anyone, so the file counts as read-only whoever runs the test.
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, readable));
    EXPECT_TRUE(KesFileIsReadOnly(path));
    EXPECT_EQ(KesFileFailureBeforeReplacing(path), KesFileFailureCause::ReadOnlyFile);
    // Kept so that the folder can be made writable again; otherwise the temporary folder could not
    // remove its contents at the end.
    const QFile::Permissions folderBefore = QFile::permissions(folder.path());
    // The execute bits stay on because a folder without them cannot be searched, and the file
    // inside could not be looked up.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    // The file is still read-only at this point, so both causes apply and the order of the checks
    // decides.
    EXPECT_EQ(KesFileFailureBeforeReplacing(path), KesFileFailureCause::ReadOnlyFolder) << "the folder is told first";
    QFile::setPermissions(folder.path(), folderBefore);
    QFile::setPermissions(path, readable | QFile::WriteOwner);
    // The missing part is the parent folder. A missing file in an existing folder gave Other
    // above.
    EXPECT_EQ(KesFileFailureBeforeReplacing(folder.filePath(QStringLiteral("gone/a.tirra"))), KesFileFailureCause::Gone);
}

// Save As is offered where another file keeps the changes, and only Other
// is left without a sentence (its suggestion is the support address).
TEST(KesFileFailure, SentencesAndSuggestions)
{
    struct Row {
        KesFileFailureCause cause;
        // Damaged files and files that are not documents get no such offer; the other four causes
        // listed do.
        bool offersSaveAs;
    };
    const Row rows[] = {
        {KesFileFailureCause::ReadOnlyFile, true}, {KesFileFailureCause::ReadOnlyFolder, true}, {KesFileFailureCause::DiskFull, true},
        {KesFileFailureCause::Gone, true},         {KesFileFailureCause::NotADocument, false},  {KesFileFailureCause::Damaged, false},
    };
    for (const Row &row : rows) {
        EXPECT_FALSE(KesFileFailureSentence(row.cause).isEmpty()) << static_cast<int>(row.cause);
        EXPECT_EQ(KesFileFailureOffersSaveAs(row.cause), row.offersSaveAs) << static_cast<int>(row.cause);
        // The second argument tells saving from opening: with true the Save As hint must agree
        // with the offer, and with false it must be absent for every cause listed.
        EXPECT_EQ(KesFileFailureSuggestion(row.cause, true).contains(QStringLiteral("Save As")), row.offersSaveAs) << static_cast<int>(row.cause);
        EXPECT_FALSE(KesFileFailureSuggestion(row.cause, false).contains(QStringLiteral("Save As"))) << "opening offers no Save As";
    }
    // An empty sentence marks the cause that has no explanation of its own, so a caller must be
    // ready for one.
    EXPECT_TRUE(KesFileFailureSentence(KesFileFailureCause::Other).isEmpty());
    EXPECT_FALSE(KesFileFailureOffersSaveAs(KesFileFailureCause::Other));
}
