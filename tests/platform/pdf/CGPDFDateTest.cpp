/*
 * Checks that PDF date strings become the right instants, that malformed ones give null, and that
 * dates are compared by instant and not by spelling.
 */
#include "platform/pdf/CGPDFDate.h"

#include <gtest/gtest.h>

TEST(CGPDFDateTest, readsDatesWithTheirOptionalParts)
{
    // Missing parts take their lowest value, so "D:2024" is the first of January at midnight. An
    // offset is taken off to reach UTC: 12:00 at +02 is 10:00.
    struct Case {
        const char *text;
        const char *utc; // expected instant in UTC, or nullptr for none
    } cases[] = {
        {"D:20240315120000Z", "2024-03-15T12:00:00"},
        {"D:20240315120000+02'00'", "2024-03-15T10:00:00"},
        {"D:20240315120000-05'30", "2024-03-15T17:30:00"},
        {"D:20240315120000+02", "2024-03-15T10:00:00"},
        {"D:20240315", "2024-03-15T00:00:00"},
        {"D:2024", "2024-01-01T00:00:00"},
        {"D:202403151230", "2024-03-15T12:30:00"},
        {"D:", nullptr},
        {"D:hello", nullptr},
        {"D:20241345", nullptr},
        {"D:20240315126000", nullptr},
        {"D:20240315120000X", nullptr},
        {"20240315", nullptr},
    };
    for (const Case &c : cases) {
        const ns::DatePtr date = cg::PDFDateFromString(c.text);
        if (!c.utc) {
            EXPECT_EQ(date, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(date, nullptr) << c.text;
        // The first 19 characters are the date and time to the second, without any zone suffix.
        EXPECT_EQ(date->dateTime().toString(Qt::ISODate).left(19), QString::fromLatin1(c.utc)) << c.text;
    }
}

TEST(CGPDFDateTest, datesCompareByInstant)
{
    const auto a = cg::PDFDateFromString("D:20240315120000Z");
    // 14:00 at +02'00' is 12:00 UTC, the same instant as the first date.
    const auto b = cg::PDFDateFromString("D:20240315140000+02'00'");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_EQ(a->description(), QStringLiteral("2024-03-15 12:00:00 +0000"));
    // The reference date is the start of 2001 in UTC, 978307200 seconds after the start of 1970.
    EXPECT_EQ(ns::Date::dateWithTimeIntervalSinceReferenceDate(0)->timeIntervalSince1970(), 978307200.0);
}
