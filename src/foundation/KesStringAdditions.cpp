/*
 * Free functions on strings that return new values and keep no state beyond constants built on
 * first use. Interpolation strips the text both strings share at their ends, then counts or
 * retypes what is left between. The naming functions build on one another: accents are removed
 * first, then characters are filtered, then words are joined or split by case. The type-identifier
 * functions at the end pass their work to the platform's type table and turn its answers into
 * strings and collections.
 */
#include "foundation/KesStringAdditions.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/uti/UTType.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <cmath>
#include <cstdint>

namespace kes {

namespace {
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isASCIILetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isCapital(QChar c) { return c >= u'A' && c <= u'Z'; }

// The platform's integerValue: optional white space and sign, then digits; 0 when none.
std::int64_t integerValue(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace()) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    std::int64_t value = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        const int d = s[i].unicode() - u'0';
        // Tests before multiplying, so the sum cannot overflow; too many digits give the nearest
        // limit. The smallest 64-bit value has no positive counterpart to negate, but its last
        // digit trips this test and the limit returned is that very value.
        if (value > (INT64_MAX - d) / 10) return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + d;
    }
    return negative ? -value : value;
}
} // namespace

QString interpolateToString(const QString &initialString, const QString &finalString, double phase)
{
    // The ends return the strings untouched. Going through the numeric path would reformat them:
    // "007" would come back as "7".
    if (KesEqual(phase, 0)) return initialString;
    if (KesEqual(phase, 1)) return finalString;
    // Equal strings leave early for the same reason, so leading zeros survive at each phase.
    if (initialString == finalString) return initialString;
    // From "Score 10 pts" to "Score 20 pts", the prefix is "Score ", the suffix is " pts", and the
    // middles "10" and "20" give "15" at phase 0.5.
    const QString prefix = commonNonnumericPrefixWithString(initialString, finalString);
    // The suffix is sought in what the prefix leaves, so the two cannot overlap. For "aa" and
    // "aaa" the prefix takes "aa" and the suffix is empty; searching the whole strings would count
    // the same letters twice and break the assertions below.
    const QString suffix = commonNonnumericSuffixWithString(initialString.mid(prefix.size()), finalString.mid(prefix.size()));
    const qsizetype commonLength = prefix.size() + suffix.size();
    static const QString place = QStringLiteral("-[NSString(KestorAdditions) interpolateToString:phase:]");
    KES_ASSERT_AT(place, commonLength <= initialString.length());
    KES_ASSERT_AT(place, commonLength <= finalString.length());
    const QString initialMiddle = initialString.mid(prefix.size(), initialString.size() - commonLength);
    const QString finalMiddle = finalString.mid(prefix.size(), finalString.size() - commonLength);
    return prefix + interpolatedStringSegmentTo(initialMiddle, finalMiddle, phase) + suffix;
}

QString interpolatedStringSegmentTo(const QString &self, const QString &target, double phase)
{
    // Both sides must be numeric. A number facing an empty middle, as from "Item" to "Item 5", is
    // typed out instead.
    if (isSimpleNumeric(self) && isSimpleNumeric(target)) {
        const double a = double(integerValue(self));
        const double b = double(integerValue(target));
        const double d = b - a;
        const double sign = d >= 0 ? 1 : -1;
        // The distance travelled is rounded down, not the result, so counting up and counting down
        // both reach the target only after the full distance: 20 to 10 at phase 0.55 gives 20 - 5
        // = 15. The phase is not clamped here, so 10 to 20 at phase 1.5 gives 25.
        const double v = a + sign * std::floor(std::fabs(d) * phase);
        // Converting a double outside the 64-bit range is undefined, so the value is checked
        // against a bound just under 2^63 first. Values beyond it become the limit of their sign,
        // and NaN becomes the upper limit.
        const std::int64_t n = std::isfinite(v) && std::fabs(v) < 9.2e18 ? static_cast<std::int64_t>(v) : (v < 0 ? INT64_MIN : INT64_MAX);
        return QString::number(n);
    }
    const qsizetype n = self.size(), m = target.size();
    const double q = std::isnan(phase) ? 0 : std::fmin(std::fmax(phase, 0.0), 1.0);
    // The typewriter has n + m steps: n to erase the old text from its end, then m to type the new
    // one. For "abc" to "de", phase 0.5 gives step 2 and "a", and phase 0.9 gives step 4 and "d".
    const qsizetype g = static_cast<qsizetype>(std::floor(double(n + m) * q));
    if (g <= n) return self.left(n - g);
    return target.left(g - n);
}

QString commonNonnumericPrefixWithString(const QString &self, const QString &other)
{
    qsizetype i = 0;
    while (i < self.size() && i < other.size()) {
        const QChar c = self[i];
        // Stops at a digit even when both strings share it, so numbers stay whole: from "109" to
        // "115", taking the common "1" would leave "09" and lose its zero. Stopping at a minus
        // keeps the sign with its number.
        if (c != other[i] || isDigit(c) || c == u'-') break;
        ++i;
    }
    return self.left(i);
}

QString commonNonnumericSuffixWithString(const QString &self, const QString &other)
{
    qsizetype taken = 0;
    while (taken < self.size() && taken < other.size()) {
        const QChar c = self[self.size() - 1 - taken];
        // A minus may join the suffix, since a sign counts only at the front of a number.
        if (c != other[other.size() - 1 - taken] || isDigit(c)) break;
        ++taken;
    }
    return self.right(taken);
}

bool isSimpleNumeric(const QString &self)
{
    if (self.isEmpty()) return false;
    for (qsizetype i = 0; i < self.size(); ++i) {
        const QChar c = self[i];
        if (isDigit(c)) continue;
        // A minus is accepted in first place only. Alone it also passes, and integerValue reads it
        // as 0.
        if (c == u'-' && i == 0) continue;
        return false;
    }
    return true;
}

// "Été 2 Go!" becomes "ete2Go" and "3 big cats" becomes "_3BigCats". A result that is not empty
// satisfies isValidIdentifier; text with no usable characters gives an empty string.
QString identifierString(const QString &self)
{
    QString kept;
    for (QChar c : stringByRemovingAccents(self))
        if (isASCIILetter(c) || isDigit(c) || c == u'_' || c == u' ') kept.append(c);
    qsizetype start = 0, end = kept.size();
    while (start < end && kept[start] == u' ') ++start;
    while (end > start && kept[end - 1] == u' ') --end;
    kept = kept.mid(start, end - start);
    // Runs after trimming, so a digit behind leading spaces is found too.
    if (!kept.isEmpty() && isDigit(kept[0])) kept.prepend(u'_');
    QString result;
    bool first = true;
    for (const QString &word : kept.split(u' ')) {
        // Consecutive spaces split into empty words; skipping them here also keeps the first real
        // word the one that is decapitalized.
        if (word.isEmpty()) continue;
        result += first ? stringWithDecapitalizedFirstChar(word) : stringWithCapitalizedFirstChar(word);
        first = false;
    }
    return result;
}

QString unidentifierString(const QString &self)
{
    QString result;
    for (qsizetype i = 0; i < self.size(); ++i) {
        // Each ASCII capital after the first character starts a word, so "myLayerName" gives "My
        // Layer Name" and "myURL" gives "My U R L".
        if (i > 0 && isCapital(self[i])) result.append(u' ');
        result.append(self[i]);
    }
    return stringWithCapitalizedFirstChar(result);
}

bool isValidIdentifier(const QString &self)
{
    if (self.isEmpty()) return false;
    const QChar first = self[0];
    if (!((first >= u'a' && first <= u'z') || first == u'_')) return false;
    for (qsizetype i = 1; i < self.size(); ++i) {
        const QChar c = self[i];
        if (!(isASCIILetter(c) || isDigit(c) || c == u'_')) return false;
    }
    return true;
}

QString stringByRemovingAccents(const QString &self)
{
    // Lossy ASCII: decompose, keep the ASCII base characters, drop the rest.
    QString result;
    // Compatibility decomposition turns "é" into "e" plus a combining mark, and the mark is
    // dropped. A letter with no ASCII base, such as "ß", disappears entirely.
    for (QChar c : self.normalized(QString::NormalizationForm_KD))
        if (c.unicode() < 0x80) result.append(c);
    return result;
}

bool startsWithCapitalLetter(const QString &self) { return !self.isEmpty() && isCapital(self[0]); }

QString stringWithCapitalizedFirstChar(const QString &self)
{
    if (self.isEmpty()) return QString(self);
    return self.left(1).toUpper() + self.mid(1);
}

QString stringWithDecapitalizedFirstChar(const QString &self)
{
    if (self.isEmpty()) return QString(self);
    return self.left(1).toLower() + self.mid(1);
}

QString wordStringFromCamelCase(const QString &self)
{
    QString result;
    for (QChar c : self) {
        // Unlike unidentifierString, this counts capitals of every script and puts a space before
        // a leading one too: "MyName" gives " My Name".
        if (c.isUpper()) result.append(u' ');
        result.append(c == u'_' ? QChar(u' ') : c);
    }
    return result;
}

// Upper-cases by the default locale's rules, so the result can differ between users; the
// first-character helpers above do not depend on the locale.
QString uppercaseWordStringFromCamelCase(const QString &self) { return QLocale().toUpper(wordStringFromCamelCase(self)); }

QString capitalizedWordStringFromCamelCase(const QString &self)
{
    // Every word: its first letter upper-cased, the rest lower-cased.
    QString words = wordStringFromCamelCase(self);
    bool startOfWord = true;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QChar c = words[i];
        if (c.isSpace()) {
            startOfWord = true;
            continue;
        }
        // Whatever follows a space uses up the start of the word, even a digit, so "2nd" stays
        // "2nd".
        words[i] = startOfWord ? c.toUpper() : c.toLower();
        startOfWord = false;
    }
    return words;
}

QString timeStringWithInterval(double seconds)
{
    // Fractions are cut off, so 3599.9 gives "59:59" and 3600 gives "01:00:00". Infinity and NaN,
    // which cannot be converted to an integer, show as "00:00".
    const long t = std::isfinite(seconds) ? static_cast<long>(seconds) : 0;
    if (t < 3600) return QString::asprintf("%02li:%02li", t / 60, t % 60);
    return QString::asprintf("%02li:%02li:%02li", t / 3600, (t / 60) % 60, t % 60);
}

// Digits and spaces are removed in any mixture: "Layer 12 3" gives "Layer", and "12" gives an
// empty string.
QString stringWithoutNumericAndSpaceSuffix(const QString &self)
{
    qsizetype end = self.size();
    while (end > 0 && (isDigit(self[end - 1]) || self[end - 1] == u' ')) --end;
    return self.left(end);
}

bool isValidEmailAddress(const QString &self)
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\A(?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
        "|\"(?:[\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21\\x23-\\x5b\\x5d-\\x7f]|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])*\")"
        "@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?"
        "|\\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:"
        "(?:[\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21-\\x5a\\x53-\\x7f]|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])+)\\])\\z"));
    // The pattern lists lower-case letters only, hence the lowering. Its anchors demand the whole
    // string, so a trailing line break fails.
    return pattern.match(self.toLower()).hasMatch();
}

QString stringEncodedForURL(const QString &self)
{
    // Qt keeps the unreserved characters (letters, digits, "-._~") and writes
    // every other UTF-8 byte as %XX in capitals; spaces are kept to become "+".
    QByteArray encoded = self.toUtf8().toPercentEncoding(" ");
    // A plus sign in the text is already %2B by now, so the two stay distinct: "a b+c" gives
    // "a+b%2Bc".
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

bool containsSubstring(const QString &self, const QString &substring)
{
    if (substring.isEmpty()) return true;
    return self.contains(substring);
}

QString removingLastCharacters(const QString &self, qsizetype n)
{
    KES_ASSERT(n >= 0 && n <= self.size(), "Cannot remove %ld characters of %ld", long(n), long(self.size()));
    return self.left(self.size() - n);
}

QString stringWithNonBreakingSpaces(const QString &self)
{
    QString result = self;
    result.replace(u' ', QChar(0x00A0));
    return result;
}

// A plain, case-sensitive text search: the tag may stand anywhere, but a space must follow its
// name.
bool isSVG(const QString &self) { return self.contains(QLatin1String("<svg ")); }

QString quotedDescription(const QString &self)
{
    QString s = self;
    s.replace(u'\t', QChar(0x21E5));
    s.replace(u'\n', QChar(0x21B2));
    s.replace(u'\r', QChar(0x240D));
    s.replace(QChar(0x0085), QChar(0x2424));
    s.replace(QChar(0x2028), QChar(0x23CE));
    s.replace(QChar(0x2029), QChar(0x00B6));
    return QChar(0x201C) + s + QChar(0x201D);
}

QString UTIForExtension(const QString &extension) { return UTIForExtensionConformingTo(extension, QString()); }

QString UTIForExtensionConformingTo(const QString &extension, const QString &conformingTo)
{
    const QString uti = ut::TypeCreatePreferredIdentifierForFilenameExtension(extension, conformingTo);
    return ut::TypeIsDynamic(uti) ? QString() : uti;
}

QString UTIFileExtension(const QString &uti) { return ut::TypeCopyPreferredFilenameExtension(uti); }
QString UTIDescription(const QString &uti) { return ut::TypeCopyDescription(uti); }

ns::DictionaryPtr UTIDeclaration(const QString &uti)
{
    // The declaration is tested for null before any field is read.
    const ut::TypeDeclaration *declaration = ut::TypeCopyDeclaration(uti);
    if (!declaration) return nullptr;
    const auto strings = [](const QStringList &list) {
        auto array = ns::MutableArray::array();
        for (const QString &s : list) array->addObject(ns::String::string(s));
        return array->copy();
    };
    auto result = ns::MutableDictionary::dictionary();
    result->setObject(ns::String::string(declaration->identifier), QStringLiteral("UTTypeIdentifier"));
    if (!declaration->conformsTo.isEmpty()) result->setObject(strings(declaration->conformsTo), QStringLiteral("UTTypeConformsTo"));
    if (!declaration->description.isEmpty()) result->setObject(ns::String::string(declaration->description), QStringLiteral("UTTypeDescription"));
    auto tags = ns::MutableDictionary::dictionary();
    if (!declaration->extensions.isEmpty()) tags->setObject(strings(declaration->extensions), QStringLiteral("public.filename-extension"));
    if (!declaration->mimeType.isEmpty()) tags->setObject(ns::String::string(declaration->mimeType), QStringLiteral("public.mime-type"));
    // The tags are attached last and only when there are some, so a type without extensions or
    // MIME type has no empty entry.
    if (tags->count() > 0) result->setObject(tags->copy(), QStringLiteral("UTTypeTagSpecification"));
    return result->copy();
}

// The type table declares the system's own dynamic types (the prepared texture) too.
bool isDeclaredUTI(const QString &uti) { return ut::TypeIsDeclared(uti); }

bool isDynamicUTI(const QString &uti) { return ut::TypeIsDynamic(uti); }
bool isEqualToUTI(const QString &uti, const QString &other) { return ut::TypeEqual(uti, other); }
bool conformsToUTI(const QString &uti, const QString &other) { return ut::TypeConformsTo(uti, other); }

} // namespace kes
