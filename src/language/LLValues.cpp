/*
 * Reads number and text objects as a double, a truth value or an optional number. Texts are
 * trimmed, measured by numberPrefixLength and converted in the C locale, so "." is the decimal
 * separator whatever the user's locale. LLDoubleValue accepts a number followed by other text,
 * while LLNumberValue wants the whole text to be one. A null pointer fails both casts and reaches
 * the last return.
 */
#include "language/LLValues.h"

#include "platform/core/NSScalars.h"

#include <QtCore/QLocale>

namespace {

// ASCII only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The length of the decimal number at the start of text (sign, digits,
// fraction, exponent), 0 when there is none.
qsizetype numberPrefixLength(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    // Digits on either side of the point are enough: "5." and ".5" count, "." and "-" do not.
    if (digits == 0) return 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        // Looks ahead with j, so an exponent counts only once a digit follows: "2e+5" gives 4,
        // "2e+" gives 1.
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

double LLDoubleValue(const KesObject *value)
{
    if (const auto *number = dynamic_cast<const ns::Number *>(value)) return number->doubleValue();
    if (const auto *string = dynamic_cast<const ns::String *>(value)) {
        // As the platform's string reads a double: leading blanks, then the
        // longest number there is, else 0.
        const QString text = string->text().trimmed();
        const qsizetype length = numberPrefixLength(text);
        return length ? QLocale::c().toDouble(QStringView(text).left(length)) : 0.0;
    }
    return 0.0;
}

bool LLBoolValue(const KesObject *value)
{
    if (const auto *number = dynamic_cast<const ns::Number *>(value)) return number->boolValue();
    if (const auto *string = dynamic_cast<const ns::String *>(value)) {
        const QString text = string->text().trimmed();
        if (text.isEmpty()) return false;
        const QChar c = text[0];
        // One letter decides, so "yes" and "True" are true; "no" falls through to LLDoubleValue,
        // reads as 0 and is false.
        if (c == u'Y' || c == u'y' || c == u'T' || c == u't') return true;
        return LLDoubleValue(value) != 0;
    }
    return false;
}

std::optional<double> LLNumberValue(const KesObject *value)
{
    if (const auto *number = dynamic_cast<const ns::Number *>(value)) return number->doubleValue();
    if (const auto *string = dynamic_cast<const ns::String *>(value)) {
        const QString text = string->text().trimmed();
        // Also keeps out "inf" and "nan", which the locale's conversion would accept.
        if (text.isEmpty() || numberPrefixLength(text) != text.size()) return std::nullopt;
        bool ok = false;
        const double d = QLocale::c().toDouble(text, &ok);
        // A well-formed text can still overflow a double: "1e999" passes the length test and fails
        // here.
        if (!ok) return std::nullopt;
        return d;
    }
    return std::nullopt;
}
