/*
 * Checks how a library of variables is copied, mapped and stored. A duplicate gets variables with
 * new identities, a clone shares the very same ones, and a mapping that changes nothing answers
 * the receiver. The storage test encodes libraries through a KesCosmos, which writes a shared
 * object once and refers to it by ID, and then makes sure the sharing survives reading.
 */
#include "model/KesLibrary.h"

#include "animation/KesValueProviderReference.h"
#include "KesTestModelCoding.h"
#include "KesTestSupport.h"
#include "values/KesNumber.h"

namespace {

KesVariablePtr variable(const char *name, double value) { return KesVariable::variableWithName(QString::fromLatin1(name), KesNumber::numberWithValue(value)); }

} // namespace

TEST(KesLibrary, DuplicateGivesEveryVariableANewIdentity)
{
    const auto a = variable("a", 1), b = variable("b", 2);
    const auto library = KesLibrary::libraryWithVariables({a, b});
    const auto duplicate = kes_cast<KesLibrary>(library->duplicate());
    ASSERT_EQ(duplicate->variables().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Identities are compared by content, so merely copying the ID object would not pass.
        EXPECT_FALSE(duplicate->variables()[i]->redovovID()->isEqual(library->variables()[i]->redovovID().get()));
        EXPECT_EQ(duplicate->variables()[i]->name(), library->variables()[i]->name());
    }
    EXPECT_EQ(library->clone()->variables(), library->variables());
    EXPECT_NE(library->clone().get(), library.get());
}

TEST(KesLibrary, TransitiveMappingReplacesOnlyWhatIsNotPruned)
{
    const auto a = variable("a", 1), b = variable("b", 2);
    const auto library = KesLibrary::libraryWithVariables({a, b});
    int asked = 0;
    const auto count = [&](const KesObjectPtr &mapped, const KesObjectPtr &) {
        ++asked;
        return mapped;
    };
    // With everything pruned the mapping function is not called at all, not even for the
    // variables.
    EXPECT_EQ(library->replacingObjectsByTransitiveMapping(count, [](const KesObjectPtr &) { return true; }).get(), library.get());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(library->replacingObjectsByTransitiveMapping(count, [](const KesObjectPtr &) { return false; }).get(), library.get());
    // The library itself is not handed to the function, so the count is 2 + 2.
    EXPECT_EQ(asked, 4); // two providers, two variables

    const auto b2 = variable("b2", 3);
    // The test is made on the original, since the mapped object may already be a rebuilt one.
    // Anything that is not a variable is pruned, which leaves the number providers alone.
    const auto mapped = library->replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &m, const KesObjectPtr &original) -> KesObjectPtr { return original == b ? KesObjectPtr(b2) : m; },
        [](const KesObjectPtr &o) { return !kes_isKind<KesVariable>(o.get()); });
    ASSERT_NE(mapped.get(), library.get());
    // The variable that was not replaced stays the same object.
    EXPECT_EQ(mapped->variables()[0], a);
    EXPECT_EQ(mapped->variables()[1], b2);
    EXPECT_EQ(library->reusingTransitiveResources(*ns::Set::set()).get(), library.get());
}

TEST(KesLibrary, StoredFormListsSharedObjectsOnce)
{
    KesCosmos cosmos;
    const auto empty = KesTestEncodeThroughCosmos(cosmos, KesLibrary::emptyLibrary());
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].json.endsWith(R"("variables":[]})")) << empty[0].json.toStdString();

    // One variable named twice, and two variables sharing one reference.
    const auto shared = KesValueProvider_VariableReference::variableReferenceWithName(QStringLiteral("x"));
    const auto v = variable("v", 1);
    const auto w = KesVariable::variableWithName(QStringLiteral("w"), shared), z = KesVariable::variableWithName(QStringLiteral("z"), shared);
    const auto library = KesLibrary::libraryWithVariables({v, w, v, z});
    const auto encoded = KesTestEncodeThroughCosmos(cosmos, library);
    ASSERT_EQ(encoded.size(), 5u); // library, v, w, z and the shared reference, each once
    const QString vID = cosmos.cosmosIDForCosmosObject(v)->stringRepresentation();
    EXPECT_EQ(encoded[0].children, (QStringList{vID, cosmos.cosmosIDForCosmosObject(w)->stringRepresentation(),
                                                cosmos.cosmosIDForCosmosObject(z)->stringRepresentation()}));
    // The list keeps both places of v, so its ID occurs twice in the text though it is a child
    // once.
    EXPECT_EQ(encoded[0].json.count(vID.toLatin1()), 2);

    const auto back = kes_cast<KesLibrary>(KesTestExpectStableRoundTrip(library));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->variables().size(), 4u);
    // Places 0 and 2 must be one object again, not two equal ones.
    EXPECT_EQ(back->variables()[0], back->variables()[2]);
    EXPECT_EQ(back->variables()[1]->valueProvider(), back->variables()[3]->valueProvider()); // still one object

    KesCosmos reader;
    KesError error;
    // Both texts name the right class but give unusable variables: first a number as an entry,
    // then a string in place of the list. Each import must answer false.
    EXPECT_FALSE(reader.importCosmosObjectsFromJSONs({R"({"#c":"KesLibrary","#r":"AAECAwQFBgcICQoLDA0ODw==","variables":[1]})"}, {}, &error));
    EXPECT_FALSE(reader.importCosmosObjectsFromJSONs({R"({"#c":"KesLibrary","#r":"AAECAwQFBgcICQoLDA0ODw==","variables":"v"})"}, {}, &error));
}
