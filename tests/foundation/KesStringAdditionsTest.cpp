/*
 * Pins down the string helpers by example: text interpolation, identifier and word conversion,
 * formatting, validation and type identifiers. Interpolation sets the common non-numeric prefix
 * and suffix aside and works on the middle parts, counting between simple integers and otherwise
 * deleting the old text before typing the new. The type tests look up identifiers by extension and
 * compare the declaration dictionary with the single-value helpers. Many expectations are boundary
 * cases, so a changed result here usually means changed behaviour for callers.
 */
#include "foundation/KesStringAdditions.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kes;

TEST(KesStringInterpolation, CountersAndTypewriter)
{
    struct Case { const char *from, *to; double phase; const char *expected; };
    // Counters add the change cut toward zero: 1 to 10 at 0.5 gives 1 + 4 = 5, and 10 to 0 at 0.25
    // gives 10 - 2 = 8. Leading zeros are lost. The typewriter has one step per character deleted
    // or typed: Hello to World has ten, so 0.3 deletes three and 0.7 deletes five and types two.
    // Incomplete steps don't count, as in "Item A" at 0.4, where 2 * 0.4 is below 1. "1.5" is no
    // simple number, so versions are typed.
    const Case cases[] = {
        {"Layer 1", "Layer 10", 0.5, "Layer 5"},
        {"10%", "20%", 0.25, "12%"},
        {"-5", "5", 0.5, "0"},
        {"10", "0", 0.25, "8"},
        {"007", "010", 0.5, "8"},
        {"Score 10", "Score 250", 1.5, "Score 370"}, // the phase is not clamped for counters
        {"Hello", "World", 0.3, "He"},
        {"Hello", "World", 0.5, ""},
        {"Hello", "World", 0.7, "Wo"},
        {"Hello", "World", 1.7, "World"},
        {"Hello", "World", 0.00005, "Hello"},
        {"Hello", "World", 0.99995, "World"},
        {"Item A", "Item B", 0.4, "Item A"},
        {"Item A", "Item B", 0.5, "Item "},
        {"Item A", "Item B", 0.9, "Item "},
        {"Item A", "Item B", 1, "Item B"},
        {"abc", "abcd", 0.9, "abc"},
        {"Version 1.5", "Version 2.0", 0.5, "Version "},
        {"Version 1.5", "Version 2.0", 0.75, "Version 2"},
        {"same", "same", 0.5, "same"},
        {"", "abcd", 0.5, "ab"},
        {"-", "10", 0.5, "5"}, // a minus sign alone counts from 0
    };
    // At 0.99995 ten steps would count as nine and leave "Worl"; the expected "World" shows that a
    // phase this near 1 is taken as the end.
    for (const Case &c : cases)
        EXPECT_EQ(interpolateToString(QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.phase), QString::fromUtf8(c.expected))
            << c.from << " → " << c.to << " @ " << c.phase;
}

TEST(KesStringInterpolation, CountsInUTF16Units)
{
    // An emoji is two UTF-16 code units; the typewriter cuts by units.
    const QString from = QString::fromUtf8("\xF0\x9F\x98\x80" "ab");
    EXPECT_EQ(from.size(), 4);
    // Four units to delete and two to type make six steps: 0.2 deletes one unit, and 0.5 deletes
    // three, which leaves half of the emoji's pair.
    EXPECT_EQ(interpolateToString(from, QStringLiteral("xy"), 0.2), from.left(3));
    EXPECT_EQ(interpolateToString(from, QStringLiteral("xy"), 0.5), from.left(1));
}

TEST(KesStringInterpolation, Helpers)
{
    // The minus before a digit belongs to the number, so it stays out of the prefix even though
    // both strings share it.
    EXPECT_EQ(commonNonnumericPrefixWithString("Layer -12", "Layer -3"), "Layer ");
    EXPECT_EQ(commonNonnumericSuffixWithString("a-12 px", "b-3 px"), " px");
    // With no digits after it the minus is ordinary text and may be part of the suffix.
    EXPECT_EQ(commonNonnumericSuffixWithString("x-", "y-"), "-");
    EXPECT_TRUE(isSimpleNumeric("-"));
    EXPECT_TRUE(isSimpleNumeric("-42"));
    EXPECT_FALSE(isSimpleNumeric("4-2"));
    EXPECT_FALSE(isSimpleNumeric(""));
    EXPECT_FALSE(isSimpleNumeric("1.5"));
    // The lone minus counts as 0, so halfway to 4 is 2.
    EXPECT_EQ(interpolatedStringSegmentTo("-", "4", 0.5), "2");
}

TEST(KesStringAdditions, IdentifiersAndWords)
{
    struct Case { const char *in, *identifier; };
    // A leading digit gets an underscore in front, since an identifier cannot start with one;
    // accents are dropped and punctuation is left out.
    const Case ids[] = {{"Hello World 2", "helloWorld2"}, {"3D View", "_3DView"}, {"  42 things!", "_42Things"}, {"", ""},
                        {"Crème  brûlée", "cremeBrulee"}};
    for (const Case &c : ids) EXPECT_EQ(identifierString(QString::fromUtf8(c.in)), QString::fromUtf8(c.identifier)) << c.in;

    EXPECT_EQ(unidentifierString("fillColor"), "Fill Color");
    // Each capital starts a word, so an abbreviation falls apart into letters.
    EXPECT_EQ(unidentifierString("URL"), "U R L");
    // The leading space comes from the capital at the very start; the capitalized variant below is
    // tested with a lower-case start.
    EXPECT_EQ(wordStringFromCamelCase("FillColor"), " Fill Color");
    EXPECT_EQ(wordStringFromCamelCase("fill_color"), "fill color");
    EXPECT_EQ(capitalizedWordStringFromCamelCase("fillColor"), "Fill Color");
    EXPECT_TRUE(isValidIdentifier("_a1B"));
    // A capital first letter is refused, while later capitals are fine, as in "_a1B".
    EXPECT_FALSE(isValidIdentifier("A1"));
    EXPECT_FALSE(isValidIdentifier("a-b"));
    EXPECT_FALSE(isValidIdentifier(""));
    EXPECT_TRUE(startsWithCapitalLetter("Abc"));
    // An accented capital does not count as a capital letter here.
    EXPECT_FALSE(startsWithCapitalLetter("\xC3\x89t\xC3\xA9"));
    EXPECT_EQ(stringWithCapitalizedFirstChar(""), "");
    EXPECT_EQ(stringWithDecapitalizedFirstChar("ABC"), "aBC");
}

TEST(KesStringAdditions, OtherHelpers)
{
    EXPECT_EQ(timeStringWithInterval(75), "01:15");
    // Fractions of a second are cut off, not rounded up to a minute.
    EXPECT_EQ(timeStringWithInterval(59.9), "00:59");
    EXPECT_EQ(timeStringWithInterval(3600), "01:00:00");
    // 3725 = 3600 + 2 * 60 + 5; the hours field appears from 3600 seconds on.
    EXPECT_EQ(timeStringWithInterval(3725), "01:02:05");
    EXPECT_EQ(stringWithoutNumericAndSpaceSuffix("Rectangle 12"), "Rectangle");
    EXPECT_EQ(stringWithoutNumericAndSpaceSuffix(" 12 "), "");
    EXPECT_EQ(stringEncodedForURL("a b&c"), "a+b%26c");
    // Encoding goes by UTF-8 byte, so this one letter becomes two escapes.
    EXPECT_EQ(stringEncodedForURL(QString::fromUtf8("\xC3\xA9")), "%C3%A9");
    EXPECT_EQ(stringEncodedForURL("A-z_0.~"), "A-z_0.~");
    // An empty or null search text is found in any string tested here, even in an empty one.
    EXPECT_TRUE(containsSubstring("", ""));
    EXPECT_TRUE(containsSubstring("abc", QString()));
    EXPECT_FALSE(containsSubstring("abc", "d"));
    EXPECT_EQ(removingLastCharacters("abcd", 2), "ab");
    EXPECT_KES_ASSERTION(removingLastCharacters("ab", 3), "Cannot remove");
    EXPECT_EQ(stringWithNonBreakingSpaces("a b"), QString::fromUtf8("a\xC2\xA0" "b"));
    EXPECT_TRUE(isSVG("<?xml?><svg width=\"1\">"));
    EXPECT_FALSE(isSVG("<svg>"));
    EXPECT_EQ(quotedDescription("a\tb\nc"), QString::fromUtf8("\xE2\x80\x9C" "a\xE2\x87\xA5" "b\xE2\x86\xB2" "c\xE2\x80\x9D"));
    // Every other line break is marked too, so a quoted text never starts a new log line.
    const QString breaks = QStringLiteral("a\r\nb") + QChar(0x0085) + QChar(0x2028) + QChar(0x2029) + QStringLiteral("c");
    // A carriage return followed by a line feed gets two signs, one for each character.
    EXPECT_EQ(quotedDescription(breaks), QString::fromUtf8("\xE2\x80\x9C" "a\xE2\x90\x8D\xE2\x86\xB2" "b\xE2\x90\xA4\xE2\x8F\x8E\xC2\xB6" "c\xE2\x80\x9D"));

    // A quoted local part may hold two dots in a row, and the domain may be an address in
    // brackets.
    for (const char *good : {"a@b.co", "First.Last@example.com", "\"john..doe\"@example.org", "x@[192.168.0.1]"})
        EXPECT_TRUE(isValidEmailAddress(QString::fromUtf8(good))) << good;
    for (const char *bad : {"", "a@b", "a b@c.de", "a@@b.de", "a@-b.de", ".a@b.de", "a@b.de "})
        EXPECT_FALSE(isValidEmailAddress(QString::fromUtf8(bad))) << bad;
}

TEST(KesStringAdditions, TypeIdentifiers)
{
    EXPECT_EQ(UTIForExtension("png"), "public.png");
    EXPECT_EQ(UTIForExtension("MOV"), "com.apple.quicktime-movie");
    // Qt compares a null string equal to an empty one, so this accepts either as "no type".
    EXPECT_EQ(UTIForExtension("nosuchextension"), QString());
    EXPECT_EQ(UTIForExtensionConformingTo("png", "public.movie"), QString());
    EXPECT_EQ(UTIFileExtension("public.jpeg"), "jpeg");
    // Declared and dynamic do not exclude each other: this identifier is both.
    EXPECT_TRUE(isDeclaredUTI("dyn.tirrametaltexture"));
    EXPECT_TRUE(isDynamicUTI("dyn.tirrametaltexture"));
    EXPECT_FALSE(isDeclaredUTI("com.example.nothing"));
    EXPECT_TRUE(conformsToUTI("public.mpeg-4", "public.movie"));
    EXPECT_TRUE(isEqualToUTI("public.PNG", "public.png"));
    EXPECT_FALSE(UTIDescription("public.png").isEmpty());
}

// The declaration dictionary holds what the type declares, under the platform's keys.
TEST(KesStringAdditions, TypeDeclarations)
{
    // Gives an empty string for a null dictionary or a value that is not a string, so a bad entry
    // shows up as a failed comparison.
    const auto text = [](const ns::DictionaryPtr &d, const char *key) {
        const auto s = d ? kes_cast<ns::String>(d->objectForKey(QString::fromUtf8(key))) : nullptr;
        return s ? s->text() : QString();
    };
    // The lookup ignores case, and the dictionary carries the identifier in its lower-case form.
    const ns::DictionaryPtr png = UTIDeclaration("public.PNG");
    ASSERT_TRUE(png);
    EXPECT_EQ(text(png, "UTTypeIdentifier"), "public.png");
    EXPECT_EQ(text(png, "UTTypeDescription"), UTIDescription("public.png"));
    const auto parents = kes_cast<ns::Array>(png->objectForKey(QStringLiteral("UTTypeConformsTo")));
    ASSERT_TRUE(parents);
    EXPECT_TRUE(std::any_of(parents->begin(), parents->end(), [](const KesObjectPtr &o) {
        return kes_cast<ns::String>(o) && kes_cast<ns::String>(o)->text() == "public.image";
    }));
    const auto tags = kes_cast<ns::Dictionary>(png->objectForKey(QStringLiteral("UTTypeTagSpecification")));
    ASSERT_TRUE(tags);
    EXPECT_EQ(text(tags, "public.mime-type"), "image/png");
    const auto extensions = kes_cast<ns::Array>(tags->objectForKey(QStringLiteral("public.filename-extension")));
    ASSERT_TRUE(extensions && extensions->count() > 0);
    // Extensions come as an array, and its first entry must be the one UTIFileExtension gives.
    EXPECT_EQ(kes_cast<ns::String>(extensions->objectAtIndex(0))->text(), UTIFileExtension("public.png"));

    // The system's own texture is declared, without tags; an unknown type has no declaration.
    const ns::DictionaryPtr texture = UTIDeclaration("dyn.tirrametaltexture");
    ASSERT_TRUE(texture);
    EXPECT_EQ(text(texture, "UTTypeDescription"), "prepared texture");
    EXPECT_FALSE(texture->objectForKey(QStringLiteral("UTTypeTagSpecification")));
    EXPECT_FALSE(UTIDeclaration("com.example.nothing"));
    // An unknown extension yields an empty identifier, which in turn must have no declaration.
    EXPECT_FALSE(UTIDeclaration(UTIForExtension("nosuchextension")));
}
