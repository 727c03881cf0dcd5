#pragma once
// Writing model objects through an identity map and reading them back through
// another (a fresh one stands for a later run of the application).

#include "model/KesCosmos.h"
#include "model/KesModelRegistry.h"

#include <gtest/gtest.h>

// The texts of the object and of everything it reaches, in the coder's order.
inline std::vector<KesJSONEncodedObject> KesTestEncodeThroughCosmos(KesCosmos &cosmos, const KesObjectPtr &root)
{
    KesRegisterModelClasses();
    KesError error;
    const auto encoded = cosmos.jsonEncodedCosmosObjects({cosmos.cosmosIDForCosmosObject(root)}, {}, &error);
    EXPECT_TRUE(encoded) << error.message.toStdString();
    return encoded ? *encoded : std::vector<KesJSONEncodedObject>{};
}

inline std::vector<QByteArray> KesTestJSONsOf(const std::vector<KesJSONEncodedObject> &encoded)
{
    std::vector<QByteArray> jsons;
    for (const auto &object : encoded) jsons.push_back(object.json);
    return jsons;
}

// The object of the first text, read into the given map; nil when refused.
inline KesObjectPtr KesTestDecodeThroughCosmos(KesCosmos &cosmos, const std::vector<KesJSONEncodedObject> &encoded)
{
    KesRegisterModelClasses();
    if (encoded.empty()) return nullptr;
    KesObjectPtr root;
    KesError error;
    const KesCosmosIDPtr rootID = KesCosmosID::cosmosIDFromStringRepresentation(encoded.front().cosmosID);
    const bool imported = cosmos.importCosmosObjectsFromJSONs(KesTestJSONsOf(encoded), [&] { root = cosmos.cosmosObjectForCosmosID(*rootID); }, &error);
    EXPECT_TRUE(imported) << error.message.toStdString();
    return root;
}

// Write, read into a fresh map, write again: the same bytes.
inline KesObjectPtr KesTestExpectStableRoundTrip(const KesObjectPtr &root)
{
    KesCosmos first, second;
    const auto encoded = KesTestEncodeThroughCosmos(first, root);
    const KesObjectPtr back = KesTestDecodeThroughCosmos(second, encoded);
    EXPECT_TRUE(back);
    if (!back) return nullptr;
    EXPECT_NE(back.get(), root.get());
    const auto again = KesTestEncodeThroughCosmos(second, back);
    EXPECT_EQ(KesTestJSONsOf(again), KesTestJSONsOf(encoded));
    return back;
}

// The object written and read back with the text of the object itself edited
// on the way; nil when the edited text is refused (the error says why).
inline KesObjectPtr KesTestDecodeEdited(const KesObjectPtr &object, const std::function<QByteArray(QByteArray)> &edit, KesError *error)
{
    KesCosmos first, second;
    auto encoded = KesTestEncodeThroughCosmos(first, object);
    if (encoded.empty()) return nullptr;
    encoded.front().json = edit(encoded.front().json);
    KesObjectPtr root;
    const KesCosmosIDPtr rootID = KesCosmosID::cosmosIDFromStringRepresentation(encoded.front().cosmosID);
    if (!second.importCosmosObjectsFromJSONs(KesTestJSONsOf(encoded), [&] { root = second.cosmosObjectForCosmosID(*rootID); }, error)) return nullptr;
    return root;
}
