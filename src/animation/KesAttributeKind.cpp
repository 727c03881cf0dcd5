/*
 * Keeps one constant row of facts per attribute kind and turns numbers of a kind into rounded text
 * with its unit. The lookups and formatters reach the table through info(), which checks the kind
 * before indexing. Values are rounded first and only then scaled by 100 for percent kinds, and
 * localized() does the final printing in the user's locale.
 */
#include "animation/KesAttributeKind.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

#include <QtCore/QLocale>
#include <cmath>

namespace {

struct KindInfo {
    const char *name;
    const char *unit;
    // In a percent kind the limits, step and range are fractions like the value itself, so a step
    // of 0.01 moves the display by 1 %.
    double minimum; // NaN: none
    double maximum;
    double step;
    double range;
    bool percent;
};

// Indexed by the enum's numeric value, so rows must stay in enum order, and a new kind needs a row
// here, a larger array size and a higher bound in info(). The unit is appended to the number as it
// stands, which is why " s" carries its own space.
const KindInfo KesAttributeKindTable[13] = {
    {"Other", "", NAN, NAN, 1, 50, false},
    {"Position", "", NAN, NAN, 1, 50, false},
    {"NormalizedPosition", "%", NAN, NAN, 0.01, 0.5, true},
    {"Dimension", "", 0.1, NAN, 1, 5, false},
    {"NormalizedDimension", "%", 0.001, NAN, 0.01, 0.5, true},
    {"Scale", "%", 0, NAN, 0.01, 0.5, true},
    {"Angle", "\u00B0", NAN, NAN, 1, 180, false},
    {"Ratio", "%", 0, 1, 0.01, 0.5, true},
    {"Sides", "", 3, NAN, 1, 5, false},
    {"PageCount", "", 1, 30, 1, 5, false},
    {"PageOffset", "", 1, 30, 1, 5, false},
    {"Magnitude", "", 0, NAN, 1, 5, false},
    {"Time", " s", 0, NAN, 1, 5, false},
};

const KindInfo &info(KesAttributeKind kind)
{
    if (kind < 0 || kind > 12) KES_FAIL_ENUM("kind", "KesAttributeKind", kind);
    return KesAttributeKindTable[kind];
}

// NaN marks an absent limit and never equals itself, so it is tested with isnan rather than ==.
std::optional<double> limit(double v) { return std::isnan(v) ? std::nullopt : std::optional<double>(v); }

// Decimal style of the user's locale, at most `maxDigits` fraction digits with
// trailing zeros dropped, or exactly `digits` when fixed.
QString localized(double value, int digits, bool fixed)
{
    const QLocale locale;
    if (!std::isfinite(value)) return locale.toString(value);
    QString text = locale.toString(value, 'f', digits);
    if (!fixed && digits > 0) {
        const QString point = locale.decimalPoint();
        const qsizetype at = text.lastIndexOf(point);
        if (at >= 0) {
            qsizetype end = text.size();
            while (end > at + point.size() && text[end - 1] == locale.zeroDigit().front()) --end;
            // When only zeros followed the decimal point, the point goes too: with three digits
            // 12.500 becomes 12.5, and 12.000 becomes 12.
            if (end == at + point.size()) end = at;
            text.truncate(end);
        }
    }
    return text;
}

} // namespace

QString NSStringFromKesAttributeKind(KesAttributeKind kind) { return QString::fromUtf8(info(kind).name); }
QString KesUnitStringFromAttributeKind(KesAttributeKind kind) { return QString::fromUtf8(info(kind).unit); }
bool KesAttributeKindIsPercent(KesAttributeKind kind) { return info(kind).percent; }
std::optional<KesDouble> KesAttributeKindMinimum(KesAttributeKind kind) { return limit(info(kind).minimum); }
std::optional<KesDouble> KesAttributeKindMaximum(KesAttributeKind kind) { return limit(info(kind).maximum); }
KesDouble KesAttributeDefaultStep(KesAttributeKind kind) { return info(kind).step; }
KesDouble KesAttributeDefaultRange(KesAttributeKind kind) { return info(kind).range; }

KesDouble KesAttributeRoundToDefaultStep(KesAttributeKind kind, KesDouble value)
{
    const KindInfo &i = info(kind);
    // Other has a table step of 1, so without this return 2.5 would be rounded to a whole number.
    if (kind == KesAttributeKind_Other) return value;
    return KesRoundToMultiple(value, i.step);
}

QString KesAttributeStringFromValue(KesAttributeKind kind, KesDouble value)
{
    const KindInfo &i = info(kind);
    return KesFormattedValueWithUnit(QString::fromUtf8(i.unit), i.percent, value, i.step);
}

QString KesFormattedValueWithUnit(const QString &unit, bool percent, KesDouble value, KesDouble step)
{
    // Percent values snap to the step itself, others to a tenth of it. With step 0.01, 0.256
    // becomes 0.26 and shows as 26; with step 1, 45.26 shows as 45.3.
    const double shown = percent ? KesRoundToMultiple(value, step) * 100 : KesRoundToMultiple(value, step / 10);
    return KesFormat("%@%@", localized(shown, 3, false), unit);
}

QString KesRulerStringFromAttributeValue(KesAttributeKind kind, unsigned long digits, KesDouble value)
{
    const KindInfo &i = info(kind);
    double rounded = KesRoundToMultiple(value, std::pow(10.0, -static_cast<double>(digits)));
    long fraction = static_cast<long>(digits);
    if (i.percent) {
        rounded *= 100;
        // Multiplying by 100 moves the decimal point two places, so two fewer digits are needed:
        // with digits 3, 0.125 prints as 12.5. The floor of 0 covers digits below 2.
        fraction = std::max(0L, fraction - 2);
    }
    return KesFormat("%@%@", localized(rounded, static_cast<int>(fraction), true), QString::fromUtf8(i.unit));
}

KesDouble KesDimensionAtLeastMinimum(KesDouble newDimension, KesDouble currentDimension)
{
    if (currentDimension == 0) return 0;
    // fmax ignores a NaN operand and would return 0.1, so NaN is passed through before it.
    if (std::isnan(newDimension)) return newDimension;
    return std::fmax(newDimension, 0.1);
}
