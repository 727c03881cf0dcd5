/*
 * Runs the notification, bundle, stopwatch and backtrace helpers against controlled surroundings:
 * fakes that only record calls, a captured log, a clock moved by hand, edited bundle entries and
 * composed stack lines. Much of the tested state sits behind static functions, so fixtures install
 * or clear it before a test and the bundle test restores it at its end. Only the last test looks
 * at the real call stack, and it therefore checks just a few properties of it.
 */
#include "foundation/KesApplicationInfo.h"
#include "foundation/KesBacktrace.h"
#include "foundation/KesDesktopNotificationManager.h"
#include "foundation/WDMStopWatch.h"
#include "platform/core/NSScalars.h"
#include "platform/system/KesBundle.h"
#include "platform/system/KesCallStack.h"

#include "KesLogCapture.h"
#include "KesServicesTestSupport.h"
#include "KesTestSupport.h"

namespace {

// Records what reaches the screen and what is taken back. The id is the number of notifications
// presented so far, so the first one gets 1, which the withdrawal check relies on.
class FakeCenter final : public KesUserNotificationCenter {
public:
    bool active = false;
    std::vector<QString> shown;
    std::vector<unsigned> withdrawn;

protected:
    unsigned present(const KesUserNotification &n) override
    {
        shown.push_back(n.title);
        return static_cast<unsigned>(shown.size());
    }
    void withdraw(unsigned id) override { withdrawn.push_back(id); }
};

class FakeRevealer final : public KesFileRevealer {
public:
    QStringList revealed;
    void revealFile(const QString &path) override { revealed << path; }
};

class DesktopNotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The provider reads the flag at each call, so a test can change it midway. Capturing a
        // copy of the shared pointer instead would make the center hold itself alive.
        center->setApplicationIsActiveProvider([this] { return center->active; });
    }
    static KesUserNotificationPtr make(const QString &title)
    {
        auto n = std::make_shared<KesUserNotification>();
        n->title = title;
        return n;
    }
    std::shared_ptr<FakeCenter> center = std::make_shared<FakeCenter>();
    std::shared_ptr<FakeRevealer> revealer = std::make_shared<FakeRevealer>();
    // The overrides come after the fakes because members are initialized in declaration order;
    // placed earlier, they would install null pointers. Destruction runs in reverse, so the
    // overrides end first.
    KesInstalled<KesUserNotificationCenter>::Override installedCenter{center};
    KesInstalled<KesFileRevealer>::Override installedRevealer{revealer};
};

TEST_F(DesktopNotificationTest, ShowsWhileActiveOnlyWhenAskedAndClickRevealsTheFile)
{
    center->active = true;
    auto shown = make("Tirra Finished Video Export");
    shown->userInfo = ns::Dictionary::dictionaryWithPairs({{ns::str("other"), ns::num(1)}});
    // The file path is added to userInfo beside the entry already there, which must survive.
    KesDesktopNotificationManager::showNotification(shown, true, QUrl::fromLocalFile("/tmp/videos/take 1.mp4"));
    // With the application active and the flag false, this one is not presented.
    auto quiet = make("quiet");
    KesDesktopNotificationManager::showNotification(quiet, false, QUrl::fromLocalFile("/tmp/other.mp4"));
    EXPECT_EQ(center->shown, std::vector<QString>{"Tirra Finished Video Export"});
    EXPECT_TRUE(KesIsEqual(shown->userInfo->objectForKey(QStringLiteral("other")), ns::num(1)));
    EXPECT_EQ(shown->userInfo->objectForKey(QStringLiteral("FileToRevealInFinder"))->description(), "/tmp/videos/take 1.mp4");

    center->active = false; // another application is frontmost: shown anyway
    KesDesktopNotificationManager::showNotification(make("background"), false, QUrl::fromLocalFile("/tmp/x"));
    EXPECT_EQ(center->shown.size(), 2u);

    center->activateNotification(shown);
    // The click finds the path in userInfo, with no other link between the notification and the
    // file.
    EXPECT_EQ(revealer->revealed, QStringList{"/tmp/videos/take 1.mp4"});
    EXPECT_EQ(center->withdrawn, std::vector<unsigned>{1});
    // Three were delivered, including the quiet one that was never presented; the clicked one is
    // gone, which leaves two.
    EXPECT_EQ(center->deliveredNotifications().size(), 2u);

    auto bare = make("bare"); // no file path: a click only removes it
    center->deliverNotification(bare);
    center->activateNotification(bare);
    EXPECT_EQ(revealer->revealed.size(), 1);
    EXPECT_EQ(center->deliveredNotifications().size(), 2u);
}

TEST(ApplicationInfoTest, NameAndVersionsFromTheBundle)
{
    EXPECT_EQ(KesApplicationName(), "Tirra");
    EXPECT_GT(KesApplicationBuildNumber(), 0);
    EXPECT_TRUE(KesApplicationShortVersionString().has_value());
    // Leading digits count and the rest is dropped, so "12b" gives 12. Text without leading digits
    // gives 0, as does a missing entry.
    KesBundle::setInfoDictionaryValue("CFBundleVersion", QStringLiteral("12b"));
    EXPECT_EQ(KesApplicationBuildNumber(), 12);
    KesBundle::setInfoDictionaryValue("CFBundleVersion", QStringLiteral("beta"));
    EXPECT_EQ(KesApplicationBuildNumber(), 0);
    // A nullopt makes the entry absent, which differs from an empty value: the short version then
    // has no value at all.
    KesBundle::setInfoDictionaryValue("CFBundleVersion", std::nullopt);
    KesBundle::setInfoDictionaryValue("CFBundleShortVersionString", std::nullopt);
    EXPECT_EQ(KesApplicationBuildNumber(), 0);
    EXPECT_FALSE(KesApplicationShortVersionString().has_value());
    // The dictionary is shared by the whole process, so without this later tests would see no
    // version entries.
    KesBundle::resetInfoDictionary();
}

class StopWatchTest : public KesServicesTest {
protected:
    void SetUp() override
    {
        KesServicesTest::SetUp();
        // Measurements outlive a single test, and the first expectation below needs an empty set.
        WDMStopWatch::clearMeasurements();
    }
    KesLogCapture capture;
    // A reference into the capture, so log.clear() discards the captured lines themselves.
    QStringList &log = capture.lines;
};

TEST_F(StopWatchTest, SumsAveragesAndCounts)
{
    WDMStopWatch::logLastMesaurements();
    // With nothing measured, the header and the closing dot still go out as one log entry.
    EXPECT_EQ(log, QStringList{"--------------------\n\n."});
    log.clear();
    // Two runs under one name add up: 0.5 + 1.5 = 2 s, average 1 s, count 2. The time passes only
    // through the clock, so the printed figures are exact.
    for (double d : {0.5, 1.5}) {
        WDMStopWatch::beginMeasuring("render");
        EXPECT_TRUE(WDMStopWatch::isMeasuring("render"));
        clock->advance(d);
        WDMStopWatch::endMeasuring("render");
    }
    EXPECT_FALSE(WDMStopWatch::isMeasuring("render"));
    WDMStopWatch::logMeasurements();
    EXPECT_EQ(log, (QStringList{"--------------------\nrender:\n", "SUM: 2.000000 s", "AVERAGE: 1.000000 s", "Count: 2"}));
    log.clear();
    WDMStopWatch::logLastMesaurements();
    // Here only the latest run counts, 1.5 s, not the sum.
    EXPECT_EQ(log.first(), "render: 1.500000 s");

    WDMStopWatch::beginMeasuring("x");
    // A refused second begin leaves the first measurement running, which is why "x" can still be
    // ended below.
    EXPECT_KES_ASSERTION(WDMStopWatch::beginMeasuring("x"), "Already measuring this!");
    EXPECT_KES_ASSERTION(WDMStopWatch::endMeasuring("y"), "Not measuring event with this name!");
    WDMStopWatch::endMeasuring("x");
}

TEST(BacktraceTest, ParsesCallStackLines)
{
    // A round trip: the line is composed from known parts and each part must come back from the
    // parser.
    const QString method = KesCallStackLine(3, "Tirra", 0x00000001000a1b2cULL, "-[KesDocument saveModel:]", 42);
    const KesBacktraceCall call(method);
    EXPECT_EQ(call.index(), 3u);
    EXPECT_EQ(call.moduleName(), "Tirra");
    EXPECT_EQ(call.address(), 0x00000001000a1b2cULL);
    EXPECT_EQ(call.symbolName(), "-[KesDocument saveModel:]");
    EXPECT_EQ(call.instructionOffset(), 42u);
    EXPECT_EQ(call.className(), "KesDocument");
    EXPECT_EQ(call.methodName(), "saveModel:");
    EXPECT_FALSE(call.isAnonymousBlock());

    // The block's wrapping around the method name is stripped, so class and method read as for the
    // method itself; only the block flag tells them apart.
    const KesBacktraceCall block("7   Tirra    0x0000000100001234 __34-[KesDocument saveModel:]_block_invoke + 8");
    EXPECT_EQ(block.className(), "KesDocument");
    EXPECT_EQ(block.methodName(), "saveModel:");
    EXPECT_TRUE(block.isAnonymousBlock());

    // A plain function has no bracketed class and method, so both stay empty while the symbol is
    // kept.
    const KesBacktraceCall plain(KesCallStackLine(0, "Tirra", 0x10, "main", 1));
    EXPECT_EQ(plain.symbolName(), "main");
    EXPECT_TRUE(plain.className().isEmpty());
    EXPECT_TRUE(plain.methodName().isEmpty());

    // The braces matter: with parentheses this would declare a function. An empty line parses to
    // zeros and empty strings.
    const KesBacktraceCall empty{QString()};
    EXPECT_EQ(empty.index(), 0u);
    EXPECT_TRUE(empty.moduleName().isEmpty());

    // glibc's layout, with a mangled C++ name.
    const KesBacktraceCall glibc(KesCallStackLineFromGlibc(2, "/usr/lib/libfoo.so.1(_ZN3Foo3barEi+0x1c) [0x7f00deadbeef]"));
    // The directory is dropped from the module, and the hexadecimal offset is read as such, 0x1c =
    // 28.
    EXPECT_EQ(glibc.moduleName(), "libfoo.so.1");
    EXPECT_EQ(glibc.symbolName(), "Foo::bar(int)");
    EXPECT_EQ(glibc.instructionOffset(), 0x1cu);
    EXPECT_EQ(glibc.address(), 0x7f00deadbeefULL);
}

TEST(BacktraceTest, CompactStackShowsRunsOfSystemFramesAsDots)
{
    std::vector<KesBacktraceCall> calls;
    int i = 0;
    for (auto [module, symbol] : std::vector<std::pair<QString, QString>>{{"Tirra", "+[KesBacktrace prettyCallStack]"},
                                                                           {"Tirra", "-[KesEditorView drag:]"},
                                                                           {"AppKit", "-[NSView x]"},
                                                                           {"AppKit", "-[NSView y]"},
                                                                           {"Tirra", "-[KesDocument save:]"},
                                                                           {"libdyld", "start"}})
        calls.emplace_back(KesCallStackLine(i++, module, 0x1000, symbol, 4));
    // The leading KesBacktrace frame is left out, the two AppKit frames share one line of dots,
    // and the trailing libdyld frame adds none.
    EXPECT_EQ(KesBacktrace::prettyCallStack(calls, "Tirra"), "-[KesEditorView drag:]\n...\n-[KesDocument save:]\n");
}

TEST(BacktraceTest, TheLiveStackStartsWithItself)
{
    const auto calls = KesBacktrace::calls();
    // Stops the test here if the stack is too short, before calls[0] is read.
    ASSERT_GT(calls.size(), 3u);
    EXPECT_TRUE(calls[0].symbolName().startsWith("KesBacktrace::calls")) << calls[0].originalString().toStdString();
    EXPECT_EQ(calls[0].moduleName(), KesBundle::executableName());
    EXPECT_FALSE(KesBacktrace::prettyCallStack().contains("KesBacktrace::"));
}

} // namespace
