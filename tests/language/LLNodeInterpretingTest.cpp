#include "LanguageTestSupport.h"

#include "KesTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

struct CheckCase {
    const char *text;
    const char *message; // nullptr: passes
    const char *range;   // where the error lies
};

// Structure errors come first, then type errors; the messages and where they point.
TEST(LLNodeChecks, ErrorsWithMessagesAndRanges)
{
    const CheckCase cases[] = {
        {"1 + 'a'", "This expression should be a Number, but it is a String", "{4, 3}"},
        {"'a' + 1", "Use the stringFromNumber() function to convert this Number to a String", "{6, 1}"},
        {"'a' + 'b'", nullptr, nullptr},
        {"'a' + (1 < 2)", "This expression should be a String or a Number, but it is a Boolean", "{7, 5}"},
        {"(1 < 2) + 1", "This expression should be a Number or String, but it is a Boolean", "{1, 5}"},
        {"1 == 'a'", "Left expression is a Number, right expression is a String. Cannot compare expressions of different types", "{0, 8}"},
        {"TRUE ? 1 : 'a'", "The true option is a Number, the false option is a String. Both options must be of the same type.", "{0, 14}"},
        {"1 ? 2 : 3", "This expression should be a Boolean (logical value), but it is a Number", "{0, 1}"},
        {"sin(1, 2)", "Function sin should have 1 arguments, but has 2", "{0, 9}"},
        {"makeRect(1)", "Function makeRect should have 4 arguments, but has 1", "{0, 11}"},
        {"max()", "Function max should have 2 arguments, but has 0", "{0, 5}"},
        {"sine(1)", "Unknown function 'sine', did you mean 'sin'?", "{0, 7}"},
        {"foo(1)", "Unknown function 'foo'", "{0, 6}"},
        {"sin(TRUE)", "This function argument should be a Number, but it is a Boolean", "{4, 4}"},
        {"atan2(1, 'a')", "This function argument should be a Number, but it is a String", "{9, 3}"},
        {"x", "Unknown variable 'x'", "{0, 1}"},
        {"sin", "'sin' is a function, you cannot use it as a variable", "{0, 3}"},
        {"'abc'.size", "This value doesn't have 'size' property.", "{0, 5}"},
        {"'abc'.length + 1", nullptr, nullptr},
        {"'abc'.length.length", "This value doesn't have 'length' property.", "{0, 12}"},
        {"!1", "This expression should be a Boolean (logical value), but it is a Number", "{1, 1}"},
        {"1 && TRUE", "This expression should be a Boolean (logical value), but it is a Number", "{0, 1}"},
        {"TRUE || 'a'", "This expression should be a Boolean (logical value), but it is a String", "{8, 3}"},
        {"-'a'", "This expression should be a Number, but it is a String", "{1, 3}"},
        {"'a' * 2", "This expression should be a Number, but it is a String", "{0, 3}"},
        {"2 < makePoint(1, 2)", "This expression should be a Number, but it is a Point", "{4, 15}"},
        {"sin(foo(1))", "Unknown function 'foo'", "{4, 6}"},
        {"sin(x, y)", "Function sin should have 1 arguments, but has 2", "{0, 9}"},
        {"(1 + 'a') == 2", "This expression should be a Number, but it is a String", "{5, 3}"},
        {"makeRect(0, 0, 1, 1) == makeRect(0, 0, 1, 1)", nullptr, nullptr},
        {"makePoint(1, 2) == makeSize(1, 2)", "Left expression is a Point, right expression is a Size. Cannot compare expressions of different types", "{0, 33}"},
        {"stringFromNumber(1) + 2", "Use the stringFromNumber() function to convert this Number to a String", "{22, 1}"},
        {"x(1) + y", "Unknown function 'x', did you mean 'max'?", "{0, 4}"},
        {"max(1, 2) + y", "Unknown variable 'y'", "{12, 1}"},
        {"TRUE ? 'a' : 'b'", nullptr, nullptr},
        {"PI + pi * 2 % 3 - 1 / 4", nullptr, nullptr},
    };
    for (const CheckCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        std::optional<LLError> error = checkError(text);
        if (!c.message) {
            EXPECT_FALSE(error) << c.text << ": " << (error ? S(error->message()) : std::string());
            continue;
        }
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(S(error->message()), c.message) << c.text;
        EXPECT_EQ(R(error->position()), c.range) << c.text;
    }
}

TEST(LLNodeChecks, TypeNamesInMessages)
{
    EXPECT_EQ(S(LLTypeNameWithArticle(LLTypeImage)), "an Image");
    EXPECT_EQ(S(LLTypeNameWithArticle(LLTypeUnknown)), "a Unknown");
    EXPECT_EQ(S(LLTypeNameWithArticle(LLTypeError)), "a !ErrorType!");
    EXPECT_EQ(S(LLTypeName(42)), "!ErrorType!");
    EXPECT_EQ(S(LLTypeName(LLTypeRectangle)), "Rectangle");
}

TEST(LLNodeChecks, StaticTypes)
{
    auto context = KesLanguageContext::context();
    struct { const char *text; LLType type; } cases[] = {
        {"1", LLTypeNumber}, {"'a'", LLTypeString}, {"TRUE", LLTypeBoolean}, {"PI", LLTypeNumber},
        {"1 < 2", LLTypeBoolean}, {"'a' + 'b'", LLTypeString}, {"-1", LLTypeNumber}, {"!TRUE", LLTypeBoolean},
        {"TRUE ? 'a' : 1", LLTypeString}, {"makeSize(1, 2)", LLTypeSize}, {"foo(1)", LLTypeUnknown},
        {"'a'.length", LLTypeNumber}, {"('a' + 'b').length", LLTypeNumber}, {"x", LLTypeUnknown},
        {"1.5 % 2", LLTypeNumber},
    };
    for (const auto &c : cases) EXPECT_EQ(parse(QString::fromUtf8(c.text)).node->typeInContext(*context), c.type) << c.text;
}

TEST(LLNodeChecks, SignatureOnlyOfCalls)
{
    auto context = KesLanguageContext::context();
    LLType type = LLTypeUnknown;
    std::size_t arity = 9;
    std::optional<std::vector<LLType>> types;
    parse(QStringLiteral("atan2(1, 2)")).node->getReturnType(&type, &arity, &types, *context);
    EXPECT_EQ(type, LLTypeNumber);
    EXPECT_EQ(arity, 2u);
    EXPECT_EQ(types->size(), 2u);
    parse(QStringLiteral("nope()")).node->getReturnType(&type, &arity, &types, *context);
    EXPECT_EQ(type, LLTypeUnknown);
    EXPECT_EQ(arity, 0u);
    EXPECT_FALSE(types);
    EXPECT_KES_ASSERTION(parse(QStringLiteral("1")).node->getReturnType(&type, &arity, &types, *context),
                         "This node is not a function call.");
}

struct ValueCase {
    const char *text;
    const char *description;
};

TEST(LLNodeEvaluation, Values)
{
    const ValueCase cases[] = {
        {"7 % 3", "1"}, {"-7 % 3", "-1"}, {"7 % -3", "1"}, {"1 % 0", "nan"},
        {"1 / 0", "inf"}, {"-1 / 0", "-inf"}, {"0 / 0", "nan"},
        {"(3+4)/2", "3.5"}, {"10 % 4", "2"}, {"2 + 3 * 4", "14"}, {"1 - 2 - 3", "-4"}, {"2 * -3", "-6"},
        {"1 < 2", "1"}, {"2 <= 2", "1"}, {"3 > 4", "0"}, {"4 >= 4", "1"}, {"0 / 0 < 1", "0"}, {"0 / 0 >= 0 / 0", "0"},
        {"1 == 1", "YES"}, {"1 != 1", "NO"}, {"(1 < 2) == TRUE", "YES"}, {"1 < 2 != FALSE", "YES"},
        {"'ab' + 'cd'", "abcd"}, {"'ab' == 'ab'", "YES"}, {"'ab' == 'ba'", "NO"},
        {"FALSE && (1 / 0 > 0)", "0"}, {"TRUE || (1 / 0 > 0)", "1"}, {"TRUE && FALSE", "0"}, {"FALSE || TRUE", "1"},
        {"!TRUE", "0"}, {"!(1 > 2)", "1"}, {"TRUE", "YES"}, {"no", "NO"},
        {"TRUE ? 1 : 2", "1"}, {"FALSE ? 1 : 2", "2"}, {"1 > 2 ? 'a' : 1 < 2 ? 'b' : 'c'", "b"},
        {"PI", "3.141592653589793"}, {"\u03C0 * 2", "6.283185307179586"},
        {"makePoint(1, 2) == makePoint(1, 2)", "YES"}, {"makeRect(0, 0, 1, 1) != makeRect(0, 0, 1, 2)", "YES"},
        {"'abc'.length", "3"}, {"'a' + stringFromNumber(2.5)", "a3"}, {"'x' + stringFromNumber(-1 / 0)", "x-inf"},
        {"1.25", "1.25"}, {"0.1 + 0.2", "0.30000000000000004"},
    };
    for (const ValueCase &c : cases)
        EXPECT_EQ(S(KesDescribe(evaluate(QString::fromUtf8(c.text)))), c.description) << c.text;
    // sin takes degrees, so sin(PI) is the sine of PI/180 * PI radians.
    EXPECT_NEAR(doubleOf(evaluate(QStringLiteral("sin(PI)"))), std::sin(M_PI / 180 * M_PI), 1e-15);
    EXPECT_TRUE(std::signbit(doubleOf(evaluate(QStringLiteral("-0")))));
}

TEST(LLNodeEvaluation, ResultKindsAndLiteralIdentity)
{
    using Kind = ns::Number::Kind;
    EXPECT_EQ(kes_cast<ns::Number>(evaluate(QStringLiteral("1 < 2")))->kind(), Kind::Integer);
    EXPECT_EQ(kes_cast<ns::Number>(evaluate(QStringLiteral("1 == 2")))->kind(), Kind::Bool);
    EXPECT_EQ(kes_cast<ns::Number>(evaluate(QStringLiteral("TRUE")))->kind(), Kind::Bool);
    EXPECT_EQ(kes_cast<ns::Number>(evaluate(QStringLiteral("!TRUE")))->kind(), Kind::Integer);
    EXPECT_EQ(kes_cast<ns::Number>(evaluate(QStringLiteral("1 + 1")))->kind(), Kind::Double);
    ParseResult literal = parse(QStringLiteral("'abc'"));
    EXPECT_EQ(literal.node->evaluateInContext(*KesLanguageContext::context()).get(), literal.node->value().get());
    // A function name and an unknown tag have no value.
    EXPECT_FALSE(LLNode::nodeWithTag(LLTagFunctionName, ns::str("max"), {}, {}, nullptr)->evaluateInContext(*KesLanguageContext::context()));
    EXPECT_FALSE(LLNode::nodeWithTag(99, nullptr, {}, {}, nullptr)->evaluateInContext(*KesLanguageContext::context()));
}

// Only the branch taken, and the right operand of && and || only when needed, are evaluated.
class CountingContext final : public KesLanguageContext {
public:
    mutable int calls = 0;
    KesObjectPtr valueForFunction(const QString &identifier, const std::vector<KesObjectPtr> &arguments) const override
    {
        ++calls;
        return KesLanguageContext::valueForFunction(identifier, arguments);
    }
};

TEST(LLNodeEvaluation, ShortCircuitAndBranches)
{
    struct { const char *text; int calls; } cases[] = {
        {"TRUE ? abs(1) : abs(2)", 1}, {"FALSE && abs(1) > 0", 0}, {"TRUE || abs(1) > 0", 0},
        {"TRUE && abs(1) > 0", 1}, {"abs(1) + abs(2)", 2},
    };
    for (const auto &c : cases) {
        CountingContext context;
        evaluate(QString::fromUtf8(c.text), context);
        EXPECT_EQ(context.calls, c.calls) << c.text;
    }
}

// A checked tree evaluates its number operations on plain doubles with its
// calls resolved; the values are those of the tree evaluated node by node
// (unchecked), bit for bit, also where a number subtree holds other kinds,
// and a checked tree evaluated in another context goes node by node.
TEST(LLNodeEvaluation, CheckedTreesGiveTheValuesOfTheTree)
{
    const char *texts[] = {
        "(3 + 4) * 2 - max(10, 20) / 5 + sin(90) * abs(-3) + round(2.5) % 4 - 1.25 + PI * 2",
        "0.1 + 0.2", "1 / 0", "-(0 / 0)", "7 % -3", "-0", "min(3, 0 / 0)", "max(0 / 0, 3)", "atan2(1, -1) * sqrt(2)",
        "floor(-2.5) + ceil(2.1) + frac(-0.25) + tan(45) + asin(1) + acos(0.5)",
        "(TRUE ? 2 : 3) * 4", "'abc'.length * 2", "2 * ('a' + 'b').length", "1 + (1 == 1 ? 5 : 6)",
        "abs(-2) + stringFromNumber(2).length", "PI", "-PI", "1.5", "'a' + 'b'", "max(1, 2) > 1", "makePoint(1, 2) == makePoint(1, 2)",
    };
    const auto context = KesLanguageContext::context();
    const auto other = KesLanguageContext::context();
    for (const char *text : texts) {
        const KesObjectPtr checked = evaluate(QString::fromUtf8(text), *context);
        const ParseResult unchecked = parse(QString::fromUtf8(text));
        ASSERT_TRUE(unchecked.node) << text;
        const KesObjectPtr byNode = unchecked.node->evaluateInContext(*context);
        EXPECT_EQ(S(KesDescribe(checked)), S(KesDescribe(byNode))) << text;
        const auto a = kes_cast<ns::Number>(checked), b = kes_cast<ns::Number>(byNode);
        ASSERT_EQ(bool(a), bool(b)) << text;
        if (a) {
            EXPECT_EQ(a->kind(), b->kind()) << text;
            const double x = a->doubleValue(), y = b->doubleValue();
            EXPECT_TRUE(std::memcmp(&x, &y, sizeof x) == 0 || (std::isnan(x) && std::isnan(y))) << text;
        }
        // Checked in one context, evaluated in another.
        ParseResult tree = parse(QString::fromUtf8(text));
        ASSERT_FALSE(tree.node->checkTypesInContext(*context));
        EXPECT_EQ(S(KesDescribe(tree.node->evaluateInContext(*other))), S(KesDescribe(byNode))) << text;
        EXPECT_EQ(S(KesDescribe(tree.node->evaluateInContext(*context))), S(KesDescribe(byNode))) << text;
    }
    // A context of its own answers every call, checked or not.
    CountingContext counting;
    ParseResult tree = parse(QStringLiteral("2 * abs(-1) + max(1, abs(3))"));
    ASSERT_FALSE(tree.node->checkTypesInContext(counting));
    EXPECT_EQ(doubleOf(tree.node->evaluateInContext(counting)), 5);
    EXPECT_EQ(counting.calls, 3);
}

// Constant parts of a checked tree are computed once; around the parts that
// are evaluated each time (a property, a conditional), and in any order of
// operands, the values stay those of the tree evaluated node by node.
TEST(LLNodeEvaluation, ConstantPartsAroundEvaluatedPartsKeepTheirValues)
{
    const char *texts[] = {
        "'abc'.length * (2 + 3) - sin(30) / 0.1", "(1 - 0.9) * 'ab'.length + 0.2 * 3", "max('a'.length, 0.1 + 0.2) % (7 - 4.5)",
        "-(2 * (TRUE ? 0.3 : 1)) + 0.1", "abs(-(1 / 3)) * ('abcd'.length + atan2(1, 3))",
    };
    const auto context = KesLanguageContext::context();
    for (const char *text : texts) {
        const KesObjectPtr checked = evaluate(QString::fromUtf8(text), *context);
        const ParseResult unchecked = parse(QString::fromUtf8(text));
        ASSERT_TRUE(unchecked.node) << text;
        const double x = doubleOf(checked), y = doubleOf(unchecked.node->evaluateInContext(*context));
        EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << text << ": " << x << " vs " << y;
    }
}

// Number variables held in place by the context (x, y, z; w only as a
// value, never in a slot). Changing a value in place is read by a checked
// tree; changing what the names stand for moves the generation on.
class SlotContext final : public KesLanguageContext {
public:
    double values[3] = {2.5, -4, 0.1};
    bool offersSlots = true;
    std::uint64_t generation = 0;
    mutable int valuesAsked = 0;

    KesObjectPtr valueForVariable(const QString &name) const override
    {
        ++valuesAsked;
        if (name == QStringLiteral("w")) return ns::Number::numberWithDouble(7);
        const int i = indexOf(name);
        return i < 0 ? nullptr : ns::Number::numberWithDouble(values[i]);
    }
    LLType typeForVariable(const QString &name) const override { return hasVariable(name) ? LLTypeNumber : LLTypeUnknown; }
    bool hasVariable(const QString &name) const override { return name == QStringLiteral("w") || indexOf(name) >= 0; }
    const double *numberSlotForVariable(const QString &name) const override
    {
        const int i = indexOf(name);
        return offersSlots && i >= 0 ? &values[i] : nullptr;
    }
    std::uint64_t variablesGeneration() const override { return generation; }
    // The calls are this class's own: they resolve to its records.
    KesObjectPtr functionRecordForIdentifier(const QString &identifier) const override { return classFunctionWithIdentifier(identifier); }

private:
    static int indexOf(const QString &name)
    {
        if (name == QStringLiteral("x")) return 0;
        if (name == QStringLiteral("y")) return 1;
        if (name == QStringLiteral("z")) return 2;
        return -1;
    }
};

// A checked tree reads number variables from the context's slots: bit for
// bit the values of the tree evaluated node by node, a value changed in
// place is read at the next evaluation, and after the variables change
// (another generation) the tree asks the context by name again.
TEST(LLNodeEvaluation, NumberVariablesAreReadFromTheirSlots)
{
    const char *texts[] = {
        "(x + y) * z - max(x, y) / z + sin(x) * abs(-y) + round(z) % x - y + PI * x",
        "x + 1", "(x + y) + z", "x * w - y", "x % y + z / 0", "-x", "atan2(y, x) + w", "x > y ? x : y", "x + 'a'.length",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        SlotContext context;
        ParseResult tree = parse(QString::fromUtf8(text));
        ASSERT_TRUE(tree.node);
        ASSERT_FALSE(tree.node->checkStructureInContext(context));
        ASSERT_FALSE(tree.node->checkTypesInContext(context));
        const auto same = [&] {
            const ParseResult unchecked = parse(QString::fromUtf8(text));
            const double x = doubleOf(tree.node->evaluateInContext(context)), y = doubleOf(unchecked.node->evaluateInContext(context));
            return std::memcmp(&x, &y, sizeof x) == 0 || (std::isnan(x) && std::isnan(y));
        };
        EXPECT_TRUE(same());
        context.values[0] = 9.75;
        context.values[2] = -0.3;
        EXPECT_TRUE(same());
        // The names stand for other values now, and no slot holds them.
        context.offersSlots = false;
        context.values[1] = 123;
        ++context.generation;
        EXPECT_TRUE(same());
    }
    // A tree of number operations asks for no value: every variable is read from its slot.
    {
        SlotContext context;
        ParseResult tree = parse(QString::fromUtf8(texts[0]));
        ASSERT_FALSE(tree.node->checkTypesInContext(context));
        context.valuesAsked = 0;
        (void)tree.node->evaluateInContext(context);
        EXPECT_EQ(context.valuesAsked, 0);
    }
    // Each evaluation reads the slot as it is then.
    SlotContext context;
    ParseResult tree = parse(QStringLiteral("x + 0.5"));
    ASSERT_FALSE(tree.node->checkTypesInContext(context));
    for (const double value : {1.0, -2.0, 1e300}) {
        context.values[0] = value;
        EXPECT_EQ(doubleOf(tree.node->evaluateInContext(context)), value + 0.5);
    }
}

// A checked tree reads each operand where it lies: a slot (x), a constant
// (2.5, and 1 / 3 folded), a value answered node by node (w), or a part it
// computed itself ((y * z), (x - w)). Every class of operation over every
// pair of such operands, and a tree that needs more than the loop's own
// stack, give bit for bit the value of the tree evaluated node by node; the
// checks' messages are those of the unchecked road.
TEST(LLNodeEvaluation, EveryOperandPlaceGivesTheValuesOfTheTree)
{
    const char *operands[] = {"x", "2.5", "(1 / 3)", "w", "(y * z)", "(x - w)", "-0"};
    const char *binaries[] = {"%1 + %2", "%1 - %2", "%1 * %2", "%1 / %2", "%1 % %2", "max(%1, %2)", "atan2(%1, %2)"};
    const char *unaries[] = {"-%1", "sin(%1)", "abs(%1)", "round(%1)"};
    std::vector<QString> texts;
    for (const char *a : operands) {
        for (const char *shape : unaries) texts.push_back(QString::fromUtf8(shape).arg(QString::fromUtf8(a)));
        for (const char *b : operands)
            for (const char *shape : binaries) texts.push_back(QString::fromUtf8(shape).arg(QString::fromUtf8(a), QString::fromUtf8(b)));
    }
    texts.push_back(QStringLiteral("((x - w) * (y + 2.5)) / ((z % x) - (w * y)) + -(abs(y) - sin(w))"));
    // Seventy parts waiting on the stack for the innermost one.
    QString deep = QStringLiteral("x");
    for (int i = 0; i < 70; ++i) deep = QStringLiteral("x * y - (%1)").arg(deep);
    texts.push_back(deep);
    for (const QString &text : texts) {
        SCOPED_TRACE(S(text));
        SlotContext context;
        context.values[2] = -0.7;
        ParseResult tree = parse(text);
        ASSERT_TRUE(tree.node) << S(tree.error.message());
        ASSERT_FALSE(tree.node->checkStructureInContext(context));
        ASSERT_FALSE(tree.node->checkTypesInContext(context));
        const ParseResult unchecked = parse(text);
        const KesObjectPtr checked = tree.node->evaluateInContext(context), byNode = unchecked.node->evaluateInContext(context);
        const auto a = kes_cast<ns::Number>(checked), b = kes_cast<ns::Number>(byNode);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->kind(), b->kind());
        const double x = a->doubleValue(), y = b->doubleValue();
        EXPECT_TRUE(std::memcmp(&x, &y, sizeof x) == 0 || (std::isnan(x) && std::isnan(y))) << x << " vs " << y;
    }
    const CheckCase errors[] = {
        {"x + 'a'", "This expression should be a Number, but it is a String", "{4, 3}"},
        {"-(x > y)", "This expression should be a Number, but it is a Boolean", "{2, 5}"},
        {"max(x, 'a')", "This function argument should be a Number, but it is a String", "{7, 3}"},
        {"y % q", "Unknown variable 'q'", "{4, 1}"},
    };
    for (const CheckCase &c : errors) {
        SlotContext context;
        const std::optional<LLError> error = checkError(QString::fromUtf8(c.text), context);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(S(error->message()), c.message) << c.text;
        EXPECT_EQ(R(error->position()), c.range) << c.text;
    }
}

TEST(LLNodeEvaluation, Dependencies)
{
    LLNodePtr tree = parse(QStringLiteral("max(a, b.x) + c ? d : sin(e)")).node;
    for (const char *name : {"a", "b", "c", "d", "e"}) EXPECT_TRUE(tree->dependsOnObjectWithName(QString::fromUtf8(name))) << name;
    for (const char *name : {"max", "sin", "x", "f", "A"}) EXPECT_FALSE(tree->dependsOnObjectWithName(QString::fromUtf8(name))) << name;
}

} // namespace
