/*
 * Turns numbers, geometry, encodings and shadows into short text, and compares two objects that
 * may be null. Every number in a geometry or shadow text passes through VVStringFromNumber, and
 * points, sizes and scales share the one brace layout of VVStringFromPair. Rectangles, transforms
 * and shadows are put together from those pieces. Nothing here keeps changing state; the encoding
 * table is constant.
 */
#include "PDF/Helpers/VVPDFFormatters.h"

#include "foundation/KesTransformHelpers.h"
#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/core/KesFormat.h"

#include <cmath>
#include <numbers>

QString VVJoinStrings(const QStringList &strings, const QString &separator) { return strings.join(separator); }

// −0.0 == 0 holds, so the test swaps in a plain zero that "%g" prints without a sign. "%g" keeps
// six significant digits: 1234567 becomes "1.23457e+06", so the text can't be read back exactly.
QString VVStringFromNumber(double value) { return KesFormat("%g", value == 0 ? 0.0 : value); }

QString VVStringFromAngle(double radians) { return VVStringFromNumber(radians * 180.0 / std::numbers::pi) + QStringLiteral("°"); }

QString VVStringFromPair(const std::optional<QString> &first, const std::optional<QString> &second,
                         const std::optional<QString> &unit)
{
    const QString u = unit.value_or(QString());
    // The unit follows both values: 2 and 3 with "×" give "{2×, 3×}".
    return QStringLiteral("{") + first.value_or(QString()) + u + QStringLiteral(", ") + second.value_or(QString()) + u
           + QStringLiteral("}");
}

QString VVStringFromPoint(double x, double y) { return VVStringFromPair(VVStringFromNumber(x), VVStringFromNumber(y), std::nullopt); }
QString VVStringFromSize(double width, double height) { return VVStringFromPoint(width, height); }
QString VVStringFromScale(double x, double y)
{
    return VVStringFromPair(VVStringFromNumber(x), VVStringFromNumber(y), QStringLiteral("×"));
}

QString VVStringFromRect(const cg::Rect &rect)
{
    // Nested braces keep origin and size apart: "{{0, 0}, {100, 50}}".
    return QStringLiteral("{") + VVStringFromPoint(rect.origin.x, rect.origin.y) + QStringLiteral(", ")
           + VVStringFromSize(rect.size.width, rect.size.height) + QStringLiteral("}");
}

QString VVStringFromTransform(const cg::AffineTransform &transform)
{
    const cg::Size scale = KesAffineTransformScale(transform);
    const cg::Point translation = KesAffineTransformTranslation(transform);
    // A quarter turn at double size, moved by 10 and 5, reads "90° {2×, 2×} {10, 5}".
    return VVStringFromAngle(KesAffineTransformRotation(transform)) + QLatin1Char(' ') + VVStringFromScale(scale.width, scale.height)
           + QLatin1Char(' ') + VVStringFromPoint(translation.x, translation.y);
}

QString VVQuotedString(const std::optional<QString> &string)
{
    return QStringLiteral("“") + string.value_or(QString()) + QStringLiteral("”");
}

QString VVStringFromEncoding(long encoding)
{
    // Returned before the table is searched, so this text gets no " encoding" after it.
    if (encoding == -1) return QStringLiteral("[invalid encoding]");
    // The platform's names of its string encodings, by their numbers.
    static const struct {
        long number;
        const char *name;
    } names[] = {
        {1, "Western (ASCII)"},       {2, "Japanese (EUC)"},          {3, "Japanese (EUC)"},
        {4, "Unicode (UTF-8)"},       {5, "Western (ISO Latin 1)"},   {6, "Symbol (Mac OS)"},
        {7, "Non-lossy ASCII"},       {8, "Japanese (Windows, DOS)"}, {9, "Central European (ISO Latin 2)"},
        {10, "Unicode (UTF-16)"},     {11, "Cyrillic (Windows)"},     {12, "Western (Windows Latin 1)"},
        {13, "Greek (Windows)"},      {14, "Turkish (Windows Latin 5)"}, {15, "Central European (Windows Latin 2)"},
        {21, "Japanese (ISO 2022-JP)"}, {30, "Western (Mac OS Roman)"},
    };
    for (const auto &entry : names)
        if (entry.number == encoding) return QString::fromUtf8(entry.name) + QStringLiteral(" encoding");
    // A number absent from the table, such as 16, still appears in the text.
    return KesFormat("Encoding %ld", encoding) + QStringLiteral(" encoding");
}

QString VVStringFromShadow(const ns::Shadow &shadow)
{
    // Without a colour the text starts "clear, 0%", and the pointer is not followed.
    const QString name = shadow.shadowColor ? cg::ColorNaturalName(*shadow.shadowColor) : QStringLiteral("clear");
    const double alpha = shadow.shadowColor ? shadow.shadowColor->alpha : 0.0;
    // Alpha 0.5, offset 0 and −3, radius 5 give ", 50%, {0, -3}, blur 5" after the name.
    return name + QStringLiteral(", ") + VVStringFromNumber(alpha * 100) + QStringLiteral("%, ")
           + VVStringFromSize(shadow.shadowOffset.width, shadow.shadowOffset.height) + QStringLiteral(", blur ")
           + VVStringFromNumber(shadow.shadowBlurRadius);
}

bool VVObjectsEqual(const KesObject *a, const KesObject *b)
{
    // Past this test at most one pointer is null, so the next line leaves two real objects for
    // isEqual.
    if (a == b) return true;
    if (!a || !b) return false;
    return b->isEqual(a);
}
