/*
 * Checks the names of the command numbers, including the placeholder given for a number without
 * one.
 */
#include "KesTestSupport.h"

#include "model/KesCommand.h"

// 180 has a space in its name and 227 keeps its prefix. Gaps inside the range, such as 25, give
// the placeholder too.
TEST(KesCommand, NamesWithTheirTwoExceptions)
{
    struct Case {
        long command;
        const char *name;
    };
    const Case cases[] = {
        {0, "Undefined"},
        {2, "Delete"},
        {105, "AdjustAttributeValue"},
        {140, "ShowContextualMenuForSceneEditorSelection"},
        {180, "Toggle Blur"},
        {227, "KesCommand_ResetSymbol"},
        {240, "OpenURL"},
        {1, "<command?>"},
        {25, "<command?>"},
        {241, "<command?>"},
        {-1, "<command?>"},
    };
    for (const Case &c : cases) EXPECT_EQ(NSStringFromKesCommand(c.command), QString::fromUtf8(c.name)) << c.command;
}

TEST(KesCommand, HasOneHundredTwelveNamedNumbers)
{
    // Adding or removing a named command changes this count.
    int named = 0;
    for (long n = -5; n <= 300; ++n)
        if (NSStringFromKesCommand(n) != QStringLiteral("<command?>")) ++named;
    EXPECT_EQ(named, 112);
}
