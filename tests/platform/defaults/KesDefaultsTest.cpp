/*
 * Tests a preferences store that applies changes in memory at once and writes them to a JSON file
 * in the background. A test typically changes values through one instance, calls synchronize() to
 * wait for the write and learn its outcome, then checks the file's bytes or reads them through a
 * fresh instance. Damaged, unreadable and unwritable files are set up in a temporary folder, with
 * changed user rights where permissions matter. Synchronizing has to happen while those rights or
 * limits are still in force, because the write may otherwise run after they are lifted.
 */
#include "platform/defaults/KesDefaults.h"

#include "KesLogCapture.h"

#include "platform/core/NSScalars.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <limits>
#include <map>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each test its own empty folder and a log capture. The preferences file does not exist
// until a test or an instance writes it.
class DefaultsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on an invalid
    // path.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath(QStringLiteral("preferences.json")); }
    // Replaces the file's whole content. The QFile closes when it goes out of scope, so the bytes
    // are on disk when this returns.
    void writeFile(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Gives an empty array both for an empty file and for one that cannot be opened, so callers
    // compare with the exact bytes they expect.
    static QByteArray contents(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Made on a thread of its own: a reader that blocks fails the test
    // (after a guard far beyond any reading time) instead of hanging it.
    std::shared_ptr<KesDefaults> openBounded() const
    {
        // The path is copied into the lambda, so the thread does not call back into the fixture.
        auto made = std::async(std::launch::async, [p = path()] { return std::make_shared<KesDefaults>(p); });
        if (made.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "reading the preferences blocks";
            // Unblock a reader stuck on a pipe so that the thread can end.
            const int fd = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        // Waits for the thread however long it takes, as the future's destructor would too, which
        // is why a stuck reader has to be released first.
        return made.get();
    }
    QString logText() const { return log.lines.join(QLatin1Char('\n')); }

    QTemporaryDir dir;
    // Collects the messages logged while the test runs; logText() joins them for searching.
    KesLogCapture log;
};

// Runs the block as an unprivileged user when the tests run as root, so that
// file permissions apply.
template <class Block>
void asUnprivileged(Block block)
{
    const bool root = ::geteuid() == 0;
    if (root) {
        // Only the effective user changes. The real user stays root, which is what allows the
        // switch back to 0 afterwards. The C library applies the change to all threads, so a
        // background write started in the block has the same rights.
        ASSERT_EQ(::seteuid(65534), 0);
    }
    // A fatal assertion in a lambda passed here leaves only that lambda, so the rights are still
    // restored below.
    block();
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
}

TEST_F(DefaultsTest, AShortWriteKeepsTheOldFileAndIsReported)
{
    auto defaults = std::make_shared<KesDefaults>(path());
    defaults->setString(QStringLiteral("kept"), QStringLiteral("name"));
    // The first write has to succeed, because its bytes are what the failing write must leave in
    // place.
    ASSERT_TRUE(defaults->synchronize().message.isEmpty());
    const QByteArray before = contents(path());
    ASSERT_FALSE(before.isEmpty());

    // A file-size limit below the new text, as a full disk would cut it.
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going past the size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error the store can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    // Only the soft limit is lowered, so it can be raised again without special rights. 4096 bytes
    // cover the first file but not the 100000 characters set next.
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    defaults->setString(QString(100000, QLatin1Char('x')), QStringLiteral("long"));
    const KesError failure = defaults->synchronize(); // written under the limit
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(failure.message.isEmpty());
    // The answer of synchronize() and the error kept for later must agree.
    EXPECT_EQ(defaults->lastWriteError().message, failure.message);
    EXPECT_EQ(contents(path()), before);
    // Hidden files are listed too, so a temporary copy whose name starts with a dot would also be
    // found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"preferences.json"}) << "no partial copy is left";
    EXPECT_EQ(std::make_shared<KesDefaults>(path())->stringForKey(QStringLiteral("name")), QStringLiteral("kept"));
    // The next write that fits succeeds again.
    defaults->setString(QStringLiteral("short"), QStringLiteral("long"));
    // Replacing the long text under the same key makes the whole file small again, and a success
    // must clear the earlier failure.
    EXPECT_TRUE(defaults->synchronize().message.isEmpty());
}

// Whatever is at the path and cannot be used is set aside under a name of its
// own, never blocks the start, and the log says where it went.
TEST_F(DefaultsTest, UnusableFilesAreSetAsideUnderTheirOwnNames)
{
    // 50,000 nested arrays, far past the 512 levels the store accepts and enough to exhaust the
    // stack of a parser that recurses without a limit.
    const QByteArray deep = "{\"a\":" + QByteArray(50000, '[') + QByteArray(50000, ']') + "}";
    // One unusable thing at the path and where it must end up. The make function runs after the
    // folder has been emptied, and unprivileged cases open the file without root's rights.
    struct Case {
        const char *name;
        std::function<void()> make;
        QString aside;      // the name the file is kept under
        QByteArray bytes;   // what it holds there (empty for a pipe)
        QByteArray earlier; // what the first copy still holds, when there was one
        bool unprivileged = false;
    };
    const Case cases[] = {
        {"50,000 levels", [&] { writeFile(deep); }, path() + ".damaged", deep, {}},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0); }, path() + ".damaged", {}, {}},
        {"a folder at the damaged name",
         [&] {
             // A folder already has the first free-looking name, so the file must get the next
             // one, .damaged-2.
             ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("preferences.json.damaged")));
             writeFile("{\"ShowsWelcome\": fal");
         },
         path() + ".damaged-2", "{\"ShowsWelcome\": fal", {}},
        {"an earlier damaged copy",
         [&] {
             writeFile("earlier");
             // Moves the first file to the .damaged name by hand, as if an earlier run had set it
             // aside, before a second damaged file appears.
             ASSERT_TRUE(QFile::rename(path(), path() + ".damaged"));
             writeFile("[1, 2");
         },
         path() + ".damaged-2", "[1, 2", "earlier"},
        {"a file that cannot be read",
         [&] {
             writeFile("{\"secret\": 1}");
             // No permissions at all, so the file cannot be opened for reading; root would ignore
             // this, hence the unprivileged flag.
             ASSERT_TRUE(QFile::setPermissions(path(), {}));
             // Renaming needs rights on the folder, not on the file. Opening the folder to
             // everyone lets the other user move the file aside and write a new one.
             ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
         },
         path() + ".damaged", "{\"secret\": 1}", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty folder, or a .damaged file from the case before would
        // push the next one to .damaged-2.
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        // The log is searched for the new name below, and a line from an earlier case could match
        // it.
        log.lines.clear();
        c.make();
        std::shared_ptr<KesDefaults> defaults;
        const auto openAndChange = [&] {
            defaults = openBounded();
            // The store starts empty instead of keeping part of the damaged content; "a" is the
            // key the deeply nested file would have given.
            EXPECT_EQ(defaults->objectForKey(QStringLiteral("a")), nullptr);
            defaults->setInteger(7, QStringLiteral("fresh"));
            defaults->synchronize(); // written with the same rights
        };
        if (c.unprivileged) asUnprivileged(openAndChange);
        else openAndChange();
        EXPECT_TRUE(defaults->lastWriteError().message.isEmpty()) << defaults->lastWriteError().message.toStdString();
        const QFileInfo kept(c.aside);
        ASSERT_TRUE(kept.exists());
        // A pipe is recognized by its kind alone, since reading it here would block.
        if (c.bytes.isEmpty()) {
            EXPECT_FALSE(kept.isFile()); // the pipe itself
        } else {
            // The unreadable file kept its empty permissions when it was moved, so they are opened
            // up before its content is compared.
            QFile::setPermissions(c.aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            EXPECT_EQ(contents(c.aside), c.bytes);
        }
        if (!c.earlier.isEmpty()) {
            EXPECT_EQ(contents(path() + ".damaged"), c.earlier) << "an earlier copy is never replaced";
        }
        EXPECT_TRUE(logText().contains("kept as " + c.aside)) << logText().toStdString();
        // The original path is free again and holds an ordinary file with the new value.
        EXPECT_EQ(std::make_shared<KesDefaults>(path())->integerForKey(QStringLiteral("fresh")), 7);
    }
}

// When a damaged file cannot be moved, the log says so and nothing writes over it.
TEST_F(DefaultsTest, AFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    writeFile("{\"ShowsWelcome\": fal");
    // Readable by others, so the unprivileged user gets as far as finding the damage and has to
    // decide what to do with the file.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    // Without write permission on the folder nothing in it can be renamed or created, so setting
    // the file aside must fail.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
    asUnprivileged([&] {
        auto defaults = openBounded();
        defaults->setBool(true, QStringLiteral("ShowsWelcome"));
        // The change cannot be saved, and the caller learns it here instead of losing the value
        // silently.
        EXPECT_FALSE(defaults->synchronize().message.isEmpty());
        EXPECT_TRUE(defaults->boolForKey(QStringLiteral("ShowsWelcome"))); // kept in memory
    });
    // Gives the owner write permission again, which the temporary folder also needs to be removed
    // at the end.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(contents(path()), "{\"ShowsWelcome\": fal");
    // The refusal must not leave a second copy or claim one in the log either.
    EXPECT_FALSE(QFileInfo::exists(path() + ".damaged"));
    EXPECT_FALSE(logText().contains("kept as")) << logText().toStdString();
    EXPECT_TRUE(logText().contains("cannot be set aside")) << logText().toStdString();
}

TEST_F(DefaultsTest, ValuesDeeperThanTheReaderGoesAreNotKept)
{
    auto defaults = std::make_shared<KesDefaults>(path());
    KesObjectPtr value = ns::num(1);
    // The number inside 511 arrays; the file's outer dictionary adds the last level, which makes
    // exactly 512.
    for (int i = 0; i < 511; ++i) value = ns::Array::arrayWithObjects({value});
    defaults->setObject(value, QStringLiteral("deepest")); // with the file's own dictionary: 512 levels
    EXPECT_TRUE(defaults->synchronize().message.isEmpty());
    defaults->setObject(ns::Array::arrayWithObjects({value}), QStringLiteral("deeper"));
    // Checked without synchronizing: 513 levels are refused when the value is set, not when it is
    // written.
    EXPECT_FALSE(defaults->lastWriteError().message.isEmpty());
    auto reread = std::make_shared<KesDefaults>(path());
    EXPECT_TRUE(reread->arrayForKey(QStringLiteral("deepest")));
    EXPECT_EQ(reread->objectForKey(QStringLiteral("deeper")), nullptr);
    // The file with 512 levels could be read back, so the limits for writing and reading agree and
    // nothing was set aside.
    EXPECT_FALSE(QFileInfo::exists(path() + ".damaged"));
}

TEST_F(DefaultsTest, NewFoldersArePrivateWhateverTheUmask)
{
    const QString nested = dir.filePath(QStringLiteral("config/Tirra/preferences.json"));
    // With a umask of 0 the requested mode is used unreduced, so folders made with the usual 0777
    // would be open to everyone and the test would see it.
    const mode_t previous = ::umask(0);
    {
        KesDefaults defaults(nested);
        defaults.setInteger(1, QStringLiteral("x"));
        defaults.synchronize(); // the folders are made while the umask is 0
    }
    ::umask(previous);
    for (const char *folder : {"config", "config/Tirra"}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QString::fromLatin1(folder))).constData(), &info), 0);
        // The mask removes the file type bits that st_mode also holds, leaving only the
        // permissions.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    struct stat info {};
    // QTemporaryDir creates its folder with mode 0700, which is therefore the mode expected to be
    // unchanged.
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "an existing folder keeps its mode";
}

TEST_F(DefaultsTest, IntegersFromTextSaturate)
{
    auto defaults = std::make_shared<KesDefaults>(path());
    constexpr auto max = std::numeric_limits<std::int64_t>::max(), min = std::numeric_limits<std::int64_t>::min();
    // Values beyond the 64-bit range, including the infinities, stop at its ends, and text that
    // means no number, such as "nan", gives 0. Spaces around the number are accepted, and -7.9 is
    // cut toward zero to -7, not rounded to -8.
    const std::pair<const char *, std::int64_t> cases[] = {{"1e300", max}, {"-1e300", min}, {"inf", max}, {"-inf", min}, {"nan", 0}, {" 42 ", 42}, {"-7.9", -7}};
    for (const auto &[text, expected] : cases) {
        defaults->setString(QString::fromLatin1(text), QStringLiteral("n"));
        EXPECT_EQ(defaults->integerForKey(QStringLiteral("n")), expected) << text;
    }
}

// The bytes of the preferences file and of one encoded value, pinned: files
// written by earlier runs are read again, and rewriting one changes only what
// changed. Keys sorted by their UTF-8 bytes ("$" doubled), a tab per level,
// doubles in fixed form from 1e-4 up to 1e15 and in scientific form outside,
// Data and non-finite doubles tagged.
TEST_F(DefaultsTest, TheFileKeepsItsExactBytes)
{
    using ns::num;
    using ns::str;
    // Makes a double even from a whole number, so 100.0 must be written as 100.0 and not as the
    // integer 100.
    const auto number = [](auto v) -> KesObjectPtr { return ns::Number::numberWithDouble(static_cast<double>(v)); };
    // Covers both signs of zero, values on each side of the limits between fixed and scientific
    // form, the smallest and the largest double, and the infinities, which JSON has no number for.
    const auto doubles = ns::Array::arrayWithObjects({number(0.1), number(-0.0), number(0.0), number(1.5), number(100.0), number(1e15),
                                                      number(123456789012345.0), number(1e16), number(1e21), number(1e-4), number(1e-5),
                                                      number(-2.5e-7), number(5e-324), number(std::numeric_limits<double>::max()),
                                                      number(1.0 / 3.0), number(INFINITY), number(-INFINITY)});
    // The last numbers that fit: both ends of the signed range and the end of the unsigned one.
    // The booleans must come out as true and false, not as 1 and 0.
    const auto integers = ns::Array::arrayWithObjects({ns::Number::numberWithInteger(-7), ns::Number::numberWithInteger(std::numeric_limits<std::int64_t>::max()),
                                                       ns::Number::numberWithInteger(std::numeric_limits<std::int64_t>::min()),
                                                       ns::Number::numberWithUnsignedInteger(std::numeric_limits<std::uint64_t>::max()),
                                                       ns::Number::numberWithBool(true), ns::Number::numberWithBool(false), str("")});
    // "deep" is given last but has to be written first, which shows that nested dictionaries are
    // sorted too.
    const auto nested = ns::Dictionary::dictionaryWithPairs({
        {str("empty array"), ns::Array::array()},
        {str("empty dictionary"), ns::Dictionary::dictionary()},
        {str("deep"), ns::Array::arrayWithObjects({ns::Array::arrayWithObjects({num(1), ns::Array::arrayWithObjects({num(2)})}),
                                                   ns::Dictionary::dictionaryWithPairs({{str("k"), ns::Dictionary::dictionary()}})})},
    });
    // The spaces after \x01 and \x1f also end those escapes, which would otherwise take in the
    // hexadecimal digits that follow.
    const QString text = QStringLiteral("q\" b\\ n\n t\t b\b f\f r\r 1\x01 1f\x1f del\x7f /") + QString::fromUtf8("é漢😀");
    // The keys are set out of order. "$tag" and "$data" look like the store's own tags, so their
    // dollar sign must be doubled in the file to keep them apart.
    auto defaults = std::make_shared<KesDefaults>(path());
    defaults->setObject(num(42), QStringLiteral("zeta"));
    defaults->setObject(integers, QStringLiteral("Alpha"));
    defaults->setObject(str("x"), QStringLiteral("$tag"));
    defaults->setObject(number(NAN), QStringLiteral("$data"));
    defaults->setObject(doubles, QStringLiteral("doubles"));
    defaults->setObject(nested, QStringLiteral("nested"));
    defaults->setObject(str(text), QStringLiteral("text"));
    // The explicit length keeps the leading NUL byte, and the literal is split because "ab" would
    // be read as part of \xff. The four bytes 00 ff 61 62 become AP9hYg== in base64.
    defaults->setObject(ns::Data::data(QByteArray("\0\xff" "ab", 4)), QString::fromUtf8("ünï"));
    ASSERT_TRUE(defaults->synchronize().message.isEmpty());

    // Quotes, backslashes and control characters are escaped, with short forms where JSON has
    // them. The slash, DEL and all text outside ASCII stay as they are, in UTF-8.
    const QByteArray textJSON = "\"q\\\" b\\\\ n\\n t\\t b\\b f\\f r\\r 1\\u0001 1f\\u001f del\x7f /\xc3\xa9\xe6\xbc\xa2\xf0\x9f\x98\x80\"";
    // The order is that of the bytes: "$" comes before capitals, capitals before small letters,
    // and "ünï" is last because its first byte is c3. Empty containers stay on one line, and no
    // newline follows the last brace.
    const QByteArray file = "{\n"
                            "\t\"$$data\": {\n\t\t\"$double\": \"nan\"\n\t},\n"
                            "\t\"$$tag\": \"x\",\n"
                            "\t\"Alpha\": [\n\t\t-7,\n\t\t9223372036854775807,\n\t\t-9223372036854775808,\n\t\t18446744073709551615,\n"
                            "\t\ttrue,\n\t\tfalse,\n\t\t\"\"\n\t],\n"
                            "\t\"doubles\": [\n\t\t0.1,\n\t\t-0.0,\n\t\t0.0,\n\t\t1.5,\n\t\t100.0,\n\t\t1e+15,\n\t\t123456789012345.0,\n"
                            "\t\t1e+16,\n\t\t1e+21,\n\t\t0.0001,\n\t\t1e-05,\n\t\t-2.5e-07,\n\t\t5e-324,\n\t\t1.7976931348623157e+308,\n"
                            "\t\t0.3333333333333333,\n\t\t{\n\t\t\t\"$double\": \"inf\"\n\t\t},\n\t\t{\n\t\t\t\"$double\": \"-inf\"\n\t\t}\n\t],\n"
                            "\t\"nested\": {\n"
                            "\t\t\"deep\": [\n\t\t\t[\n\t\t\t\t1,\n\t\t\t\t[\n\t\t\t\t\t2\n\t\t\t\t]\n\t\t\t],\n"
                            "\t\t\t{\n\t\t\t\t\"k\": {}\n\t\t\t}\n\t\t],\n"
                            "\t\t\"empty array\": [],\n\t\t\"empty dictionary\": {}\n\t},\n"
                            "\t\"text\": " + textJSON + ",\n"
                            "\t\"zeta\": 42,\n"
                            "\t\"\xc3\xbcn\xc3\xaf\": {\n\t\t\"$data\": \"AP9hYg==\"\n\t}\n"
                            "}";
    EXPECT_EQ(contents(path()), file);

    // One value alone: the same text without indentation.
    EXPECT_EQ(KesDefaults::encodeValue(nested), QByteArray(R"({"deep":[[1,[2]],{"k":{}}],"empty array":[],"empty dictionary":{}})"));
    // Numbers and tagged doubles have the same form here as in the file; only the line breaks,
    // tabs and spaces are gone.
    EXPECT_EQ(KesDefaults::encodeValue(doubles),
              QByteArray(R"([0.1,-0.0,0.0,1.5,100.0,1e+15,123456789012345.0,1e+16,1e+21,0.0001,1e-05,-2.5e-07,5e-324,1.7976931348623157e+308,)"
                         R"(0.3333333333333333,{"$double":"inf"},{"$double":"-inf"}])"));
    // A text may stand alone as a value, without an array or dictionary around it.
    EXPECT_EQ(KesDefaults::encodeValue(str(text)), textJSON);

    // Read again, the file gives the values back, and written again the same bytes.
    auto reread = std::make_shared<KesDefaults>(path());
    EXPECT_TRUE(reread->objectForKey(QStringLiteral("nested"))->isEqual(nested.get()));
    EXPECT_EQ(reread->stringForKey(QStringLiteral("text")), text);
    // Sets the value the key already has, so any difference in the bytes afterwards would come
    // from reading or writing and not from the change.
    reread->setObject(num(42), QStringLiteral("zeta"));
    reread->synchronize();
    EXPECT_EQ(contents(path()), file);
}

// What reading a text gives, kind by kind: integers are unsigned only above
// the signed range, a key written twice keeps its last value, keys come in
// the order of their UTF-8 bytes, and a NUL byte ends the text.
TEST_F(DefaultsTest, DecodingKeepsKindsOrderAndTheFirstProblem)
{
    // One text and what decoding makes of it. A code of 0 means the text is accepted, and the
    // message is compared only where one is given.
    struct Row {
        const char *name;
        QByteArray text;
        QString description; // of the value read; empty when the text is refused
        long code;           // the error's code when refused
        QString message = {};
    };
    // 513 arrays, one level more than the limit of 512.
    const QString deep = QString(513, QLatin1Char('[')) + QString(513, QLatin1Char(']'));
    // Code 1 stands for invalid JSON, 2 for a value that cannot be held and 5 for too many levels.
    // Between 1 and 5 the problem that comes first in the text wins. Values are judged in key
    // order instead: "b" holds the null and is written first, yet the bad base64 under "a" is
    // reported. The first five rows are used by index further down, so their order matters.
    const Row rows[] = {
        {"kinds", R"([5,-5,5.0,-0,18446744073709551615,18446744073709551616,true])", {}, 0},
        {"order", R"({"b":1,"a":2,"$$x":3,"$y":4,"\u00e9":5,"Z":6,"b":7})", {}, 0},
        {"tags", R"([{"$data":"AP8="},{"$double":"-inf"},{"$data":1},{"$data":"AA==","x":1},{"$$data":"AA=="}])", {}, 0},
        {"escapes", R"(["\u00e9\ud83d\ude00\n\"\/"])", {}, 0},
        {"nul ends the text", QByteArray("[1]\0garbage", 11), {}, 0},
        {"syntax", "[1,]", {}, 1, QStringLiteral("The preferences are not valid JSON.")},
        {"empty", "", {}, 1, QStringLiteral("The preferences are not valid JSON.")},
        {"trailing text", "[1] 2", {}, 1, QStringLiteral("The preferences are not valid JSON.")},
        {"a double out of range", "[1e400]", {}, 1, QStringLiteral("The preferences are not valid JSON.")},
        {"null", R"({"a":[1,null]})", {}, 2, QStringLiteral("The preferences hold a value that preferences cannot hold (null or binary).")},
        {"first problem in key order", R"({"b":null,"a":{"$data":"!!"}})", {}, 2, QStringLiteral("The preferences hold invalid base64 data.")},
        {"bad double tag", R"({"$double":"big"})", {}, 2, QStringLiteral("The preferences hold invalid double.")},
        {"too deep", deep.toUtf8(), {}, 5, QStringLiteral("The preferences nest deeper than 512 levels.")},
        {"too deep before a syntax error", (deep.left(600) + QStringLiteral(",,")).toUtf8(), {}, 5},
        {"syntax error before too deep", (QStringLiteral("[,") + deep).toUtf8(), {}, 1},
    };
    for (const Row &row : rows) {
        KesError error;
        const KesObjectPtr value = KesDefaults::decodeValue(row.text, &error);
        if (row.code == 0) {
            // Accepted texts are only checked for being readable here; what they contain is
            // examined after the loop.
            ASSERT_TRUE(value) << row.name << ": " << error.message.toStdString();
            continue;
        }
        EXPECT_EQ(value, nullptr) << row.name;
        EXPECT_EQ(error.domain, QStringLiteral("KesDefaults")) << row.name;
        EXPECT_EQ(error.code, row.code) << row.name;
        if (!row.message.isEmpty()) {
            EXPECT_EQ(error.message, row.message) << row.name;
        }
    }

    KesError error;
    const auto kinds = kes_cast<ns::Array>(KesDefaults::decodeValue(rows[0].text, &error));
    ASSERT_TRUE(kinds);
    using Kind = ns::Number::Kind;
    // -0 without a fraction is an integer, while 5.0 stays a double. 18446744073709551615 is the
    // largest unsigned value, and the number one above it no longer fits any integer, so it
    // becomes a double.
    const Kind expectedKinds[] = {Kind::Integer, Kind::Integer, Kind::Double, Kind::Integer, Kind::Unsigned, Kind::Double, Kind::Bool};
    // Fatal, because a longer array would make the loop read past the end of the expected kinds.
    ASSERT_EQ(kinds->count(), std::size(expectedKinds));
    for (std::size_t i = 0; i < kinds->count(); ++i)
        EXPECT_EQ(kes_cast<ns::Number>(kinds->objectAtIndex(i))->kind(), expectedKinds[i]) << i;
    EXPECT_EQ(kes_cast<ns::Number>(kinds->objectAtIndex(3))->integerValue(), 0);
    // This is 2 to the power of 64, which a double holds exactly, so comparing for equality is
    // sound.
    EXPECT_EQ(kes_cast<ns::Number>(kinds->objectAtIndex(5))->doubleValue(), 18446744073709551616.0);

    const auto ordered = kes_cast<ns::Dictionary>(KesDefaults::decodeValue(rows[1].text, &error));
    ASSERT_TRUE(ordered);
    QStringList keys, values;
    ordered->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { keys << k->description(); values << v->description(); });
    // Sorting uses the keys as the text spells them, before one leading "$" is removed: "$y" sorts
    // ahead of "Z" and only then becomes "y". Sorted by the final names, "y" would come after "b".
    EXPECT_EQ(keys, (QStringList{QStringLiteral("$x"), QStringLiteral("y"), QStringLiteral("Z"), QStringLiteral("a"), QStringLiteral("b"), QString::fromUtf8("é")}));
    // The values follow their keys, and "b" has 7, the later of its two values.
    EXPECT_EQ(values, (QStringList{"3", "4", "6", "2", "7", "5"}));

    const auto tags = kes_cast<ns::Array>(KesDefaults::decodeValue(rows[2].text, &error));
    ASSERT_TRUE(tags);
    ASSERT_EQ(tags->count(), 5u);
    EXPECT_EQ(kes_cast<ns::Data>(tags->objectAtIndex(0))->bytes(), QByteArray("\0\xff", 2));
    EXPECT_EQ(kes_cast<ns::Number>(tags->objectAtIndex(1))->doubleValue(), -INFINITY);
    // A tag counts only when its value is a text. {"$data":1} is therefore an ordinary dictionary,
    // and its key loses the "$" like any other.
    EXPECT_TRUE(kes_cast<ns::Number>(kes_cast<ns::Dictionary>(tags->objectAtIndex(2))->objectForKey(QStringLiteral("data"))));
    const auto notATag = kes_cast<ns::Dictionary>(tags->objectAtIndex(3));
    ASSERT_TRUE(notATag);
    // A second key also makes it an ordinary dictionary, so "AA==" stays a text and is not
    // decoded.
    EXPECT_EQ(notATag->count(), 2u);
    EXPECT_TRUE(kes_cast<ns::String>(notATag->objectForKey(QStringLiteral("data"))));
    // The doubled sign is the written form of a real key named "$data", so this is not a tag
    // either.
    EXPECT_TRUE(kes_cast<ns::String>(kes_cast<ns::Dictionary>(tags->objectAtIndex(4))->objectForKey(QStringLiteral("$data"))));

    const auto escaped = kes_cast<ns::Array>(KesDefaults::decodeValue(rows[3].text, &error));
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->objectAtIndex(0)->description(), QString::fromUtf8("é😀\n\"/"));
    // The text is 11 bytes long with the NUL at index 3; what follows it is ignored and does not
    // count as trailing text.
    EXPECT_EQ(KesDefaults::decodeValue(rows[4].text, &error)->description(), KesDefaults::decodeValue("[1]", &error)->description());
}

// Changes apply in memory at once and reach the file in the background: after
// synchronize(), a fresh instance reads exactly what the sequence left, and
// synchronize() answers how the write went.
TEST_F(DefaultsTest, WhatWasSetIsWhatAFreshInstanceReadsAfterSynchronizing)
{
    using ns::num;
    using ns::str;
    KesObjectPtr tooDeep = num(1);
    // 512 arrays and the file's dictionary make 513 levels, one too many.
    for (int i = 0; i < 512; ++i) tooDeep = ns::Array::arrayWithObjects({tooDeep});
    // A sequence of changes and what must be seen in memory, from synchronize() and in the file.
    // The run function gets the instance, so that it is made and used under the rights the case
    // asks for.
    struct Case {
        const char *name;
        std::function<void()> prepare;          // before the instance is made
        std::function<void(KesDefaults &)> run; // the sequence of changes
        std::map<QString, QString> expected;    // key → description in a fresh instance ("" for missing)
        bool fails = false;                     // synchronize() reports a failure
        QByteArray fileAfter = {};              // the file's bytes when they must stay as they were
        bool unprivileged = false;
        bool inReadOnlyFolder = false;
        std::map<QString, QString> inMemory = {}; // before synchronizing, when not the same
    };
    const QString readOnly = QStringLiteral("read-only");
    // The two cases with a value too deep differ only in order. When the refusal comes last,
    // synchronize() reports it, although "a" is still written; when a good change follows, that
    // change's success is what gets reported.
    const Case cases[] = {
        {"set twice", {}, [](KesDefaults &d) { d.setInteger(1, "a"); d.setInteger(2, "a"); d.setString("x", "b"); }, {{"a", "2"}, {"b", "x"}}},
        {"set then removed", {}, [](KesDefaults &d) { d.setInteger(1, "a"); d.setInteger(3, "c"); d.removeObjectForKey("a"); }, {{"a", ""}, {"c", "3"}}},
        {"a nested value its caller changes afterwards", {},
         [](KesDefaults &d) {
             // Setting must take a deep snapshot: the caller changes both the inner and the outer
             // container afterwards, and neither the 2 nor the 9 may appear in the store.
             auto inner = ns::MutableDictionary::dictionary();
             inner->setObject(num(1), QStringLiteral("k"));
             auto outer = ns::MutableArray::array();
             outer->addObject(inner);
             d.setObject(outer, "nested");
             inner->setObject(num(2), QStringLiteral("k"));
             outer->addObject(num(9));
         },
         {{"nested", ns::Array::arrayWithObjects({ns::Dictionary::dictionaryWithPairs({{str("k"), num(1)}})})->description()}}},
        {"a value too deep, refused after a change", {},
         [&](KesDefaults &d) { d.setInteger(1, "a"); d.setObject(tooDeep, "deep"); },
         {{"a", "1"}, {"deep", ""}}, true},
        {"a value too deep, then a change", {},
         [&](KesDefaults &d) { d.setObject(tooDeep, "deep"); d.setInteger(1, "a"); },
         {{"a", "1"}, {"deep", ""}}},
        {"a folder that cannot be written", [&] {
             ASSERT_TRUE(QDir(dir.path()).mkdir(readOnly));
             const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
             ASSERT_TRUE(QFile::setPermissions(dir.filePath(readOnly), readable));
             // The temporary folder starts with mode 0700, which the other user could not even
             // pass through to reach the folder inside.
             ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFileDevice::WriteOwner));
         },
         [](KesDefaults &d) { d.setInteger(1, "a"); }, {{"a", ""}}, true, {}, true, true, {{"a", "1"}}},
        {"a damaged file set aside", [&] { writeFile("[1, "); }, [](KesDefaults &d) { d.setInteger(1, "a"); }, {{"a", "1"}}},
        {"a damaged file that cannot be set aside", [&] {
             writeFile("[1, ");
             // The file itself is writable by everyone, so permissions alone would not stop a
             // direct overwrite. It must stay as it was because the store refuses to write over
             // what it could not set aside.
             ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::WriteOther));
             ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
         },
         [](KesDefaults &d) { d.setInteger(1, "a"); }, {{"a", ""}}, true, "[1, ", true, false, {{"a", "1"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the restricted permissions of the case before, without which the folder could not
        // be emptied.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        if (c.prepare) c.prepare();
        const QString file = c.inReadOnlyFolder ? dir.filePath(readOnly + QStringLiteral("/preferences.json")) : path();
        KesError result;
        const auto sequence = [&] {
            // Lives only inside the sequence, so it is also destroyed under the case's rights and
            // is gone before the fresh instance reads the file.
            KesDefaults defaults(file);
            c.run(defaults);
            // The two failing cases have their own expectations for memory, since the value is
            // there but never reaches the file.
            for (const auto &[key, description] : c.inMemory.empty() ? c.expected : c.inMemory) {
                // Readers in the process see the change before it is written.
                EXPECT_EQ(defaults.objectForKey(key) ? defaults.objectForKey(key)->description() : QString(), description) << key.toStdString();
            }
            result = defaults.synchronize();
            EXPECT_EQ(defaults.lastWriteError().message, result.message);
        };
        if (c.unprivileged) asUnprivileged(sequence);
        else sequence();
        EXPECT_EQ(result.message.isEmpty(), !c.fails) << result.message.toStdString();
        // The checks that follow run with the normal rights again and need to get into the folder.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!c.fileAfter.isEmpty()) {
            EXPECT_EQ(contents(file), c.fileAfter);
            continue; // a fresh instance would set it aside now that it can
        }
        KesDefaults fresh(file);
        for (const auto &[key, description] : c.expected) {
            const KesObjectPtr value = fresh.objectForKey(key);
            // A missing key gives an empty text, which compares equal to the "" that stands for
            // missing in the table.
            EXPECT_EQ(value ? value->description() : QString(), description) << key.toStdString();
        }
    }
}

// Changes from several threads at once end in fewer writes than changes,
// with every key's last value in the file; an instance made on the same path
// while writes are pending reads them.
TEST_F(DefaultsTest, ChangesFromSeveralThreadsAreWrittenTogether)
{
    // 4 threads with 250 changes each make 1000 changes, the number the writes are compared with
    // below.
    constexpr int kThreads = 4, kChanges = 250;
    auto defaults = std::make_shared<KesDefaults>(path());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kChanges; ++i) {
                defaults->setInteger(i, QStringLiteral("thread %1").arg(t));
                // Each thread has its own key, so it must read back exactly what it has just set,
                // whatever the others are doing.
                EXPECT_EQ(defaults->integerForKey(QStringLiteral("thread %1").arg(t)), i);
            }
        });
    for (auto &thread : threads) thread.join();
    defaults->setString(QStringLiteral("last"), QStringLiteral("marker"));
    // A restart in the process, without synchronizing first.
    KesDefaults restarted(path());
    // The marker was set just before the second instance was made, so its write is the one most
    // likely to be still waiting.
    EXPECT_EQ(restarted.stringForKey(QStringLiteral("marker")), QStringLiteral("last"));
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(restarted.integerForKey(QStringLiteral("thread %1").arg(t)), kChanges - 1) << t;
    EXPECT_TRUE(defaults->synchronize().message.isEmpty());
    EXPECT_GE(defaults->writesCompleted(), 1u);
    // Fewer writes than the 1000 changes shows that several changes went into one write; the count
    // of at least 1 above rules out that nothing was written.
    EXPECT_LT(defaults->writesCompleted(), static_cast<std::uint64_t>(kThreads * kChanges));
    // Nothing is written once everything is.
    const std::uint64_t written = defaults->writesCompleted();
    // With no change since the last write, synchronizing must return without writing the file
    // again.
    defaults->synchronize();
    EXPECT_EQ(defaults->writesCompleted(), written);
}

} // namespace
