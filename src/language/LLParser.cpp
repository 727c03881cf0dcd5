/*
 * Turns a token list into one syntax tree. nodeByParsingTokens makes a parser for the list, and
 * the calls run from parseSingleExpression through conditionals, "or", "and", comparisons, sums,
 * terms and prefixes down to suffixes and literals; parentheses and function arguments climb back
 * to parseExpression. The procedures share the cursor (m_i, m_token, m_nextToken), and each one
 * that succeeds leaves m_token on the first token it did not use. A null node means that m_error
 * is set, so callers return at once without reading on. Depth is bounded twice: Nesting limits the
 * recursion while parsing, and make limits the height of the finished tree.
 */
#include "language/LLParser.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

namespace {

// These mappers give parseBinary the tag for an operator of their level, or -1 for a token that
// does not belong there, which ends that level's loop.
long orTag(long kind) { return kind == LLTokenOr ? long{LLTagOr} : -1L; }
long andTag(long kind) { return kind == LLTokenAnd ? long{LLTagAnd} : -1L; }
// Equality shares one level with the ordering operators, so "1 < 2 == TRUE" groups from the left
// as (== (< 1 2) TRUE).
long comparisonTag(long kind)
{
    switch (kind) {
    case LLTokenLess: return LLTagLess;
    case LLTokenLessOrEqual: return LLTagLessOrEqual;
    case LLTokenGreater: return LLTagGreater;
    case LLTokenGreaterOrEqual: return LLTagGreaterOrEqual;
    case LLTokenEqual: return LLTagEqual;
    case LLTokenNotEqual: return LLTagNotEqual;
    default: return -1;
    }
}
long summationTag(long kind)
{
    if (kind == LLTokenPlus) return LLTagAdd;
    return kind == LLTokenMinus ? long{LLTagSubtract} : -1L;
}
long termTag(long kind)
{
    switch (kind) {
    case LLTokenMultiply: return LLTagMultiply;
    case LLTokenDivide: return LLTagDivide;
    case LLTokenModulo: return LLTagModulo;
    default: return -1;
    }
}

const QString tooDeep = QStringLiteral("Expression is too deeply nested");

} // namespace

// Counts one level of nesting for as long as it lives.
struct LLParser::Nesting {
    explicit Nesting(LLParser &parser) : m_parser(parser) { ++m_parser.m_nesting; }
    // Runs on every return path, so a failed parse also gives its level back.
    ~Nesting() { --m_parser.m_nesting; }
    // The count already includes the current level: 128 levels pass and the 129th is refused. The
    // outermost parseExpression takes one, which leaves room for 127 pairs of parentheses around a
    // number.
    bool tooDeep() const { return m_parser.m_nesting > maximumNesting; }
    LLParser &m_parser;
};

LLNodePtr LLParser::nodeByParsingTokens(const std::vector<LLToken> &tokens, LLError *error)
{
    LLParser parser(tokens);
    LLNodePtr node = parser.parseSingleExpression();
    if (error) *error = parser.m_error ? *parser.m_error : LLError();
    // The error decides the result, so a caller never gets a tree together with an error.
    return parser.m_error ? nullptr : node;
}

// m_i starts at -1, so this first read puts the cursor on token 0. The parser keeps a reference to
// the list and pointers into it; the list must outlive the parser and stay unchanged.
LLParser::LLParser(const std::vector<LLToken> &tokens) : m_tokens(tokens) { readToken(); }

void LLParser::readToken()
{
    ++m_i;
    const auto count = static_cast<long>(m_tokens.size());
    // Past the end both pointers become null rather than dangling, and kind() then answers 0.
    m_token = m_i < count ? &m_tokens[static_cast<std::size_t>(m_i)] : nullptr;
    m_nextToken = m_i + 1 < count ? &m_tokens[static_cast<std::size_t>(m_i + 1)] : nullptr;
}

std::nullptr_t LLParser::failAt(const LLToken *token, QString message)
{
    // Past the end of a list that lacks its end token, blame the last one.
    if (!token && !m_tokens.empty()) token = &m_tokens.back();
    // Only an empty list leaves no token to blame. Range 1, 1 is also where the scanner puts the
    // end token of an empty text.
    m_error = token ? LLError(token->position(), token->source(), std::move(message))
                    : LLError(LLRange{1, 1}, nullptr, std::move(message));
    // Returning nullptr_t lets a procedure that yields a node record the error and leave in one
    // statement.
    return nullptr;
}

LLNodePtr LLParser::make(long tag, KesObjectPtr value, LLNodeArray subnodes, LLRange position,
                         const KesObjectPtr &source, const LLToken *at)
{
    LLNodePtr node = LLNode::nodeWithTag(tag, std::move(value), std::move(subnodes), position, source);
    // Checked at every join, so the subnodes already fit and a new node exceeds the limit by at
    // most one. The token to blame is passed separately because the node's position may cover more
    // than that token.
    if (node->height() > maximumHeight) return failAt(at, tooDeep);
    return node;
}

namespace {
QString prettyOf(const LLToken *token) { return token ? token->prettyDescription() : QStringLiteral("end"); }
} // namespace

LLNodePtr LLParser::parseSingleExpression()
{
    LLNodePtr expression = parseExpression();
    if (!expression) return nullptr;
    // Without this test "1 2" would yield the tree for 1 and silently drop the rest.
    if (kind() == LLTokenEnd) return expression;
    return failAt(m_token, KesFormat("Expression is already complete, %@ is unexpected", prettyOf(m_token)));
}

LLNodePtr LLParser::parseExpression()
{
    Nesting nesting(*this);
    if (nesting.tooDeep()) return failAt(m_token, tooDeep);
    return parseConditionals();
}

LLNodePtr LLParser::parseConditionals()
{
    LLNodePtr condition = parseLogicalOrs();
    if (!condition || kind() != LLTokenQuestionMark) return condition;
    // Kept because the cursor moves on: the finished node takes its position and source from the
    // question mark.
    const LLToken *question = m_token;
    // Both branches recurse directly into parseConditionals, bypassing the count in
    // parseExpression, so the level is counted here.
    Nesting nesting(*this);
    if (nesting.tooDeep()) return failAt(m_token, tooDeep);
    readToken();
    LLNodePtr whenTrue = parseConditionals();
    if (!whenTrue) return nullptr;
    if (kind() != LLTokenColon)
        return failAt(m_token, KesFormat("Expecting : but %@ is unexpected", prettyOf(m_token)));
    readToken();
    // Recursing makes the operator group to the right: "a ? b : c ? d : e" reads as a ? b : (c ? d
    // : e).
    LLNodePtr whenFalse = parseConditionals();
    if (!whenFalse) return nullptr;
    return make(LLTagConditional, nullptr, {condition, whenTrue, whenFalse}, question->position(), question->source(),
                question);
}

template <class Next>
LLNodePtr LLParser::parseBinary(Next next, long (*tagFor)(long kind))
{
    LLNodePtr left = (this->*next)();
    if (!left) return nullptr;
    // Each turn makes the tree so far the left operand, so "8 - 3 - 2" becomes (- (- 8 3) 2),
    // which is 3 and not 7. A long chain adds no nesting but one level of height per operator; the
    // height check in make is what stops it.
    for (long tag = tagFor(kind()); tag >= 0; tag = tagFor(kind())) {
        const LLToken *op = m_token;
        readToken();
        LLNodePtr right = (this->*next)();
        if (!right) return nullptr;
        left = make(tag, nullptr, {left, right}, op->position(), op->source(), op);
        if (!left) return nullptr;
    }
    return left;
}

// Loosest level first: each one takes its operands from the next tighter one. In "1 + 2 * 3"
// parseSummation asks parseTerm for its right operand and gets the whole product. Changing which
// procedure is passed changes the precedence.
LLNodePtr LLParser::parseLogicalOrs() { return parseBinary(&LLParser::parseLogicalAnds, orTag); }
LLNodePtr LLParser::parseLogicalAnds() { return parseBinary(&LLParser::parseComparisons, andTag); }
LLNodePtr LLParser::parseComparisons() { return parseBinary(&LLParser::parseSummation, comparisonTag); }
LLNodePtr LLParser::parseSummation() { return parseBinary(&LLParser::parseTerm, summationTag); }
LLNodePtr LLParser::parseTerm() { return parseBinary(&LLParser::parseFactor, termTag); }
LLNodePtr LLParser::parseFactor() { return parsePrefixedExpression(); }

LLNodePtr LLParser::parsePrefixedExpression()
{
    if (kind() != LLTokenNot && kind() != LLTokenMinus) return parseSuffixedExpression();
    const LLToken *op = m_token;
    Nesting nesting(*this);
    if (nesting.tooDeep()) return failAt(m_token, tooDeep);
    readToken();
    // Recursion allows stacked prefixes such as "!!a". Suffixes are read below this level and so
    // bind tighter: "-a.x" negates a.x, while "-2 * 3" multiplies the negated 2.
    LLNodePtr operand = parsePrefixedExpression();
    if (!operand) return nullptr;
    return make(op->kind() == LLTokenNot ? LLTagNot : LLTagNegate, nullptr, {operand}, op->position(), op->source(), op);
}

LLNodePtr LLParser::parseSuffixedExpression()
{
    LLNodePtr expression = parseLiteral();
    if (!expression) return nullptr;
    while (kind() == LLTokenDot) {
        readToken();
        if (kind() != LLTokenIdentifier)
            return failAt(m_token,
                          KesFormat("Expecting access identifier (such as .height or .x) instead of %@", prettyOf(m_token)));
        const LLToken *identifier = m_token;
        // The access so far becomes the only subnode, so "a.b.c" is .c applied to (.b a). The
        // joined range makes each access in such a chain start where the first name starts.
        expression = make(LLTagPropertyAccess, identifier->value(), {expression},
                          LLUnionRange(expression->position(), identifier->position()), identifier->source(), identifier);
        if (!expression) return nullptr;
        readToken();
    }
    return expression;
}

LLNodePtr LLParser::parseLiteral()
{
    switch (kind()) {
    case LLTokenNumber: return parseNumber();
    case LLTokenString: return parseString();
    case LLTokenOpenParenthesis: return parseParentheses();
    case LLTokenIdentifier:
        // The one use of look-ahead: an identifier directly followed by "(" is a call, whatever
        // its name, so even "PI(" goes to parseFunction. The scanner drops whitespace, so "max
        // (1)" is a call as well.
        if (m_nextToken && m_nextToken->kind() == LLTokenOpenParenthesis) return parseFunction();
        return parseIdentifier();
    case LLTokenEnd:
        // A list of one token holds just the end token, so nothing was typed; otherwise an operand
        // is missing, as in "1 +".
        return failAt(m_token, m_tokens.size() == 1 ? QStringLiteral("Empty expression") : QStringLiteral("Incomplete expression"));
    default:
        if (!m_token) return failAt(m_token, QStringLiteral("Incomplete expression"));
        // Comment tokens end up here too, so the list should be scanned without them.
        return failAt(m_token, KesFormat("Unexpected %@", prettyOf(m_token)));
    }
}

LLNodePtr LLParser::parseNumber()
{
    const LLToken *token = m_token;
    LLNodePtr node = make(LLTagNumber, token->value(), {}, token->position(), token->source(), token);
    readToken();
    return node;
}

LLNodePtr LLParser::parseString()
{
    const LLToken *token = m_token;
    LLNodePtr node = make(LLTagString, token->value(), {}, token->position(), token->source(), token);
    readToken();
    return node;
}

LLNodePtr LLParser::parseParentheses()
{
    readToken();
    LLNodePtr inner = parseExpression();
    if (!inner) return nullptr;
    if (kind() != LLTokenCloseParenthesis) return failAt(m_token, QStringLiteral("Missing closing )"));
    readToken();
    // Parentheses get no node of their own: grouping survives only in the shape of the tree, and
    // the position of the inner node leaves them out.
    return inner;
}

LLNodePtr LLParser::parseIdentifier()
{
    const LLToken *token = m_token;
    const QString text = KesDescribe(token->value());
    long tag = LLTagVariable;
    // Only these exact spellings are constants; "True" remains a variable. The token's value is
    // kept in each case, so the node still knows how the constant was written.
    if (text == u"YES" || text == u"yes" || text == u"TRUE" || text == u"true") tag = LLTagTrue;
    else if (text == u"NO" || text == u"no" || text == u"FALSE" || text == u"false") tag = LLTagFalse;
    else if (text == u"PI" || text == u"pi" || text == u"\u03A0" || text == u"\u03C0") tag = LLTagPi;
    LLNodePtr node = make(tag, token->value(), {}, token->position(), token->source(), token);
    readToken();
    return node;
}

LLNodePtr LLParser::parseFunction()
{
    const LLToken *name = m_token;
    // parseLiteral has already seen both tokens, so they are skipped unchecked.
    readToken(); // the name
    readToken(); // "("
    // Subnode 0 is the function's name and the arguments follow: "max(1, 2)" gives three subnodes,
    // "f()" only one.
    LLNodeArray subnodes{LLNode::nodeWithTag(LLTagFunctionName, name->value(), {}, name->position(), name->source())};
    if (kind() != LLTokenCloseParenthesis) {
        for (;;) {
            // Leaves "max(1," to the check for the closing parenthesis below, instead of reporting
            // an incomplete argument.
            if (kind() == LLTokenEnd || !m_token) break;
            LLNodePtr argument = parseExpression();
            if (!argument) return nullptr;
            if (kind() != LLTokenCloseParenthesis && kind() != LLTokenArgumentSeparator)
                return failAt(m_token, QStringLiteral("Expecting , or )"));
            subnodes.push_back(std::move(argument));
            if (kind() == LLTokenArgumentSeparator) readToken();
            if (kind() == LLTokenCloseParenthesis) break;
        }
    }
    if (kind() != LLTokenCloseParenthesis) return failAt(m_token, QStringLiteral("Missing closing )"));
    const LLToken *close = m_token;
    readToken();
    return make(LLTagFunctionCall, nullptr, std::move(subnodes), LLUnionRange(name->position(), close->position()),
                name->source(), close);
}
