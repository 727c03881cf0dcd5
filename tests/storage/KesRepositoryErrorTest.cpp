/*
 * Pins the wording of repository errors and the arguments their factories refuse. One test sends a
 * table of kinds through errorWithKind and compares the full description; the other wraps a server
 * error and then trips both preconditions.
 */
#include "storage/KesRepositoryError.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(KesRepositoryErrorTest, DescriptionsNameTheKind)
{
    // The named kinds are 1 to 7. 8 and -3 fall on either side of them and must still give a
    // description, with the fallback name.
    const struct {
        KesRepositoryErrorKind kind;
        const char *name;
    } cases[] = {{1, "server"},
                 {2, "sync of circular versions"},
                 {3, "JSON import failed"},
                 {4, "server out-of-date"},
                 {5, "server sync in progress"},
                 {6, "future document format"},
                 {7, "unknown document format"},
                 {8, "<unknown error>"},
                 {-3, "<unknown error>"}};
    for (const auto &c : cases)
        EXPECT_EQ(KesRepositoryError::errorWithKind(c.kind, QStringLiteral("info"))->description(),
                  QStringLiteral("[KesRepositoryError '%1' info]").arg(QString::fromLatin1(c.name)))
            << c.kind;
    EXPECT_EQ(KesRepositoryErrorKindName(KesRepositoryErrorKind_None), QStringLiteral("none"));
}

TEST(KesRepositoryErrorTest, AServerErrorBecomesKindServerWithItsDescription)
{
    const auto server = KesServerError::errorWithKind(KesServerErrorKind_OutOfDate, QStringLiteral("late"));
    const auto error = KesRepositoryError::errorWithServerError(*server);
    EXPECT_EQ(error->kind(), KesRepositoryErrorKind_Server);
    // The server error's whole description becomes the info, so describing the wrapped error nests
    // one bracketed text in the other.
    EXPECT_EQ(error->info(), QStringLiteral("[KesServerError 'out-of-date' late]"));
    EXPECT_KES_ASSERTION(KesRepositoryError::errorWithKind(KesRepositoryErrorKind_None, QStringLiteral("x")), "kind != KesRepositoryErrorKind_None");
    EXPECT_KES_ASSERTION(KesRepositoryError::errorWithKind(KesRepositoryErrorKind_Server, QString()), "info != nil");
}

} // namespace
