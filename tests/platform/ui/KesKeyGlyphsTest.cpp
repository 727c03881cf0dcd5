// The glyphs of keys, modifiers and key equivalents.

#include "KesTestSupport.h"

#include "platform/ui/KesKeyGlyphs.h"

#include <gtest/gtest.h>

TEST(KesKeyGlyphs, KeyCharacters)
{
    struct Case {
        char16_t key;
        const char *glyph;
    };
    // Function keys count up from 0xF704: 0xF70E is ten further on, so F11, and 0xF726 is 34
    // further on, so F35. The next code, 0xF727, has no name and comes back as the character
    // itself. Key 0 reads as the empty-set sign, and a lower-case letter as its capital.
    const Case cases[] = {
        {0, "\u2205"},       {3, "\u2324"},       {8, "\u232b"},       {9, "\u21e5"},        {13, "\u21b5"},
        {27, "\u238b"},      {32, "Space"},       {0xF700, "\u2191"},  {0xF701, "\u2193"},   {0xF702, "\u2190"},
        {0xF703, "\u2192"},  {0xF704, "F1"},      {0xF70E, "F11"},     {0xF726, "F35"},      {0xF728, "\u2326"},
        {0xF729, "\u2196\ufe0e"}, {0xF72B, "\u2198\ufe0e"}, {0xF72C, "\u21de"}, {0xF72D, "\u21df"}, {u'a', "A"},
        {u'7', "7"},         {0xF727, "\uf727"},
    };
    for (const Case &c : cases) EXPECT_EQ(NSStringFromKesKeyCharacter(c.key), QString::fromUtf8(c.glyph)) << std::hex << int(c.key);
}

TEST(KesKeyGlyphs, ModifierNamesAsThisKeyboardPrintsThem)
{
    EXPECT_EQ(NSStringFromKesModifierKeys(0), QString());
    // All four named bits at once: the names come in the fixed order Ctrl, Alt, Shift, Meta, not
    // in the order of the bits.
    EXPECT_EQ(NSStringFromKesModifierKeys(0x1e0000), QStringLiteral("Ctrl+Alt+Shift+Meta"));
    EXPECT_EQ(NSStringFromKesModifierKeys(0x100000 | 0x20000), QStringLiteral("Ctrl+Shift"));
    EXPECT_EQ(NSStringFromKesModifierKeys(0x10000), QString()); // caps lock has no name
    EXPECT_EQ(NSStringFromKesKeyEquivalent(u's', 0x100000 | 0x20000), QStringLiteral("Ctrl+Shift+S"));
    EXPECT_EQ(NSStringFromKesKeyEquivalent(u'k', 0x80000), QStringLiteral("Alt+K"));
    // Modifiers without a key end without a plus sign; the empty-set sign stands only when both
    // are zero.
    EXPECT_EQ(NSStringFromKesKeyEquivalent(0, 0x100000), QStringLiteral("Ctrl"));
    EXPECT_EQ(NSStringFromKesKeyEquivalent(0, 0), QStringLiteral("\u2205"));
    EXPECT_EQ(NSStringFromKesKeyEquivalent(0xF702, 0), QStringLiteral("\u2190"));
    EXPECT_EQ(NSStringFromKesKeyEquivalent(u'x', 0x10000), QStringLiteral("X")) << "caps lock alone names no modifier";
}
