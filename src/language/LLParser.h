#pragma once
// A recursive-descent parser with one procedure per precedence level and
// one token of look-ahead. It knows nothing of functions, variables or
// types; those are checked afterwards against a language context.

#include "foundation/KesJSONDecoder.h"
#include "language/LLNode.h"

#include <vector>

class LLParser {
public:
    // How deep parentheses, prefixes and conditionals may nest, and how high
    // a tree may grow, before the text is refused: every walk over a tree
    // recurses once per level, so both are bounded far beyond what a number
    // field holds. A tree must also survive being saved: each level is
    // stored as two JSON levels (the node and its list of subnodes), and the
    // document keeps the tree inside containers of its own (at most
    // storedContainerLevels), all within the reader's JSON depth.
    static constexpr int maximumNesting = 128;
    static constexpr int storedLevelsPerHeight = 2;
    static constexpr int storedContainerLevels = 64;
    static constexpr std::size_t maximumHeight = (KesJSONDecoder::MaximumDepth - storedContainerLevels) / storedLevelsPerHeight;

    // The one tree the tokens form, or nullptr; *error is always written
    // (cleared on success).
    static LLNodePtr nodeByParsingTokens(const std::vector<LLToken> &tokens, LLError *error);

    explicit LLParser(const std::vector<LLToken> &tokens);

    LLNodePtr parseSingleExpression();
    LLNodePtr parseExpression();
    LLNodePtr parseConditionals();
    LLNodePtr parseLogicalOrs();
    LLNodePtr parseLogicalAnds();
    LLNodePtr parseComparisons();
    LLNodePtr parseSummation();
    LLNodePtr parseTerm();
    LLNodePtr parseFactor();
    LLNodePtr parsePrefixedExpression();
    LLNodePtr parseSuffixedExpression();
    LLNodePtr parseLiteral();
    LLNodePtr parseParentheses();
    LLNodePtr parseFunction();
    LLNodePtr parseIdentifier();
    LLNodePtr parseNumber();
    LLNodePtr parseString();

    const std::optional<LLError> &error() const { return m_error; }

private:
    void readToken();
    long kind() const { return m_token ? m_token->kind() : 0; }
    std::nullptr_t failAt(const LLToken *token, QString message);
    // A new node, or a failure when it would make the tree too high.
    LLNodePtr make(long tag, KesObjectPtr value, LLNodeArray subnodes, LLRange position, const KesObjectPtr &source,
                   const LLToken *at);
    template <class Next>
    LLNodePtr parseBinary(Next next, long (*tagFor)(long kind));

    struct Nesting;

    const std::vector<LLToken> &m_tokens;
    long m_i = -1;
    const LLToken *m_token = nullptr;
    const LLToken *m_nextToken = nullptr;
    std::optional<LLError> m_error;
    int m_nesting = 0;
};
