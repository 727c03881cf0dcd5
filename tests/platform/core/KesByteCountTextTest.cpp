// The file-size text in 1000-based units, as the file manager shows it.
#include "platform/core/KesByteCountText.h"

#include <gtest/gtest.h>

TEST(KesByteCountTextTest, UnitsAndDecimals)
{
    // The unit is chosen after rounding: 999499 stays 999 KB, but 999500 would round to 1000 KB
    // and becomes 1 MB. KB shows no decimals, MB up to one and GB up to two.
    const struct {
        std::int64_t bytes;
        const char *text;
    } cases[] = {
        {0, "Zero bytes"},      {1, "1 byte"},          {532, "532 bytes"},       {999, "999 bytes"},    {1000, "1 KB"},
        {12345, "12 KB"},       {999499, "999 KB"},     {999500, "1 MB"},         {1234567, "1.2 MB"},   {2000000, "2 MB"},
        {1234567890, "1.23 GB"}, {5000000000000, "5 TB"}, {-532, "-532 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(KesByteCountText(c.bytes), QString::fromUtf8(c.text));
    }
}
