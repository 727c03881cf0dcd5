/*
 * Checks the key that names a layer together with a build kind: its equality and hash, the names
 * derived from it, and its stored form. Two keys are equal when class, layer name and kind all
 * agree, which lets them serve as dictionary keys. Reading accepts a second class name for the
 * same fields and fills in a missing kind, but refuses a layer name of the wrong type.
 */
#include "interaction/KesMagicMoveLayerKey.h"

#include "interaction/KesInteractionRegistry.h"

#include "KesTestStoredForms.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Another class with the same fields: never equal to a key.
class SubKey final : public KesMagicMoveLayerKey {
public:
    using KesMagicMoveLayerKey::KesMagicMoveLayerKey;
};
} // namespace

TEST(KesMagicMoveLayerKey, EqualityHashAndNames)
{
    const auto a = KesMagicMoveLayerKey::keyWithLayerName(QStringLiteral("Card"), KesBuildKind_BuildIn);
    // Joined at run time, so the two keys hold separately made strings and can only be equal by
    // their text.
    const auto b = KesMagicMoveLayerKey::keyWithLayerName(QString::fromUtf8("Ca") + QStringLiteral("rd"), KesBuildKind_BuildIn);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(KesMagicMoveLayerKey::keyWithLayerName(QStringLiteral("Card"), KesBuildKind_Rebuild).get()));
    const SubKey sub(QStringLiteral("Card"), KesBuildKind_BuildIn);
    EXPECT_FALSE(a->isEqual(&sub));

    // The kind is a plain long so that the table can hold 9, which none of the other rows use. It
    // is treated like 0: no suffix on the name, and "Everything" in the description.
    struct Case {
        long kind;
        const char *mixedName;
        const char *description;
    };
    const Case cases[] = {
        {0, "Card", "“Card” Everything"},
        {1, "Card###BUILDIN", "“Card” BuildIn"},
        {2, "Card###BUILDOUT", "“Card” BuildOut"},
        {3, "Card###REBUILD", "“Card” Rebuild"},
        {9, "Card", "“Card” Everything"},
    };
    for (const Case &c : cases) {
        const auto key = KesMagicMoveLayerKey::keyWithLayerName(QStringLiteral("Card"), static_cast<KesBuildKind>(c.kind));
        EXPECT_EQ(key->layerNameInMixedModel(), QString::fromUtf8(c.mixedName));
        EXPECT_EQ(key->description(), QString::fromUtf8(c.description));
    }

    // Duplicating gives another object even though the key is equal to its source.
    const auto duplicate = kes_cast<KesMagicMoveLayerKey>(a->duplicate());
    EXPECT_NE(duplicate.get(), a.get());
    EXPECT_TRUE(duplicate->isEqual(a.get()));
}

TEST(KesMagicMoveLayerKey, StoredInlineAndReadUnderItsOlderName)
{
    KesRegisterInteractionClasses();
    const auto key = KesMagicMoveLayerKey::keyWithLayerName(QStringLiteral("Title"), KesBuildKind_BuildOut);
    const KesJSONRoundTrip r = kesWriteReadWrite(key);
    ASSERT_FALSE(r.first.isEmpty()) << r.error.message.toStdString();
    EXPECT_EQ(r.first, r.second);
    EXPECT_TRUE(key->isEqual(r.object.get()));

    KesError error;
    // The stored buildKind 2 is BuildOut, as in the table above, so the object read under the
    // other class name equals the key made in code.
    const auto old = kes_cast<KesMagicMoveLayerKey>(KesJSONDecoder::objectFromJSONData(QByteArray(R"({"#c":"KesLayerTransitionKey","layerName":"Title","buildKind":2})"), &error));
    ASSERT_TRUE(old) << error.message.toStdString();
    EXPECT_TRUE(old->isEqual(key.get()));
    // Without a kind the key is of the whole transition.
    const auto bare = kes_cast<KesMagicMoveLayerKey>(KesJSONDecoder::objectFromJSONData(QByteArray(R"({"#c":"KesLayerTransitionKey"})"), &error));
    ASSERT_TRUE(bare) << error.message.toStdString();
    EXPECT_EQ(bare->buildKind(), KesBuildKind_None);
    // A missing layerName was accepted just above, but a number in its place makes the decoder
    // answer null.
    EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(QByteArray(R"({"#c":"KesMagicMoveLayerKey","layerName":7})"), &error));
}
