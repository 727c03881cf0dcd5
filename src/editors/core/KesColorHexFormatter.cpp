/*
 * Converts between a 24-bit colour number and the text of a hexadecimal field. Reading expands
 * short text and then scans it, writing limits the number and prints three bytes, and a separate
 * check rewrites the text while it is still being typed. The static conversions each use a
 * temporary lower-case formatter. The letter case is the only state, and reading does not depend
 * on it.
 */
#include "editors/core/KesColorHexFormatter.h"

#include "foundation/KesMath.h"
#include "platform/core/NSScalars.h"

#include <algorithm>

namespace {

const QString kesHexDigits = QStringLiteral("0123456789abcdefABCDEF");

QString kesWithoutHash(const QString &text) { return text.startsWith(QLatin1Char('#')) ? text.mid(1) : text; }

// The platform scanner's reading of an unsigned hexadecimal integer: white
// space and an optional "0x" skipped, the digits read until the first other
// character; an overflow gives the largest value.
std::uint32_t kesScanHex(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    // The prefix is skipped only when a hexadecimal digit follows it; otherwise the 0 is read as a
    // digit and the scan stops at the x.
    if (i + 1 < text.size() && text[i] == QLatin1Char('0') && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))
        && i + 2 < text.size() && kesHexDigits.contains(text[i + 2]))
        i += 2;
    std::uint64_t value = 0;
    for (; i < text.size() && kesHexDigits.contains(text[i]); ++i) {
        value = value * 16 + std::uint64_t(QString(text[i]).toUInt(nullptr, 16));
        // The sum is 64 bits wide, so one more digit on a 32-bit value cannot wrap before this
        // test: nine F digits return UINT32_MAX.
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    return std::uint32_t(value);
}

} // namespace

std::optional<QString> KesColorHexFormatter::stringForObjectValue(const KesObjectPtr &value) const
{
    const auto number = std::dynamic_pointer_cast<const ns::Number>(value);
    if (!number) return std::nullopt;
    // Limiting to 0xFFFFFF keeps the text at six digits: 0x1000000 shows as "#ffffff" in lower
    // case.
    const auto hex = std::uint32_t(KesClampTo(double(std::uint32_t(number->unsignedIntegerValue())), 0, 0xFFFFFF));
    const int base = 16;
    const auto byte = [&](int shift) { return QStringLiteral("%1").arg((hex >> shift) & 0xFF, 2, base, QLatin1Char('0')); };
    const QString text = QStringLiteral("#") + byte(16) + byte(8) + byte(0);
    return m_isUppercase ? text.toUpper() : text.toLower();
}

bool KesColorHexFormatter::getObjectValue(KesObjectPtr &value, const QString &text, QString *) const
{
    value = ns::Number::numberWithUnsignedInteger(kesScanHex(stringByExpandingToFullLength(text)));
    return true;
}

QString KesColorHexFormatter::stringByExpandingToFullLength(const QString &text)
{
    const QString digits = kesWithoutHash(text);
    // Cases go by the number of characters, whether or not they are digits: "f" gives "ffffff",
    // "1a" gives "1a1a1a", "1af" gives "11aaff" and "1a2b" gives "1a2b00".
    switch (digits.size()) {
    case 0: return QString();
    case 1: return digits.repeated(6);
    case 2: return digits.repeated(3);
    case 3: return QString(digits[0]).repeated(2) + QString(digits[1]).repeated(2) + QString(digits[2]).repeated(2);
    case 4:
    case 5: return digits + QStringLiteral("0").repeated(6 - digits.size());
    default: return digits;
    }
}

bool KesColorHexFormatter::isPartialStringValid(QString &partialString, int &selectionLocation, int &selectionLength,
                                                const QString &, int, int, QString *) const
{
    const QString proposed = partialString;
    QString result = proposed;
    const bool insertedHash = !result.startsWith(QLatin1Char('#'));
    if (insertedHash) result.prepend(QLatin1Char('#'));
    QString kept = QStringLiteral("#");
    // Index 0 is the "#" found or inserted above, so filtering starts at 1 and a further "#" is
    // dropped like any other non-digit: "12g" becomes "#12".
    for (qsizetype i = 1; i < result.size(); ++i)
        if (kesHexDigits.contains(result[i])) kept += result[i];
    result = kept.left(7);
    result = m_isUppercase ? result.toUpper() : result.toLower();

    // An inserted "#" pushes the text one place to the right, and the caret has to move with it
    // before it is limited to the new length.
    int location = selectionLocation + (insertedHash ? 1 : 0);
    const int length = int(result.size());
    location = std::clamp(location, 1, length);
    const int selected = std::clamp(selectionLength, 0, length - location);
    // Text that needed no correction is accepted with the selection arguments left as they came;
    // otherwise text, caret and selection length are written back together.
    if (result == proposed) return true;
    partialString = result;
    selectionLocation = location;
    selectionLength = selected;
    return false;
}

QString KesColorHexFormatter::stringFromHex(std::uint32_t hex)
{
    return KesColorHexFormatter().stringForObjectValue(ns::Number::numberWithUnsignedInteger(hex)).value_or(QString());
}

std::uint32_t KesColorHexFormatter::hexFromString(const QString &text)
{
    KesObjectPtr value;
    if (!KesColorHexFormatter().getObjectValue(value, text)) return 0;
    const auto number = std::dynamic_pointer_cast<const ns::Number>(value);
    return number ? std::uint32_t(number->unsignedIntegerValue()) : 0;
}
