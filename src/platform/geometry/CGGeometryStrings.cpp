/*
 * Pulls up to two or four numbers out of a text and builds a point or a rectangle from them, in
 * the order found.
 */
#include "platform/geometry/CGGeometryStrings.h"

#include <charconv>
#include <cstddef>

namespace cg {
namespace {

// An exponent letter cannot start a number, so the e in a word is skipped.
bool startsNumber(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.'; }
bool inNumber(char16_t c) { return startsNumber(c) || c == u'e' || c == u'E'; }

// The next numbers of the text, up to count of them, into values; the rest stay 0.
void scanNumbers(std::u16string_view text, double *values, int count)
{
    std::size_t i = 0;
    int found = 0;
    while (found < count && i < text.size()) {
        if (!startsNumber(text[i])) {
            ++i;
            continue;
        }
        // from_chars reads char, not char16_t; the characters inNumber accepts are all ASCII, so
        // narrowing loses nothing.
        char narrow[64];
        std::size_t n = 0;
        std::size_t j = i;
        while (j < text.size() && inNumber(text[j]) && n < sizeof narrow) narrow[n++] = char(text[j++]);
        const char *begin = narrow;
        if (*begin == '+') ++begin; // from_chars takes no plus sign
        double value = 0;
        const auto [end, error] = std::from_chars(begin, narrow + n, value);
        if (error == std::errc() && end != begin) {
            values[found++] = value;
            // Advances by what was parsed, not by the run collected: in "1-2" parsing stops after
            // 1, and the next pass reads −2. A leading plus is counted too.
            i += std::size_t(end - narrow);
        } else {
            ++i;
        }
    }
}

} // namespace

Point NSPointFromString(std::u16string_view text)
{
    double v[2] = {0, 0};
    scanNumbers(text, v, 2);
    return Point(v[0], v[1]);
}

Rect NSRectFromString(std::u16string_view text)
{
    double v[4] = {0, 0, 0, 0};
    scanNumbers(text, v, 4);
    return Rect(v[0], v[1], v[2], v[3]);
}

} // namespace cg
