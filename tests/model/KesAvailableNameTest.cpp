#include "model/KesAvailableName.h"

#include "KesTestSupport.h"

TEST(KesAvailableName, NumbersTheStemFromTwoUntilTheNameIsFree)
{
    struct Case {
        const char *proposed;
        QSet<QString> taken;
        const char *expected;
    };
    const Case cases[] = {
        {"Oval", {}, "Oval"},
        {"Oval 3", {QStringLiteral("Oval")}, "Oval 3"},      // free: kept whatever it ends with
        {"Oval", {QStringLiteral("Oval")}, "Oval 2"},
        {"Oval", {QStringLiteral("Oval"), QStringLiteral("Oval 2")}, "Oval 3"},
        {"Oval 7", {QStringLiteral("Oval 7")}, "Oval 2"},    // numbering starts at 2
        {"Oval 1 2 ", {QStringLiteral("Oval 1 2 ")}, "Oval 2"}, // digits and spaces in any mix
        {"12", {QStringLiteral("12")}, " 2"},                // the stem may be empty
        {"Oval٣", {QStringLiteral("Oval٣")}, "Oval٣ 2"},     // only ASCII digits are a number
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proposed);
        EXPECT_EQ(KesAvailableNameForProposedName(QString::fromUtf8(c.proposed), c.taken), QString::fromUtf8(c.expected));
    }
}
