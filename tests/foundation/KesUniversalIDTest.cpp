/*
 * Tests 16-byte identifiers, their base64 text and the typed classes wrapped around them. Bytes
 * turn into a 24-character text and back, and the text readers are held against a slower reference
 * reader built on Qt, over thousands of altered texts. Input that may be malformed gets an empty
 * result or an error from the text readers, the typed factories and the JSON decoder, while the
 * raw conversions assert. The typed classes add a kind on top of the bytes: it takes part in
 * equality but not in the hash.
 */
#include "foundation/KesRedovovID.h"

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "KesTestSupport.h"
#include "platform/core/KesError.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Fills the bytes from the front without checking the index, so the list must not hold more than
// 16 values.
KesID idOfBytes(std::initializer_list<int> values)
{
    KesID id;
    std::size_t i = 0;
    for (int v : values) id.bytes[i++] = static_cast<std::uint8_t>(v);
    return id;
}

// Byte i holds the value i, so a byte that is dropped, moved or swapped changes the result
// visibly.
const KesID kCounting = idOfBytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});

// The rules of an identifier text spelt out on Qt's base64 reader, as the
// measure of the reader in place: 24 characters, 21 of the alphabet, a 22nd
// of "A", "Q", "g" or "w", then "==", bytes not all zero.
std::optional<KesID> referenceIDFromText(const QString &text)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    if (text.size() != 24 || !text.endsWith(QStringLiteral("=="))) return std::nullopt;
    // This runs before the conversion to Latin-1, which would replace characters it cannot hold.
    // It also refuses "-" and "_" of the URL alphabet.
    for (qsizetype i = 0; i < 22; ++i)
        if (!alphabet.contains(text.at(i))) return std::nullopt;
    // Sixteen bytes are 128 bits and 21 characters carry 126 of them, so the 22nd has two bits to
    // give and its low four must be zero. That leaves the values 0, 16, 32 and 48, which are "A",
    // "Q", "g" and "w".
    if (!QStringLiteral("AQgw").contains(text.at(21))) return std::nullopt;
    // Without the abort option Qt skips characters it does not know instead of failing.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // The size is checked first because KesIDFromNSData asserts on any other length.
    if (!decoded || decoded.decoded.size() != KES_ID_BYTE_COUNT) return std::nullopt;
    const KesID id = KesIDFromNSData(decoded.decoded);
    if (KesIDIsZero(id)) return std::nullopt;
    return id;
}

// Turns a result into text, so two optional identifiers can be compared and a mismatch printed
// with the same value.
QString describe(const std::optional<KesID> &id) { return id ? QString::fromLatin1(KesIDGetData(*id).toHex()) : QStringLiteral("nothing"); }

} // namespace

TEST(KesID, TextAndDataForms)
{
    // Fifteen bytes fill the first 20 characters, and the last byte stands alone. 0x0F is
    // 00001111, split into 000011 for "D" and 110000 for "w", and the padding completes the group.
    EXPECT_EQ(KesIDGetStringRepresentation(kCounting), QStringLiteral("AAECAwQFBgcICQoLDA0ODw=="));
    EXPECT_EQ(KesIDGetData(kCounting), QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
    EXPECT_TRUE(KesIDIsEqual(KesIDFromNSString(QStringLiteral("AAECAwQFBgcICQoLDA0ODw==")), kCounting));
    EXPECT_TRUE(KesIDIsEqual(KesIDFromNSData(KesIDGetData(kCounting)), kCounting));
    EXPECT_TRUE(KesIDIsEqual(KesIDFromBytes(kCounting.bytes.data(), 16), kCounting));

    // Every random identifier's text has the one shape, and reads back.
    for (int i = 0; i < 200; ++i) {
        const KesID id = KesIDRandom();
        const QString text = KesIDGetStringRepresentation(id);
        // Asserted rather than expected, because the check on the 22nd character below indexes
        // into the text.
        ASSERT_EQ(text.size(), 24);
        EXPECT_TRUE(text.endsWith(QStringLiteral("==")));
        EXPECT_TRUE(QStringLiteral("AQgw").contains(text.at(21))) << text.toStdString();
        EXPECT_TRUE(KesIDIsStringRepresentation(text));
        EXPECT_TRUE(KesIDIsEqual(*KesIDFromStringRepresentation(text), id));
    }
}

TEST(KesID, HashFoldsEveryByteInOrder)
{
    // seed ^= b·0x9e3779b1 + (seed << 6) + (seed >> 2) + 0x9e3779b1, byte by byte.
    std::uint64_t seed = 0;
    // The first byte is 0 and the seed is 0, yet the step yields 0x9e3779b1, so leading zero bytes
    // still count. The arithmetic is 64 bits wide and wraps.
    for (std::uint8_t b : kCounting.bytes) seed ^= std::uint64_t(b) * 0x9e3779b1ULL + (seed << 6) + (seed >> 2) + 0x9e3779b1ULL;
    EXPECT_EQ(KesIDHash(kCounting), seed);
    // The same sixteen values in reverse order must hash differently, which a plain sum or
    // exclusive-or of the bytes would fail.
    EXPECT_NE(KesIDHash(kCounting), KesIDHash(idOfBytes({15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0})));
    EXPECT_TRUE(KesIDIsZero(KesID{}));
    EXPECT_FALSE(KesIDIsZero(kCounting));
}

TEST(KesID, OnlyTheExactTextShapeNamesAnIdentifier)
{
    struct Case {
        const char *text;
        bool valid;
    };
    const Case cases[] = {
        {"AAECAwQFBgcICQoLDA0ODA==", true}, // 22nd "A"
        {"AAECAwQFBgcICQoLDA0ODQ==", true}, // "Q"
        {"AAECAwQFBgcICQoLDA0ODg==", true}, // "g"
        {"AAECAwQFBgcICQoLDA0ODw==", true}, // "w"
        {"+/+/+/+/+/+/+/+/+/+/+w==", true},
        // The 22nd character carries spare bits: Qt alone would read these as the bytes of "…AA==".
        {"AAECAwQFBgcICQoLDA0OAB==", false},
        {"AAECAwQFBgcICQoLDA0OD/==", false},
        {"AAECAwQFBgcICQoLDA0ODx==", false},
        {"AAAAAAAAAAAAAAAAAAAAAA==", false}, // all zero
        {"AAECAwQFBgcICQoLDA0ODw", false},   // no padding
        {"AAECAwQFBgcICQoLDA0ODw=", false},
        {"AAECAwQFBgcICQoLDA0ODw===", false},
        {"AAECAwQFBgcICQoLDA0O Dw=", false},
        {"AAECAwQFBgcICQoLDA0O-w==", false}, // URL alphabet
        {"AAECAwQFBgcICQoLDA0ODwAA", false},
        {"AAECAwQFBgcICQoLDA0ODw==\n", false},
        {"", false},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(KesIDIsStringRepresentation(text), c.valid) << c.text;
        // A fresh error for each text, so one left by an earlier refusal cannot be taken for this
        // text's.
        KesError error;
        const auto typed = KesCosmosID::cosmosIDFromStringRepresentation(text, &error);
        // The typed factory returns null and fills in the error exactly for the texts the plain
        // check refuses; it does not assert on bad text.
        EXPECT_EQ(typed != nullptr, c.valid) << c.text;
        EXPECT_EQ(error.isNull(), c.valid) << c.text;
        if (typed) {
            EXPECT_EQ(typed->stringRepresentation(), text);
        }
    }
}

TEST(KesID, TextReadersAgreeWithQtsBase64OnEveryMutation)
{
    // Both readers (the UTF-8 bytes of the stored texts, a QString's units)
    // against the reference, on every character of a few identifiers put to
    // every byte value, to units past Latin-1 whose low byte is a letter,
    // and on random identifiers: any text one accepts and the other refuses,
    // or any byte read differently, fails.
    QStringList texts = {QStringLiteral("AAECAwQFBgcICQoLDA0ODw=="), QStringLiteral("+/+/+/+/+/+/+/+/+/+/+w=="),
                         QStringLiteral("AAAAAAAAAAAAAAAAAAAAAQ=="), QStringLiteral("zyx9876543210ZYXWVUTSg=="),
                         QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA==")};
    // The fixed seed produces the same identifiers on every run, so a mismatch can be reproduced.
    QRandomGenerator random(20261216);
    for (int i = 0; i < 2000; ++i) {
        KesID id;
        for (auto &b : id.bytes) b = static_cast<std::uint8_t>(random.bounded(256));
        texts.append(KesIDGetStringRepresentation(id));
    }
    // Cutting a unit down to its low byte would turn 0x0141 into "A" (0x41) and 0x013D into "=".
    // The lone surrogates 0xD800 and 0xDC3D are there because a QString can hold them.
    const char16_t wideUnits[] = {0x0100, 0x0141, 0x0161, 0x0130, 0x013D, 0x01FF, 0x4141, 0x7F41, 0x8041, 0xD800, 0xDC3D, 0xFF21, 0xFF41, 0xFFFF};

    int mismatches = 0;
    const auto compare = [&](const QString &text) {
        const std::optional<KesID> expected = referenceIDFromText(text);
        const std::optional<KesID> fromUnits = KesIDFromStringRepresentation(text);
        // The counter goes up only when the descriptions differ, and it keeps counting after the
        // tenth report, so a broken reader does not flood the output.
        if (describe(fromUnits) != describe(expected) && ++mismatches <= 10)
            ADD_FAILURE() << "QString " << text.toStdString() << ": " << describe(fromUnits).toStdString() << ", not " << describe(expected).toStdString();
        bool latin1 = true;
        for (QChar c : text) latin1 = latin1 && c.unicode() < 0x100;
        // The byte reader is skipped for such texts: converting them to Latin-1 would replace the
        // very character under test.
        if (!latin1) return;
        const QByteArray bytes = text.toLatin1();
        // Takes raw bytes, so values from 0x80 to 0xFF arrive singly, though alone they are not
        // valid UTF-8.
        const std::optional<KesID> fromBytes = KesIDFromUTF8StringRepresentation(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (describe(fromBytes) != describe(expected) && ++mismatches <= 10)
            ADD_FAILURE() << "bytes " << bytes.toHex().toStdString() << ": " << describe(fromBytes).toStdString() << ", not " << describe(expected).toStdString();
    };
    int accepted = 0;
    for (qsizetype t = 0; t < texts.size(); ++t) {
        const QString &text = texts.at(t);
        compare(text);
        // Two readers that refuse everything would agree perfectly; counting the accepted texts
        // rules out passing that way.
        accepted += referenceIDFromText(text).has_value();
        // The first five texts are the fixed ones. Of the random ones, indices 100, 200 and so on
        // up to 2000 go on, which makes 20, each with 24 × (256 + 14) = 6480 changed characters.
        if (t >= 5 && t % 100 != 0) continue; // every mutation of the fixed ones and of some random ones
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A new copy per position, so the previous position is whole again and a mutated text
            // differs from the original in at most one character.
            QString mutated = text;
            for (int value = 0; value < 256; ++value) {
                mutated[i] = QChar(static_cast<char16_t>(value));
                compare(mutated);
            }
            for (char16_t unit : wideUnits) {
                mutated[i] = QChar(unit);
                compare(mutated);
            }
        }
        // Next come the neighbouring lengths, 23 and 25, and a text of the right length whose last
        // padding character is a letter.
        compare(text.left(23));
        compare(text + QLatin1Char('='));
        compare(text.left(23) + QLatin1Char('A'));
    }
    EXPECT_EQ(mismatches, 0);
    // The bound is the number of random texts alone; the last fixed text is all zero and is
    // refused.
    EXPECT_GE(accepted, 2000); // the random ones and the fixed valid ones read as themselves
}

// A reference is a view into the middle of a stored text: what follows the
// 24 bytes (a quote, the next text) is no part of it.
TEST(KesID, UTF8ReaderReadsAViewInsideAStoredText)
{
    const std::string stored = "\"AAECAwQFBgcICQoLDA0ODw==\"AAECAwQFBgcICQoLDA0ODw=\"";
    // The opening quote is at 0, so the text fills 1 to 24, its closing quote is at 25 and the
    // next text starts at 26. That one is a character short: 24 bytes from there take in its
    // closing quote, and 23 are too few.
    const auto id = KesIDFromUTF8StringRepresentation(std::string_view(stored).substr(1, 24));
    ASSERT_TRUE(id);
    EXPECT_TRUE(KesIDIsEqual(*id, kCounting));
    EXPECT_FALSE(KesIDFromUTF8StringRepresentation(std::string_view(stored).substr(26, 24)));
    EXPECT_FALSE(KesIDFromUTF8StringRepresentation(std::string_view(stored).substr(26, 23)));
}

TEST(KesID, ConversionsAssertTheirPreconditions)
{
    // "!!" does not decode at all, whereas "AAAA" decodes to three bytes and so fails the later
    // length check.
    EXPECT_KES_ASSERTION(KesIDFromNSString(QStringLiteral("!!")), "data != nil");
    EXPECT_KES_ASSERTION(KesIDFromNSString(QStringLiteral("AAAA")), "data.length == KES_ID_BYTE_COUNT");
    EXPECT_KES_ASSERTION(KesIDFromNSData(QByteArray(15, 'x')), "data.length == KES_ID_BYTE_COUNT");
    EXPECT_KES_ASSERTION(KesIDFromBytes(kCounting.bytes.data(), 17), "length == KES_ID_BYTE_COUNT");
    // The typed classes never hold the zero identifier; constructing one from it asserts.
    EXPECT_KES_ASSERTION(KesRedovovID(KesID{}), "! KesIDIsZero(newID)");
}

TEST(KesUniversalID, KindsAreEqualOnlyWithinTheirOwnClass)
{
    const auto redovov = std::make_shared<const KesRedovovID>(kCounting);
    const auto cosmos = std::make_shared<const KesCosmosID>(kCounting);
    const auto universal = std::make_shared<const KesUniversalID>(kCounting);
    // All three objects hold the same bytes and the comparison is made in both directions, so
    // neither a shared base class nor the order of the operands makes two kinds equal.
    EXPECT_FALSE(redovov->isEqual(cosmos.get()));
    EXPECT_FALSE(cosmos->isEqual(redovov.get()));
    EXPECT_FALSE(universal->isEqual(redovov.get()));
    EXPECT_FALSE(redovov->isEqual(universal.get()));
    EXPECT_FALSE(redovov->isEqual(nullptr));
    // A second object of the same class read from the text is equal, so equality goes by class and
    // bytes and not by address.
    EXPECT_TRUE(redovov->isEqual(KesRedovovID::redovovIDFromStringRepresentation(redovov->stringRepresentation()).get()));
    EXPECT_EQ(redovov->hash(), cosmos->hash()); // the hash is the bytes' alone
    EXPECT_EQ(redovov->hash(), KesIDHash(kCounting));
}

TEST(KesUniversalID, TypedFactoriesMakeTheirKind)
{
    const QString text = QStringLiteral("AAECAwQFBgcICQoLDA0ODw==");
    // The order must match the names array below, since the loop pairs the two by index.
    const KesUniversalIDPtr made[] = {
        KesRedovovID::redovovIDFromStringRepresentation(text), KesCosmosID::cosmosIDFromStringRepresentation(text),
        KesVisualID::visualIDFromStringRepresentation(text),   KesGeometryID::geometryIDFromStringRepresentation(text),
        KesVersionID::versionIDFromStringRepresentation(text), KesBranchID::branchIDFromStringRepresentation(text),
        KesUniversalID::universalIDFromStringRepresentation(text),
    };
    const char *names[] = {"KesRedovovID", "KesCosmosID", "KesVisualID", "KesGeometryID", "KesVersionID", "KesBranchID", "KesUniversalID"};
    for (std::size_t i = 0; i < std::size(made); ++i) {
        ASSERT_TRUE(made[i]) << names[i];
        EXPECT_EQ(made[i]->className(), QString::fromLatin1(names[i]));
        EXPECT_EQ(made[i]->description(), QStringLiteral("[%1 %2]").arg(QString::fromLatin1(names[i]), text));
        // Every entry carries the same bytes, so all 49 comparisons are decided by the class
        // alone.
        for (std::size_t j = 0; j < std::size(made); ++j) EXPECT_EQ(made[i]->isEqual(made[j].get()), i == j) << names[i] << " " << names[j];
    }

    EXPECT_EQ(KesVisualID::visualIDFromBytes(kCounting.bytes.data(), 16)->className(), QStringLiteral("KesVisualID"));
    EXPECT_FALSE(KesRedovovID::redovovIDFromBytes(nullptr, 16));
    // A null pointer gives a null result even with the wrong length 3, which would trip the length
    // assertion if it were checked first.
    EXPECT_FALSE(KesUniversalID::universalIDFromBytes(nullptr, 3));

    const auto a = KesPathID::random(), b = KesPathID::random();
    EXPECT_EQ(a->className(), QStringLiteral("KesPathID"));
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_EQ(KesBranchID::random()->className(), QStringLiteral("KesBranchID"));
}

TEST(KesUniversalID, CodedInlineAsItsBytes)
{
    const auto id = std::make_shared<const KesVersionID>(kCounting);
    EXPECT_FALSE(id->hasKesCosmosID());
    KesError error;
    const QByteArray json = KesJSONCoder::jsonDataForObject(id, &error);
    // The comparison is byte for byte, so the order of the keys and the NSData wrapper around the
    // bytes are part of the expected form.
    EXPECT_EQ(json, QByteArray(R"({"#c":"KesVersionID","id":{"#c":"NSData","data":"AAECAwQFBgcICQoLDA0ODw=="}})"));
    const KesObjectPtr back = KesJSONDecoder::objectFromJSONData(json, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_TRUE(back->isEqual(id.get()));
    // Encoding the decoded object again must give the same bytes, so loading and saving leaves the
    // stored form unchanged.
    EXPECT_EQ(KesJSONCoder::jsonDataForObject(back, &error), json);

    // Stored bytes that name no identifier are a decoding error, never an assertion.
    for (const char *bad : {R"({"#c":"KesCosmosID","id":{"#c":"NSData","data":"AAAAAAAAAAAAAAAAAAAAAA=="}})",
                            R"({"#c":"KesCosmosID","id":{"#c":"NSData","data":"AAEC"}})", R"({"#c":"KesCosmosID","id":"AAECAwQFBgcICQoLDA0ODw=="})",
                            R"({"#c":"KesCosmosID"})"}) {
        // The four texts hold, in turn, the zero identifier, only three bytes, a bare string where
        // the NSData object belongs, and no identifier at all.
        KesError badError;
        EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(QByteArray(bad), &badError)) << bad;
        EXPECT_FALSE(badError.isNull()) << bad;
    }
}

TEST(KesUniversalID, RandomIdentifiersDiffer)
{
    QSet<QString> texts;
    for (int i = 0; i < 100; ++i) texts.insert(KesRedovovID::random()->stringRepresentation());
    // A set keeps one copy of equal texts, so a size of 100 means that no two were alike.
    EXPECT_EQ(texts.size(), 100);
    EXPECT_EQ(KesRedovovID::random()->className(), QStringLiteral("KesRedovovID"));
}

TEST(KesUniversalID, RandomIdentifiersAreVersionFourUUIDsUniqueAcrossThreads)
{
    // Each thread draws from a generator of its own: two seeded alike would
    // hand out the same identifiers, and objects of two documents would merge.
    constexpr int kEach = 2000;
    // One vector for each thread, so neither needs a lock while it appends.
    std::vector<KesID> drawn[2];
    std::thread other([&] {
        for (int i = 0; i < kEach; ++i) drawn[1].push_back(KesIDRandom());
    });
    for (int i = 0; i < kEach; ++i) drawn[0].push_back(KesIDRandom());
    // The join must come before drawn[1] is read below; until then the other thread may still be
    // appending to it.
    other.join();
    QSet<QByteArray> seen;
    for (const auto &ids : drawn)
        for (const KesID &id : ids) {
            // In a version 4 UUID the high half of byte 6 is 4, and the top two bits of byte 8 are
            // binary 10, which puts that byte between 0x80 and 0xBF.
            EXPECT_EQ(id.bytes[6] >> 4, 4);
            EXPECT_EQ(id.bytes[8] >> 6, 2);
            seen.insert(KesIDGetData(id));
        }
    EXPECT_EQ(seen.size(), 2 * kEach);
}
