/*
 * Checks the start-up marks through a sink that collects the written lines in a list. A line holds
 * a prefix, the mark's name and a time in nanoseconds, which the test brackets with its own
 * readings of the same steady clock. The sink switches marking on, and an empty one switches it
 * off again.
 */
#include "foundation/KesStartUpMarks.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <chrono>

namespace {

qint64 startUpMarksTestNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

TEST(KesStartUpMarks, WritesEachNameOnceWithTheMonotonicClock)
{
    // The test process runs without the report's variable.
    ASSERT_FALSE(KesStartUpMarks::isEnabled());
    QStringList lines;
    KesStartUpMarks::setSink([&](const QString &line) { lines << line; });
    ASSERT_TRUE(KesStartUpMarks::isEnabled());
    const qint64 before = startUpMarksTestNow();
    KesStartUpMarks::mark("window-built");
    KesStartUpMarks::mark("canvas-first-paint");
    KesStartUpMarks::mark("window-built");
    const qint64 after = startUpMarksTestNow();
    // The sink refers to the local list, so it is removed before that list goes away.
    KesStartUpMarks::setSink({});

    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join(QLatin1Char('|')));
    qint64 previous = before;
    const char *names[] = {"window-built", "canvas-first-paint"};
    for (int i = 0; i < 2; ++i) {
        const QStringList fields = lines[i].split(QLatin1Char(' '));
        ASSERT_EQ(fields.size(), 3) << qPrintable(lines[i]);
        // Splitting drops the space that ends kLinePrefix, so it is added again for the
        // comparison.
        EXPECT_EQ(fields[0] + QLatin1Char(' '), QLatin1String(KesStartUpMarks::kLinePrefix));
        EXPECT_EQ(fields[1], QLatin1String(names[i]));
        bool ok = false;
        const qint64 at = fields[2].toLongLong(&ok);
        ASSERT_TRUE(ok) << qPrintable(lines[i]);
        // The chain is before <= first mark <= second mark <= after.
        EXPECT_GE(at, previous);
        EXPECT_LE(at, after);
        previous = at;
    }

    // Without a sink or the variable a mark writes nothing; a new sink starts afresh.
    ASSERT_FALSE(KesStartUpMarks::isEnabled());
    KesStartUpMarks::mark("main");
    QStringList again;
    KesStartUpMarks::setSink([&](const QString &line) { again << line; });
    KesStartUpMarks::mark("window-built");
    KesStartUpMarks::setSink({});
    // One line means "main" was not kept for later, and "window-built" counts as new.
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again[0].startsWith(QStringLiteral("start-up-mark window-built ")));
}
