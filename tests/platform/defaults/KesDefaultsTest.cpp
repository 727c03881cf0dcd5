#include "platform/defaults/KesDefaults.h"

#include "KesLogCapture.h"

#include "platform/core/NSScalars.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath(QStringLiteral("preferences.json")); }
    void writeFile(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray contents(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Made on a thread of its own: a reader that blocks fails the test
    // (after a guard far beyond any reading time) instead of hanging it.
    std::shared_ptr<KesDefaults> openBounded() const
    {
        auto made = std::async(std::launch::async, [p = path()] { return std::make_shared<KesDefaults>(p); });
        if (made.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "reading the preferences blocks";
            // Unblock a reader stuck on a pipe so that the thread can end.
            const int fd = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        return made.get();
    }
    QString logText() const { return log.lines.join(QLatin1Char('\n')); }

    QTemporaryDir dir;
    KesLogCapture log;
};

// Runs the block as an unprivileged user when the tests run as root, so that
// file permissions apply.
template <class Block>
void asUnprivileged(Block block)
{
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    block();
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
}

TEST_F(DefaultsTest, AShortWriteKeepsTheOldFileAndIsReported)
{
    auto defaults = std::make_shared<KesDefaults>(path());
    defaults->setString(QStringLiteral("kept"), QStringLiteral("name"));
    const QByteArray before = contents(path());
    ASSERT_FALSE(before.isEmpty());

    // A file-size limit below the new text, as a full disk would cut it.
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    defaults->setString(QString(100000, QLatin1Char('x')), QStringLiteral("long"));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(defaults->lastWriteError().message.isEmpty());
    EXPECT_EQ(contents(path()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"preferences.json"}) << "no partial copy is left";
    EXPECT_EQ(std::make_shared<KesDefaults>(path())->stringForKey(QStringLiteral("name")), QStringLiteral("kept"));
    // The next write that fits succeeds again.
    defaults->setString(QStringLiteral("short"), QStringLiteral("long"));
    EXPECT_TRUE(defaults->lastWriteError().message.isEmpty());
}

// Whatever is at the path and cannot be used is set aside under a name of its
// own, never blocks the start, and the log says where it went.
TEST_F(DefaultsTest, UnusableFilesAreSetAsideUnderTheirOwnNames)
{
    const QByteArray deep = "{\"a\":" + QByteArray(50000, '[') + QByteArray(50000, ']') + "}";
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
             ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("preferences.json.damaged")));
             writeFile("{\"ShowsWelcome\": fal");
         },
         path() + ".damaged-2", "{\"ShowsWelcome\": fal", {}},
        {"an earlier damaged copy",
         [&] {
             writeFile("earlier");
             ASSERT_TRUE(QFile::rename(path(), path() + ".damaged"));
             writeFile("[1, 2");
         },
         path() + ".damaged-2", "[1, 2", "earlier"},
        {"a file that cannot be read",
         [&] {
             writeFile("{\"secret\": 1}");
             ASSERT_TRUE(QFile::setPermissions(path(), {}));
             ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
         },
         path() + ".damaged", "{\"secret\": 1}", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        log.lines.clear();
        c.make();
        std::shared_ptr<KesDefaults> defaults;
        const auto openAndChange = [&] {
            defaults = openBounded();
            EXPECT_EQ(defaults->objectForKey(QStringLiteral("a")), nullptr);
            defaults->setInteger(7, QStringLiteral("fresh"));
        };
        if (c.unprivileged) asUnprivileged(openAndChange);
        else openAndChange();
        EXPECT_TRUE(defaults->lastWriteError().message.isEmpty()) << defaults->lastWriteError().message.toStdString();
        const QFileInfo kept(c.aside);
        ASSERT_TRUE(kept.exists());
        if (c.bytes.isEmpty()) {
            EXPECT_FALSE(kept.isFile()); // the pipe itself
        } else {
            QFile::setPermissions(c.aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            EXPECT_EQ(contents(c.aside), c.bytes);
        }
        if (!c.earlier.isEmpty()) {
            EXPECT_EQ(contents(path() + ".damaged"), c.earlier) << "an earlier copy is never replaced";
        }
        EXPECT_TRUE(logText().contains("kept as " + c.aside)) << logText().toStdString();
        EXPECT_EQ(std::make_shared<KesDefaults>(path())->integerForKey(QStringLiteral("fresh")), 7);
    }
}

// When a damaged file cannot be moved, the log says so and nothing writes over it.
TEST_F(DefaultsTest, AFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    writeFile("{\"ShowsWelcome\": fal");
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
    asUnprivileged([&] {
        auto defaults = openBounded();
        defaults->setBool(true, QStringLiteral("ShowsWelcome"));
        EXPECT_FALSE(defaults->lastWriteError().message.isEmpty());
        EXPECT_TRUE(defaults->boolForKey(QStringLiteral("ShowsWelcome"))); // kept in memory
    });
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(contents(path()), "{\"ShowsWelcome\": fal");
    EXPECT_FALSE(QFileInfo::exists(path() + ".damaged"));
    EXPECT_FALSE(logText().contains("kept as")) << logText().toStdString();
    EXPECT_TRUE(logText().contains("cannot be set aside")) << logText().toStdString();
}

TEST_F(DefaultsTest, ValuesDeeperThanTheReaderGoesAreNotKept)
{
    auto defaults = std::make_shared<KesDefaults>(path());
    KesObjectPtr value = ns::num(1);
    for (int i = 0; i < 511; ++i) value = ns::Array::arrayWithObjects({value});
    defaults->setObject(value, QStringLiteral("deepest")); // with the file's own dictionary: 512 levels
    EXPECT_TRUE(defaults->lastWriteError().message.isEmpty());
    defaults->setObject(ns::Array::arrayWithObjects({value}), QStringLiteral("deeper"));
    EXPECT_FALSE(defaults->lastWriteError().message.isEmpty());
    auto reread = std::make_shared<KesDefaults>(path());
    EXPECT_TRUE(reread->arrayForKey(QStringLiteral("deepest")));
    EXPECT_EQ(reread->objectForKey(QStringLiteral("deeper")), nullptr);
    EXPECT_FALSE(QFileInfo::exists(path() + ".damaged"));
}

TEST_F(DefaultsTest, NewFoldersArePrivateWhateverTheUmask)
{
    const QString nested = dir.filePath(QStringLiteral("config/Tirra/preferences.json"));
    const mode_t previous = ::umask(0);
    std::make_shared<KesDefaults>(nested)->setInteger(1, QStringLiteral("x"));
    ::umask(previous);
    for (const char *folder : {"config", "config/Tirra"}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QString::fromLatin1(folder))).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "an existing folder keeps its mode";
}

TEST_F(DefaultsTest, IntegersFromTextSaturate)
{
    auto defaults = std::make_shared<KesDefaults>(path());
    constexpr auto max = std::numeric_limits<std::int64_t>::max(), min = std::numeric_limits<std::int64_t>::min();
    const std::pair<const char *, std::int64_t> cases[] = {{"1e300", max}, {"-1e300", min}, {"inf", max}, {"-inf", min}, {"nan", 0}, {" 42 ", 42}, {"-7.9", -7}};
    for (const auto &[text, expected] : cases) {
        defaults->setString(QString::fromLatin1(text), QStringLiteral("n"));
        EXPECT_EQ(defaults->integerForKey(QStringLiteral("n")), expected) << text;
    }
}

} // namespace
