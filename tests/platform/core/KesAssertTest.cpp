/*
 * Makes assertions fail on purpose and compares the text they produce. A failing macro throws
 * KesAssertionError, whose failure record carries the file, line, place, condition and message
 * along with a one-line summary and a longer report. Log captures are opened before the failures,
 * and the first test also looks for the report in the captured log.
 */
#include "platform/core/KesAssert.h"

#include "KesLogCapture.h"
#include "KesTestSupport.h"

namespace {
void failingCheck(int value) { KES_ASSERT(value > 0, "value was %d", value); }
void failingUnconditionally() { KES_FAIL("This resource set mode is not handled"); }
} // namespace

TEST(KesAssert, ConditionalReportAndSummaryFormats)
{
    const KesLogCapture capture;
    try {
        failingCheck(-2);
        // Reached only if nothing was thrown; without it a check that stopped failing would pass
        // unnoticed.
        FAIL() << "expected an assertion";
    } catch (const KesAssertionError &e) {
        const auto &f = e.failure;
        EXPECT_EQ(f.file, QStringLiteral("KesAssertTest.cpp"));
        EXPECT_EQ(f.condition, QStringLiteral("value > 0"));
        EXPECT_EQ(f.message, QStringLiteral("value was -2"));
        // The line comes from the record itself, so moving the helper does not break the expected
        // text.
        EXPECT_EQ(f.summary, KesFormat("[KesAssertTest.cpp:%d] FAILED: (value > 0) value was -2", f.line));
        EXPECT_EQ(f.report, KesFormat("\nFile:    KesAssertTest.cpp:%d\nPlace:   %@\nFailed:  value > 0\nMessage: value was -2", f.line, f.place));
        EXPECT_TRUE(f.place.contains(QStringLiteral("failingCheck")));
        EXPECT_TRUE(capture.text().contains(f.report));
    }
}

TEST(KesAssert, UnconditionalReportFormat)
{
    const KesLogCapture quiet;
    try {
        failingUnconditionally();
        FAIL() << "expected a failure";
    } catch (const KesAssertionError &e) {
        const auto &f = e.failure;
        EXPECT_EQ(f.summary, KesFormat("[Line %d] This resource set mode is not handled", f.line));
        EXPECT_EQ(f.report, KesFormat("\nFile:    KesAssertTest.cpp  [Line %d]\nPlace:   %@\nMessage: This resource set mode is not handled", f.line, f.place));
    }
}

TEST(KesAssert, EnumAndClassMessages)
{
    const KesLogCapture quiet;
    EXPECT_KES_ASSERTION(KES_FAIL_ENUM("kind", "KesPaintKind", 9), "kind: Unexpected enum KesPaintKind value of 9. ");
    // A plain KesObject reports its class as NSObject, which is the name the message shows.
    KesObjectPtr object = std::make_shared<const KesObject>();
    EXPECT_KES_ASSERTION(KES_ASSERT_CLASS(object, KesAssertionError, "KesOptional"),
                         "Object must be of class KesOptional (is class NSObject). ");
}
