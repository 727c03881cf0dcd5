/*
 * Encodes small object graphs to JSON and compares the texts byte for byte, along with the order
 * of the texts, the children listed for them and the errors. A delegate supplies the identifier
 * written as "#r"; stored objects reached from a root become texts of their own, and the places
 * that use them hold only a reference. Several tests feed the texts back through the decoder and
 * compare instances, so both directions have to agree. The class registry outlives a single test,
 * and classes are registered before their texts are decoded.
 */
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
#include <functional>
#include <limits>
#include <random>
#include <thread>

using ns::num;
using ns::str;

using namespace kes_json_test;

namespace {

// A stored object holding a point and a retired-name's worth of parts.
class Pin final : public KesObject, public KesCodable {
public:
    explicit Pin(cg::Point at) : at(at) {}
    const cg::Point at;
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override { coder.encodeCGPoint(at, QStringLiteral("at")); }
    // The decoder records a failure instead of throwing, so failed() is asked after the read. A
    // missing or malformed point then gives null rather than a Pin holding whatever the read
    // returned.
    static std::shared_ptr<const Pin> initWithCoder(KesDecoder &decoder)
    {
        const cg::Point at = decoder.decodeCGPointForKey(QStringLiteral("at"));
        return decoder.failed() ? nullptr : std::make_shared<const Pin>(at);
    }
    QString className() const override { return QStringLiteral("Pin"); }
};

// A stored object that writes one key twice, the first time with a reference.
class Twice final : public KesObject, public KesCodable {
public:
    explicit Twice(KesObjectPtr first) : first(std::move(first)) {}
    const KesObjectPtr first;
    bool hasKesCosmosID() const override { return true; }
    // The second write of "a" replaces the first one's value but not its place: with a leaf as
    // first, the text holds "a":2 before "b":1, and the leaf is still listed as a child.
    void encodeWithCoder(KesCoder &coder) const override
    {
        coder.encodeObject(first, QStringLiteral("a"));
        coder.encodeInteger(1, QStringLiteral("b"));
        coder.encodeInteger(2, QStringLiteral("a"));
    }
    QString className() const override { return QStringLiteral("Twice"); }
};

// Wraps inner in the given number of one-element arrays: nested(2, x) is [[x]], and nested(0, x)
// is x itself. The depth rows below count on exactly one array per level.
KesObjectPtr nested(int levels, KesObjectPtr inner)
{
    for (int i = 0; i < levels; ++i) inner = ns::Array::arrayWithObjects({inner});
    return inner;
}

} // namespace

TEST(KesJSONCoder, ReferencesBetweenStoredObjects)
{
    // Registering here, not relying on an earlier test, lets this test run alone. Other tests
    // register the same class under the same name, so repeating it has to be harmless.
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    auto leaf = std::make_shared<const Shape>(QStringLiteral("leaf"), std::vector<KesObjectPtr>{});
    // The leaf is reached both directly from root and through a set inside mid. The set has no
    // identifier, so it is written inline and the leaf in it counts as mid's own child.
    auto mid = std::make_shared<const Shape>(QStringLiteral("mid"), std::vector<KesObjectPtr>{ns::Set::setWithObjects({leaf}), str("x")});
    auto root = std::make_shared<const Shape>(QStringLiteral("root"), std::vector<KesObjectPtr>{mid, leaf});

    Identifiers ids;
    KesError error;
    // Only root is handed in; mid and leaf get their texts because root refers to them.
    auto encoded = KesJSONCoder::encodedObjects({root}, &ids, &error);
    ASSERT_TRUE(encoded) << error.message.toStdString();
    ASSERT_EQ(encoded->size(), 3u);
    EXPECT_EQ((*encoded)[0].json, QByteArray(R"({"#c":"Shape","#r":"root","name":"root","parts":[{"#r":"mid"},{"#r":"leaf"}]})"));
    EXPECT_EQ((*encoded)[0].children, QStringList({"mid", "leaf"}));
    // Objects wait on a stack: the last one met is written next.
    EXPECT_EQ((*encoded)[1].cosmosID, QStringLiteral("leaf"));
    // Root meets mid and then leaf, so leaf is taken off the stack first and mid comes last. Mid's
    // own reference to leaf adds no fourth text.
    EXPECT_EQ((*encoded)[2].json, QByteArray(R"({"#c":"Shape","#r":"mid","name":"mid","parts":[{"#c":"NSSet","values":[{"#r":"leaf"}]},"x"]})"));

    // The reference coder must arrive at the same child lists as the full encoding above.
    auto references = KesJSONReferenceCoder::cosmosIDsToUsedCosmosIDsForObjects({root}, &ids);
    EXPECT_EQ(references.value(QStringLiteral("root")), QStringList({"mid", "leaf"}));
    EXPECT_EQ(references.value(QStringLiteral("mid")), QStringList({"leaf"}));
    EXPECT_EQ(references.value(QStringLiteral("leaf")), QStringList());
    // value() also gives an empty list for a key that is absent, so the count is what shows that
    // leaf has an entry of its own.
    EXPECT_EQ(references.size(), 3);

    // Decoding in any order resolves references among the texts, sharing instances.
    std::vector<QByteArray> texts{(*encoded)[1].json, (*encoded)[0].json, (*encoded)[2].json};
    // Root comes before mid here, so its reference points to a text not yet reached. The results
    // follow the order of the texts, not the order in which objects were finished.
    auto objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(texts, &ids, &error);
    ASSERT_TRUE(objects) << error.message.toStdString();
    auto leafBack = kes_cast<Shape>(objects->objectAtIndex(0));
    auto rootBack = kes_cast<Shape>(objects->objectAtIndex(1));
    auto midBack = kes_cast<Shape>(objects->objectAtIndex(2));
    ASSERT_TRUE(leafBack && rootBack && midBack);
    // These compare pointers, not contents: a reference has to yield the very instance returned
    // for that text.
    EXPECT_EQ(rootBack->parts[0], midBack);
    EXPECT_EQ(rootBack->parts[1], leafBack);
    EXPECT_EQ(kes_cast<ns::Set>(midBack->parts[0])->anyObject(), leafBack);
    // Leaf is referred to twice but created once, hence three creations for three texts.
    EXPECT_EQ(ids.created.size(), 3);

    // A reference outside the texts goes to the delegate; a missing one is an error.
    ids.known.insert(QStringLiteral("leaf"), leaf);
    // Only mid's text is given, so its reference to leaf can be answered by nothing but the
    // delegate's known objects.
    objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs({(*encoded)[2].json}, &ids, &error);
    ASSERT_TRUE(objects) << error.message.toStdString();
    EXPECT_EQ(kes_cast<ns::Set>(kes_cast<Shape>(objects->objectAtIndex(0))->parts[0])->anyObject(), leaf);
    ids.known.clear();
    EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs({(*encoded)[2].json}, &ids, &error));
    EXPECT_EQ(error.code, KesCodingError_Reference);

    // A truncated text refuses the whole batch.
    EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs({(*encoded)[1].json, (*encoded)[0].json.left(20)}, &ids, &error));
    EXPECT_EQ(error.code, KesCodingError_Malformed);
    // Texts that refer to each other in a cycle are refused.
    EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs(
        {R"({"#c":"Shape","#r":"a","name":"a","parts":[{"#r":"b"}]})", R"({"#c":"Shape","#r":"b","name":"b","parts":[{"#r":"a"}]})"}, &ids, &error));
    EXPECT_EQ(error.code, KesCodingError_Reference);
}

// An object that references thousands of others, many of them more than
// once and some through a set written inline: both coders list each child
// once, in the order first met, whatever the count.
TEST(KesJSONCoder, ChildrenOfAWideObjectAreListedOnceInTheOrderFirstMet)
{
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    std::vector<KesObjectPtr> leaves;
    for (int i = 0; i < 2000; ++i) leaves.push_back(std::make_shared<const Shape>(QStringLiteral("leaf%1").arg(i), std::vector<KesObjectPtr>{}));
    // The fixed seed makes the generator give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(51);
    std::vector<KesObjectPtr> parts;
    QStringList expected;
    for (int n = 0; n < 6000; ++n) {
        const KesObjectPtr &leaf = leaves[random() % leaves.size()];
        // One part in seven hides its leaf in an inline set, beginning with n = 0, so the very
        // first child is met through a set.
        parts.push_back(n % 7 == 0 ? ns::Set::setWithObjects({leaf}) : leaf);
        const QString name = static_cast<const Shape &>(*leaf).name;
        // A plain linear search builds the expected list independently of the coders. With 6000
        // draws from 2000 leaves, some repeat and some may not be drawn at all.
        if (!expected.contains(name)) expected << name;
    }
    const auto root = std::make_shared<const Shape>(QStringLiteral("root"), parts);

    Identifiers ids;
    KesError error;
    const auto encoded = KesJSONCoder::encodedObjects({root}, &ids, &error);
    ASSERT_TRUE(encoded) << error.message.toStdString();
    // The size comes from the leaves actually drawn, plus one for root; undrawn leaves are not
    // reachable and get no text.
    ASSERT_EQ(encoded->size(), static_cast<std::size_t>(expected.size()) + 1);
    EXPECT_EQ((*encoded)[0].children, expected);
    // The next object's list starts empty: a leaf lists nothing.
    EXPECT_EQ((*encoded)[1].children, QStringList());
    const auto references = KesJSONReferenceCoder::cosmosIDsToUsedCosmosIDsForObjects({root}, &ids);
    EXPECT_EQ(references.value(QStringLiteral("root")), expected);
    EXPECT_EQ(references.value(expected.front()), QStringList());
}

// A delegate that keeps its identifiers as objects gets them back beside the
// texts, with the same texts, children and JSON as a delegate of texts alone,
// also where an object written twice takes back what it listed.
TEST(KesJSONCoder, IdentifierObjectsAreHandedOverBesideTheirTexts)
{
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    // Objects that are not Shapes share the name "t". A graph may therefore hold just one such
    // stored object, as the second root list does with its Twice.
    const auto nameOf = [](const KesObjectPtr &o) { return kes_isKind<Shape>(o.get()) ? static_cast<const Shape &>(*o).name : QStringLiteral("t"); };
    struct Texts final : KesJSONCoderDelegate {
        std::function<QString(const KesObjectPtr &)> name;
        // Identifiers are random, so they are kept by name: the second encoding of a graph must
        // get those made during the first, or its texts could not be equal.
        QHash<QString, KesCosmosIDPtr> made;
        QString cosmosIDForObject(KesJSONCoder &, const KesObjectPtr &o) override { return object(o)->stringRepresentation(); }
        KesCosmosIDPtr object(const KesObjectPtr &o)
        {
            // The lookup inserts a null entry for a new name and the reference fills it in place.
            // Nothing may be added to the hash between these two steps, as growth could move the
            // entry.
            KesCosmosIDPtr &id = made[name(o)];
            if (!id) id = KesCosmosID::random();
            return id;
        }
    };
    // Both answers come from the same Texts, so the identifier object and the identifier text for
    // one object cannot disagree. The pointer is not owned; texts has to outlive this delegate.
    struct Objects final : KesJSONCoderDelegate {
        Texts *texts;
        QString cosmosIDForObject(KesJSONCoder &coder, const KesObjectPtr &o) override { return texts->cosmosIDForObject(coder, o); }
        KesCosmosIDPtr cosmosIDObjectForObject(KesJSONCoder &, const KesObjectPtr &o) override { return texts->object(o); }
    };
    std::vector<KesObjectPtr> leaves, parts;
    for (int i = 0; i < 300; ++i) leaves.push_back(std::make_shared<const Shape>(QStringLiteral("leaf%1").arg(i), std::vector<KesObjectPtr>{}));
    std::mt19937 random(52);
    for (int n = 0; n < 900; ++n) parts.push_back(n % 5 == 0 ? ns::Set::setWithObjects({leaves[random() % 300]}) : leaves[random() % 300]);
    // The second list has Twice refer to leaves[3] under a key it then overwrites, while another
    // root refers to the same leaf, so the handling of a replaced value is compared for both
    // delegates too.
    const std::vector<KesObjectPtr> roots[] = {
        {std::make_shared<const Shape>(QStringLiteral("root"), parts)},
        {std::make_shared<const Twice>(leaves[3]), std::make_shared<const Shape>(QStringLiteral("other"), std::vector<KesObjectPtr>{leaves[3], leaves[4]})},
    };
    for (const auto &row : roots) {
        // New delegates for each root list keep identifiers made for one graph out of the next,
        // where "root" or a leaf's name could occur again.
        Texts texts;
        texts.name = nameOf;
        Objects objects;
        objects.texts = &texts;
        KesError error;
        const auto byText = KesJSONCoder::encodedObjects(row, &texts, &error);
        const auto byObject = KesJSONCoder::encodedObjects(row, &objects, &error);
        ASSERT_TRUE(byText && byObject) << error.message.toStdString();
        ASSERT_EQ(byObject->size(), byText->size());
        for (std::size_t i = 0; i < byText->size(); ++i) {
            const KesJSONEncodedObject &old = (*byText)[i], &now = (*byObject)[i];
            EXPECT_EQ(now.json, old.json);
            EXPECT_EQ(now.children, old.children);
            // A delegate that answers with texts alone leaves the object fields empty; they are
            // filled only when it supplies identifier objects.
            EXPECT_FALSE(old.cosmosIDObject);
            EXPECT_TRUE(old.childObjects.empty());
            ASSERT_TRUE(now.cosmosIDObject);
            EXPECT_EQ(now.cosmosIDObject->stringRepresentation(), old.cosmosID);
            // childObjects runs parallel to children, with the same length and order, so turning
            // each object back into its text must reproduce the list.
            QStringList handed;
            for (const KesCosmosIDPtr &child : now.childObjects) handed << child->stringRepresentation();
            EXPECT_EQ(handed, old.children);
        }
    }
}

// Each text of a batch is read while its object is decoded, and texts that
// refer to later ones are read inside one another: every name and string is
// the one its own text holds, however many texts came before it.
TEST(KesJSONCoder, ManyStoredObjectsKeepTheirOwnStrings)
{
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    constexpr int count = 300;
    std::vector<QByteArray> texts;
    // Each text names the next three of its group of ten, so that decoding
    // the group's first nests ten deep.
    const auto end = [](int i) { return std::min(i + 4, (i / 10 + 1) * 10); };
    for (int i = 0; i < count; ++i) {
        // The number modulo 97 makes strings recur between texts: texts 0, 97, 194 and 291 all
        // hold "s0". The names stay distinct, so a string taken from the wrong text shows up.
        QByteArray parts = QByteArrayLiteral("\"s") + QByteArray::number(i % 97) + '"';
        // Text 3 ends at min(7, 10) = 7 and names 4, 5 and 6. Text 8 stops at its group's end, 10,
        // and names only 9; text 9 names none.
        for (int next = i + 1; next < end(i); ++next) parts += QByteArrayLiteral(",{\"#r\":\"r") + QByteArray::number(next) + "\"}";
        texts.push_back(QByteArrayLiteral(R"({"#c":"Shape","#r":"r)") + QByteArray::number(i) + R"(","name":"n)" + QByteArray::number(i) +
                        R"(","parts":[)" + parts + "]}");
    }
    Identifiers ids;
    KesError error;
    const auto objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(texts, &ids, &error);
    ASSERT_TRUE(objects) << error.message.toStdString();
    ASSERT_EQ(objects->count(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto shape = kes_cast<Shape>(objects->objectAtIndex(static_cast<std::size_t>(i)));
        ASSERT_TRUE(shape) << i;
        EXPECT_EQ(shape->name, QStringLiteral("n%1").arg(i));
        // One string plus the references makes end(i) - i parts: 4 for text 3, 2 for text 8 and 1
        // for text 9.
        ASSERT_EQ(shape->parts.size(), static_cast<std::size_t>(end(i) - i)) << i;
        EXPECT_EQ(kes_cast<ns::String>(shape->parts[0])->text(), QStringLiteral("s%1").arg(i % 97)) << i;
        // Part 0 is the string, so part k is the reference to text i + k, and it must be that very
        // instance.
        for (std::size_t k = 1; k < shape->parts.size(); ++k)
            EXPECT_EQ(shape->parts[k], objects->objectAtIndex(static_cast<std::size_t>(i) + k)) << i;
    }
    // Decoding the group's first text already produces the other nine. The count shows they are
    // not created again when their own turn comes.
    EXPECT_EQ(ids.created.size(), count);
}

TEST(KesJSONCoder, EncodingIsDeterministic)
{
    // Each call builds new objects, so the two graphs are equal in content but live at different
    // addresses. Output whose order depended on addresses could differ between them.
    auto build = [] {
        auto d = ns::MutableDictionary::dictionary();
        for (int i = 0; i < 50; ++i) d->setObject(ns::Set::setWithObjects({num(i), str(QString::number(i * 7).toUtf8().constData())}), str(QString::number(i).toUtf8().constData()));
        return d;
    };
    EXPECT_EQ(write(build()), write(build()));
}

TEST(KesJSONCoder, RootsWaitOnAStackAndAreListedOnce)
{
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    auto a = std::make_shared<const Shape>(QStringLiteral("a"), std::vector<KesObjectPtr>{});
    auto b = std::make_shared<const Shape>(QStringLiteral("b"), std::vector<KesObjectPtr>{a});
    auto twice = std::make_shared<const Shape>(QStringLiteral("twice"), std::vector<KesObjectPtr>{a, a});
    Identifiers ids;
    KesError error;
    // The last root first; an object reached from two roots is written once.
    auto encoded = KesJSONCoder::encodedObjects({a, b}, &ids, &error);
    // Here b is taken off the stack first and refers to a, which is already waiting as a root and
    // so is not added again.
    ASSERT_TRUE(encoded);
    ASSERT_EQ(encoded->size(), 2u);
    EXPECT_EQ((*encoded)[0].cosmosID, QStringLiteral("b"));
    EXPECT_EQ((*encoded)[1].cosmosID, QStringLiteral("a"));
    // Two references to one object: one child, one text.
    encoded = KesJSONCoder::encodedObjects({twice}, &ids, &error);
    ASSERT_EQ(encoded->size(), 2u);
    EXPECT_EQ((*encoded)[0].children, QStringList{QStringLiteral("a")});
    // The same object given twice as a root breaks the coder's precondition and raises an
    // assertion, unlike two references to it from inside an object.
    EXPECT_KES_ASSERTION(KesJSONCoder::encodedObjects({a, a}, &ids, &error), "objects.count == objects.set.count");
    // This form returns b's text alone. The object a appears in it only as a reference, and its
    // text is not handed back.
    EXPECT_EQ(KesJSONCoder::encodedDataForObject(b, &ids, &error), QByteArray(R"({"#c":"Shape","#r":"b","name":"b","parts":[{"#r":"a"}]})"));
}

TEST(KesJSONCoder, PointsAreStoredObjectsOfTheirOwnForm)
{
    KesRegisterCodableClass<Pin>(QStringLiteral("Pin"));
    KesTestIdentifiers ids;
    KesError error;
    auto encoded = KesJSONCoder::encodedObjects({std::make_shared<const Pin>(cg::Point(0.1, -123456.123456789))}, &ids, &error);
    ASSERT_TRUE(encoded);
    // Coordinates are written at single precision. Floats near 123456 lie 1/128 apart, so
    // .123456789 becomes 16/128 = .125, and 0.1 becomes 0.10000000149011612.
    EXPECT_EQ((*encoded)[0].json, QByteArray(R"({"#c":"Pin","#r":"id0","at":{"#c":"KesPoint2D","x":0.10000000149011612,"y":-123456.125}})"));
    auto back = KesJSONDecoder::decodeObjectsFromArrayOfJSONs({(*encoded)[0].json}, &ids, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    const auto pin = kes_cast<Pin>(back->objectAtIndex(0));
    // The text reads back as what was stored.
    EXPECT_EQ(KesRoundDoubleForCoding(pin->at.x), KesRoundDoubleForCoding(0.1));
    EXPECT_EQ(pin->at.y, -123456.125);

    // JSON has no way to write NaN, so the failure comes while encoding, with a code of its own,
    // instead of from the reader.
    EXPECT_FALSE(KesJSONCoder::encodedObjects({std::make_shared<const Pin>(cg::Point(NAN, 0))}, &ids, &error));
    EXPECT_EQ(error.code, KesCodingError_NotANumber);
    // The rows are a point tagged with another class, one lacking y, and one written as a string.
    // None of them may fall back to a default coordinate.
    for (const char *bad : {R"({"#c":"Pin","#r":"p","at":{"#c":"KesPoint3D","x":1,"y":2}})", R"({"#c":"Pin","#r":"p","at":{"#c":"KesPoint2D","x":1}})",
                            R"({"#c":"Pin","#r":"p","at":"{nan, 2}"})"}) {
        // A new error per row keeps a code left by the previous text from satisfying the check.
        KesError badError;
        EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs({QByteArray(bad)}, &ids, &badError)) << bad;
        EXPECT_EQ(badError.code, KesCodingError_Malformed) << bad;
    }
}

TEST(KesJSONCoder, TextWrittenStraightIsTheTreesText)
{
    // A key written twice keeps its first place and its last value; what the
    // first value referred to is still written and listed.
    Identifiers ids;
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    // Twice is given the identifier "t" and leaf its own name, which makes the exact text below
    // predictable.
    struct Named final : KesJSONCoderDelegate {
        QString cosmosIDForObject(KesJSONCoder &, const KesObjectPtr &o) override
        {
            return kes_isKind<Shape>(o.get()) ? static_cast<const Shape &>(*o).name : QStringLiteral("t");
        }
    } named;
    auto leaf = std::make_shared<const Shape>(QStringLiteral("leaf"), std::vector<KesObjectPtr>{});
    KesError error;
    auto encoded = KesJSONCoder::encodedObjects({std::make_shared<const Twice>(leaf)}, &named, &error);
    ASSERT_TRUE(encoded) << error.message.toStdString();
    ASSERT_EQ(encoded->size(), 2u);
    EXPECT_EQ((*encoded)[0].json, QByteArray(R"({"#c":"Twice","#r":"t","a":2,"b":1})"));
    // The final text no longer mentions leaf, since 2 replaced the reference, yet leaf stays
    // listed and gets its text.
    EXPECT_EQ((*encoded)[0].children, QStringList{QStringLiteral("leaf")});
    EXPECT_EQ((*encoded)[1].cosmosID, QStringLiteral("leaf"));

    // Every array and object counts towards the depth a reader takes.
    KesRegisterCodableClass<Swatch>(QStringLiteral("Swatch"));
    struct Row { KesObjectPtr value; bool writes; };
    // The limit is 512 levels, and a plain string or number adds none. A Swatch or data adds one
    // for its object, so 511 arrays still fit; a set or dictionary adds two, its object and the
    // arrays inside it, so 510 do. The pairs of rows sit on either side of the limit.
    const Row rows[] = {
        {nested(512, str("x")), true},
        {nested(513, str("x")), false},
        {nested(511, Swatch::make(1)), true},
        {nested(512, Swatch::make(1)), false},
        {nested(510, ns::Set::setWithObjects({num(1)})), true},
        {nested(511, ns::Set::setWithObjects({num(1)})), false},
        {nested(510, ns::Dictionary::dictionaryWithPairs({{str("k"), num(1)}})), true},
        {nested(511, ns::Dictionary::dictionaryWithPairs({{str("k"), num(1)}})), false},
        {nested(511, ns::Data::data("ab")), true},
        {nested(512, ns::Data::data("ab")), false},
    };
    for (const Row &row : rows) {
        KesError rowError;
        // A refused value gives empty bytes, and that is what the check below takes as not
        // written.
        const QByteArray json = KesJSONCoder::jsonDataForObject(row.value, &rowError);
        EXPECT_EQ(!json.isEmpty(), row.writes) << json.left(40).toStdString();
        if (!row.writes) {
            EXPECT_EQ(rowError.domain, KesCodingErrorDomain);
            EXPECT_TRUE(rowError.message.contains(QStringLiteral("could not be read back"))) << rowError.message.toStdString();
        }
    }
}

// Data of every length modulo three, and every byte value, is written as
// the platform's standard Base64 with padding.
TEST(KesJSONCoder, DataIsWrittenAsStandardBase64)
{
    // Lengths from 0 to 69 pass through all three remainders modulo three, hence through no
    // padding, two signs and one, and include empty data.
    for (int length = 0; length < 70; ++length) {
        QByteArray bytes;
        for (int i = 0; i < length; ++i) bytes.append(static_cast<char>((i * 97 + length * 31) & 0xFF));
        // The last round swaps its 69 bytes for all 256 byte values. As 256 = 3 * 85 + 1, that
        // text ends in two padding signs; the trace for it still says 69.
        if (length == 69) {
            bytes.clear();
            for (int b = 0; b < 256; ++b) bytes.append(static_cast<char>(b));
        }
        SCOPED_TRACE(length);
        EXPECT_EQ(write(ns::Data::data(bytes)), QByteArray(R"({"#c":"NSData","data":")") + bytes.toBase64() + QByteArray(R"("})"));
        // The result is kept in a variable because back is a plain pointer into it and would
        // dangle if the object were released at the end of the statement.
        const KesObjectPtr decoded = read(write(ns::Data::data(bytes)));
        const auto *back = dynamic_cast<const ns::Data *>(decoded.get());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->bytes(), bytes);
    }
}
