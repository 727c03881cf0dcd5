#include "KesTestSupport.h"
#include "model/KesSymbol.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

namespace {
KesAttributePtr argument(const char *name, double value)
{
    return KesAttribute::attributeWithName(QString::fromUtf8(name), KesNumber::numberWithValue(value), KesAttributeKind_Other, KesAttributeGroup_Parameters,
                                           true, 0);
}
ns::DictionaryPtr one(const QString &key, const KesObjectPtr &value)
{
    auto d = ns::MutableDictionary::dictionary();
    d->setObject(value, key);
    return d;
}
} // namespace

TEST(KesSymbol, DefaultSymbolAnswersItsAttributes)
{
    const KesSymbolPtr symbol = KesSymbol::defaultSymbol();
    EXPECT_EQ(symbol->attributeValueForName(QStringLiteral("symbolSceneName")), nullptr);
    const auto mode = kes_cast<ns::Number>(symbol->attributeValueForName(QStringLiteral("symbolContentMode")));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->integerValue(), 2);
    EXPECT_TRUE(symbol->description().contains(QStringLiteral("<sceneName?>")));
    EXPECT_TRUE(symbol->description().contains(QStringLiteral("AspectFit")));
    EXPECT_EQ(symbol->changingAttributes(*ns::Dictionary::dictionary()).get(), symbol.get());
    EXPECT_EQ(symbol->changingAttributes(*one(QStringLiteral("symbolContentMode"), ns::Number::numberWithInteger(2))).get(), symbol.get());
}

TEST(KesSymbol, SettingADefaultArgumentMakesItExplicit)
{
    const KesAttributePtr a = argument("argument_a", 1), b = argument("argument_b", 2);
    const KesSymbolPtr symbol = KesSymbol::symbolWithSceneReference(KesSymbolSceneReference::symbolSceneReferenceWithSceneName(QStringLiteral("S")),
                                                                   KesSymbolContentMode_Resize, {a, b}, {a});
    // A default argument set to its own value becomes a new, explicit argument at the same index.
    const KesSymbolPtr explicitA = symbol->changingAttributes(*one(QStringLiteral("argument_a"), a->value()));
    ASSERT_NE(explicitA.get(), symbol.get());
    EXPECT_NE(explicitA->arguments()[0].get(), a.get());
    EXPECT_TRUE(explicitA->defaultArguments().empty());
    // A non-default argument set to an equal value changes nothing.
    EXPECT_EQ(symbol->changingAttributes(*one(QStringLiteral("argument_b"), b->value())).get(), symbol.get());
    const auto duplicate = std::static_pointer_cast<const KesSymbol>(symbol->duplicate());
    ASSERT_EQ(duplicate->defaultArguments().size(), 1u);
    EXPECT_EQ(duplicate->defaultArguments()[0].get(), duplicate->arguments()[0].get());
    EXPECT_KES_ASSERTION(KesSymbol::symbolWithSceneReference(KesSymbolSceneReference::emptyReference(), 2, {b}, {a}), "containsAllObjectsFromSet");
    EXPECT_EQ(symbol->replacingSceneName(QStringLiteral("S")).get(), symbol.get());
    EXPECT_NE(symbol->replacingSceneReference(KesSymbolSceneReference::symbolSceneReferenceWithSceneName(QStringLiteral("S"))).get(), symbol.get());
}
