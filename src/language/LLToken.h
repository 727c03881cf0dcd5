#pragma once
// Tokens of the expression language and the one error record that every
// stage (scanner, parser, checks) reports through. Positions count UTF-16
// code units of the scanned text.

#include "platform/core/KesObject.h"
#include "platform/core/NSIndexSet.h"

#include <QtCore/QString>

using LLRange = ns::Range;

// The platform's NSUnionRange and NSStringFromRange ("{2, 1}").
LLRange LLUnionRange(LLRange a, LLRange b);
QString LLStringFromRange(LLRange range);

enum LLTokenKind : long {
    LLTokenEnd = 1,
    LLTokenNumber = 2,
    LLTokenString = 3,
    LLTokenIdentifier = 4,
    LLTokenPlus = 5,
    LLTokenMinus = 6,
    LLTokenMultiply = 7,
    LLTokenDivide = 8,
    LLTokenModulo = 9,
    LLTokenOpenParenthesis = 10,
    LLTokenCloseParenthesis = 11,
    LLTokenDot = 12,
    LLTokenArgumentSeparator = 13,
    LLTokenQuestionMark = 14,
    LLTokenNot = 15,
    LLTokenColon = 16,
    LLTokenEqual = 17,
    LLTokenNotEqual = 18,
    LLTokenLess = 19,
    LLTokenLessOrEqual = 20,
    LLTokenGreater = 21,
    LLTokenGreaterOrEqual = 22,
    LLTokenAnd = 23,
    LLTokenOr = 24,
    LLTokenComment = 25,
};

// An immutable token: a plain value, kept in vectors by the scanner.
class LLToken {
public:
    LLToken(long kind, KesObjectPtr value, LLRange position, KesObjectPtr source)
        : m_kind(kind), m_value(std::move(value)), m_position(position), m_source(std::move(source)) {}
    static LLToken tokenWithKind(long kind, KesObjectPtr value, LLRange position, KesObjectPtr source)
    {
        return LLToken(kind, std::move(value), position, std::move(source));
    }

    long kind() const { return m_kind; }
    // An ns::Number (double) for numbers, an ns::String for strings,
    // identifiers and comments; nullptr for every other kind.
    const KesObjectPtr &value() const { return m_value; }
    LLRange position() const { return m_position; }
    const KesObjectPtr &source() const { return m_source; }

    // The operator's characters, "end", or the value's description; a null
    // string for an unknown kind.
    QString prettyDescription() const;
    // "[NUM 3] ({0, 1})" and the like.
    QString description() const;

private:
    long m_kind;
    KesObjectPtr m_value;
    LLRange m_position;
    KesObjectPtr m_source;
};

// The one error record of the language: where, whose, and what to tell the user.
class LLError {
public:
    LLError() = default;
    LLError(LLRange position, KesObjectPtr source, QString message)
        : m_position(position), m_source(std::move(source)), m_message(std::move(message)) {}
    static LLError errorAtPosition(LLRange position, KesObjectPtr source, QString message)
    {
        return LLError(position, std::move(source), std::move(message));
    }

    LLRange position() const { return m_position; }
    const KesObjectPtr &source() const { return m_source; }
    const QString &message() const { return m_message; }
    QString description() const { return m_message; }

private:
    LLRange m_position;
    KesObjectPtr m_source;
    QString m_message;
};
