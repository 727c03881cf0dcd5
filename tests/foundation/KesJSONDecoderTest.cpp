#include "KesFoundationFixtures.h"
#include "KesJSONTestSupport.h"

#include "foundation/KesCodingRegistry.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "foundation/KesJSONPrimitive.h"
#include "foundation/KesJSONReferenceCoder.h"
#include "platform/core/KesJSONText.h"
#include "platform/core/NSIndexSet.h"
#include "platform/geometry/CGGeometry.h"

#include "KesTestIdentifiers.h"
#include "KesTestSupport.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <charconv>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

using ns::num;
using ns::str;

using namespace kes_json_test;

namespace {

// A number with a velocity, written as a plain number when the velocity is
// 0 and as {"#n", "#nv"} otherwise: the shape of the animatable number.
class Speed final : public KesObject, public KesCodable, public KesJSONPrimitive {
public:
    Speed(double value, double velocity) : value(value), velocity(velocity) {}
    const double value, velocity;
    void encodeWithCoder(KesCoder &) const override {}
    KesObjectPtr KesJSONPrimitiveRepresentationForCoder(KesJSONCoder &) const override
    {
        if (velocity == 0) return num(value);
        auto form = ns::MutableDictionary::dictionary();
        form->setObject(num(value), QStringLiteral("#n"));
        form->setObject(num(velocity), QStringLiteral("#nv"));
        return form;
    }
    void KesJSONGatherReferencesForCoder(KesJSONReferenceCoder &) const override {}
    static KesObjectPtr read(const KesObjectPtr &json, KesJSONDecoder &decoder)
    {
        if (const auto *n = dynamic_cast<const ns::Number *>(json.get())) return std::make_shared<const Speed>(n->doubleValue(), 0);
        const auto *form = dynamic_cast<const ns::Dictionary *>(json.get());
        const auto *v = form ? dynamic_cast<const ns::Number *>(form->objectForKey(QStringLiteral("#n")).get()) : nullptr;
        const auto *nv = form ? dynamic_cast<const ns::Number *>(form->objectForKey(QStringLiteral("#nv")).get()) : nullptr;
        if (!v) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("bad number"));
            return nullptr;
        }
        return std::make_shared<const Speed>(v->doubleValue(), nv ? nv->doubleValue() : 0);
    }
    QString className() const override { return QStringLiteral("Speed"); }
};

class Mover final : public KesObject, public KesCodable {
public:
    KesObjectPtr speed;
    ns::ArrayPtr keys;
    void encodeWithCoder(KesCoder &coder) const override { coder.encodeValueProvider(speed, QStringLiteral("speed")); }
    static std::shared_ptr<const Mover> initWithCoder(KesDecoder &decoder)
    {
        auto m = std::make_shared<Mover>();
        m->speed = decoder.decodeValueProviderForKey(QStringLiteral("speed"));
        if (decoder.containsValueForKey(QStringLiteral("keys"))) m->keys = decoder.decodeArrayOfValueProvidersForKey(QStringLiteral("keys"));
        return decoder.failed() ? nullptr : m;
    }
    QString className() const override { return QStringLiteral("Mover"); }
};

// The identifier text of a number: distinct numbers give distinct identifiers.
QByteArray identifierText(std::uint32_t n)
{
    unsigned char bytes[16] = {};
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>(n >> (8 * k));
    bytes[15] = 0x5A;
    return KesIDGetStringRepresentation(KesIDFromBytes(bytes, sizeof bytes)).toUtf8();
}

// A delegate asked by bytes that answers no identifier: every reference
// goes to the batch's own texts.
struct AnswersNothingByID final : KesJSONDecoderDelegate {
    KesObjectPtr objectForCosmosID(KesJSONDecoder &, const QString &) override { return nullptr; }
    bool answersByIdentifier() const override { return true; }
    bool answersCreatedObjects() const override { return true; }
};

// Reads a key of every kind and keeps a description of what it read, so that
// two readings of one text can be compared.
class Reading final : public KesObject, public KesCodable {
public:
    QString seen;
    void encodeWithCoder(KesCoder &) const override {}
    static std::shared_ptr<const Reading> initWithCoder(KesDecoder &decoder)
    {
        auto reading = std::make_shared<Reading>();
        const KesObjectPtr object = decoder.decodeObjectForKey(QStringLiteral("o"));
        const double d = decoder.decodeDoubleForKey(QStringLiteral("d"));
        const long i = static_cast<long>(decoder.decodeIntegerForKey(QStringLiteral("i")));
        const bool b = decoder.decodeBoolForKey(QStringLiteral("b"));
        const cg::Point p = decoder.decodeCGPointForKey(QStringLiteral("p"));
        const bool c = decoder.containsValueForKey(QStringLiteral("c"));
        reading->seen = KesFormat("%@ %g %ld %d {%g, %g} %d", object, d, i, b ? 1 : 0, p.x, p.y, c ? 1 : 0);
        return decoder.failed() ? nullptr : reading;
    }
    QString className() const override { return QStringLiteral("Reading"); }
};

// Keys a reader asks for that look alike to a quick comparison: one stem with
// other last letters, one length with other middles, the empty key, keys of
// more than one word and beyond a byte's count, non-ASCII keys.
QStringList lookAlikeKeys()
{
    return {QStringLiteral("rotationX"), QStringLiteral("rotationY"), QStringLiteral("rotationZ"), QStringLiteral("layoutX"),
            QStringLiteral("layoutY"), QStringLiteral("selectedSublayers"), QStringLiteral("selectedSubLayers"), QStringLiteral("x"),
            QString(), QStringLiteral("ab"), QStringLiteral("abcdefgh"), QStringLiteral("abcdefgx"), QStringLiteral("abcdefxh"),
            QString(70, QLatin1Char('k')), QString(300, QLatin1Char('k')), QString(300, QLatin1Char('k')) + QLatin1Char('m'),
            QStringLiteral("\u00e9t\u00e9"), QStringLiteral("caf\u00e9s"), QStringLiteral("absent"),
            // Every length up to a key word's six bytes and one beyond, and
            // a unit beyond ASCII where each group of four units is read.
            QStringLiteral("abcd"), QStringLiteral("abcde"), QStringLiteral("abcdef"), QStringLiteral("abcdefg"), QStringLiteral("ab\u00e9d"),
            QStringLiteral("abcd\u00e9fg"), QStringLiteral("abcdefghi\u00e9k"), QStringLiteral("abcdefghijk\u00e9")};
}

// Asks for its keys in a given order, each one whether it is there and then
// its value, and keeps what it found.
class Asking final : public KesObject, public KesCodable {
public:
    QString seen;
    void encodeWithCoder(KesCoder &) const override {}
    static std::shared_ptr<const Asking> initWithCoder(KesDecoder &decoder)
    {
        auto asking = std::make_shared<Asking>();
        const QStringList keys = lookAlikeKeys();
        const auto ask = [&](const QString &key) {
            const bool there = decoder.containsValueForKey(key);
            asking->seen += KesFormat("%@=%d:%@ ", key.left(3), there ? 1 : 0, decoder.decodeObjectForKey(key));
        };
        for (const QString &key : keys) ask(key);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) ask(*it);
        for (qsizetype i = 0; i < keys.size(); i += 2) ask(keys[i]);
        return decoder.failed() ? nullptr : asking;
    }
    QString className() const override { return QStringLiteral("Asking"); }
};

} // namespace

TEST(KesJSONDecoder, NumbersAndValueProvidersGoToTheRegisteredNumberClass)
{
    KesCodingRegistry::registerPrimitiveClass(QStringLiteral("KesNumber"), Speed::read);
    KesRegisterCodableClass<Mover>(QStringLiteral("Mover"));

    auto mover = std::make_shared<Mover>();
    mover->speed = std::make_shared<const Speed>(2, 0.5);
    EXPECT_EQ(write(mover), QByteArray(R"({"#c":"Mover","speed":{"#n":2.0,"#nv":0.5}})"));

    auto back = kes_cast<Mover>(read(R"({"#c":"Mover","speed":{"#n":2,"#nv":0.5}})"));
    ASSERT_TRUE(back);
    EXPECT_EQ(kes_cast<Speed>(back->speed)->velocity, 0.5);
    // A plain number read as a value provider is a number of that value.
    back = kes_cast<Mover>(read(R"({"#c":"Mover","speed":3,"keys":[1,{"#n":4,"#nv":1}]})"));
    ASSERT_TRUE(back);
    EXPECT_EQ(kes_cast<Speed>(back->speed)->value, 3);
    ASSERT_EQ(back->keys->count(), 2u);
    EXPECT_EQ(kes_cast<Speed>(back->keys->objectAtIndex(1))->velocity, 1);

    KesError error;
    EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(R"({"#c":"Mover"})", &error));
    EXPECT_EQ(error.message, QStringLiteral("No JSON object for key: speed"));
    EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(R"({"#c":"Mover","speed":1,"keys":[1,null]})", &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("Unexpected null"))) << error.message.toStdString();
}

TEST(KesJSONDecoder, RetiredNamesApplyWhereTheirScopeSays)
{
    KesRegisterCodableClass<Shape>(QStringLiteral("ShapeNow"));
    KesCodingRegistry::registerAlias(QStringLiteral("ShapeThen"), QStringLiteral("ShapeNow"), KesCodingAliasScope::OwnTexts);
    KesRegisterCodableClass<Swatch>(QStringLiteral("SwatchInline"));
    KesCodingRegistry::registerAlias(QStringLiteral("SwatchOld"), QStringLiteral("SwatchInline"), KesCodingAliasScope::InlineObjects);
    KesTestIdentifiers ids;
    KesError error;
    // A text of its own under the retired name reads as the current class …
    auto objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(
        {R"({"#c":"ShapeThen","#r":"s","name":"s","parts":[{"#c":"SwatchOld","level":1}]})"}, &ids, &error);
    ASSERT_TRUE(objects) << error.message.toStdString();
    EXPECT_TRUE(kes_isKind<Swatch>(kes_cast<Shape>(objects->objectAtIndex(0))->parts[0].get()));
    // … but not written inline, and an inline rename does not name a text of its own.
    EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(R"({"#c":"ShapeThen","name":"s","parts":[]})", &error));
    EXPECT_EQ(error.code, KesCodingError_UnknownClass);
    EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs({R"({"#c":"SwatchOld","#r":"w","level":1})"}, &ids, &error));
    EXPECT_EQ(error.code, KesCodingError_UnknownClass);
}

TEST(KesJSONDecoder, AskedIdentifiersComeFirstAndRefusedOnesFailTheBatch)
{
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    auto live = std::make_shared<const Shape>(QStringLiteral("live"), std::vector<KesObjectPtr>{});
    struct Strict final : KesJSONDecoderDelegate {
        KesObjectPtr live;
        QStringList created;
        KesObjectPtr objectForCosmosID(KesJSONDecoder &, const QString &id) override { return id == QStringLiteral("live") ? live : nullptr; }
        void didCreateObject(KesJSONDecoder &, const KesObjectPtr &, const QString &id) override { created << id; }
        bool acceptsCosmosID(KesJSONDecoder &, const QString &id) override { return !id.startsWith(QLatin1Char('!')); }
    } delegate;
    delegate.live = live;
    KesError error;
    // The text of a live object answers that object; nothing of it is decoded.
    auto objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(
        {R"({"#c":"Shape","#r":"live","name":"other","parts":[]})", R"({"#c":"Shape","#r":"new","name":"n","parts":[{"#r":"live"}]})"}, &delegate, &error);
    ASSERT_TRUE(objects) << error.message.toStdString();
    EXPECT_EQ(objects->objectAtIndex(0), live);
    EXPECT_EQ(kes_cast<Shape>(objects->objectAtIndex(1))->parts[0], live);
    EXPECT_EQ(delegate.created, QStringList{QStringLiteral("new")});
    for (const char *bad : {R"({"#c":"Shape","#r":"!x","name":"n","parts":[]})", R"({"#c":"Shape","#r":"y","name":"n","parts":[{"#r":"!z"}]})"}) {
        KesError badError;
        EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs({QByteArray(bad)}, &delegate, &badError)) << bad;
        EXPECT_EQ(badError.code, KesCodingError_Malformed) << bad;
    }
}

// A batch is refused for its first fault in order, whatever kind: a text
// that does not parse or has no identifier, a text whose identifier or
// other name an earlier text has. (Named texts enter the batch's index
// together, after the others are read.)
TEST(KesJSONDecoder, ABatchIsRefusedForItsFirstFaultInOrder)
{
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    const auto shape = [](const QByteArray &name) { return R"({"#c":"Shape","#r":")" + name + R"(","name":"s","parts":[]})"; };
    const auto id = [](std::uint32_t n) { return identifierText(n); };
    const QByteArray broken = R"({"#c":"Shape","#r":)";
    const QByteArray untagged = R"({"#r":"x","name":"s"})";
    const QString shared = QStringLiteral("Two stored objects share the identifier %1");
    // What each refuses alone.
    const auto alone = [](const QByteArray &text) {
        KesError error;
        Identifiers ids;
        EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs({text}, &ids, &error));
        return error.message;
    };
    const QString notParsed = alone(broken), malformed = alone(untagged);
    ASSERT_TRUE(notParsed.contains(QStringLiteral("does not parse")));
    ASSERT_TRUE(malformed.contains(QStringLiteral("class tag")));
    struct Case {
        const char *what;
        std::vector<QByteArray> texts;
        QString message; // empty: read
    };
    std::vector<Case> cases = {
        {"distinct", {shape(id(1)), shape(id(2)), shape("plain"), shape(id(3))}, {}},
        {"a repeat before a text that does not parse", {shape(id(1)), shape(id(1)), broken, shape(id(2))}, shared.arg(QString::fromUtf8(id(1)))},
        {"a text that does not parse before a repeat", {shape(id(1)), broken, shape(id(1))}, notParsed},
        {"a repeat before a text without a tag", {shape(id(4)), shape(id(5)), shape(id(4)), untagged}, shared.arg(QString::fromUtf8(id(4)))},
        {"a text without a tag before a repeat", {shape(id(4)), untagged, shape(id(4))}, malformed},
        {"the first of two repeats in order", {shape(id(1)), shape(id(2)), shape(id(2)), shape(id(1))}, shared.arg(QString::fromUtf8(id(2)))},
        {"the second of three copies counts", {shape(id(7)), shape(id(8)), shape(id(7)), shape(id(8)), shape(id(7))}, shared.arg(QString::fromUtf8(id(7)))},
        {"a repeated plain name before a repeated identifier", {shape("a"), shape(id(1)), shape("a"), shape(id(1))}, shared.arg(QStringLiteral("a"))},
        {"a repeated identifier before a repeated plain name", {shape("a"), shape(id(1)), shape(id(1)), shape("a")}, shared.arg(QString::fromUtf8(id(1)))},
    };
    // Large batches, whose texts spread over the whole index: the repeat
    // that comes first in order is named, not the one whose slot comes first.
    for (const std::uint32_t size : {3000u, 70000u}) {
        Case large{"a large batch", {}, shared.arg(QString::fromUtf8(id(size - 100)))};
        for (std::uint32_t n = 0; n < size; ++n) large.texts.push_back(shape(id(n)));
        large.texts[size - 1] = shape(id(5));
        large.texts[size - 2] = shape(id(size - 100));
        cases.push_back(large);
    }
    for (const Case &c : cases) {
        for (const bool byID : {false, true}) {
            Identifiers byText;
            AnswersNothingByID byBytes;
            KesError error;
            const auto objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(c.texts, byID ? static_cast<KesJSONDecoderDelegate *>(&byBytes) : &byText, &error);
            if (c.message.isEmpty()) {
                EXPECT_TRUE(objects) << c.what << ": " << error.message.toStdString();
                continue;
            }
            EXPECT_FALSE(objects) << c.what;
            EXPECT_EQ(error.code, KesCodingError_Malformed) << c.what;
            EXPECT_EQ(error.message.toStdString(), c.message.toStdString()) << c.what;
        }
    }
}

// A text decoded before its turn hands its object to the batch's result;
// a later reference to it, which the delegate does not answer, answers the
// same object.
TEST(KesJSONDecoder, ATextDecodedBeforeItsTurnIsTheObjectOfLaterReferences)
{
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    const QByteArray a = identifierText(1), b = identifierText(2), c = identifierText(3);
    const std::vector<QByteArray> texts = {
        R"({"#c":"Shape","#r":")" + a + R"(","name":"a","parts":[{"#r":")" + b + R"("}]})",
        R"({"#c":"Shape","#r":")" + b + R"(","name":"b","parts":[]})",
        R"({"#c":"Shape","#r":")" + c + R"(","name":"c","parts":[{"#r":")" + b + R"("},{"#r":")" + a + R"("},{"#r":")" + b + R"("}]})",
    };
    AnswersNothingByID delegate;
    KesError error;
    const auto objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(texts, &delegate, &error);
    ASSERT_TRUE(objects) << error.message.toStdString();
    ASSERT_EQ(objects->count(), 3u);
    const auto first = kes_cast<Shape>(objects->objectAtIndex(0)), last = kes_cast<Shape>(objects->objectAtIndex(2));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->parts.at(0), objects->objectAtIndex(1));
    ASSERT_EQ(last->parts.size(), 3u);
    EXPECT_EQ(last->parts[0], objects->objectAtIndex(1));
    EXPECT_EQ(last->parts[1], objects->objectAtIndex(0));
    EXPECT_EQ(last->parts[2], objects->objectAtIndex(1));
}

// A text is read in place when the fast parser takes it and from its tree
// when only the reference parser does (a byte order mark is one such case):
// both readings give the same objects, the same errors and the same messages.
TEST(KesJSONDecoder, ReadingInPlaceAndFromTheTreeAgree)
{
    KesRegisterCodableClass<Reading>(QStringLiteral("Reading"));
    const QByteArray rows[] = {
        R"({"#c":"Reading","o":[1,"x",{"#c":"NSSet","values":[2,2]}],"d":2.5,"i":7,"b":true,"p":{"#c":"KesPoint2D","x":1,"y":2.5},"c":null})",
        R"({"#c":"Reading","o":{"#c":"NSDictionary","keys":["k",3],"values":[{"#c":"NSData","data":"AAEC"},{"#c":"NSIndexSet","indexes":[1.0,4]}]},"i":-3})",
        R"({"#c":"Reading","o":1,"o":[2],"i":7.9,"d":3,"b":2,"p":{"#c":"KesPoint2D","x":1,"y":2}})",
        R"({"#c":"Reading","i":true,"d":true,"b":0.0,"p":{"#c":"KesPoint2D","x":true,"y":1},"o":18446744073709551615})",
        R"({"#c":"Reading","i":9223372036854775807,"d":-0.0,"o":"\u00e9\ud83d\ude00\"\\","\u00e9":1})",
        R"({"#c":"Reading","i":"7"})",
        R"({"#c":"Reading"})",
        R"({"#c":"Reading","i":1,"d":"x"})",
        R"({"#c":"Reading","i":1,"b":[]})",
        R"({"#c":"Reading","i":1,"p":{"#c":"KesPoint2D","x":1}})",
        R"({"#c":"Reading","i":1,"p":{"#c":"KesPoint3D","x":1,"y":2}})",
        R"({"#c":"Reading","i":1,"p":"{1, 2}"})",
        R"({"#c":"Reading","i":1,"o":{"#c":"NSIndexSet","indexes":[9223372036854775807]}})",
        R"({"#c":"Reading","i":1,"o":{"#c":"NSIndexSet","indexes":[true]}})",
        R"({"#c":"Reading","i":1,"o":{"#c":"NSIndexSet","indexes":[18446744073709551615]}})",
        R"({"#c":"Reading","i":1,"o":{"#c":"NSIndexSet","indexes":[1e300]}})",
        R"({"#c":"Reading","i":1,"o":{"#c":"NSData","data":"\u00e9AAA"}})",
        R"({"#c":"Reading","i":1,"o":{"#c":"NSData","data":null}})",
        R"({"#c":"Reading","i":1,"o":{"#c":"NSDictionary","keys":[1],"values":[]}})",
        R"({"#c":"Reading","i":1,"o":{"#c":"NSDictionary","values":[]}})",
        R"({"#c":"Reading","i":1,"o":{"#c":"NSString"}})",
        R"({"#c":"Reading","i":1,"o":{"#c":"NSArray","values":[]}})",
        R"({"#c":"Reading","i":1,"o":{"#r":null}})",
        R"({"#c":"Reading","i":1,"o":{"#c":null}})",
        R"({"#c":"Reading","i":1,"o":{"#c":"Nowhere"}})",
        R"({"#c":"Reading","i":1,"o":[1,null]})",
        R"({"#c":"Reading","i":1,"o":{"#c":"Reading","i":2,"o":{"#c":"Reading","i":"deep"}}})",
        R"({"#c":"NSSet","values":[{"#c":"NSSet","values":[]},"a"]})",
        R"([[],[[]],{"#c":"NSSet","values":[[1],[1]]}])",
        QByteArray(512, '[') + QByteArray(512, ']'),
        QByteArray(513, '[') + QByteArray(513, ']'),
        "null",
    };
    for (const QByteArray &row : rows) {
        KesError inPlace, fromTree;
        const KesObjectPtr a = KesJSONDecoder::objectFromJSONData(row, &inPlace);
        const KesObjectPtr b = KesJSONDecoder::objectFromJSONData("\xEF\xBB\xBF" + row, &fromTree);
        EXPECT_EQ(inPlace.message, fromTree.message) << row.left(200).toStdString();
        EXPECT_EQ(inPlace.code, fromTree.code) << row.left(200).toStdString();
        EXPECT_EQ(!a, !b) << row.left(200).toStdString();
        if (!a || !b) continue;
        if (const auto reading = kes_cast<Reading>(a)) {
            ASSERT_TRUE(kes_cast<Reading>(b));
            // descriptions name instance addresses, which differ between the two readings
            const auto withoutAddresses = [](QString seen) { return seen.replace(QRegularExpression(QStringLiteral(": 0x[0-9a-f]+>")), QStringLiteral(">")).toStdString(); };
            EXPECT_EQ(withoutAddresses(reading->seen), withoutAddresses(kes_cast<Reading>(b)->seen)) << row.toStdString();
        } else {
            EXPECT_TRUE(KesIsEqual(a, b)) << row.left(200).toStdString();
            EXPECT_EQ(write(a), write(b)) << row.left(200).toStdString();
        }
    }
}

// The in-place reading finds fields by the words of their keys and from
// where the last question was answered; it answers as the tree does for
// keys asked in and out of the written order, keys written twice (the last
// value counts), keys that look alike, escaped keys and missing ones.
TEST(KesJSONDecoder, FieldsAskedForAnswerAsTheTreeDoes)
{
    KesRegisterCodableClass<Asking>(QStringLiteral("Asking"));
    const QStringList keys = lookAlikeKeys();
    const auto text = [](const QList<std::pair<QString, int>> &fields) {
        QByteArray json = R"({"#c":"Asking")";
        for (const auto &[key, value] : fields) json += ",\"" + key.toUtf8() + "\":" + QByteArray::number(value);
        return json + "}";
    };
    QList<std::pair<QString, int>> inOrder, reversed, twice, everyOther, escaped;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        inOrder.append({keys[i], int(i)});
        reversed.prepend({keys[i], int(i)});
        twice.append({keys[i], int(i)});
        if (i % 2) everyOther.append({keys[i], int(i)});
    }
    for (qsizetype i = 0; i < keys.size(); i += 3) twice.append({keys[i], int(100 + i)});
    escaped = {{QStringLiteral("\\u0072otationX"), 1}, {QStringLiteral("layout\\u0059"), 2}, {QStringLiteral("x"), 3}, {QStringLiteral("x"), 4}};
    const QByteArray rows[] = {text(inOrder), text(reversed), text(twice), text(everyOther), text(escaped), text({}),
                               text({{keys[0], 1}, {keys[1], 2}, {keys[0], 3}})};
    for (const QByteArray &row : rows) {
        KesError inPlace, fromTree;
        const auto a = kes_cast<Asking>(KesJSONDecoder::objectFromJSONData(row, &inPlace));
        const auto b = kes_cast<Asking>(KesJSONDecoder::objectFromJSONData("\xEF\xBB\xBF" + row, &fromTree));
        ASSERT_TRUE(a && b) << inPlace.message.toStdString() << fromTree.message.toStdString() << row.left(200).toStdString();
        EXPECT_EQ(a->seen.toStdString(), b->seen.toStdString()) << row.left(200).toStdString();
    }
}

// A batch keeps the first parse of its small texts and reads them from it;
// a text beyond the kept size (the same text followed by white space) is
// parsed again when read. Both roads give the same objects, errors and
// messages, whatever the text holds: keys twice, "#r" and "#c" not first or
// escaped, escaped strings, references nested in values, identifiers that
// are not canonical, numbers whose raw words look like tape entries, many
// strings, deep nesting, and texts only the reference parser takes.
TEST(KesJSONDecoder, KeptFirstParsesReadAsTextsParsedAgain)
{
    KesRegisterCodableClass<Reading>(QStringLiteral("Reading"));
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    QByteArray manyStrings = R"({"#c":"Reading","#r":"x","i":1,"o":[)";
    for (int i = 0; i < 500; ++i) manyStrings += (i ? ",\"" : "\"") + QByteArray::number(i * 7919) + "\"";
    manyStrings += R"(],"c":"end"})";
    const QByteArray rows[] = {
        R"({"#c":"Reading","#r":"x","o":[1,"x",{"#c":"NSSet","values":[2,2]}],"d":2.5,"i":7,"b":true,"p":{"#c":"KesPoint2D","x":1,"y":2.5},"c":null})",
        R"({"#c":"Reading","#r":"x","o":1,"o":[2],"i":7.9,"i":3,"d":3,"b":2,"p":{"#c":"KesPoint2D","x":1,"y":2}})",
        R"({"i":1,"#r":"x","#c":"Nowhere","#c":"Reading"})",
        R"({"#r":"x","i":1,"#c":"Reading","#r":"x2"})",
        R"({"#c":"Reading","#r":"x","i":1,"o":"\u00e9\ud83d\ude00\"\\\/\b\f\n\r\t","\u00e9":1,"\u0023r":"y"})",
        R"({"\u0023c":"Reading","#r":"x","i":1,"\u0063":true})",
        R"({"#c":"Reading","#r":"x","i":1,"o":[{"#r":"leaf"},{"#c":"NSDictionary","keys":["k"],"values":[{"#r":"leaf"}]}]})",
        R"({"#c":"Reading","#r":"x","i":1,"o":{"#r":"leaf","#c":"Shape","name":"inline","parts":[]}})",
        R"({"#c":"Reading","#r":"x","i":1,"o":{"#r":"nowhere"}})",
        R"({"#c":"Reading","#r":"AAAAAAAAAAAAAAAAAAAAAB==","i":1})",
        R"({"#c":"Reading","#r":"AAAAAAAAAAAAAAAAAAAAAA==","i":1})",
        R"({"#c":"Reading","#r":"AAAAAAAAAAAAAAAAAAAAAQ","i":1})",
        R"({"#c":"Reading","#r":"x","i":2449958197289549824,"d":1e-144,"o":[18446744073709551615,-9223372036854775808,0.1,1e308,-0.0,2449958197289549858,2.5e-144],"c":"after"})",
        R"({"#c":"Reading","#r":"x","i":1,"o":[18446744073709551616]})",
        "\xEF\xBB\xBF" R"({"#c":"Reading","#r":"x","i":1,"o":"bom"})",
        QByteArray(R"({"#c":"Reading","#r":"x","i":1,"o":"a)") + QByteArray(1, '\0') + R"("})",
        R"({"#c":"Reading","#r":"x","i":"7"})",
        R"({"#c":"Reading","#r":"x","i":1,"o":{"#c":"NSData","data":"AAE="}})",
        R"({"#c":"Reading","#r":"x","":"","i":1,"o":["",""]})",
        R"({"#c":"Reading","#r":"x","i":1,"o":{"#c":"NSDictionary","keys":[],"values":[]},"zz":"last"})",
        // The last string inside an array or object that an array or object without strings follows.
        R"({"#c":"Reading","#r":"x","i":1,"o":[["abc"],[1,2.5],[]]})",
        R"({"#c":"Reading","#r":"x","i":1,"o":[{"#c":"NSSet","values":["a longer string than the others"]},[[],{}],3.5,true]})",
        R"({"#c":"Reading","#r":"x","o":[{"#c":"NSSet","values":[["deep", [[{"#c":"NSSet","values":["deeper"]}]]]]}],"i":1,"d":[[1],[[2]]]})",
        R"({"#c":"Reading","#r":"x","i":1,"o":["\u0000a",{"#c":"NSSet","values":[-1,18446744073709551615,2449958197289549858]}]})",
        R"({"#c":"Reading","#r":"","i":1})",
        R"({"#c":"Reading","#r":"x","i":1} )",
        R"([{"#c":"Reading","#r":"x","i":1}])",
        R"({"#c":"Reading","#r":"x","i":1,"o":)" + QByteArray(510, '[') + QByteArray(510, ']') + "}",
        R"({"#c":"Reading","#r":"x","i":1,"o":)" + QByteArray(512, '[') + QByteArray(512, ']') + "}",
        manyStrings,
    };
    const QByteArray leaf = R"({"#c":"Shape","#r":"leaf","name":"leaf","parts":[]})";
    const auto withoutAddresses = [](QString seen) { return seen.replace(QRegularExpression(QStringLiteral(": 0x[0-9a-f]+>")), QStringLiteral(">")).toStdString(); };
    const auto decode = [&](const QByteArray &row, qsizetype trailing, KesError &error) {
        // The padding the store gives its texts, so that both roads read in place.
        const auto padded = [&](const QByteArray &text) {
            QByteArray data;
            data.reserve(text.size() + trailing + 64);
            data.append(text);
            data.append(QByteArray(trailing, ' '));
            return data;
        };
        Identifiers ids;
        // The leaf after the row, so that its parse goes where the row's kept parse ends.
        return KesJSONDecoder::decodeObjectsFromArrayOfJSONs({padded(row), padded(leaf)}, &ids, &error);
    };
    for (const QByteArray &row : rows) {
        KesError kept, again;
        const auto a = decode(row, 0, kept);
        const auto b = decode(row, 70 * 1024, again);
        const std::string trace = row.left(120).toStdString();
        EXPECT_EQ(kept.message, again.message) << trace;
        EXPECT_EQ(kept.code, again.code) << trace;
        ASSERT_EQ(!a, !b) << trace;
        if (!a) continue;
        const auto first = kes_cast<Reading>(a->objectAtIndex(0)), second = kes_cast<Reading>(b->objectAtIndex(0));
        ASSERT_EQ(!first, !second) << trace;
        if (first) {
            EXPECT_EQ(withoutAddresses(first->seen), withoutAddresses(second->seen)) << trace;
        }
    }
}

TEST(KesJSONDecoder, TextsOnlyTheReferenceParserTakesStillRead)
{
    // An integer beyond 64 bits reads as the nearest double; a byte order mark is skipped.
    auto big = kes_cast<ns::Array>(read("[18446744073709551616, -9223372036854775809]"));
    ASSERT_TRUE(big);
    EXPECT_EQ(kes_cast<ns::Number>(big->objectAtIndex(0))->doubleValue(), 18446744073709551616.0);
    EXPECT_EQ(kes_cast<ns::Number>(big->objectAtIndex(1))->kind(), ns::Number::Kind::Double);
    EXPECT_TRUE(KesIsEqual(read("\xEF\xBB\xBF[1]"), ns::Array::arrayWithObjects({num(1)})));
    // Whatever follows the value, other than white space, is refused.
    for (const QByteArray &bad : {QByteArray("[1] x"), QByteArray("1 2"), QByteArray("[1]\0", 4), QByteArray("{\"#c\":\"NSSet\",\"values\":[]}}")}) {
        KesError error;
        EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(bad, &error)) << bad.toStdString();
        EXPECT_EQ(error.domain, KesCodingErrorDomain);
        EXPECT_TRUE(error.message.contains(QStringLiteral("does not parse"))) << error.message.toStdString();
    }
    // A batch reads texts of either kind, referring to each other.
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    Identifiers ids;
    KesError error;
    auto objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(
        {"\xEF\xBB\xBF" R"({"#c":"Shape","#r":"a","name":"a","parts":[{"#r":"b"}]})", R"({"#c":"Shape","#r":"b","name":"b","parts":[]})"}, &ids, &error);
    ASSERT_TRUE(objects) << error.message.toStdString();
    EXPECT_EQ(kes_cast<Shape>(objects->objectAtIndex(0))->parts[0], objects->objectAtIndex(1));
}

// The fast parser is not asked to look for NULs: it must refuse every text
// holding one, wherever the byte is, so that the reference parser words the
// refusal (at the first NUL) for single texts and batches alike.
TEST(KesJSONDecoder, TextsWithANulAreRefusedByTheReferenceParser)
{
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    const auto text = [](const char *chars) { return QByteArray(chars, static_cast<qsizetype>(std::strlen(chars))); };
    const QByteArray valid = text(R"({"#c":"Shape","#r":"a","name":"a","parts":[1,2.5,true,null,"x"]})");
    std::vector<QByteArray> rows;
    // One NUL at every place in a valid text, and in place of every byte.
    for (qsizetype at = 0; at <= valid.size(); ++at) rows.push_back(valid.left(at) + QByteArray(1, '\0') + valid.mid(at));
    for (qsizetype at = 0; at < valid.size(); ++at) rows.push_back(valid.left(at) + QByteArray(1, '\0') + valid.mid(at + 1));
    // After an escape, in a number, after each literal, alone, with padding of NULs.
    for (const char *tail : {R"("\)", "1", "-", "1.", "1e", "tru", "true", "fals", "false", "null", "[", "{", "\"", " "})
        rows.push_back(text(tail) + QByteArray(1, '\0') + "\"]");
    rows.push_back(QByteArray(1, '\0'));
    rows.push_back(text("[1]") + QByteArray(64, '\0'));
    rows.push_back(text("\xEF\xBB\xBF") + QByteArray(1, '\0'));
    for (const QByteArray &row : rows) {
        const auto expected = QStringLiteral("The JSON text does not parse at byte %1: a NUL byte is not JSON").arg(row.indexOf('\0'));
        for (const bool padded : {false, true}) {
            QByteArray data;
            if (padded) data.reserve(row.size() + 64);
            data.append(row);
            KesError single, batch;
            EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(data, &single)) << row.toHex().toStdString();
            EXPECT_EQ(single.message, expected) << row.toHex().toStdString();
            Identifiers ids;
            EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs({valid, data}, &ids, &batch)) << row.toHex().toStdString();
            EXPECT_EQ(batch.message, expected) << row.toHex().toStdString();
        }
    }
}

// Base64 of a parsed text is taken exactly when encoding the bytes it stands
// for gives the very text back: every other spelling is refused.
TEST(KesJSONDecoder, DataTakesOnlyTheTextItsBytesEncodeTo)
{
    const char *texts[] = {"",     "AA==", "AQ==", "AR==", "AB==", "AAA=", "AAE=", "AAF=", "AAEC", "AQ=",  "AQ",   "A===", "====",
                           "=AAA", "A=AA", "AA=A", "QUJD", "QUJDRA==", "QUJDRB==", " QUJD", "QUJD ", "QUJD QUJD", "QU-D", "QU_D",
                           "+/8=", "+/9=", "////", "\xc3\xa9" "AA", "QUJDRA==QUJD", "AA==AA=="};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const QByteArray encoded(text);
        const auto reference = QByteArray::fromBase64Encoding(encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        const bool valid = reference && reference.decoded.toBase64() == encoded;
        KesError error;
        const KesObjectPtr object =
            KesJSONDecoder::objectFromJSONData(QByteArray(R"({"#c":"NSData","data":")") + encoded + QByteArray(R"("})"), &error);
        if (!valid) {
            EXPECT_FALSE(object);
            EXPECT_TRUE(error.message.contains(QStringLiteral("not valid Base64"))) << error.message.toStdString();
            continue;
        }
        const auto *data = dynamic_cast<const ns::Data *>(object.get());
        ASSERT_TRUE(data) << error.message.toStdString();
        EXPECT_EQ(data->bytes(), reference.decoded);
    }
}

// Short texts are made into strings once per reading and shared; many
// different texts, more than the reading keeps at once, each still read as
// itself, and a text that differs from a kept one only beyond ASCII too.
TEST(KesJSONDecoder, RepeatedShortTextsReadAsThemselves)
{
    ns::Array::Storage values;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 6000; ++i) values.push_back(str(QStringLiteral("t%1").arg((i * 7919) % 6000).toUtf8().constData()));
    values.push_back(str("caf\u00e9"));
    values.push_back(str("caf\u00e8"));
    values.push_back(str("a text longer than the short ones, read on its own"));
    values.push_back(str("a text longer than the short ones, read on its own"));
    values.push_back(str(""));
    const KesObjectPtr array = ns::Array::arrayWithObjects(values);
    const KesObjectPtr decoded = read(write(array));
    const auto *out = dynamic_cast<const ns::Array *>(decoded.get());
    ASSERT_TRUE(out);
    ASSERT_EQ(out->count(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(static_cast<const ns::String &>(*(*out)[i]).text(), static_cast<const ns::String &>(*values[i]).text()) << i;
    // Dictionary keys and set members shared between records keep each
    // record's own values.
    const QByteArray records = R"([{"#c":"NSDictionary","keys":["k","j"],"values":[1,"k"]},)"
                               R"({"#c":"NSDictionary","keys":["j","k"],"values":[2,{"#c":"NSSet","values":["k","j","k"]}]}])";
    const KesObjectPtr both = read(records);
    const auto *list = dynamic_cast<const ns::Array *>(both.get());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2u);
    const auto &first = static_cast<const ns::Dictionary &>(*(*list)[0]);
    const auto &second = static_cast<const ns::Dictionary &>(*(*list)[1]);
    EXPECT_TRUE(KesIsEqual(first.objectForKey(QStringLiteral("k")), num(1)));
    EXPECT_TRUE(KesIsEqual(first.objectForKey(QStringLiteral("j")), str("k")));
    EXPECT_TRUE(KesIsEqual(second.objectForKey(QStringLiteral("j")), num(2)));
    const auto &members = static_cast<const ns::Set &>(*second.objectForKey(QStringLiteral("k")));
    ASSERT_EQ(members.count(), 2u);
    EXPECT_EQ(KesDescribe(members.allObjects()[0]), QStringLiteral("k"));
    EXPECT_EQ(KesDescribe(members.allObjects()[1]), QStringLiteral("j"));
}

// The values of a large text are made together; each must live exactly as
// long as its last owner, whichever values of the text are dropped first and
// on whichever thread.
TEST(KesJSONDecoder, ValuesOfALargeTextLiveAsLongAsTheirOwners)
{
    ns::Array::Storage records;
    for (int r = 0; r < 300; ++r) {
        records.push_back(ns::Dictionary::dictionaryWithPairs({
            {str("name"), str(QStringLiteral("record %1, named at length to pass the short texts").arg(r).toUtf8().constData())},
            {str("i"), num(r - 150)},
            {str("u"), ns::Number::numberWithUnsignedInteger(std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(r))},
            {str("d"), num(r / 7.0)},
            {str("b"), num(r % 2 == 0)},
            {str("list"), ns::Array::arrayWithObjects({num(r), str("x"), ns::Array::array()})},
            {str("set"), ns::Set::setWithObjects({str("a"), num(r)})},
            {str("data"), ns::Data::data(QByteArray(5, static_cast<char>(r)))},
            {str("rows"), ns::IndexSet::indexSetWithIndexes({1, static_cast<std::uint64_t>(r) + 2})},
        }));
    }
    const KesObjectPtr original = ns::Array::arrayWithObjects(records);
    const QByteArray text = write(original);
    ASSERT_GT(text.size(), 64 * 1024);

    KesObjectPtr decoded = read(text);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(KesIsEqual(decoded, original));
    EXPECT_TRUE(KesIsEqual(decoded, read("\xEF\xBB\xBF" + text)));
    EXPECT_EQ(write(decoded), text);
    EXPECT_EQ(decoded->self(), decoded);

    // Keep one value of each kind from every tenth record, let the rest go,
    // and drop half of the kept ones on another thread.
    std::vector<std::pair<KesObjectPtr, KesObjectPtr>> kept; // decoded, original
    const auto &list = static_cast<const ns::Array &>(*decoded);
    for (std::size_t r = 0; r < list.count(); r += 10) {
        const auto &record = static_cast<const ns::Dictionary &>(*list[r]);
        record.forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
            kept.emplace_back(value, static_cast<const ns::Dictionary &>(*records[r]).objectForKey(key.get()));
        });
    }
    decoded.reset();
    std::vector<std::pair<KesObjectPtr, KesObjectPtr>> elsewhere(kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2), kept.end());
    kept.resize(kept.size() / 2);
    std::thread([moved = std::move(elsewhere)]() mutable {
        for (const auto &[value, expected] : moved) EXPECT_TRUE(KesIsEqual(value, expected)) << KesDescribe(value).toStdString();
        moved.clear();
    }).join();
    for (const auto &[value, expected] : kept) {
        EXPECT_TRUE(KesIsEqual(value, expected)) << KesDescribe(value).toStdString();
        EXPECT_EQ(value->self(), value);
    }
    const auto *big = dynamic_cast<const ns::Number *>(kept[2].first.get());
    ASSERT_TRUE(big);
    EXPECT_EQ(big->kind(), ns::Number::Kind::Unsigned);
}
