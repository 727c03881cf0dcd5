/*
 * Writes expression trees to JSON with KesJSONCoder, reads them back with KesJSONDecoder and
 * compares the result with what went in. Trees come from the parser or are built by hand with
 * nodeWithTag, which allows heights the parser refuses. The language classes are registered before
 * reading, and a failure shows as an empty or null result with details in a KesError. The last
 * test ties the parser's height limit to the depth the JSON can hold.
 */
#include "LanguageTestSupport.h"

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "language/KesLanguageEvaluator.h"
#include "platform/core/NSCollections.h"

namespace {

// Every position of two trees, in the same walk order.
void expectSamePositions(const LLNode &a, const LLNode &b)
{
    EXPECT_EQ(R(a.position()), R(b.position()));
    // Ends this call before the loop could index past the end of b's subnodes; the callers still
    // go on with their remaining subnodes.
    ASSERT_EQ(a.subnodes().size(), b.subnodes().size());
    for (std::size_t i = 0; i < a.subnodes().size(); ++i) expectSamePositions(*a.subnodes()[i], *b.subnodes()[i]);
}

LLNodePtr decode(const QByteArray &json, KesError *error)
{
    // The "#c" key names a class that must be known before reading. Registering on each call keeps
    // the tests independent of the order they run in.
    KesRegisterLanguageClasses();
    return kes_cast<LLNode>(KesJSONDecoder::objectFromJSONData(json, error));
}

TEST(LLNodeCoding, RoundTripKeepsTreesAndPositions)
{
    for (const char *text : {"(3+4)/2", "max(a, b.x) + 'text' == TRUE ? -PI : !c", "yes", "\u03C0 * 2.5 % 1"}) {
        // Names such as a or b.x need no meaning here: the text is parsed but neither checked nor
        // evaluated.
        LLNodePtr tree = parse(QString::fromUtf8(text)).node;
        ASSERT_TRUE(tree) << text;
        KesError error;
        const QByteArray json = KesJSONCoder::jsonDataForObject(tree, &error);
        ASSERT_FALSE(json.isEmpty()) << text << ": " << S(error.message);
        LLNodePtr back = decode(json, &error);
        ASSERT_TRUE(back) << text << ": " << S(error.message);
        EXPECT_TRUE(back->isEquivalentTo(tree.get())) << text;
        expectSamePositions(*tree, *back);
        EXPECT_EQ(S(back->description()), S(tree->description()));
    }
}

TEST(LLNodeCoding, EveryKeyIsWritten)
{
    LLNodePtr number = LLNode::nodeWithTag(LLTagNumber, ns::num(2.5), {}, LLRange{3, 1}, ns::str("field"));
    EXPECT_EQ(KesJSONCoder::jsonDataForObject(number, nullptr),
              QByteArray(R"({"#c":"LLNode","nodeTag":10,"value":2.5,"subnodes":[],"positionLocation":3,"positionLength":1,"source":"field"})"));
    // The bytes are compared whole, so the order of the keys counts, and an absent value or source
    // must appear as null rather than be left out.
    EXPECT_EQ(KesJSONCoder::jsonDataForObject(LLNode::yes(), nullptr),
              QByteArray(R"({"#c":"LLNode","nodeTag":20,"value":null,"subnodes":[],"positionLocation":0,"positionLength":0,"source":null})"));
    // The entry's marker source cannot be stored and is written as nothing.
    LLError error;
    auto tokens = LLScanner::tokensByScanningCode(QStringLiteral("x"), KesLanguageEvaluator::source(), false, false, &error);
    LLNodePtr variable = LLParser::nodeByParsingTokens(*tokens, &error);
    EXPECT_TRUE(KesJSONCoder::jsonDataForObject(variable, nullptr).endsWith(R"("source":null})"));
}

TEST(LLNodeCoding, MissingKeysReadAsNothingAndDamageIsAnError)
{
    KesError error;
    LLNodePtr bare = decode(R"({"#c":"LLNode"})", &error);
    ASSERT_TRUE(bare) << S(error.message);
    EXPECT_FALSE(bare->value());
    EXPECT_TRUE(bare->subnodes().empty());
    EXPECT_EQ(R(bare->position()), "{0, 0}");
    // A node without a nodeTag key reads as a variable.
    EXPECT_EQ(bare->nodeTag(), LLTagVariable);
    LLNodePtr noValue = decode(R"({"#c":"LLNode","nodeTag":10,"positionLocation":2,"positionLength":1})", &error);
    ASSERT_TRUE(noValue) << S(error.message);
    // A number node (tag 10) is accepted without its value, so code that uses decoded nodes has to
    // expect null here.
    EXPECT_FALSE(noValue->value());
    EXPECT_EQ(R(noValue->position()), "{2, 1}");

    for (const char *json : {R"({"#c":"LLNode","subnodes":7})", R"({"#c":"LLNode","subnodes":[1]})",
                             R"({"#c":"LLNode","subnodes":[null]})", R"({"#c":"LLNode","subnodes":[{"#c":"Nope"}]})",
                             R"({"#c":"LLNode","positionLocation":"x"})"}) {
        // Cleared for each case, or the domain left by the previous failure could satisfy the
        // check below.
        error = KesError();
        EXPECT_FALSE(decode(QByteArray(json), &error)) << json;
        EXPECT_EQ(S(error.domain), S(KesCodingErrorDomain)) << json;
    }
}

} // namespace

namespace {

// A chain of additions of the given number of terms: a tree of that height.
LLNodePtr sum(int terms)
{
    LLNodePtr tree = LLNode::nodeWithTag(LLTagNumber, ns::num(1), {}, LLRange{0, 1}, nullptr);
    // Each round puts the tree so far on the left, so sum(3) is (1+1)+1 with height 3.
    for (int i = 1; i < terms; ++i)
        tree = LLNode::nodeWithTag(LLTagAdd, nullptr, {tree, LLNode::nodeWithTag(LLTagNumber, ns::num(1), {}, LLRange{0, 1}, nullptr)}, LLRange{0, 1}, nullptr);
    return tree;
}

} // namespace

// Whatever the parser accepts can be saved and opened again, even inside the
// containers a document keeps it in; a higher tree is refused when saved,
// never written in a form that cannot be read back.
TEST(LLNodeCoding, EveryParsedTreeReopensAndHigherTreesAreRefusedAtSave)
{
    const int highest = static_cast<int>(LLParser::maximumHeight);
    const QString terms300 = QStringLiteral("1") + QStringLiteral("+1").repeated(299);
    ParseResult refused = parse(terms300);
    EXPECT_FALSE(refused.node);
    EXPECT_EQ(S(refused.error.message()), "Expression is too deeply nested");

    // The leading 1 and highest - 1 repeats make exactly as many terms as the limit allows.
    ParseResult accepted = parse(QStringLiteral("1") + QStringLiteral("+1").repeated(highest - 1));
    ASSERT_TRUE(accepted.node);
    EXPECT_EQ(accepted.node->height(), LLParser::maximumHeight);
    KesObjectPtr stored = accepted.node;
    // Counting starts at 1, so a level count of 3 would wrap the tree in two arrays.
    for (int i = 1; i < LLParser::storedContainerLevels; ++i) stored = ns::Array::arrayWithObjects({stored});
    KesError error;
    const QByteArray json = KesJSONCoder::jsonDataForObject(stored, &error);
    ASSERT_FALSE(json.isEmpty()) << S(error.message);
    KesRegisterLanguageClasses();
    EXPECT_TRUE(KesJSONDecoder::objectFromJSONData(json, &error)) << S(error.message);

    // Built without the parser, a tree of 300 terms does not save.
    error = KesError{};
    // The parser's limit plays no part here; the coder itself must refuse, with empty bytes and a
    // filled error.
    EXPECT_TRUE(KesJSONCoder::jsonDataForObject(sum(300), &error).isEmpty());
    EXPECT_EQ(error.domain, KesCodingErrorDomain);
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_FALSE(KesJSONCoder::jsonDataForObject(sum(256), &error).isEmpty()) << "the reader's depth, exactly";
}
