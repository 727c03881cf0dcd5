/*
 * Cuts the text of an expression into tokens for the parser. tokensByScanningCode runs one Scan,
 * whose run loop skips whitespace and picks a routine by the next character; that routine appends
 * its token and moves m_i past what it used. The error pointer is also a switch: with one,
 * malformed numbers, unclosed strings or comments and undoubled operators are refused, and without
 * one they are accepted as far as possible. Locations and lengths count UTF-16 units from 0. After
 * a successful scan an end token closes the list, which the parser relies on to recognise a
 * complete expression.
 */
#include "language/LLScanner.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

namespace {

// These tests cover ASCII only. Digits or letters of other scripts fall through to op, which
// refuses all of them but the two forms of pi.
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool isLetter(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isWhitespace(char16_t c) { return c == 9 || c == 10 || c == 13 || c == 32; }

// One pass over the text. The text is read by its length: a U+0000 inside it
// is an ordinary (invalid) character, never the end.
class Scan {
public:
    // The scan keeps references to the text and the source and a raw pointer into the text, so
    // both must outlive it.
    Scan(const QString &code, const KesObjectPtr &source, bool includeComments, bool usesDecimalComma, LLError *error)
        : m_code(code), m_data(reinterpret_cast<const char16_t *>(code.utf16())), m_length(static_cast<std::size_t>(code.size())), m_source(source),
          m_includeComments(includeComments), m_decimalComma(usesDecimalComma), m_error(error)
    {
    }

    bool run(std::vector<LLToken> &tokens);

private:
    bool has(std::size_t i) const { return i < m_length; }
    // Unchecked: callers test has(i) first, or use peek where i may lie past the end.
    char16_t at(std::size_t i) const { return m_data[i]; }
    // The character at i, or -1 past the end (never equal to any character).
    int peek(std::size_t i) const { return i < m_length ? static_cast<int>(m_data[i]) : -1; }

    bool fail(std::size_t location, std::size_t length, QString message)
    {
        // Without an error pointer the message is dropped, but the scan still stops.
        if (m_error) *m_error = LLError(LLRange{location, length}, m_source, std::move(message));
        return false;
    }
    void add(std::vector<LLToken> &tokens, long kind, KesObjectPtr value, std::size_t location, std::size_t length)
    {
        tokens.emplace_back(kind, std::move(value), LLRange{location, length}, m_source);
    }

    bool number(std::vector<LLToken> &tokens);
    bool blockComment(std::vector<LLToken> &tokens);
    void lineComment(std::vector<LLToken> &tokens);
    bool string(std::vector<LLToken> &tokens);
    void identifier(std::vector<LLToken> &tokens);
    bool op(std::vector<LLToken> &tokens);

    const QString &m_code;
    const char16_t *m_data;
    std::size_t m_length;
    const KesObjectPtr &m_source;
    bool m_includeComments;
    bool m_decimalComma;
    LLError *m_error;
    std::size_t m_i = 0;
};

bool Scan::run(std::vector<LLToken> &tokens)
{
    for (;;) {
        while (has(m_i) && isWhitespace(at(m_i))) ++m_i;
        if (!has(m_i)) break;
        const char16_t c = at(m_i);
        bool ok = true;
        // A sign is not part of a number: "-5" gives a minus and a 5, which the parser joins.
        // Likewise ".5" starts with a dot token.
        if (isDigit(c)) ok = number(tokens);
        else if (c == '/' && peek(m_i + 1) == '*') ok = blockComment(tokens);
        else if (c == '/' && peek(m_i + 1) == '/') lineComment(tokens);
        else if (c == '\'' || c == '"') ok = string(tokens);
        else if (isLetter(c)) identifier(tokens);
        else ok = op(tokens);
        if (!ok) return false;
    }
    // The end token lies one past the end of the text.
    add(tokens, LLTokenEnd, nullptr, m_length + 1, 1);
    return true;
}

bool Scan::number(std::vector<LLToken> &tokens)
{
    const std::size_t start = m_i;
    // Refuses "05" but lets "0" and "0.5" through. Without an error pointer "05" is read as 5.
    if (m_error && at(m_i) == '0' && has(m_i + 1) && isDigit(at(m_i + 1)))
        return fail(m_i, 2, KesFormat("Invalid number '%@%@'", QString(QChar(at(m_i))), QString(QChar(at(m_i + 1)))));
    while (has(m_i) && isDigit(at(m_i))) ++m_i;
    // With a decimal comma "1.5" would otherwise fall apart into 1, a dot and 5, and the parser
    // would complain about the access identifier instead.
    if (m_decimalComma && m_error && peek(m_i) == '.')
        return fail(m_i, 2, QStringLiteral("Decimal point is not allowed here"));
    // An int, like the result of peek, so that -1 at the end of the text matches neither
    // separator. With a decimal comma "1,2" is one number, which is why arguments are then
    // separated by ";".
    const int separator = m_decimalComma ? ',' : '.';
    if (peek(m_i) == separator) {
        // Refuses "1." when errors are wanted; otherwise the separator is consumed and the value
        // is 1.
        if (m_error && !(has(m_i + 1) && isDigit(at(m_i + 1))))
            return fail(start, m_i - start + 1, QStringLiteral("Missing digits after the decimal separator in this number"));
        ++m_i;
        while (has(m_i) && isDigit(at(m_i))) ++m_i;
    }
    const std::size_t length = m_i - start;
    const QString text = m_code.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(length));
    // The length includes the separator, so at most 14 characters pass: 14 digits, or 13 with a
    // separator. Whole numbers of that size are exact in a double.
    if (m_error && length >= 15)
        return fail(start, length + 1, KesFormat("Number '%@' has too many digits.", text));
    add(tokens, LLTokenNumber, ns::Number::numberWithDouble(LLScanner::floatFromString(text)), start, length);
    return true;
}

bool Scan::blockComment(std::vector<LLToken> &tokens)
{
    const std::size_t start = m_i;
    m_i += 1; // stands on the "*" of the opener, which is collected
    const std::size_t textStart = m_i;
    while (has(m_i) && !(at(m_i) == '*' && peek(m_i + 1) == '/')) ++m_i;
    if (!has(m_i)) {
        if (m_error) return fail(start, m_length + 1 - start, QStringLiteral("This comment is missing closing"));
        if (m_includeComments)
            add(tokens, LLTokenComment, ns::String::string(m_code.mid(static_cast<qsizetype>(textStart))), start, m_length - start);
        // m_i already stands at the end of the text, so run adds the end token next.
        return true;
    }
    const QString text = m_code.mid(static_cast<qsizetype>(textStart), static_cast<qsizetype>(m_i - textStart));
    m_i += 2; // the closing pair
    if (m_includeComments) add(tokens, LLTokenComment, ns::String::string(text), start, m_i - start);
    return true;
}

void Scan::lineComment(std::vector<LLToken> &tokens)
{
    const std::size_t start = m_i;
    m_i += 1; // the second "/" is collected
    const std::size_t textStart = m_i;
    while (has(m_i) && at(m_i) != '\n') ++m_i;
    // Measured before the line feed is skipped, so that it stays out of the value. For "//ab" and
    // a line feed, 3 characters are collected ("/ab") and the token's length is 3 + 2 = 5, line
    // feed included.
    const std::size_t collected = m_i - textStart;
    if (has(m_i)) ++m_i; // the line feed goes with the comment
    if (m_includeComments)
        add(tokens, LLTokenComment,
            ns::String::string(m_code.mid(static_cast<qsizetype>(textStart), static_cast<qsizetype>(collected))), start,
            collected + 2);
}

bool Scan::string(std::vector<LLToken> &tokens)
{
    const std::size_t start = m_i;
    const char16_t quote = at(m_i);
    // m_i stays on the opening quote until the closing one is found. There are no escapes: a
    // backslash is an ordinary character, and a string can hold only the other kind of quote.
    std::size_t j = m_i + 1;
    while (has(j) && at(j) != quote) ++j;
    if (!has(j)) {
        if (m_error) return fail(start, m_length + 1 - start, KesFormat("This string is missing closing %@", QString(QChar(quote))));
        add(tokens, LLTokenString, ns::String::string(m_code.mid(static_cast<qsizetype>(start + 1))), start, m_length - start);
        // The rest of the text has become the string, so the scan must continue at the end.
        m_i = m_length;
        return true;
    }
    // The value leaves out the quotes but the range includes them: 'ab' has the value ab and
    // length 4.
    add(tokens, LLTokenString,
        ns::String::string(m_code.mid(static_cast<qsizetype>(start + 1), static_cast<qsizetype>(j - start - 1))), start,
        j - start + 1);
    m_i = j + 1;
    return true;
}

// run has checked that the first character is a letter, so digits and "_" can only follow one; a
// name starting with "_" goes to op and is refused.
void Scan::identifier(std::vector<LLToken> &tokens)
{
    const std::size_t start = m_i;
    while (has(m_i) && (isLetter(at(m_i)) || isDigit(at(m_i)) || at(m_i) == '_')) ++m_i;
    add(tokens, LLTokenIdentifier,
        ns::String::string(m_code.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(m_i - start))), start,
        m_i - start);
}

bool Scan::op(std::vector<LLToken> &tokens)
{
    const std::size_t i = m_i;
    const char16_t c = at(i);
    const int next = peek(i + 1);
    // Both helpers append a token without a value, step over its characters and return true, so
    // that a case can return their result directly.
    auto single = [&](long kind) { add(tokens, kind, nullptr, i, 1); m_i = i + 1; return true; };
    auto pair = [&](long kind) { add(tokens, kind, nullptr, i, 2); m_i = i + 2; return true; };
    switch (c) {
    case '+': return single(LLTokenPlus);
    case '-': return single(LLTokenMinus);
    case '*': return single(LLTokenMultiply);
    case '/': return single(LLTokenDivide);
    case '%': return single(LLTokenModulo);
    case '(': return single(LLTokenOpenParenthesis);
    case ')': return single(LLTokenCloseParenthesis);
    case '.': return single(LLTokenDot);
    case ':': return single(LLTokenColon);
    case '?': return single(LLTokenQuestionMark);
    // Pi is no letter to isLetter, so it becomes an identifier of its own here and does not join
    // its neighbours: "2π" gives a number and an identifier. The parser later turns that name into
    // the constant.
    case u'\u03C0':
    case u'\u03A0':
        // The letter's token spans two units but the scan moves on by one.
        add(tokens, LLTokenIdentifier, ns::String::string(QString(QChar(c))), i, 2);
        m_i = i + 1;
        return true;
    // The longer operator is tried first; otherwise "!=" would be read as "!" followed by a stray
    // "=". At the end of the text next is -1, which selects the single form.
    case '!': return next == '=' ? pair(LLTokenNotEqual) : single(LLTokenNot);
    case '<': return next == '=' ? pair(LLTokenLessOrEqual) : single(LLTokenLess);
    case '>': return next == '=' ? pair(LLTokenGreaterOrEqual) : single(LLTokenGreater);
    case '=':
    case '&':
    case '|': {
        const long kind = c == '=' ? LLTokenEqual : c == '&' ? LLTokenAnd : LLTokenOr;
        // These operators exist only doubled. With an error pointer "a = b" is refused, and the
        // error points at the place where the second "=" belongs.
        if (next != c && m_error) {
            const QString ch(QChar{c});
            return fail(i + 1, 1, KesFormat("Unknown operator, did you mean '%@%@'?", ch, ch));
        }
        return pair(kind);
    }
    default:
        break;
    }
    // Stands outside the switch because the character depends on the decimal style, and case
    // labels must be constants. The separator of the other style is an invalid character.
    if (c == (m_decimalComma ? ';' : ',')) return single(LLTokenArgumentSeparator);
    // Unlike the checks on numbers, strings and comments, this one also fails without an error
    // pointer.
    return fail(i, 1, KesFormat("Unknown, invalid character '%@'", QString(QChar(c))));
}

} // namespace

std::optional<std::vector<LLToken>> LLScanner::tokensByScanningCode(const QString &code, const KesObjectPtr &source,
                                                                    bool includeComments, bool usesDecimalComma,
                                                                    LLError *error)
{
    std::vector<LLToken> tokens;
    Scan scan(code, source, includeComments, usesDecimalComma, error);
    // Tokens found before a failure are discarded. On success *error is left untouched, so a
    // caller must go by the result and not by the error.
    if (!scan.run(tokens)) return std::nullopt;
    return tokens;
}

// Expects digits with at most one separator; signs and exponents are not accepted. Either
// separator will do, so the caller need not pass on the decimal style. Empty text gives 0.
double LLScanner::floatFromString(const QString &text)
{
    double sum = 0.0;
    bool separator = false;
    int fractionDigits = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isDigit(c)) {
            // The digits are summed as one whole number, ignoring the separator, and scaled
            // afterwards: "12.5" becomes 125 with one fraction digit, then 125 / 10 = 12.5.
            sum = sum * 10 + (c - '0');
            if (separator) ++fractionDigits;
        } else if (c == '.' || c == ',') {
            KES_ASSERT(!separator, "multiple decimal separators in the string");
            separator = true;
        } else {
            KES_FAIL("unexpected character in the string");
        }
    }
    for (int k = 0; k < fractionDigits; ++k) sum /= 10.0;
    return sum;
}
