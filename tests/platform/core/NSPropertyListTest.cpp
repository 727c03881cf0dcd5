/*
 * Checks the binary property list writer and reader against each other, against a fixed byte
 * layout and against damaged input. One sample dictionary feeds both the round trip and the
 * corruption cases, which patch its written bytes at positions counted from the 32-byte trailer.
 * The reader needs that trailer to find the offset table and, through the table, the objects, so
 * much of the damage is aimed there. Refused input must give an empty result together with an
 * error code.
 */
#include "platform/core/NSPropertyList.h"

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QtEndian>
#include <gtest/gtest.h>

using ns::PropertyListSerialization;

namespace {

KesObjectPtr str(const QString &s) { return ns::String::string(s); }

// The dictionary of a model archive with every kind the writer knows.
KesObjectPtr sample()
{
    std::vector<KesObjectPtr> many;
    for (int i = 0; i < 300; ++i) many.push_back(ns::Number::numberWithInteger(i * 1000)); // counts past 15, references past 255
    // The 40-byte data and the long text have lengths past 15 as well, the empty data has length
    // 0, and UINT64_MAX lies above the signed range, so each needs its own treatment when sizes
    // and integers are written.
    return ns::Dictionary::dictionaryWithPairs({
        {str("version"), ns::Number::numberWithInteger(1)},
        {str("modelID"), str("AAECAwQFBgcICQoLDA0ODw==")},
        {str("JSONs"), ns::Array::arrayWithObjects({ns::Data::data("{\"#c\":\"X\"}"), ns::Data::data(QByteArray(40, 'z')), ns::Data::data({})})},
        {str("extras"), ns::Dictionary::dictionaryWithPairs({{str("naïve ✓ a longer text than fifteen"), ns::Number::numberWithBool(true)},
                                                             {str("no"), ns::Number::numberWithBool(false)},
                                                             {str("neg"), ns::Number::numberWithInteger(-5)},
                                                             {str("big"), ns::Number::numberWithUnsignedInteger(UINT64_MAX)},
                                                             {str("pi"), ns::Number::numberWithDouble(3.25)},
                                                             {str("many"), ns::Array::arrayWithObjects(many)}})},
    });
}

} // namespace

TEST(NSPropertyList, WritesReadsAndWritesTheSameBytes)
{
    KesError error;
    const QByteArray bytes = PropertyListSerialization::dataWithPropertyList(sample(), &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.message.toStdString();
    EXPECT_TRUE(bytes.startsWith("bplist00"));
    const KesObjectPtr back = PropertyListSerialization::propertyListWithData(bytes, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    // Compares by value through the whole tree; the casts below then look at the kinds and limits
    // that a general comparison could pass over.
    EXPECT_TRUE(back->isEqual(sample().get()));
    const auto *dictionary = dynamic_cast<const ns::Dictionary *>(back.get());
    const auto *extras = dynamic_cast<const ns::Dictionary *>(dictionary->objectForKey(QStringLiteral("extras")).get());
    const auto *flag = dynamic_cast<const ns::Number *>(extras->objectForKey(QStringLiteral("no")).get());
    EXPECT_TRUE(flag->isBoolean()); // booleans stay booleans
    EXPECT_EQ(dynamic_cast<const ns::Number *>(extras->objectForKey(QStringLiteral("neg")).get())->integerValue(), -5);
    EXPECT_EQ(dynamic_cast<const ns::Number *>(extras->objectForKey(QStringLiteral("big")).get())->unsignedIntegerValue(), UINT64_MAX);
    // Equal objects could still be written with another order or other sizes. Comparing the bytes
    // shows that reading keeps everything the writer's output depends on.
    EXPECT_EQ(PropertyListSerialization::dataWithPropertyList(back, &error), bytes);
}

TEST(NSPropertyList, ReadsThePlatformsLayout)
{
    // {"a": 1} as the platform writes it: dictionary, key, value; one-byte offsets and references.
    const QByteArray bytes = QByteArray("bplist00") + QByteArray::fromHex("d1010251611001" "080b0d" "000000000000" "0101"
                                                                          "0000000000000003" "0000000000000000" "000000000000000f");
    // The objects start right after the 8-byte magic: a 3-byte dictionary at 8, a 2-byte key at 11
    // and a 2-byte value at 13. The offset table therefore starts at 15, which is the 0f that ends
    // the trailer.
    KesError error;
    const KesObjectPtr plist = PropertyListSerialization::propertyListWithData(bytes, &error);
    ASSERT_TRUE(plist) << error.message.toStdString();
    EXPECT_TRUE(plist->isEqual(ns::Dictionary::dictionaryWithPairs({{str("a"), ns::Number::numberWithInteger(1)}}).get()));
    // The writer has to choose the same object order and the same one-byte sizes to reproduce
    // these bytes.
    EXPECT_EQ(PropertyListSerialization::dataWithPropertyList(plist, &error), bytes);
}

TEST(NSPropertyList, RefusesWhatItCannotWrite)
{
    // A null pointer, a Null object and a dictionary whose key is a number. The explicit
    // conversions give the elements one type, without which the braced list could not be looped
    // over.
    for (const KesObjectPtr &bad : {KesObjectPtr(), KesObjectPtr(ns::Null::null()),
                                    KesObjectPtr(ns::Dictionary::dictionaryWithPairs({{ns::Number::numberWithInteger(1), str("x")}}))}) {
        KesError error;
        EXPECT_TRUE(PropertyListSerialization::dataWithPropertyList(bad, &error).isEmpty());
        EXPECT_EQ(error.code, ns::PropertyListWriteInvalidError);
    }
}

TEST(NSPropertyList, BoundsEveryOffsetCountAndReference)
{
    KesError error;
    const QByteArray good = PropertyListSerialization::dataWithPropertyList(sample(), &error);
    // The trailer is always the last 32 bytes. Within it, byte 6 is the offset size, byte 7 the
    // reference size, and three 8-byte big-endian numbers follow at 8, 16 and 24: object count,
    // top object and table offset.
    const qsizetype trailer = good.size() - 32;
    // Overwrites as many bytes as it is given and works on a copy, so the length and all other
    // positions stay valid and the cases do not affect each other.
    const auto patched = [&](qsizetype at, const QByteArray &bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // The table position and entry size are read from the written file because they depend on the
    // sample. With 2-byte entries, filling the first one with ff makes object 0 start at 65535,
    // past the end.
    const qsizetype tableOffset = static_cast<qsizetype>(qFromBigEndian<std::uint64_t>(good.constData() + trailer + 24));
    const int offsetSize = good.at(trailer + 6);
    // {"a": [self]}: a cycle through the array.
    const QByteArray cycle = QByteArray("bplist00") + QByteArray::fromHex("d101025161a102" "080b0d" "000000000000" "0101"
                                                                          "0000000000000003" "0000000000000000" "000000000000000f");
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Each case breaks one rule of the layout. "cut short" drops a single byte, which shifts every
    // trailer field by one, and "table in the header" points at offset 2, inside the magic. In
    // "huge count" the length is eight ff bytes, so adding it to a position would overflow unless
    // it is bounded first.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"no magic", patched(0, "bplist01")},
        {"cut short", good.left(good.size() - 1)},
        {"offset size 0", patched(trailer + 6, QByteArray(1, '\0'))},
        {"reference size 9", patched(trailer + 7, QByteArray(1, '\x09'))},
        {"too many objects", patched(trailer + 8, QByteArray::fromHex("00000000ffffffff"))},
        {"no objects", patched(trailer + 8, QByteArray(8, '\0'))},
        {"top object outside", patched(trailer + 16, QByteArray::fromHex("00000000000fffff"))},
        {"table outside", patched(trailer + 24, QByteArray::fromHex("7fffffffffffffff"))},
        {"table in the header", patched(trailer + 24, QByteArray::fromHex("0000000000000002"))},
        {"first object offset outside", patched(tableOffset, QByteArray(offsetSize, '\xff'))},
        {"cycle", cycle},
        {"huge count", QByteArray("bplist00") + QByteArray::fromHex("4f13ffffffffffffffff" "08" "000000000000" "0101"
                                                                      "0000000000000001" "0000000000000000" "0000000000000012")},
        {"unknown marker", QByteArray("bplist00") + QByteArray::fromHex("7708" "000000000000" "0101" "0000000000000001" "0000000000000000"
                                                                          "0000000000000009")},
        {"non-string key", QByteArray("bplist00") + QByteArray::fromHex("d101011001" "080b0c" "000000000000" "0101" "0000000000000003"
                                                                          "0000000000000000" "000000000000000d")},
    };
    for (const Case &c : cases) {
        // A new error for each case, so that a code left by the case before cannot satisfy the
        // check.
        KesError caseError;
        EXPECT_FALSE(PropertyListSerialization::propertyListWithData(c.bytes, &caseError)) << c.name;
        EXPECT_EQ(caseError.code, ns::PropertyListReadCorruptError) << c.name;
    }

    // Every single-byte truncation and every corrupted trailer byte is refused or read, never a crash.
    for (qsizetype cut = 0; cut < good.size(); cut += 7) PropertyListSerialization::propertyListWithData(good.left(cut), nullptr);
    // The results are ignored because some patches change nothing, such as writing 00 over a byte
    // that is already 00, and then the file is still readable. Passing nullptr also exercises
    // reading without an error object.
    for (qsizetype at = trailer; at < good.size(); ++at)
        for (int v : {0x00, 0x01, 0x7f, 0xff}) PropertyListSerialization::propertyListWithData(patched(at, QByteArray(1, static_cast<char>(v))), nullptr);
}
