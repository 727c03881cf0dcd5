/*
 * Checks what names mean to the expression language: properties by type, built-in functions, and
 * variables that stand for layers or scenes. Small test classes supply a document, and contexts
 * are made either empty, for one scene or for a whole model. Some checks ask the context directly,
 * others evaluate expression text, which reaches the same tables through the language. Missing
 * things mostly answer nothing or an unknown type; reading a layer through the wrong context
 * asserts.
 */
#include "LanguageTestSupport.h"

#include "language/KesLanguageGeometryValue.h"

#include "KesTestSupport.h"

#include <cmath>
#include <map>

namespace {

// A small document: layers with names, sublayers and attribute values.
class TestLayer final : public KesLanguageLayer {
public:
    TestLayer(QString name, std::vector<KesLanguageLayerPtr> sublayers, std::map<QString, double> attributes = {})
        : m_name(std::move(name)), m_sublayers(std::move(sublayers)), m_attributes(std::move(attributes)) {}
    QString name() const override { return m_name; }
    std::vector<KesLanguageLayerPtr> languageSublayers() const override { return m_sublayers; }

protected:
    KesObjectPtr attributeValue(const QString &attribute, const KesLanguageEvaluationContext &) const override
    {
        auto it = m_attributes.find(attribute);
        // Nothing is returned for a missing attribute, not zero. The variable test depends on that
        // difference.
        return it == m_attributes.end() ? nullptr : KesObjectPtr(ns::num(it->second));
    }

private:
    QString m_name;
    std::vector<KesLanguageLayerPtr> m_sublayers;
    std::map<QString, double> m_attributes;
};

class TestScene final : public KesLanguageScene {
public:
    TestScene(QString name, KesLanguageLayerPtr root) : m_name(std::move(name)), m_root(std::move(root)) {}
    QString name() const override { return m_name; }
    KesLanguageLayerPtr languageRootLayer() const override { return m_root; }

private:
    QString m_name;
    KesLanguageLayerPtr m_root;
};

class TestModel final : public KesLanguageModel {
public:
    explicit TestModel(std::vector<KesLanguageScenePtr> scenes) : m_scenes(std::move(scenes)) {}
    std::vector<KesLanguageScenePtr> scenes() const override { return m_scenes; }

private:
    std::vector<KesLanguageScenePtr> m_scenes;
};

class TestEvaluationContext final : public KesLanguageEvaluationContext {
public:
    bool valid = true;
    // The answer is the same for any layer and can be switched by the test, which makes the check
    // for a wrong context easy to trigger.
    bool isValidForLayer(const KesLanguageLayer &) const override { return valid; }
};

KesLanguageLayerPtr layer(const char *name, std::vector<KesLanguageLayerPtr> sublayers = {}, std::map<QString, double> attributes = {})
{
    return std::make_shared<const TestLayer>(QString::fromUtf8(name), std::move(sublayers), std::move(attributes));
}

TEST(KesLanguageContext, PropertyTables)
{
    EXPECT_TRUE(KesLanguageContext::propertiesForType(LLTypeNumber).isEmpty());
    EXPECT_EQ(KesLanguageContext::propertiesForType(LLTypeLayer).size(), 14);
    auto context = KesLanguageContext::context();
    EXPECT_TRUE(context->hasProperty(QStringLiteral("length"), LLTypeString));
    // A property belongs to a type, so the same name is known for strings and unknown for layers.
    EXPECT_FALSE(context->hasProperty(QStringLiteral("length"), LLTypeLayer));
    EXPECT_TRUE(context->hasProperty(QStringLiteral("opacity"), LLTypeLayer));
    EXPECT_EQ(context->typeOfProperty(QStringLiteral("rotationZ"), LLTypeLayer), LLTypeNumber);
    EXPECT_EQ(context->typeOfProperty(QStringLiteral("x"), LLTypeString), LLTypeUnknown);
    auto length = context->valueOfProperty(QStringLiteral("length"), ns::str("h\u00E9llo"), LLTypeString);
    // The length counts the accented letter as one character, although it takes two bytes in
    // UTF-8.
    EXPECT_EQ(S(KesDescribe(length)), "5");
    EXPECT_FALSE(context->valueOfProperty(QStringLiteral("x"), ns::num(1.0), LLTypeNumber));
}

TEST(KesLanguageContext, FunctionTableInOrder)
{
    // The order is part of what is checked, so a new function has to be added here in its place in
    // the table.
    QStringList names;
    for (const auto &f : KesLanguageContext::functionsForIdentifiers()) names << f->identifier();
    EXPECT_EQ(S(names.join(u' ')),
              "min max floor ceil round frac sin cos tan sqrt asin acos atan2 abs makeRect makePoint makeSize stringFromNumber");
    auto context = KesLanguageContext::context();
    EXPECT_TRUE(context->hasFunction(QStringLiteral("atan2")));
    // Names are matched with their case, so "Sin" is no function, though a suggestion may still
    // ignore case.
    EXPECT_FALSE(context->hasFunction(QStringLiteral("Sin")));
    EXPECT_EQ(context->argumentTypesForFunction(QStringLiteral("makeRect"))->size(), 4u);
    // An unknown function answers no list at all, which keeps it apart from a function without
    // arguments.
    EXPECT_FALSE(context->argumentTypesForFunction(QStringLiteral("log")));
    EXPECT_EQ(context->typeForFunction(QStringLiteral("makeSize")), LLTypeSize);
    EXPECT_EQ(context->typeForFunction(QStringLiteral("stringFromNumber")), LLTypeString);
    EXPECT_EQ(context->typeForFunction(QStringLiteral("log")), LLTypeUnknown);
    EXPECT_FALSE(context->valueForFunction(QStringLiteral("log"), {}));
}

struct NumberCase {
    const char *text;
    double expected; // NaN: expect NaN
};

TEST(KesLanguageContext, BuiltInNumberFunctions)
{
    // Halves round away from zero, so −2.5 gives −3. frac measures from the floor: −1.25 − (−2) =
    // 0.75, never negative. Angles are in degrees both ways, and atan2 takes y first, so atan2(1,
    // 0) is 90.
    const NumberCase cases[] = {
        {"min(2, 3)", 2}, {"min(3, 2)", 2}, {"min(2, 2)", 2}, {"max(2, 3)", 3}, {"max(3, 2)", 3},
        {"floor(2.7)", 2}, {"floor(-2.2)", -3}, {"ceil(2.2)", 3}, {"ceil(-2.7)", -2},
        {"round(2.5)", 3}, {"round(-2.5)", -3}, {"round(2.4)", 2},
        {"frac(2.25)", 0.25}, {"frac(-1.25)", 0.75}, {"frac(3)", 0},
        {"sin(90)", 1}, {"cos(180)", -1}, {"tan(45)", 1}, {"sqrt(16)", 4}, {"sqrt(-1)", NAN},
        {"asin(1)", 90}, {"acos(0)", 90}, {"asin(2)", NAN}, {"atan2(1, 0)", 90}, {"atan2(0, -1)", 180},
        {"abs(-3)", 3}, {"abs(3)", 3},
    };
    for (const NumberCase &c : cases) {
        const double v = doubleOf(evaluate(QString::fromUtf8(c.text)));
        // NaN is unequal to itself, so it needs its own check instead of a comparison with the
        // expected value.
        if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(v)) << c.text;
        else EXPECT_NEAR(v, c.expected, 1e-12) << c.text;
    }
    auto context = KesLanguageContext::context();
    const KesObjectPtr nan = ns::num(NAN), one = ns::num(1.0);
    // The result depends on the argument order, as it does for a < b ? b : a: a comparison with
    // NaN is false, so max answers its first argument. min answers its second, which gives 1 for
    // NaN and 1.
    EXPECT_TRUE(std::isnan(doubleOf(context->valueForFunction(QStringLiteral("max"), {nan, one}))));
    EXPECT_EQ(doubleOf(context->valueForFunction(QStringLiteral("max"), {one, nan})), 1.0);
    EXPECT_EQ(doubleOf(context->valueForFunction(QStringLiteral("min"), {nan, one})), 1.0);
    // The sign test is x < 0, so -0 stays -0.
    EXPECT_TRUE(std::signbit(doubleOf(evaluate(QStringLiteral("abs(-0)")))));
    // The result stays a double even when it is a whole number.
    EXPECT_EQ(kes_cast<ns::Number>(evaluate(QStringLiteral("floor(1)")))->kind(), ns::Number::Kind::Double);
}

TEST(KesLanguageContext, GeometryFunctions)
{
    auto rect = kes_cast<KesLanguageGeometryValue>(evaluate(QStringLiteral("makeRect(1, 2, 3, 4)")));
    ASSERT_TRUE(rect);
    EXPECT_EQ(S(rect->description()), "NSRect: {{1, 2}, {3, 4}}");
    EXPECT_EQ(S(KesDescribe(evaluate(QStringLiteral("makePoint(1, 2.5)")))), "NSPoint: {1, 2.5}");
    EXPECT_EQ(S(KesDescribe(evaluate(QStringLiteral("makeSize(3, 4)")))), "NSSize: {3, 4}");
    // The numbers agree, but a point and a size are different kinds of value and so are not equal.
    EXPECT_FALSE(evaluate(QStringLiteral("makePoint(1, 2)"))->isEqual(evaluate(QStringLiteral("makeSize(1, 2)")).get()));
}

TEST(KesLanguageContext, StringFromNumberIsDefinedForEveryDouble)
{
    auto context = KesLanguageContext::context();
    // Calls the function through the context, so values such as NaN and infinity can be passed
    // without writing them as expression text.
    auto text = [&](double x) { return S(KesDescribe(context->valueForFunction(QStringLiteral("stringFromNumber"), {ns::num(x)}))); };
    EXPECT_EQ(text(2.5), "3");
    // Rounding gives negative zero here, and the text must not show its sign.
    EXPECT_EQ(text(-0.4), "0");
    EXPECT_EQ(text(-2.5), "-3");
    EXPECT_EQ(text(1234567.0), "1234567");
    EXPECT_EQ(text(NAN), "nan");
    EXPECT_EQ(text(INFINITY), "inf");
    EXPECT_EQ(text(-INFINITY), "-inf");
    // Values beyond the 64-bit integer range are held at its limits, since converting them
    // directly is undefined in C++.
    EXPECT_EQ(text(1e300), "9223372036854775807");
    EXPECT_EQ(text(-1e300), "-9223372036854775808");
    // This literal has no exact double and becomes 2^63, one above the largest 64-bit integer, so
    // it has to be clamped too. The lower limit on the next line is exact.
    EXPECT_EQ(text(9223372036854775807.0), "9223372036854775807");
    EXPECT_EQ(text(-9223372036854775808.0), "-9223372036854775808");
}

TEST(KesLanguageContext, SuggestionsForUnknownFunctions)
{
    auto context = KesLanguageContext::context();
    auto suggest = [&](const char *name) { return S(context->closestAvailableFunctionIdentifierForIdentifier(QString::fromUtf8(name))); };
    // Suggestions ignore case, unlike the lookup itself.
    EXPECT_EQ(suggest("SQRT"), "sqrt");
    // A known name inside the unknown one is enough for a match, and so is the reverse, as "rect"
    // shows for makeRect.
    EXPECT_EQ(suggest("floor2"), "floor");
    EXPECT_EQ(suggest("sine"), "sin");
    EXPECT_EQ(suggest("rect"), "makeRect");
    EXPECT_EQ(suggest("makeRectangle"), "makeRect");
    // Neither name contains the other here; sharing "rect" is what leads to makeRect.
    EXPECT_EQ(suggest("rectangleWidth"), "makeRect");
    EXPECT_EQ(suggest("Rectangle"), "makeRect");
    // Several functions begin with "a". The first of them in the table is chosen, not the
    // shortest, which would be abs.
    EXPECT_EQ(suggest("a"), "asin");
    EXPECT_EQ(suggest("log"), "");
    // The answer is a null string, not just an empty one; the text comparison above cannot tell
    // them apart.
    EXPECT_TRUE(context->closestAvailableFunctionIdentifierForIdentifier(QStringLiteral("log")).isNull());
    EXPECT_TRUE(context->closestAvailableVariableIdentifierForIdentifier(QStringLiteral("anything")).isNull());
}

TEST(KesLanguageContext, VariablesAreLayersOfTheSceneOrScenesOfTheModel)
{
    // Kept in a variable because the end of the test changes it while the scene's context still
    // holds it.
    auto evaluation = std::make_shared<TestEvaluationContext>();
    KesLanguageLayerPtr button = layer("Big Button", {}, {{QStringLiteral("width"), 120}});
    KesLanguageLayerPtr card = layer("Card", {button});
    KesLanguageLayerPtr root = layer("Root", {card, layer("Caf\u00E9 Title")});
    auto scene = std::make_shared<const TestScene>(QStringLiteral("Home Screen"), root);
    auto other = std::make_shared<const TestScene>(QStringLiteral("2nd"), layer("Other"));
    auto model = std::make_shared<const TestModel>(std::vector<KesLanguageScenePtr>{scene, other});

    // Children visited from the last to the first, depth first.
    QStringList order;
    for (const auto &l : root->allTransitiveLayers()) order << l->name();
    EXPECT_EQ(S(order.join(u',')), "Root,Caf\u00E9 Title,Card,Big Button");

    auto inScene = KesLanguageContext::contextWithModel(model, scene, evaluation);
    EXPECT_EQ(inScene->valueForVariable(QStringLiteral("root")).get(), root.get());
    // Layer names are turned into identifiers: spaces go, the first word starts in lower case and
    // accents are dropped, so "Café Title" becomes cafeTitle.
    EXPECT_EQ(inScene->valueForVariable(QStringLiteral("bigButton")).get(), button.get());
    EXPECT_TRUE(inScene->hasVariable(QStringLiteral("cafeTitle")));
    EXPECT_FALSE(inScene->hasVariable(QStringLiteral("Big Button")));
    EXPECT_FALSE(inScene->hasVariable(QStringLiteral("homeScreen"))); // the model is not consulted
    EXPECT_EQ(inScene->typeForVariable(QStringLiteral("card")), LLTypeLayer);
    EXPECT_EQ(inScene->typeForVariable(QStringLiteral("nothing")), LLTypeUnknown);
    // The layer's width of 120 is fetched through the evaluation context, and 120 / 2 = 60.
    EXPECT_EQ(doubleOf(evaluate(QStringLiteral("bigButton.width / 2"), *inScene)), 60.0);
    // A layer without the attribute yields nothing, which reads as 0.
    EXPECT_FALSE(evaluate(QStringLiteral("card.width"), *inScene));
    EXPECT_EQ(doubleOf(evaluate(QStringLiteral("card.width + 1"), *inScene)), 1.0);
    // The missing width counts as 0, which is greater than −1.
    EXPECT_EQ(doubleOf(evaluate(QStringLiteral("max(card.width, -1)"), *inScene)), 0.0);
    // Equality does not read a missing value as 0: compared with itself it is unequal, much like
    // NaN.
    EXPECT_EQ(S(KesDescribe(evaluate(QStringLiteral("card.width == card.width"), *inScene))), "NO");
    EXPECT_EQ(S(KesDescribe(evaluate(QStringLiteral("card.width != card.width"), *inScene))), "YES");

    // Without a scene the names refer to the model's scenes, and layers such as root are out of
    // reach.
    auto inModel = KesLanguageContext::contextWithModel(model, nullptr, evaluation);
    EXPECT_EQ(inModel->valueForVariable(QStringLiteral("homeScreen")).get(), scene.get());
    // An identifier cannot begin with a digit, so "2nd" gets an underscore in front.
    EXPECT_EQ(inModel->valueForVariable(QStringLiteral("_2nd")).get(), other.get());
    EXPECT_EQ(inModel->typeForVariable(QStringLiteral("homeScreen")), LLTypeScene);
    EXPECT_FALSE(inModel->hasVariable(QStringLiteral("root")));
    // The scene is a known variable, so the complaint is about the property and not about the name
    // before the dot.
    EXPECT_EQ(S(checkError(QStringLiteral("homeScreen.x"), *inModel)->message()), "This value doesn't have 'x' property.");

    EXPECT_FALSE(KesLanguageContext::context()->hasVariable(QStringLiteral("root")));

    // Reading a layer through a context it does not belong to is a programming error.
    evaluation->valid = false;
    // The context shares the evaluation object, so switching the flag after it was made still
    // takes effect here.
    EXPECT_KES_ASSERTION(evaluate(QStringLiteral("bigButton.width"), *inScene), "Sending wrong context to this layer.");
}

} // namespace
