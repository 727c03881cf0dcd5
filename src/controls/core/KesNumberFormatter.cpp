/*
 * Turns the numbers a field holds into text, and typed text back into numbers. Reading tries a
 * plain number first, then an expression, divides by the display multiplier, clamps the outcome
 * into the range and puts a fallback in place of what does not read. Writing goes the other way:
 * it rounds the stored value, multiplies, trims zeros and adds the suffix. While text is being
 * typed, a separate check keeps the suffix at the end and the caret before it.
 */
#include "controls/core/KesNumberFormatter.h"

#include "foundation/KesMath.h"
#include "language/KesLanguageEvaluator.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QRegularExpression>
#include <cmath>
#include <limits>

namespace {

const QString kesFormatterInfinity = QStringLiteral("\u221E");

// What the platform's string-to-double reading gives a text: the number its
// start spells after white space, 0 when it spells none.
double kesFormatterLeadingDouble(const QString &text)
{
    // Matches only at the start and ignores what follows: "12px" gives 12, "1e" gives 1 and "abc"
    // gives 0.
    static const QRegularExpression leading(QStringLiteral(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch()) return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(match.captured(1), &ok);
    return ok ? value : 0;
}

} // namespace

// The qualified call spells out that no override runs from a constructor. A subclass therefore
// calls its own setDefaults, and the base defaults run a second time there.
KesNumberFormatter::KesNumberFormatter() { KesNumberFormatter::setDefaults(); }

KesNumberFormatter::~KesNumberFormatter() = default;

KesNumberFormatterPtr KesNumberFormatter::percentFormatter() { return std::make_shared<KesNumberPercentFormatter>(); }

KesNumberFormatterPtr KesNumberFormatter::degreesFormatter() { return std::make_shared<KesNumberDegreesFormatter>(); }

// When this is false the factory leaves the multiplier as the class's constructor set it, so a
// percent formatter made with 1 keeps its 100.
bool KesNumberFormatter::usesMultiplier(double multiplier) { return multiplier != 1 && KesIsDenominator(multiplier); }

void KesNumberFormatter::setDefaults()
{
    // Digits and symbols are filled in only where unset, so a repeated call keeps custom ones,
    // while the three flags are switched on again each time.
    if (m_minimumIntegerDigits == 0) m_minimumIntegerDigits = 1;
    m_lenient = true;
    m_partialStringValidation = true;
    if (m_positiveInfinitySymbol.isEmpty()) m_positiveInfinitySymbol = kesFormatterInfinity;
    if (m_negativeInfinitySymbol.isEmpty()) m_negativeInfinitySymbol = QStringLiteral("-") + kesFormatterInfinity;
    m_allowsExpressions = true;
}

// Keeps the minimum at or below the maximum by moving the other bound: with 0 to 2 digits, a
// minimum of 3 gives 3 to 3.
void KesNumberFormatter::setMinimumFractionDigits(unsigned v)
{
    m_minimumFractionDigits = v;
    if (m_maximumFractionDigits < v) m_maximumFractionDigits = v;
}

void KesNumberFormatter::setMaximumFractionDigits(unsigned v)
{
    m_maximumFractionDigits = v;
    if (m_minimumFractionDigits > v) m_minimumFractionDigits = v;
}

bool KesNumberFormatter::isLocalized() const { return m_locale && m_locale->language() != QLocale::C; }

void KesNumberFormatter::setLocalized(bool localized) { m_locale = localized ? QLocale::system() : QLocale::c(); }

QString KesNumberFormatter::suffix() const { return m_positiveSuffix.isEmpty() ? m_negativeSuffix : m_positiveSuffix; }

void KesNumberFormatter::setSuffix(const QString &suffix)
{
    m_positiveSuffix = suffix;
    m_negativeSuffix = suffix;
}

ns::NumberPtr KesNumberFormatter::fallbackNumber() const
{
    return numberClampedToAllowedRange(ns::Number::numberWithInteger(0));
}

ns::NumberPtr KesNumberFormatter::numberClampedToAllowedRange(const ns::NumberPtr &number) const
{
    if (!number) return nullptr;
    double v = number->doubleValue();
    if (m_minimum && *m_minimum > v) v = *m_minimum;
    // The maximum comes last and so wins should the limits cross. The negated comparison is also
    // true for NaN, which becomes the maximum when there is one.
    if (m_maximum && !(v < *m_maximum)) v = *m_maximum;
    return ns::Number::numberWithDouble(v);
}

ns::NumberPtr KesNumberFormatter::numberDividedByMultiplier(const ns::NumberPtr &number) const
{
    if (!number) return nullptr;
    if (!m_multiplier) return number;
    return ns::Number::numberWithDouble(number->doubleValue() / *m_multiplier);
}

QLocale KesNumberFormatter::effectiveLocale() const
{
    QLocale locale = m_locale.value_or(QLocale::c());
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

ns::NumberPtr KesNumberFormatter::baseNumberFromString(const QString &text) const
{
    // Lenient reading: surrounding spaces and the suffix are skipped; the
    // range is not checked here (the caller clamps).
    QString t = text.trimmed();
    // The text is already trimmed, so "5 s" matches the suffix " s" as it stands, while "5s" needs
    // the trimmed form tried last. Only one suffix is taken off.
    for (const QString &suffix : {m_positiveSuffix, m_negativeSuffix, m_positiveSuffix.trimmed()}) {
        if (!suffix.isEmpty() && t.endsWith(suffix)) {
            t = t.chopped(suffix.size()).trimmed();
            break;
        }
    }
    if (t.isEmpty()) return nullptr;
    if (t == m_positiveInfinitySymbol || t == kesFormatterInfinity)
        return ns::Number::numberWithDouble(std::numeric_limits<double>::infinity());
    if (t == m_negativeInfinitySymbol || t == QStringLiteral("-") + kesFormatterInfinity)
        return ns::Number::numberWithDouble(-std::numeric_limits<double>::infinity());

    const QLocale locale = effectiveLocale();
    QString plain = t;
    // The locale's signs are mapped to the C forms the pattern and the conversion expect: with a
    // decimal comma, "1,5" becomes "1.5".
    plain.replace(locale.decimalPoint(), QStringLiteral("."));
    plain.replace(locale.negativeSign(), QStringLiteral("-"));
    // Anchored at both ends, so "2+3" fails here and goes on to the expression reading in
    // parseString.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    if (!number.match(plain).hasMatch()) return nullptr;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok) return nullptr;
    return numberDividedByMultiplier(ns::Number::numberWithDouble(value));
}

QString KesNumberFormatter::baseStringFromNumber(double value) const
{
    if (std::isnan(value)) return m_notANumberSymbol;
    if (std::isinf(value)) return value > 0 ? m_positiveInfinitySymbol + m_positiveSuffix : m_negativeInfinitySymbol + m_negativeSuffix;
    if (m_multiplier) value *= *m_multiplier;

    const QLocale locale = effectiveLocale();
    QString digits = QLocale::c().toString(std::fabs(value), 'f', int(m_maximumFractionDigits));
    qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        // Trailing zeros go until the minimum fraction digits are left: with 0 to 2 digits, "1.50"
        // becomes "1.5", and "2.00" becomes "2." and then "2".
        qsizetype end = digits.size();
        while (end - point - 1 > qsizetype(m_minimumFractionDigits) && digits[end - 1] == QLatin1Char('0')) --end;
        digits.truncate(end);
        if (digits.endsWith(QLatin1Char('.'))) digits.chop(1);
    }
    point = digits.indexOf(QLatin1Char('.'));
    QString integer = point >= 0 ? digits.left(point) : digits;
    const QString fraction = point >= 0 ? digits.mid(point + 1) : QString();
    if (m_minimumIntegerDigits == 0 && integer == QStringLiteral("0") && !fraction.isEmpty()) integer.clear();
    while (integer.size() < qsizetype(m_minimumIntegerDigits)) integer.prepend(QLatin1Char('0'));

    // Looks at the written digits, not the value, so that -0.004 at two digits gives "0" rather
    // than "-0".
    bool isZero = true;
    for (const QChar c : digits)
        if (c.isDigit() && c != QLatin1Char('0')) isZero = false;
    QString text = integer;
    if (!fraction.isEmpty()) text += locale.decimalPoint() + fraction;
    if (value < 0 && !isZero) return locale.negativeSign() + text + m_negativeSuffix;
    return text + m_positiveSuffix;
}

// Typed arithmetic is in displayed units: in a percent field "50+25%" is no plain number, loses
// its "%", evaluates to 75 and comes back as 0.75. The result is null when the expression gives
// neither a number nor a string.
ns::NumberPtr KesNumberFormatter::parseString(const QString &text) const
{
    if (ns::NumberPtr number = baseNumberFromString(text)) return number;
    if (!m_allowsExpressions) return nullptr;

    QString expression = text;
    const QString unit = suffix();
    if (!unit.isEmpty() && expression.endsWith(unit)) expression.chop(unit.size());
    const KesObjectPtr result = KesLanguageEvaluator::evaluateExpression(expression);
    ns::NumberPtr number;
    if (const auto *value = dynamic_cast<const ns::Number *>(result.get()))
        number = ns::Number::numberWithDouble(value->doubleValue());
    else if (const auto *string = dynamic_cast<const ns::String *>(result.get()))
        number = ns::Number::numberWithDouble(kesFormatterLeadingDouble(string->text()));
    return numberDividedByMultiplier(number);
}

bool KesNumberFormatter::getObjectValue(KesObjectPtr &value, const QString &text, QString *errorDescription) const
{
    // Clamping comes first, so infinity in a field with a maximum of 10 gives 10. The fallback
    // takes over for a null, or for a value KesIsReal still turns down.
    ns::NumberPtr number = numberClampedToAllowedRange(parseString(text));
    if (!number || !KesIsReal(number->doubleValue())) number = fallbackNumber();
    value = number;
    if (errorDescription) errorDescription->clear();
    return true;
}

QString KesNumberFormatter::stringForObjectValue(const KesObjectPtr &value) const
{
    if (!value) return m_nilSymbol;
    const auto number = std::dynamic_pointer_cast<const ns::Number>(value);
    if (!number) return m_notANumberSymbol;
    return formatNumber(number);
}

QString KesNumberFormatter::formatNumber(const ns::NumberPtr &number) const
{
    double value = number ? number->doubleValue() : 0;
    if (value == 0) value = 0; // negative zero shows without a sign
    // The stored value has to keep more places than are shown. In a percent field 0 digits plus
    // ceil(log10(100)) makes 2, so 0.125 is rounded to 0.13 and then shows as 13.
    int digits = int(m_maximumFractionDigits);
    if (m_multiplier && *m_multiplier > 0) digits += int(KesCeil(std::log10(*m_multiplier)));
    // Rounded once here, half away from zero; the writing below only drops
    // digits that are already zero, so it cannot round a second time.
    const double rounded = KesRoundToMultiple(value, std::pow(0.1, digits));
    return baseStringFromNumber(std::isfinite(rounded) ? rounded : value);
}

bool KesNumberFormatter::isPartialStringValid(QString &partialString, int &selectionLocation, int &selectionLength,
                                              const QString &, int, int, QString *errorDescription) const
{
    if (errorDescription) errorDescription->clear();
    if (selectionLocation < 0) return true;
    // In a percent field "5%3" with the caret at 3 becomes "53%" with the caret at 2, and false
    // tells the caller that the text was changed.
    const QString text = validateString(partialString);
    int location = validateCaretLocation(selectionLocation, text);
    location = std::min(location, int(text.size()));
    const int length = std::min(location + std::max(selectionLength, 0), int(text.size())) - location;
    const bool unchanged = text == partialString;
    partialString = text;
    selectionLocation = location;
    selectionLength = length;
    return unchanged;
}

QString KesNumberFormatter::validateString(const QString &text) const
{
    const QString unit = suffix();
    if (unit.isEmpty()) return text;
    QString result = text;
    const qsizetype last = result.lastIndexOf(unit);
    if (last >= 0) result.remove(last, unit.size());
    return result + unit;
}

int KesNumberFormatter::validateCaretLocation(int location, const QString &text) const
{
    const QString unit = suffix();
    if (unit.isEmpty()) return location;
    // The caret may stand right before the suffix but not inside or after it, so typing goes on in
    // the number.
    const qsizetype last = text.lastIndexOf(unit);
    return last >= 0 ? std::min(location, int(last)) : location;
}

KesNumberPercentFormatter::KesNumberPercentFormatter() { KesNumberPercentFormatter::setDefaults(); }

void KesNumberPercentFormatter::setDefaults()
{
    KesNumberFormatter::setDefaults();
    setMaximumFractionDigits(0);
    setMultiplier(100);
    setSuffix(QStringLiteral("%"));
}

KesNumberDegreesFormatter::KesNumberDegreesFormatter() { KesNumberDegreesFormatter::setDefaults(); }

void KesNumberDegreesFormatter::setDefaults()
{
    KesNumberFormatter::setDefaults();
    setMaximumFractionDigits(2);
    // The value is held in radians: "180°" reads as pi.
    setMultiplier(180.0 / M_PI);
    setSuffix(QStringLiteral("\u00B0"));
}

KesNumberSecondsFormatter::KesNumberSecondsFormatter() { KesNumberSecondsFormatter::setDefaults(); }

void KesNumberSecondsFormatter::setDefaults()
{
    KesNumberFormatter::setDefaults();
    setMaximumFractionDigits(2);
    setSuffix(QStringLiteral(" s"));
    // A typed "-3" is clamped to 0 rather than refused.
    setMinimum(0.0);
}
