/*
 * Builds small zips in memory with KesTestZip and hands them to KesZipArchive, checking both what
 * can be read back and what gets refused. Refusal happens at two points: opening returns nullptr
 * for bytes that are no zip, for a hostile entry or for too many entries, while a size or ratio
 * limit shows up when an entry is read, as an empty optional. Either way the reason lands in the
 * failure string passed in, and the parameterised suites match a fragment of it.
 */
#include "platform/archive/KesZipArchive.h"

#include "KesTestZip.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(KesZipArchive, ListsAndReadsEntriesFromBytesAndFromAFile)
{
    // An ordinary small entry, a larger one and a folder, whose name ends in a slash and which has
    // no bytes.
    const QByteArray zip = KesTestZip({{"meta.json", "{}"}, {"pages/a.json", QByteArray(5000, 'x')}, {"images/", {}}});
    QTemporaryDir folder;
    QFile file(folder.filePath("doc.zip"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(zip);
    // Closing flushes the bytes to disk, so that openFile below sees the whole archive.
    file.close();

    QString failure;
    std::unique_ptr<KesZipArchive> archives[] = {KesZipArchive::openData(zip, &failure), KesZipArchive::openFile(file.fileName(), &failure)};
    for (auto &archive : archives) {
        ASSERT_NE(archive, nullptr) << failure.toStdString();
        // Names come back in the order they were written, with the folder entry among them.
        EXPECT_EQ(archive->entryNames(), QStringList({"meta.json", "pages/a.json", "images/"}));
        EXPECT_TRUE(archive->containsEntry("pages/a.json"));
        EXPECT_EQ(archive->readEntry("meta.json", &failure), QByteArray("{}"));
        EXPECT_EQ(archive->readEntry("pages/a.json", &failure), QByteArray(5000, 'x'));
        // The count adds up the uncompressed bytes of both reads, 2 + 5000; asking containsEntry
        // adds nothing to it.
        EXPECT_EQ(archive->bytesRead(), 5002);
        // A missing entry gives no value rather than empty bytes, so it can be told from an entry
        // that is empty.
        EXPECT_FALSE(archive->readEntry("document.json", &failure).has_value());
        EXPECT_TRUE(failure.contains("document.json"));
    }
}

TEST(KesZipArchive, RefusesWhatIsNoArchive)
{
    QString failure;
    EXPECT_EQ(KesZipArchive::openData("{\"not\": \"a zip\"}", &failure), nullptr);
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(KesZipArchive::openData({}, &failure), nullptr);
    EXPECT_EQ(KesZipArchive::openFile("/nonexistent/doc.sketch", &failure), nullptr);
    // A damaged archive: the central directory cut off.
    const QByteArray zip = KesTestZip({{"meta.json", "{}"}});
    // A zip ends in a record of at least 22 bytes that locates the central directory; dropping 10
    // bytes leaves that record incomplete.
    EXPECT_EQ(KesZipArchive::openData(zip.left(zip.size() - 10), &failure), nullptr);
}

// The name becomes the test's suffix, and the reason is a fragment that the failure text has to
// contain.
struct HostileCase {
    const char *name;
    KesTestZipEntry entry;
    const char *reason;
};

class HostileEntry : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileEntry, RefusesTheWholeArchive)
{
    QString failure;
    // The harmless entry comes first, so a refusal shows that one bad entry condemns the archive
    // while it is opened, before anything is read.
    const QByteArray zip = KesTestZip({{"meta.json", "{}"}, GetParam().entry});
    EXPECT_EQ(KesZipArchive::openData(zip, &failure), nullptr);
    EXPECT_TRUE(failure.contains(GetParam().reason)) << failure.toStdString();
}

// "pages/../../evil" goes down one folder and up two, ending above the root. The backslash case
// would stay inside if backslashes separated folders, yet it is refused too. The link entry's
// third value marks it as a symbolic link, with the target as its bytes.
INSTANTIATE_TEST_SUITE_P(Entries, HostileEntry,
                         testing::Values(HostileCase{"ParentFolders", {"../../evil", "x"}, "leads outside"},
                                         HostileCase{"ParentInside", {"pages/../../evil", "x"}, "leads outside"},
                                         HostileCase{"Absolute", {"/tmp/evil", "x"}, "leads outside"},
                                         HostileCase{"Backslash", {"pages\\..\\evil", "x"}, "leads outside"},
                                         HostileCase{"SymbolicLink", {"pages/link.json", "/etc/passwd", true}, "symbolic link"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(KesZipArchive, ConfinedPathsAreRelativeWithoutParentsOrBackslashes)
{
    // Two dots count as a parent only when they are a whole path component, so "a..b.png" passes;
    // a leading "./" is harmless.
    for (const char *path : {"meta.json", "pages/A-1.json", "images/a..b.png", "./meta.json"}) EXPECT_TRUE(KesZipArchive::isConfinedPath(path)) << path;
    for (const char *path : {"", "/meta.json", "..", "../x", "pages/../../x", "a\\b"}) EXPECT_FALSE(KesZipArchive::isConfinedPath(path)) << path;
}

// The limits lowered, so that each is reached by a small archive.
struct LimitCase {
    const char *name;
    KesZipArchive::Limits limits;
    std::vector<KesTestZipEntry> entries;
    // True when openData itself must return nullptr; false when the archive opens and one of the
    // reads must fail.
    bool refusedAtOpen;
    const char *reason;
};

class Limit : public testing::TestWithParam<LimitCase> {};

TEST_P(Limit, StopsReadingWhenReached)
{
    const auto &c = GetParam();
    QString failure;
    auto archive = KesZipArchive::openData(KesTestZip(c.entries), &failure, c.limits);
    if (c.refusedAtOpen) {
        EXPECT_EQ(archive, nullptr);
    } else {
        ASSERT_NE(archive, nullptr);
        bool refused = false;
        // The short circuit ends the reading at the first refusal, so the failure string still
        // holds that refusal's reason when it is checked below.
        for (const auto &e : c.entries) refused = refused || !archive->readEntry(e.name, &failure).has_value();
        EXPECT_TRUE(refused);
        // Reading stops at the limit, not at the entry's end.
        EXPECT_LE(archive->bytesRead(), std::max(c.limits.entryBytes, c.limits.archiveBytes) + 64 * 1024);
    }
    EXPECT_TRUE(failure.contains(c.reason)) << failure.toStdString();
}

// Takes the values in the order entry bytes, archive bytes, entry count, ratio floor, ratio. A
// floor above what a case reads keeps the ratio check out of its way.
KesZipArchive::Limits limits(std::int64_t entry, std::int64_t archive, std::int64_t entries, std::int64_t floor, std::int64_t ratio = 1000)
{
    KesZipArchive::Limits l;
    l.ratio = ratio;
    l.entryBytes = entry;
    l.archiveBytes = archive;
    l.entries = entries;
    l.ratioFloorBytes = floor;
    return l;
}

// Each case trips one limit and leaves the others roomy. In AllReads both entries fit the limit
// for one entry, but the second would bring the total to 400000, past 250000. The long runs of one
// letter compress strongly too, hence the floor of 1 << 30 there.
INSTANTIATE_TEST_SUITE_P(
    Limits, Limit,
    testing::Values(LimitCase{"OneEntry", limits(100000, 1 << 30, 10, 1 << 30), {{"a", QByteArray(300000, 'a')}}, false, "beyond 100000 bytes"},
                    LimitCase{"AllReads", limits(1 << 20, 250000, 10, 1 << 30), {{"a", QByteArray(200000, 'a')}, {"b", QByteArray(200000, 'b')}}, false,
                              "in all"},
                    // Zeros deflate about a thousandfold: past the floor, that is beyond a ratio of 100.
                    LimitCase{"Ratio", limits(1 << 30, 1 << 30, 10, 100000, 100), {{"zeros", QByteArray(8 << 20, '\0')}}, false, "100 times its size"},
                    LimitCase{"EntryCount", limits(1 << 20, 1 << 30, 2, 1 << 20), {{"a", "1"}, {"b", "2"}, {"c", "3"}}, true, "3 entries, more than 2"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KesZipArchive, ReadsEntriesUpToTheLimitsExactly)
{
    QString failure;
    // Entry size, total and entry count all sit exactly on their limits, so a comparison that
    // refused equality would fail here.
    auto archive = KesZipArchive::openData(KesTestZip({{"a", QByteArray(100000, 'a')}}), &failure, limits(100000, 100000, 1, 1 << 20));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->readEntry("a", &failure), QByteArray(100000, 'a'));
}

} // namespace
