/*
 * Checks that printf-style formatting into a QString gives the expected text, with %@ standing for
 * strings and objects. One test runs a table of conversions against literal results. The other
 * changes the numeric locale of the whole process, so it has to put the old one back before it
 * ends.
 */
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

#include <clocale>

TEST(KesFormat, ConversionsTable)
{
    struct Row { QString got; const char *want; };
    const Row rows[] = {
        {KesFormat("%g", 0.5), "0.5"},
        {KesFormat("%g", 1e20), "1e+20"},
        {KesFormat("%.3fs", 1.5), "1.500s"},
        {KesFormat("%.3fs", 0.0004), "0.000s"},
        {KesFormat("%ld items", 42L), "42 items"},
        {KesFormat("%lu-%lu", 3UL, 7UL), "3-7"},
        {KesFormat("%d%%", 5), "5%"},
        {KesFormat("%@ and %@", QStringLiteral("a"), QStringLiteral("b")), "a and b"},
        {KesFormat("%@", nullptr), "(null)"},
        {KesFormat("%@", ns::num(2)), "2"},
        {KesFormat("%@", ns::num(true)), "YES"},
        {KesFormat("%5.2f|%-4d|", 3.14159, 7), " 3.14|7   |"},
        {KesFormat("%x", 255), "ff"},
        {KesFormat("%s", "plain"), "plain"},
        {KesFormat("missing %@"), "missing %@"},
    };
    for (const auto &r : rows) EXPECT_EQ(r.got, QString::fromUtf8(r.want));
}

TEST(KesFormat, IgnoresTheUserLocale)
{
    // A locale with a decimal comma must not leak into the system's messages.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the text the returned pointer refers
    // to.
    const std::string saved = old ? old : "C";
    // setlocale returns null for a locale that is not installed; with neither present the check
    // inside is skipped.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        EXPECT_EQ(KesFormat("%g %.2f", 0.25, 1.5), QStringLiteral("0.25 1.50"));
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(KesFormat("%g", 0.25), QStringLiteral("0.25"));
}
