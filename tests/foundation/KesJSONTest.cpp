/*
 * Tests the JSON coder and decoder from plain values up to graphs of stored objects. Small model
 * classes feed them: Shape is written by reference, Speed supplies its own JSON form, Mover holds
 * value providers, and Fields writes whatever keys it is given. Identifiers answers the questions
 * of the coders and the decoder about stored objects. A class has to be registered before a text
 * naming it is decoded, so the tests that decode such texts register first. The last tests compare
 * the text written directly with the text made from a tree of JSON values.
 */
#include "KesFoundationFixtures.h"

#include "foundation/KesCodingRegistry.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "foundation/KesJSONPrimitive.h"
#include "foundation/KesJSONReferenceCoder.h"
#include "platform/core/NSIndexSet.h"

#include "KesTestSupport.h"

#include <QtCore/QHash>
#include <limits>

using ns::num;
using ns::str;

namespace {

// For objects that must encode: an error is recorded as a test failure, but the data is still
// returned and the test goes on. Cases that expect an error call KesJSONCoder themselves.
QByteArray write(const KesObjectPtr &object)
{
    KesError error;
    QByteArray data = KesJSONCoder::jsonDataForObject(object, &error);
    EXPECT_TRUE(error.isNull()) << error.message.toStdString();
    return data;
}

// The counterpart of write for texts that must decode. After a failure the result may be null, so
// callers assert their cast before using it.
KesObjectPtr read(const QByteArray &data)
{
    KesError error;
    KesObjectPtr object = KesJSONDecoder::objectFromJSONData(data, &error);
    EXPECT_TRUE(error.isNull()) << data.toStdString() << ": " << error.message.toStdString();
    return object;
}

} // namespace

TEST(KesJSONPrimitive, FormsAreByteExact)
{
    auto set = ns::Set::setWithObjects({num(1), num(2)});
    struct Row { KesObjectPtr value; const char *json; };
    // Empty collections still write their arrays, as in "values":[] for a set. The reader depends
    // on that, since a set without "values" is refused as malformed further down.
    const Row rows[] = {
        {str("a\"b\\c\n\x01"), R"("a\"b\\c\n\u0001")"},
        {str("\u00e9\u6f22"), "\"\u00e9\u6f22\""},
        {num(42), "42"},
        {num(-7), "-7"},
        {num(2.5), "2.5"},
        {num(2.0), "2.0"},
        {num(0.1), "0.1"},
        {num(true), "true"},
        {ns::Array::array(), "[]"},
        {ns::Array::arrayWithObjects({num(1), str("x"), num(false)}), R"([1,"x",false])"},
        {ns::Set::set(), R"({"#c":"NSSet","values":[]})"},
        {set, R"({"#c":"NSSet","values":[1,2]})"},
        {ns::Dictionary::dictionary(), R"({"#c":"NSDictionary","keys":[],"values":[]})"},
        {ns::Dictionary::dictionaryWithPairs({{str("a"), set}}), R"({"#c":"NSDictionary","keys":["a"],"values":[{"#c":"NSSet","values":[1,2]}]})"},
        {ns::Dictionary::dictionaryWithPairs({{num(3), str("three")}}), R"({"#c":"NSDictionary","keys":[3],"values":["three"]})"},
        {ns::Data::data(QByteArray("\x00\x01\x02", 3)), R"({"#c":"NSData","data":"AAEC"})"},
        {ns::Data::data(QByteArray()), R"({"#c":"NSData","data":""})"},
        {ns::Data::data(QByteArray("\xfb\xff", 2)), R"({"#c":"NSData","data":"+/8="})"},
        {ns::IndexSet::indexSetWithIndexes({6, 0, 5}), R"({"#c":"NSIndexSet","indexes":[0,5,6]})"},
        {ns::Array::arrayWithObjects({ns::Array::arrayWithObjects({ns::Set::setWithObjects({str("deep")})})}), R"([[{"#c":"NSSet","values":["deep"]}]])"},
    };
    for (const auto &row : rows) {
        const QByteArray json = write(row.value);
        // Compared as bytes, so key order, spacing and number format are all part of the form. The
        // index set built from 6, 0, 5 must come out sorted as 0, 5, 6.
        EXPECT_EQ(json, QByteArray(row.json)) << KesDescribe(row.value).toStdString();
        // Round trip: equal values; writing again gives the same bytes.
        KesObjectPtr back = read(json);
        EXPECT_TRUE(KesIsEqual(back, row.value)) << row.json;
        EXPECT_EQ(write(back), json) << row.json;
    }
}

TEST(KesJSONPrimitive, RoundTripKinds)
{
    // A boolean stays a boolean; number keys stay numbers; sets come back
    // immutable and plain, arrays and index sets mutable.
    auto b = kes_cast<ns::Array>(read("[true,1]"));
    ASSERT_TRUE(b);
    EXPECT_TRUE(kes_cast<ns::Number>(b->objectAtIndex(0))->isBoolean());
    // Both elements are numbers, and isBoolean is what separates true from 1 after reading.
    EXPECT_FALSE(kes_cast<ns::Number>(b->objectAtIndex(1))->isBoolean());
    EXPECT_TRUE(b->isMutable());

    auto d = kes_cast<ns::Dictionary>(read(R"({"#c":"NSDictionary","keys":[1,"1"],"values":["n","s"]})"));
    ASSERT_TRUE(d);
    // Keys and values are paired by position: the first key, the number 1, gets "n", and the
    // second, the string "1", gets "s".
    EXPECT_TRUE(KesIsEqual(d->objectForKey(num(1).get()), str("n")));
    EXPECT_TRUE(KesIsEqual(d->objectForKey(QStringLiteral("1")), str("s")));
    EXPECT_FALSE(d->isMutable());

    auto s = kes_cast<ns::Set>(read(R"({"#c":"NSSet","values":["x","x"]})"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->count(), 1u);
    EXPECT_FALSE(s->isMutable());

    auto i = kes_cast<ns::IndexSet>(read(R"({"#c":"NSIndexSet","indexes":[3,1]})"));
    ASSERT_TRUE(i);
    EXPECT_TRUE(i->isEqual(ns::IndexSet::indexSetWithIndexes({1, 3}).get()));
    // The text says NSIndexSet, yet the object read is of the mutable class, so the tag does not
    // fix the mutability of the result.
    EXPECT_EQ(i->className(), QStringLiteral("NSMutableIndexSet"));
}

TEST(KesJSONPrimitive, DoublesAreDeterministic)
{
    // Coded doubles are narrowed to single precision and written in the
    // shortest text that reads back as the same double.
    struct Level final : KesObject, KesCodable {
        double v;
        // The value is kept as a full double, so the narrowing seen in the texts below happens in
        // encodeDouble and not here.
        explicit Level(double v) : v(v) {}
        void encodeWithCoder(KesCoder &coder) const override { coder.encodeDouble(v, QStringLiteral("v")); }
        QString className() const override { return QStringLiteral("Level"); }
    };
    EXPECT_EQ(write(std::make_shared<Level>(0.1)), QByteArray(R"({"#c":"Level","v":0.10000000149011612})"));
    EXPECT_EQ(write(std::make_shared<Level>(1.0 / 3.0)), QByteArray(R"({"#c":"Level","v":0.3333333432674408})"));
    // Too large for single precision, so the largest finite float is written. Only values that are
    // not finite from the start end in an error.
    EXPECT_EQ(write(std::make_shared<Level>(1e300)), QByteArray(R"({"#c":"Level","v":3.4028234663852886e+38})"));

    // Non-finite doubles cannot be written as JSON: an error, not invalid text.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        KesError error;
        // Here the number reaches the coder through encodeDouble, in the second call as an element
        // of an array. Both ways must end in the same error code and empty data.
        EXPECT_TRUE(KesJSONCoder::jsonDataForObject(std::make_shared<Level>(bad), &error).isEmpty());
        EXPECT_EQ(error.code, KesCodingError_NotANumber);
        error = {};
        EXPECT_TRUE(KesJSONCoder::jsonDataForObject(ns::Array::arrayWithObjects({num(bad)}), &error).isEmpty());
        EXPECT_EQ(error.code, KesCodingError_NotANumber);
    }
}

TEST(KesJSONPrimitive, MalformedInputIsADecodingError)
{
    struct Row { const char *json; const char *message; };
    // The rows go from text that is no JSON, through missing or mistyped tags and fields, to
    // single bad elements. Two keys with one value are refused as a whole, because the pairs are
    // matched by position.
    const Row rows[] = {
        {R"([1,2)", "does not parse"},
        {R"({"#c":"NSSet","values":[1,)", "does not parse"},
        {"", "does not parse"},
        {"\xff", "does not parse"},
        {R"({"values":[1]})", "no class tag"},
        {R"({"#c":7})", "class tag \"#c\" must be a string"},
        {R"({"#c":"NSSet"})", "A JSON array is missing"},
        {R"({"#c":"NSSet","values":{"a":1}})", "Expected a JSON array"},
        {R"({"#c":"NSSet","values":[{"a":1}]})", "A JSON object has no class tag"},
        {R"({"#c":"NSSet","values":"x"})", "Expected a JSON array"},
        {R"({"#c":"NSSet","values":[1,null]})", "Unexpected null at index 1"},
        {R"({"#c":"NSDictionary","keys":["a","b"],"values":[1]})", "2 keys but 1 values"},
        {R"({"#c":"NSDictionary","keys":["a"]})", "A JSON array is missing"},
        {R"({"#c":"NSDictionary","keys":[null],"values":[1]})", "Unexpected null"},
        {R"({"#c":"NSData"})", "has no \"data\""},
        {R"({"#c":"NSData","data":5})", "must be a string"},
        {R"({"#c":"NSData","data":"AAE"})", "not valid Base64"},
        {R"({"#c":"NSData","data":"AA\nEC"})", "not valid Base64"},
        {R"({"#c":"NSData","data":"AA*C"})", "not valid Base64"},
        {R"({"#c":"NSIndexSet"})", "has no \"indexes\""},
        {R"({"#c":"NSIndexSet","indexes":5})", "must be an array"},
        {R"({"#c":"NSIndexSet","indexes":["1"]})", "not an index"},
        {R"({"#c":"NSIndexSet","indexes":[-1]})", "not an index"},
        {R"({"#c":"NSIndexSet","indexes":[1.5]})", "not an index"},
        {R"({"#c":"NSString"})", "Expected a JSON string"},
        {R"({"#c":"NSArray"})", "Expected a JSON array"},
        {R"({"#r":"AAAA"})", "No object for the reference AAAA"},
        {R"({"#r":3})", "reference must be a string"},
        {R"({"#c":"Swatch","tag":3})", "Object for key tag must be of class NSString"},
    };
    KesRegisterCodableClass<Swatch>(QStringLiteral("Swatch"));
    for (const auto &row : rows) {
        // Made anew for each row, so that no row can pass on the error of the one before.
        KesError error;
        EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(QByteArray(row.json), &error)) << row.json;
        EXPECT_EQ(error.domain, KesCodingErrorDomain) << row.json;
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(row.message))) << row.json << " -> " << error.message.toStdString();
    }

    // Only white space may follow the value; a NUL byte is no end of the text.
    struct Trailing { QByteArray json; bool accepted; };
    // The texts are byte arrays with explicit lengths, since a C string would drop the NUL and
    // what follows it. "123\0" with length 4 is therefore three digits and a zero byte, and must
    // be refused although "123" alone is a valid number.
    const Trailing trailing[] = {
        {QByteArray("123\0", 4), false},
        {QByteArray("123 \0 ", 6), false},
        {QByteArray("[1]\0[2]", 7), false},
        {QByteArray("\"a\0\"", 4), false},
        {QByteArray(R"({"#c":"NSSet","values":[]})") + '\0', false},
        {QByteArray("123 x"), false},
        {QByteArray("123 \r\n\t"), true},
    };
    for (const auto &row : trailing) {
        KesError error;
        const KesObjectPtr object = KesJSONDecoder::objectFromJSONData(row.json, &error);
        // Percent encoding makes NUL bytes and white space visible in the failure message.
        EXPECT_EQ(bool(object), row.accepted) << row.json.toPercentEncoding().toStdString();
        if (!row.accepted) {
            EXPECT_TRUE(error.message.contains(QStringLiteral("does not parse"))) << error.message.toStdString();
        }
    }

    // Nesting is bounded.
    KesError error;
    // Well-formed apart from its depth of 100000, so the error must come from the depth limit and
    // not from the syntax.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(deep, &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("deeper than"))) << error.message.toStdString();
}

namespace {

// A model object stored under an identifier of its own.
class Shape final : public KesObject, public KesCodable {
public:
    Shape(QString name, std::vector<KesObjectPtr> parts) : name(std::move(name)), parts(std::move(parts)) {}
    const QString name;
    // Held const and filled in the constructor, so a Shape cannot exist before its parts do.
    // Decoding has to finish the referenced objects first.
    const std::vector<KesObjectPtr> parts;
    // Makes the coder treat a Shape as a stored object: inside another object it appears as
    // {"#r":"name"} and its content goes to a text of its own.
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override
    {
        coder.encodeString(name, QStringLiteral("name"));
        // The parts are handed over as they are. The coder decides for each one whether it is
        // written in place, like "x", or as a reference.
        coder.encodeObject(ns::Array::arrayWithObjects(parts), QStringLiteral("parts"));
    }
    static std::shared_ptr<const Shape> initWithCoder(KesDecoder &decoder)
    {
        auto name = decoder.decodeObjectOfClass<ns::String>(QStringLiteral("name"), QStringLiteral("NSString"));
        auto parts = decoder.decodeObjectOfClass<ns::Array>(QStringLiteral("parts"), QStringLiteral("NSArray"));
        // Both keys are required. A Shape without parts still passes, because it was written with
        // an empty array, which is not null.
        if (!name || !parts) return nullptr;
        return std::make_shared<const Shape>(name->text(), parts->objects());
    }
    QString className() const override { return QStringLiteral("Shape"); }
};

// One object serves as delegate for the coder, the reference coder and the decoder, so all three
// work with the same identifiers.
struct Identifiers final : KesJSONCoderDelegate, KesJSONReferenceCoderDelegate, KesJSONDecoderDelegate {
    // The cast is unchecked, so it holds only while the objects asked about are Shapes. Another
    // class with an identifier would need a branch of its own here.
    QString idOf(const KesObjectPtr &o) { return static_cast<const Shape &>(*o).name; }
    QString cosmosIDForObject(KesJSONCoder &, const KesObjectPtr &o) override { return idOf(o); }
    QString cosmosIDForObject(KesJSONReferenceCoder &, const KesObjectPtr &o) override { return idOf(o); }
    // An unknown identifier gives a null pointer, the default of QHash::value, which the decoder
    // turns into a reference error.
    KesObjectPtr objectForCosmosID(KesJSONDecoder &, const QString &id) override { return known.value(id); }
    void didCreateObject(KesJSONDecoder &, const KesObjectPtr &, const QString &id) override { created << id; }
    // Objects that the decoder may find outside the texts it was given. Tests fill and clear it to
    // make a reference resolve or fail.
    QHash<QString, KesObjectPtr> known;
    // Grows with every object reported and is not cleared between calls, so its size has to be
    // checked before the next decoding.
    QStringList created;
};

} // namespace

TEST(KesJSONCoder, ReferencesBetweenStoredObjects)
{
    KesRegisterCodableClass<Shape>(QStringLiteral("Shape"));
    // The leaf is reachable twice, directly from root and through the set in mid. This shows
    // whether shared objects are written once and come back as one instance.
    auto leaf = std::make_shared<const Shape>(QStringLiteral("leaf"), std::vector<KesObjectPtr>{});
    auto mid = std::make_shared<const Shape>(QStringLiteral("mid"), std::vector<KesObjectPtr>{ns::Set::setWithObjects({leaf}), str("x")});
    auto root = std::make_shared<const Shape>(QStringLiteral("root"), std::vector<KesObjectPtr>{mid, leaf});

    Identifiers ids;
    KesError error;
    auto encoded = KesJSONCoder::encodedObjects({root}, &ids, &error);
    ASSERT_TRUE(encoded) << error.message.toStdString();
    // Three texts for three objects, starting with the root, although the leaf is met twice.
    ASSERT_EQ(encoded->size(), 3u);
    EXPECT_EQ((*encoded)[0].json, QByteArray(R"({"#c":"Shape","#r":"root","name":"root","parts":[{"#r":"mid"},{"#r":"leaf"}]})"));
    // Holds direct references alone: the leaf is listed because root names it itself, not because
    // mid does.
    EXPECT_EQ((*encoded)[0].children, QStringList({"mid", "leaf"}));
    EXPECT_EQ((*encoded)[1].json, QByteArray(R"({"#c":"Shape","#r":"mid","name":"mid","parts":[{"#c":"NSSet","values":[{"#r":"leaf"}]},"x"]})"));
    EXPECT_EQ((*encoded)[2].cosmosID, QStringLiteral("leaf"));

    // The reference coder must find the same links without producing text. It also looks inside
    // the plain set in mid, where the leaf is.
    auto references = KesJSONReferenceCoder::cosmosIDsToUsedCosmosIDsForObjects({root}, &ids);
    EXPECT_EQ(references.value(QStringLiteral("root")), QStringList({"mid", "leaf"}));
    EXPECT_EQ(references.value(QStringLiteral("mid")), QStringList({"leaf"}));
    EXPECT_EQ(references.value(QStringLiteral("leaf")), QStringList());
    // Needed next to the check of the leaf, because value() gives an empty list for a missing key
    // too. The size proves that the leaf has an entry.
    EXPECT_EQ(references.size(), 3);

    // Decoding in any order resolves references among the texts, sharing instances.
    std::vector<QByteArray> texts{(*encoded)[2].json, (*encoded)[0].json, (*encoded)[1].json};
    // The texts come as leaf, root, mid, so root is read before the mid it refers to. The results
    // keep the order of the texts, hence the indexes 0, 1 and 2 below.
    auto objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(texts, &ids, &error);
    ASSERT_TRUE(objects) << error.message.toStdString();
    auto leafBack = kes_cast<Shape>(objects->objectAtIndex(0));
    auto rootBack = kes_cast<Shape>(objects->objectAtIndex(1));
    auto midBack = kes_cast<Shape>(objects->objectAtIndex(2));
    ASSERT_TRUE(leafBack && rootBack && midBack);
    // Comparing the pointers checks for the same instance; an equal copy would fail.
    EXPECT_EQ(rootBack->parts[0], midBack);
    EXPECT_EQ(rootBack->parts[1], leafBack);
    EXPECT_EQ(kes_cast<ns::Set>(midBack->parts[0])->anyObject(), leafBack);
    // One report per object, even though two others refer to the leaf.
    EXPECT_EQ(ids.created.size(), 3);

    // A reference outside the texts goes to the delegate; a missing one is an error.
    ids.known.insert(QStringLiteral("leaf"), leaf);
    // Only the text of mid is passed, so the leaf has to come from the delegate, and the check
    // below expects the very object put into known.
    objects = KesJSONDecoder::decodeObjectsFromArrayOfJSONs({(*encoded)[1].json}, &ids, &error);
    ASSERT_TRUE(objects) << error.message.toStdString();
    EXPECT_EQ(kes_cast<ns::Set>(kes_cast<Shape>(objects->objectAtIndex(0))->parts[0])->anyObject(), leaf);
    ids.known.clear();
    // The same text as before; the emptied table alone turns success into an error.
    EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs({(*encoded)[1].json}, &ids, &error));
    EXPECT_EQ(error.code, KesCodingError_Reference);

    // A truncated text refuses the whole batch.
    EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs({(*encoded)[2].json, (*encoded)[0].json.left(20)}, &ids, &error));
    // The cut at 20 bytes falls right after the quote that opens the identifier of root. The leaf
    // before it is complete, but no partial result is returned.
    EXPECT_EQ(error.code, KesCodingError_Malformed);
    // Texts that refer to each other in a cycle are refused.
    EXPECT_FALSE(KesJSONDecoder::decodeObjectsFromArrayOfJSONs(
        {R"({"#c":"Shape","#r":"a","name":"a","parts":[{"#r":"b"}]})", R"({"#c":"Shape","#r":"b","name":"b","parts":[{"#r":"a"}]})"}, &ids, &error));
    // Object a needs b as a finished part and b needs a, so neither can be built first.
    EXPECT_EQ(error.code, KesCodingError_Reference);
}

TEST(KesJSONCoder, EncodingIsDeterministic)
{
    // Builds new objects on each call. Two results hold equal content at different addresses, so
    // an order taken from pointers would show up as different text.
    auto build = [] {
        auto d = ns::MutableDictionary::dictionary();
        // For i = 3 this stores the set of 3 and "21" under the key "3". Mixing numbers and
        // strings also puts the order within a set to the test.
        for (int i = 0; i < 50; ++i) d->setObject(ns::Set::setWithObjects({num(i), str(QString::number(i * 7).toUtf8().constData())}), str(QString::number(i).toUtf8().constData()));
        return d;
    };
    EXPECT_EQ(write(build()), write(build()));
}

namespace {

// A number with a velocity, written as a plain number when the velocity is
// 0 and as {"#n", "#nv"} otherwise: the shape of the animatable number.
class Speed final : public KesObject, public KesCodable, public KesJSONPrimitive {
public:
    Speed(double value, double velocity) : value(value), velocity(velocity) {}
    const double value, velocity;
    // Left empty because the text comes from the primitive representation below.
    void encodeWithCoder(KesCoder &) const override {}
    KesObjectPtr KesJSONPrimitiveRepresentationForCoder(KesJSONCoder &) const override
    {
        // At velocity 0 the object form is dropped, and reading a plain number gives velocity 0
        // again, so nothing is lost.
        if (velocity == 0) return num(value);
        // This dictionary is a JSON object of the tree and not a value to encode, so it is written
        // as {"#n":2.0,"#nv":0.5} without a class tag.
        auto form = ns::MutableDictionary::dictionary();
        form->setObject(num(value), QStringLiteral("#n"));
        form->setObject(num(velocity), QStringLiteral("#nv"));
        return form;
    }
    // Nothing to report: a Speed holds two doubles and refers to no stored object.
    void KesJSONGatherReferencesForCoder(KesJSONReferenceCoder &) const override {}
    // Accepts both forms that the representation above can produce. The casts give null for a
    // wrong kind or a null pointer, so input that fits neither form ends at the failure below.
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
        // A missing "#nv" means velocity 0, while "#n" is required.
        return std::make_shared<const Speed>(v->doubleValue(), nv ? nv->doubleValue() : 0);
    }
    QString className() const override { return QStringLiteral("Speed"); }
};

class Mover final : public KesObject, public KesCodable {
public:
    KesObjectPtr speed;
    // Stays null when the text has no such key.
    ns::ArrayPtr keys;
    void encodeWithCoder(KesCoder &coder) const override { coder.encodeValueProvider(speed, QStringLiteral("speed")); }
    static std::shared_ptr<const Mover> initWithCoder(KesDecoder &decoder)
    {
        auto m = std::make_shared<Mover>();
        m->speed = decoder.decodeValueProviderForKey(QStringLiteral("speed"));
        // Asked for first because this key is optional. The speed above is read without asking, so
        // a text that lacks it is an error.
        if (decoder.containsValueForKey(QStringLiteral("keys"))) m->keys = decoder.decodeArrayOfValueProvidersForKey(QStringLiteral("keys"));
        // The decoder remembers a failure, so one check at the end covers both reads and keeps a
        // half-filled object from getting out.
        return decoder.failed() ? nullptr : m;
    }
    QString className() const override { return QStringLiteral("Mover"); }
};

} // namespace

TEST(KesJSONDecoder, NumbersAndValueProvidersGoToTheRegisteredNumberClass)
{
    // Value providers are read through the function registered under this name, so it must be in
    // place before the first Mover is decoded.
    KesCodingRegistry::registerPrimitiveClass(QStringLiteral("KesNumber"), Speed::read);
    KesRegisterCodableClass<Mover>(QStringLiteral("Mover"));

    auto mover = std::make_shared<Mover>();
    mover->speed = std::make_shared<const Speed>(2, 0.5);
    // The value is a double and so is written as 2.0. The text read below has the integer 2, which
    // must be accepted as well.
    EXPECT_EQ(write(mover), QByteArray(R"({"#c":"Mover","speed":{"#n":2.0,"#nv":0.5}})"));

    auto back = kes_cast<Mover>(read(R"({"#c":"Mover","speed":{"#n":2,"#nv":0.5}})"));
    ASSERT_TRUE(back);
    EXPECT_EQ(kes_cast<Speed>(back->speed)->velocity, 0.5);
    // A plain number read as a value provider is a number of that value.
    back = kes_cast<Mover>(read(R"({"#c":"Mover","speed":3,"keys":[1,{"#n":4,"#nv":1}]})"));
    ASSERT_TRUE(back);
    EXPECT_EQ(kes_cast<Speed>(back->speed)->value, 3);
    ASSERT_EQ(back->keys->count(), 2u);
    // The array mixes the plain number 1 with an object form, and each element goes through the
    // registered function on its own.
    EXPECT_EQ(kes_cast<Speed>(back->keys->objectAtIndex(1))->velocity, 1);

    KesError error;
    EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(R"({"#c":"Mover"})", &error));
    // The whole message is compared here, including the name of the key.
    EXPECT_EQ(error.message, QStringLiteral("No JSON object for key: speed"));
    EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(R"({"#c":"Mover","speed":1,"keys":[1,null]})", &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("Unexpected null"))) << error.message.toStdString();
}

namespace {

// Writes its fields in a given order, keys repeated as given.
class Fields final : public KesObject, public KesCodable {
public:
    // A list of pairs and not a dictionary, because the order and the repeated keys are what the
    // tests are about.
    std::vector<std::pair<QString, KesObjectPtr>> fields;
    void encodeWithCoder(KesCoder &coder) const override
    {
        for (const auto &[key, value] : fields) {
            // Picks the coder method by the kind of number. Doubles go through encodeDouble and
            // are narrowed, so 0.1 is written as 0.10000000149011612. A null value fails the cast
            // and reaches encodeObject as null.
            if (const auto *n = dynamic_cast<const ns::Number *>(value.get()); n && n->kind() == ns::Number::Kind::Double) coder.encodeDouble(n->doubleValue(), key);
            else if (n && n->kind() == ns::Number::Kind::Bool) coder.encodeBool(n->boolValue(), key);
            else if (n) coder.encodeInteger(n->integerValue(), key);
            else coder.encodeObject(value, key);
        }
    }
    QString className() const override { return QStringLiteral("Fields"); }
};

std::shared_ptr<const Fields> fields(std::vector<std::pair<QString, KesObjectPtr>> list)
{
    // Filled while still mutable, then returned as a pointer to const.
    auto f = std::make_shared<Fields>();
    f->fields = std::move(list);
    return f;
}

} // namespace

// The coder writes objects straight to text; the text is the one of the tree
// of JSON values that the coder hands to primitives, in every case: plain
// values, primitives, nested objects, references, and keys written twice (the
// first place, the last value), also the class and reference keys.
TEST(KesJSONCoder, TextIsTheTextOfTheJSONTree)
{
    auto data = ns::Data::data(QByteArray("\x01\xfe", 2));
    // Has no identifier, so the case that lists it twice writes it out in full both times. Its
    // string needs escapes and holds a non-ASCII character.
    auto nested = fields({{QStringLiteral("s"), str("a\"\u00e9\n")}, {QStringLiteral("d"), num(0.1)}});
    auto shape = std::make_shared<const Shape>(QStringLiteral("shape"), std::vector<KesObjectPtr>{});
    // Two cases write "#c" or "#r" as ordinary fields, keys the coder also uses for itself, to
    // check that both ways settle the clash alike.
    const KesObjectPtr cases[] = {
        fields({}),
        fields({{QStringLiteral("a"), num(1)}, {QStringLiteral("b"), num(true)}, {QStringLiteral("c"), num(2.5)}, {QStringLiteral("n"), nullptr}}),
        fields({{QStringLiteral("plain"), ns::Array::arrayWithObjects({num(1), str("x"), ns::Set::setWithObjects({num(2), str("y")}),
                                                                       ns::Dictionary::dictionaryWithPairs({{str("k"), data}, {num(4), ns::IndexSet::indexSetWithIndexes({1, 9})}})})},
                {QStringLiteral("speed"), std::make_shared<const Speed>(2, 1.5)},
                {QStringLiteral("nested"), ns::Array::arrayWithObjects({nested, nested})},
                {QStringLiteral("shape"), shape}}),
        fields({{QStringLiteral("a"), num(1)}, {QStringLiteral("b"), num(2)}, {QStringLiteral("a"), str("again")}}),
        fields({{QStringLiteral("#c"), str("Other")}, {QStringLiteral("x"), fields({{QStringLiteral("y"), num(1)}, {QStringLiteral("y"), num(2)}})}}),
        ns::Array::arrayWithObjects({fields({{QStringLiteral("#r"), str("r")}}), shape, data}),
    };
    for (const KesObjectPtr &object : cases) {
        Identifiers ids;
        KesError error;
        const QByteArray text = KesJSONCoder::jsonDataForObject(object, &error, &ids);
        // Two failed encodings would both be empty and compare as equal, so an empty text has to
        // stop the test before the comparison.
        ASSERT_FALSE(text.isEmpty()) << error.message.toStdString();
        // The second way: build the tree of JSON values with a coder of its own, then write that
        // tree. The delegate is needed here too, as some cases contain a Shape.
        KesJSONCoder coder(&ids);
        const QByteArray fromTree = KesJSONCoder::dataWithJSONObject(coder.jsonRepresentationForObject(object), &error);
        EXPECT_EQ(text, fromTree);
    }
    // The second value of "a" replaces the first in place: 1, 2, 3 under a, b, a gives a = 3 ahead
    // of b = 2.
    EXPECT_EQ(write(fields({{QStringLiteral("a"), num(1)}, {QStringLiteral("b"), num(2)}, {QStringLiteral("a"), num(3)}})),
              QByteArray(R"({"#c":"Fields","a":3,"b":2})"));

    // Stored objects: each text as its tree, the children in the order first met.
    Identifiers ids;
    KesError error;
    const auto leaf = std::make_shared<const Shape>(QStringLiteral("leaf"), std::vector<KesObjectPtr>{});
    // Refers to the leaf four times: as first and last part, and twice under the repeated key "l"
    // of an object written in place.
    const auto root = std::make_shared<const Shape>(QStringLiteral("root"), std::vector<KesObjectPtr>{leaf, fields({{QStringLiteral("l"), leaf}, {QStringLiteral("l"), leaf}}), leaf});
    const auto encoded = KesJSONCoder::encodedObjects({root}, &ids, &error);
    ASSERT_TRUE(encoded) << error.message.toStdString();
    ASSERT_EQ(encoded->size(), 2u);
    EXPECT_EQ((*encoded)[0].json, QByteArray(R"({"#c":"Shape","#r":"root","name":"root","parts":[{"#r":"leaf"},{"#c":"Fields","l":{"#r":"leaf"}},{"#r":"leaf"}]})"));
    // Four references, one entry: children are listed without repeats, including those met inside
    // objects written in place.
    EXPECT_EQ((*encoded)[0].children, QStringList({"leaf"}));

    // The first error wins; nothing is written.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        error = {};
        EXPECT_TRUE(KesJSONCoder::jsonDataForObject(fields({{QStringLiteral("d"), num(bad)}}), &error).isEmpty());
        EXPECT_EQ(error.code, KesCodingError_NotANumber);
        error = {};
        // The bad number stands in the field before the Shape, yet the reference error is
        // reported, so field order does not decide which error is seen.
        EXPECT_TRUE(KesJSONCoder::jsonDataForObject(fields({{QStringLiteral("x"), ns::Array::arrayWithObjects({num(bad)})}, {QStringLiteral("s"), shape}}), &error).isEmpty());
        EXPECT_EQ(error.code, KesCodingError_Reference); // no delegate for the shape: the coder's error comes first
    }
}

// Text written straight from objects nests no deeper than the tree writer lets
// it: arrays, sets and stored objects all count against the reader's depth.
TEST(KesJSONCoder, TextNestsNoDeeperThanTheReaderReads)
{
    // Tries both sides of the limit: 0 gives the deepest text allowed, 1 goes one level beyond.
    for (const int extra : {0, 1}) {
        KesObjectPtr deep = num(1);
        for (int i = 0; i < KesJSONDecoder::MaximumDepth - 2 + extra; ++i) deep = ns::Array::arrayWithObjects({deep});
        // The set adds its tagged object and the "values" array inside it. With MaximumDepth - 2
        // arrays below, that makes exactly MaximumDepth levels, or one more when extra is 1.
        const KesObjectPtr inSet = ns::Set::setWithObjects({deep}); // two levels more
        KesError error;
        const QByteArray text = KesJSONCoder::jsonDataForObject(inSet, &error);
        KesJSONCoder coder;
        KesError treeError;
        const QByteArray fromTree = KesJSONCoder::dataWithJSONObject(coder.jsonRepresentationForObject(inSet), &treeError);
        EXPECT_EQ(text, fromTree) << extra;
        EXPECT_EQ(text.isEmpty(), extra == 1);
        // Covers both rounds: the messages must agree when both ways succeed, and both must give
        // the same reason when the depth is exceeded.
        EXPECT_EQ(error.message, treeError.message);
    }
}
