/*
 * Parses a PDF date string from left to right into a point in time. One position moves through the
 * text as readNumber consumes fixed-width fields; then the date and time are validated and the
 * zone offset is applied.
 */
#include "platform/pdf/CGPDFDate.h"

#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtCore/QTimeZone>

namespace cg {

namespace {

// Reads exactly `digits` decimal digits at *at; false (and *at unmoved) when
// they are not there.
bool readNumber(const QByteArray &text, qsizetype *at, int digits, int *value)
{
    if (*at + digits > text.size()) return false;
    int v = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text.at(*at + i);
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    *at += digits;
    // Position and value change only on success, so a missing field keeps the caller's default:
    // "D:202403" gives 1 March 2024, 00:00.
    return true;
}

} // namespace

ns::DatePtr PDFDateFromString(const QByteArray &text)
{
    if (!text.startsWith("D:")) return nullptr;
    qsizetype at = 2;
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    if (!readNumber(text, &at, 4, &year)) return nullptr;
    // Each later part is optional, but only in order.
    if (readNumber(text, &at, 2, &month) && readNumber(text, &at, 2, &day) && readNumber(text, &at, 2, &hour)
        && readNumber(text, &at, 2, &minute))
        readNumber(text, &at, 2, &second);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) return nullptr;
    int offsetSeconds = 0;
    // Text without a zone is taken as UTC. A stray digit, as in "D:2024011", lands here as the
    // sign and is rejected.
    if (at < text.size()) {
        const char sign = text.at(at++);
        if (sign == '+' || sign == '-') {
            int offsetHours = 0, offsetMinutes = 0;
            if (readNumber(text, &at, 2, &offsetHours)) {
                if (at < text.size() && text.at(at) == '\'') ++at;
                readNumber(text, &at, 2, &offsetMinutes);
            }
            if (offsetHours > 23 || offsetMinutes > 59) return nullptr;
            offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (sign == '-' ? -1 : 1);
        } else if (sign != 'Z') {
            return nullptr;
        }
    }
    // The fields are local time at that offset: 12:00 with +01'00' has an offset of 3600 seconds
    // and becomes 11:00 UTC.
    const QDateTime local(date, time, QTimeZone(offsetSeconds));
    return ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(local.toMSecsSinceEpoch()) / 1000.0);
}

} // namespace cg
