/*
 * Merges source ranges and renders ranges and tokens as text. LLToken::description() takes its
 * label from prettyDescription() and its position from LLStringFromRange, so a change to either
 * shows up there too. None of these functions changes a token.
 */
#include "language/LLToken.h"

#include "platform/core/KesFormat.h"

#include <algorithm>

LLRange LLUnionRange(LLRange a, LLRange b)
{
    // The result also covers a gap between the two ranges: {2, 1} and {5, 3} start at 2 and end at
    // 8, giving {2, 6}.
    const std::uint64_t location = std::min(a.location, b.location);
    const std::uint64_t end = std::max(a.end(), b.end());
    return LLRange{location, end - location};
}

QString LLStringFromRange(LLRange range)
{
    return KesFormat("{%lu, %lu}", range.location, range.length);
}

QString LLToken::prettyDescription() const
{
    switch (m_kind) {
    case LLTokenEnd: return QStringLiteral("end");
    case LLTokenNumber:
    case LLTokenString:
    case LLTokenIdentifier:
    case LLTokenComment: return KesDescribe(m_value);
    case LLTokenPlus: return QStringLiteral("+");
    case LLTokenMinus: return QStringLiteral("-");
    case LLTokenMultiply: return QStringLiteral("*");
    case LLTokenDivide: return QStringLiteral("/");
    case LLTokenModulo: return QStringLiteral("%");
    case LLTokenOpenParenthesis: return QStringLiteral("(");
    case LLTokenCloseParenthesis: return QStringLiteral(")");
    case LLTokenDot: return QStringLiteral(".");
    // Prints "," in both notations, although decimal comma text writes this separator as ";".
    case LLTokenArgumentSeparator: return QStringLiteral(",");
    case LLTokenQuestionMark: return QStringLiteral("?");
    case LLTokenNot: return QStringLiteral("!");
    case LLTokenColon: return QStringLiteral(":");
    case LLTokenEqual: return QStringLiteral("==");
    case LLTokenNotEqual: return QStringLiteral("!=");
    case LLTokenLess: return QStringLiteral("<");
    case LLTokenLessOrEqual: return QStringLiteral("<=");
    case LLTokenGreater: return QStringLiteral(">");
    case LLTokenGreaterOrEqual: return QStringLiteral(">=");
    case LLTokenAnd: return QStringLiteral("&&");
    case LLTokenOr: return QStringLiteral("||");
    // m_kind is a plain long, so it can hold a number outside the enum; description() recognises
    // that case by the null string.
    default: return QString();
    }
}

QString LLToken::description() const
{
    QString label;
    switch (m_kind) {
    case LLTokenEnd: label = QStringLiteral("[END]"); break;
    case LLTokenNumber: label = KesFormat("[NUM %@]", prettyDescription()); break;
    case LLTokenString: label = KesFormat("[STR %@]", prettyDescription()); break;
    case LLTokenIdentifier: label = KesFormat("[ID %@]", prettyDescription()); break;
    // Operators and comments get no bracketed tag. A plus at {1, 1} gives "+ ({1, 1})", an unknown
    // kind there "(null) ({1, 1})".
    default: {
        const QString pretty = prettyDescription();
        label = pretty.isNull() ? QStringLiteral("(null)") : pretty;
        break;
    }
    }
    return KesFormat("%@ (%@)", label, LLStringFromRange(m_position));
}
