/*
 * Checks how a token list becomes a tree, or an error with a message and a place. The tables hold
 * texts with their expected results, and parse() runs the scanner and then the parser on each
 * text. Trees are compared in their printed prefix form, where nesting shows which operator took
 * which operand. Two tests call the scanner and parser themselves, because they need comment
 * tokens or an error object that is already filled. The last test bounds the depth of the trees.
 */
#include "LanguageTestSupport.h"

namespace {

struct TreeCase {
    const char16_t *text;
    const char16_t *tree;
};

// Precedence and associativity, shown through the trees' prefix form.
TEST(LLParser, PrecedenceAndAssociativity)
{
    // Equal precedence groups to the left, so 1 - 2 - 3 is (1 - 2) - 3, while conditionals group
    // to the right. Property access binds tighter than a unary operator: -a.x negates a.x. A call
    // prints an empty head, because its name is its first child, and a comma after the last
    // argument adds no child.
    const TreeCase cases[] = {
        {u"1 - 2 - 3", u"(-\n    (- 1 2)\n    3)"},
        {u"2 + 3 * 4", u"(+\n    2\n    (* 3 4))"},
        {u"2 * 3 + 4", u"(+\n    (* 2 3)\n    4)"},
        {u"8 / 4 % 3 * 2", u"(*\n    (%\n        (/ 8 4)\n        3)\n    2)"},
        {u"(3+4)/2", u"(/\n    (+ 3 4)\n    2)"},
        {u"a || b && c", u"(||\n    a\n    (&& b c))"},
        {u"a && b || c", u"(||\n    (&& a b)\n    c)"},
        {u"!a == b", u"(==\n    (! a)\n    b)"},
        {u"a < b == c", u"(==\n    (< a b)\n    c)"},
        {u"1 + 2 < 3 && x", u"(&&\n    (<\n        (+ 1 2)\n        3)\n    x)"},
        {u"-2 * 3", u"(*\n    (unary- 2)\n    3)"},
        {u"2 * -3", u"(*\n    2\n    (unary- 3))"},
        {u"--2", u"(unary-\n    (unary- 2))"},
        {u"!!a", u"(!\n    (! a))"},
        {u"-a.x", u"(unary-\n    (.x a))"},
        {u"a.b.c", u"(.c\n    (.b a))"},
        {u"a ? b ? c : d : e", u"(if\n    a\n    (if b c d)\n    e)"},
        {u"a ? b : c ? d : e", u"(if\n    a\n    b\n    (if c d e))"},
        {u"max(1,2)", u"( max 1 2)"},
        {u"max()", u"( max)"},
        {u"max(1,2,)", u"( max 1 2)"},
        {u"yes(1)", u"( yes 1)"},
        {u"sin(-x) + 'a'", u"(+\n    (\n        sin\n        (unary- x))\n    'a')"},
        {u"TRUE", u"(TRUE)"},
        {u"True", u"True"},
        {u"1 < 2 ? 'a' : 'b'", u"(if\n    (< 1 2)\n    'a'\n    'b')"},
    };
    for (const TreeCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        ParseResult r = parse(text);
        // The node is used on the next line, so a failed parse has to end the test here.
        ASSERT_TRUE(r.node) << S(text) << ": " << S(r.error.message());
        EXPECT_EQ(S(r.node->description()), S(QString::fromUtf16(c.tree))) << S(text);
    }
}

TEST(LLParser, KeywordsKeepTheTextAsTyped)
{
    // Keywords count in all upper or all lower case; a mixed form such as True or Pi is an
    // ordinary variable.
    struct { const char16_t *text; long tag; } cases[] = {
        {u"YES", LLTagTrue}, {u"yes", LLTagTrue}, {u"TRUE", LLTagTrue}, {u"true", LLTagTrue},
        {u"NO", LLTagFalse}, {u"no", LLTagFalse}, {u"FALSE", LLTagFalse}, {u"false", LLTagFalse},
        {u"PI", LLTagPi}, {u"pi", LLTagPi}, {u"\u03A0", LLTagPi}, {u"\u03C0", LLTagPi},
        {u"Pi", LLTagVariable}, {u"True", LLTagVariable},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        ParseResult r = parse(text);
        ASSERT_TRUE(r.node) << S(text);
        EXPECT_EQ(r.node->nodeTag(), c.tag) << S(text);
        // The node keeps the spelling of the text, so yes and TRUE share a tag but not a value.
        EXPECT_EQ(KesDescribe(r.node->value()), text);
    }
}

TEST(LLParser, NodePositions)
{
    ParseResult sum = parse(QStringLiteral("1 + 2"));
    EXPECT_EQ(R(sum.node->position()), "{2, 1}");
    ParseResult call = parse(QStringLiteral(" max(1,2) "));
    // A call reaches from its name to the closing parenthesis, here 1 to 8, without the blanks
    // around it. A binary operator, as above, covers just its own sign.
    EXPECT_EQ(R(call.node->position()), "{1, 8}");
    EXPECT_EQ(call.node->subnodes()[0]->nodeTag(), LLTagFunctionName);
    EXPECT_EQ(R(call.node->subnodes()[0]->position()), "{1, 3}");
    ParseResult access = parse(QStringLiteral("a.x"));
    EXPECT_EQ(access.node->nodeTag(), LLTagPropertyAccess);
    EXPECT_EQ(KesDescribe(access.node->value()), QStringLiteral("x"));
    EXPECT_EQ(R(access.node->position()), "{0, 3}");
    // Parentheses leave no node and do not widen the inner one.
    ParseResult inner = parse(QStringLiteral("((1 + 2))"));
    EXPECT_EQ(R(inner.node->position()), "{4, 1}");
    ParseResult conditional = parse(QStringLiteral("a ? 1 : 2"));
    // A conditional takes the place of its question mark.
    EXPECT_EQ(R(conditional.node->position()), "{2, 1}");
}

struct ErrorCase {
    const char16_t *text;
    const char16_t *message;
    std::uint64_t location;
};

TEST(LLParser, ErrorsWithMessagesAndPositions)
{
    // Errors at the end of the text are placed at its length plus one, where the scanner puts the
    // END token: "1+" has two characters and reports 3. Other errors take the index of the
    // unexpected token, such as 4 for the second comma-less operand sign in "1 * * 2".
    const ErrorCase cases[] = {
        {u"", u"Empty expression", 1},
        {u"   ", u"Empty expression", 4},
        {u"1+", u"Incomplete expression", 3},
        {u"1 2", u"Expression is already complete, 2 is unexpected", 2},
        {u"1)", u"Expression is already complete, ) is unexpected", 1},
        {u"(1", u"Missing closing )", 3},
        {u"max(1", u"Expecting , or )", 6},
        {u"max(1,", u"Missing closing )", 7},
        {u"max(1 2)", u"Expecting , or )", 6},
        {u"max(,1)", u"Unexpected ,", 4},
        {u"a ? b", u"Expecting : but end is unexpected", 6},
        {u"a ? b , c", u"Expecting : but , is unexpected", 6},
        {u"a.", u"Expecting access identifier (such as .height or .x) instead of end", 3},
        {u"a.5", u"Expecting access identifier (such as .height or .x) instead of 5", 2},
        {u"+2", u"Unexpected +", 0},
        {u"1 * * 2", u"Unexpected *", 4},
        {u"1,5", u"Expression is already complete, , is unexpected", 1},
    };
    for (const ErrorCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        ParseResult r = parse(text);
        // Keeps scanner errors out of this table: each text must give tokens, and the parser must
        // be the stage that refuses them.
        ASSERT_TRUE(r.scanned) << S(text);
        EXPECT_FALSE(r.node) << S(text);
        EXPECT_EQ(S(r.error.message()), S(QString::fromUtf16(c.message))) << S(text);
        EXPECT_EQ(r.error.position().location, c.location) << S(text);
    }
    // In the decimal-comma reading the separator is still quoted as ",".
    ParseResult comma = parse(QStringLiteral("1;2"), true);
    EXPECT_EQ(S(comma.error.message()), "Expression is already complete, , is unexpected");
}

TEST(LLParser, CommentTokensAreNotSkipped)
{
    // The third argument asks the scanner to keep comments as tokens. The parser has no place for
    // them, so callers that want a tree must scan without them.
    auto tokens = LLScanner::tokensByScanningCode(QStringLiteral("1 /*x*/"), nullptr, true, false, nullptr);
    LLError error;
    EXPECT_FALSE(LLParser::nodeByParsingTokens(*tokens, &error));
    // The comment's token text starts after the first slash and ends before the closing sign,
    // which leaves *x.
    EXPECT_EQ(S(error.message()), "Expression is already complete, *x is unexpected");
}

TEST(LLParser, SuccessClearsTheErrorPlace)
{
    auto tokens = LLScanner::tokensByScanningCode(QStringLiteral("1"), nullptr, false, false, nullptr);
    // Starts with a filled error, since an empty one could not show that success resets it.
    LLError error(LLRange{5, 5}, nullptr, QStringLiteral("stale"));
    EXPECT_TRUE(LLParser::nodeByParsingTokens(*tokens, &error));
    EXPECT_TRUE(error.message().isEmpty());
}

// Deep nesting and long chains are refused before any walk could run out of
// stack; shallower texts of the same kind still parse.
TEST(LLParser, NestingAndHeightAreBounded)
{
    const QString tooDeep = QStringLiteral("Expression is too deeply nested");
    auto repeat = [](const char *unit, int n) { return QString::fromUtf8(unit).repeated(n); };

    EXPECT_TRUE(parse(repeat("(", 100) + QStringLiteral("1") + repeat(")", 100)).node);
    // Brackets, signs, conditionals and calls nest the parser itself. The chains of +1 and .x do
    // not, but they build a tree that is one level higher with each link, so the height needs a
    // bound as well. Several of these texts are also incomplete, and the depth must be reported
    // before that.
    for (const QString &text : {repeat("(", 100000) + QStringLiteral("1") + repeat(")", 100000),
                                repeat("-", 100000) + QStringLiteral("1"),
                                repeat("!", 100000) + QStringLiteral("a"),
                                repeat("a ? ", 100000) + QStringLiteral("1"),
                                repeat("a ? 1 : ", 100000) + QStringLiteral("1"),
                                repeat("max(", 100000) + QStringLiteral("1"),
                                QStringLiteral("1") + repeat("+1", 100000),
                                QStringLiteral("a") + repeat(".x", 100000)}) {
        ParseResult r = parse(text);
        EXPECT_FALSE(r.node) << S(text.left(20));
        EXPECT_EQ(S(r.error.message()), S(tooDeep)) << S(text.left(20));
    }
    ParseResult wide = parse(QStringLiteral("max(") + repeat("1,", 10000) + QStringLiteral("1)"));
    ASSERT_TRUE(wide.node);
    // The name and 10001 arguments make 10002 children. Width adds no height, so a long argument
    // list is still accepted.
    EXPECT_EQ(wide.node->subnodes().size(), 10002u);
}

} // namespace
