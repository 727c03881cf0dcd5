/*
 * Checks what a variable keeps when it is cloned, duplicated, mapped or stored. Its redovovID ties
 * versions of one variable together: a clone and a mapped variable keep it, a duplicate gets
 * another. Pointer comparison separates "the same object" from "an equal one".
 */
#include "model/KesVariable.h"

#include "animation/KesValueProviderReference.h"
#include "KesTestModelCoding.h"
#include "KesTestSupport.h"
#include "values/KesNumber.h"

TEST(KesVariable, IdentityAcrossCloneAndDuplicate)
{
    const auto provider = KesValueProvider_VariableReference::variableReferenceWithName(QStringLiteral("other"));
    const auto a = KesVariable::variableWithName(QStringLiteral("speed"), provider);
    const auto b = KesVariable::variableWithName(QStringLiteral("speed"), provider);
    // Same name and same provider, yet two identities: the identifier does not come from the
    // content.
    EXPECT_FALSE(a->redovovID()->isEqual(b->redovovID().get()));

    const auto clone = a->clone();
    EXPECT_NE(clone.get(), a.get());
    EXPECT_TRUE(clone->redovovID()->isEqual(a->redovovID().get()));
    // The clone shares the provider pointer, whereas the duplicate below must not.
    EXPECT_EQ(clone->valueProvider(), provider);

    const auto duplicate = kes_cast<KesVariable>(a->duplicate());
    EXPECT_FALSE(duplicate->redovovID()->isEqual(a->redovovID().get()));
    EXPECT_EQ(duplicate->name(), QStringLiteral("speed"));
    EXPECT_NE(duplicate->valueProvider(), provider); // the provider's own duplicate
}

TEST(KesVariable, TransitiveMappingAnswersTheReceiverUnlessTheProviderChanges)
{
    const KesValueProviderPtr number = KesNumber::numberWithValue(3);
    const auto variable = KesVariable::variableWithName(QStringLiteral("v"), number);
    // Answering the original means "no change", so the receiver itself must come back.
    const auto keep = [](const KesObjectPtr &, const KesObjectPtr &original) { return original; };
    const auto never = [](const KesObjectPtr &) { return false; };
    EXPECT_EQ(variable->replacingObjectsByTransitiveMapping(keep, never).get(), variable.get());
    EXPECT_EQ(variable->replacingObjectsByTransitiveMapping([](auto &, auto &) { return KesNumber::numberWithValue(9); },
                                                            [](const KesObjectPtr &) { return true; })
                  .get(),
              variable.get()); // pruned: the mapping is not asked

    // Held in a variable so that the mapped provider can be checked by pointer.
    const KesValueProviderPtr nine = KesNumber::numberWithValue(9);
    const auto mapped = variable->replacingObjectsByTransitiveMapping([&](auto &, auto &) { return nine; }, never);
    EXPECT_NE(mapped.get(), variable.get());
    EXPECT_EQ(mapped->valueProvider(), nine);
    EXPECT_TRUE(mapped->redovovID()->isEqual(variable->redovovID().get()));
    EXPECT_TRUE(variable->allTransitiveResourcesWithMode(KesResourceSetMode_Identity)->isEmpty());
}

TEST(KesVariable, StoredFormReadsBackByteForByte)
{
    // The non-ASCII name checks that text is stored as plain UTF-8 and not escaped; the second
    // number appears under "#nv".
    const auto variable = KesVariable::variableWithName(QStringLiteral("größe"), KesNumber::numberWithValue(2.5, 0.5));
    KesCosmos cosmos;
    const auto encoded = KesTestEncodeThroughCosmos(cosmos, variable);
    // The number is written inside the variable's own text, so only one object is stored.
    ASSERT_EQ(encoded.size(), 1u);
    // The comparison is on bytes, so key order and the absence of spaces are part of the stored
    // form.
    EXPECT_EQ(encoded[0].json, QByteArray(R"({"#c":"KesVariable","#r":")") + encoded[0].cosmosID.toLatin1() + R"(","redovovID":")" +
                                   variable->redovovID()->stringRepresentation().toLatin1() +
                                   R"(","name":"größe","valueProvider":{"#n":2.5,"#nv":0.5}})");
    const auto back = kes_cast<KesVariable>(KesTestExpectStableRoundTrip(variable));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->redovovID()->isEqual(variable->redovovID().get()));
    EXPECT_EQ(back->name(), variable->name());

    // A stored variable without a provider, or with a damaged identifier, is refused.
    KesCosmos reader;
    // The third text covers one more refusal: a name that is a number where a string is needed.
    for (const char *bad : {R"({"#c":"KesVariable","#r":"AAECAwQFBgcICQoLDA0ODw==","redovovID":"AAECAwQFBgcICQoLDA0ODw==","name":"v"})",
                            R"({"#c":"KesVariable","#r":"AAECAwQFBgcICQoLDA0ODw==","redovovID":"AAECAwQFBgcICQoLDA0OAB==","name":"v","valueProvider":1})",
                            R"({"#c":"KesVariable","#r":"AAECAwQFBgcICQoLDA0ODw==","redovovID":"AAECAwQFBgcICQoLDA0ODw==","name":3,"valueProvider":1})"}) {
        KesError error;
        EXPECT_FALSE(reader.importCosmosObjectsFromJSONs({QByteArray(bad)}, {}, &error)) << bad;
        EXPECT_FALSE(error.isNull()) << bad;
    }
}
