// The symbol arguments a selection shows.

#include "KesTestDocument.h"
#include "KesTestSupport.h"
#include "animation/KesAttribute.h"
#include "inspector/core/KesInspectorArguments.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

namespace {

// A Symbol layer whose symbol has the arguments (parameter name, type).
KesLayerPtr symbolLayer(const char *name, std::vector<KesInspectorArgumentPair> arguments)
{
    std::vector<KesAttributePtr> attributes;
    // The type goes into the argument's name together with the parameter's name, so "size" of type
    // 1 and "size" of type 2 become different arguments. Type 2 gets a string as its default and
    // the other types the number 0.
    for (const auto &[parameter, type] : arguments)
        attributes.push_back(KesAttribute::attributeWithName(*KesParameter::argumentNameFromParameterName(parameter, type),
                                                             type == 2 ? KesObjectPtr(KesString::stringWithValue(QString())) : KesNumber::numberWithValue(0),
                                                             KesAttributeKind_Other, KesAttributeGroup_Parameters, false, 0));
    // Both test layers refer to the same scene name, so their symbols differ only in the
    // arguments.
    const KesSymbolPtr symbol = KesSymbol::symbolWithSceneReference(KesSymbolSceneReference::symbolSceneReferenceWithSceneName(QStringLiteral("Card")),
                                                                    KesSymbolContentMode_AspectFit, attributes, {});
    return kes_test_document::layer(KesLayerKind_Symbol, name)->replacingSymbol(symbol);
}

} // namespace

TEST(KesInspectorArgumentsTest, TheSelectionShowsTheArgumentsEverySymbolLayerShares)
{
    // The two lists hold the same three names in a different order, and "size" has type 1 here and
    // type 2 in the second layer.
    const KesLayerPtr first = symbolLayer("A", {{"title", 2}, {"size", 1}, {"tint", 3}});
    const KesLayerPtr second = symbolLayer("B", {{"tint", 3}, {"title", 2}, {"size", 2}});
    using P = std::vector<KesInspectorArgumentPair>;
    struct Case {
        const char *name;
        std::vector<KesObjectPtr> objects;
        P shown;
    };
    // A plain layer brings no arguments, so nothing can be shared with it and the list is empty,
    // just as it is without objects.
    const Case cases[] = {
        {"one symbol layer", {first}, P{{"title", 2}, {"size", 1}, {"tint", 3}}},
        // Same name and type, in the first layer's order; "size" differs by type.
        {"two symbol layers", {first, second}, P{{"title", 2}, {"tint", 3}}},
        {"a symbol layer and a plain layer", {first, kes_test_document::rect("Plain")}, P{}},
        {"nothing", {}, P{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The pairs are compared in order, so a result with the right arguments in the second
        // layer's order would fail.
        EXPECT_EQ(KesInspectorArguments::commonArguments(c.objects), c.shown);
    }
}

TEST(KesInspectorArgumentsTest, AnArgumentOfAnotherTypeIsAnInternalError)
{
    // The types 1 to 6 come back unchanged. The next number, 7, is the first above the range, and
    // its message must name both the type and the parameter.
    for (long type = 1; type <= 6; ++type) EXPECT_EQ(KesInspectorArguments::checkedArgumentType(type, QStringLiteral("title")), type);
    EXPECT_KES_ASSERTION(KesInspectorArguments::checkedArgumentType(7, QStringLiteral("title")), "Unhandled attribute type: 7 of parameter: title");
}
