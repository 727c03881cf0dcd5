#include "model/KesCosmos.h"

#include "foundation/KesCodingRegistry.h"
#include "geometry/KesGeometryScrollRect.h"
#include "model/KesLibrary.h"
#include "KesTestModelCoding.h"
#include "KesTestSupport.h"
#include "values/KesNumber.h"

#include <QtCore/QStringList>

namespace {

KesVariablePtr variable(const char *name) { return KesVariable::variableWithName(QString::fromLatin1(name), KesNumber::numberWithValue(1)); }

// A stored object whose class answers one instance to every reader.
class SharedReading final : public KesObject, public KesCodable {
public:
    static KesObjectPtr instance()
    {
        static const KesObjectPtr shared = std::make_shared<SharedReading>();
        return shared;
    }
    static KesObjectPtr initWithCoder(KesDecoder &) { return instance(); }
    void encodeWithCoder(KesCoder &) const override {}
    bool hasKesCosmosID() const override { return true; }
    QString className() const override { return QStringLiteral("SharedReading"); }
};

} // namespace

TEST(KesCosmos, OneLiveObjectKeepsOneID)
{
    KesCosmos cosmos;
    auto a = variable("a");
    const auto twin = a->clone(); // equal in every field, still another object
    const KesCosmosIDPtr id = cosmos.cosmosIDForCosmosObject(a);
    EXPECT_EQ(cosmos.cosmosIDForCosmosObject(a), id);
    EXPECT_FALSE(cosmos.cosmosIDForCosmosObject(twin)->isEqual(id.get()));
    EXPECT_EQ(cosmos.cosmosObjectForCosmosID(*id), a);

    // Destroyed: its ID resolves to nothing, and a new object gets a new ID.
    a.reset();
    EXPECT_FALSE(cosmos.cosmosObjectForCosmosID(*id));
    const auto b = variable("b");
    EXPECT_FALSE(cosmos.cosmosIDForCosmosObject(b)->isEqual(id.get()));
    EXPECT_KES_ASSERTION(cosmos.cosmosIDForCosmosObject(nullptr), "object != nil");
    EXPECT_TRUE(KesCosmos::sharedCosmos());
    EXPECT_EQ(KesCosmos::sharedCosmos().get(), KesCosmos::sharedCosmos().get());
}

TEST(KesCosmos, EncodesOnlyWhatTheExcludedObjectsDoNotReach)
{
    KesRegisterModelClasses();
    KesCosmos cosmos;
    const auto a = variable("a"), b = variable("b"), c = variable("c");
    const auto older = KesLibrary::libraryWithVariables({a, b});
    const auto newer = KesLibrary::libraryWithVariables({a, b, c});
    const auto olderID = cosmos.cosmosIDForCosmosObject(older), newerID = cosmos.cosmosIDForCosmosObject(newer);

    KesError error;
    EXPECT_TRUE(cosmos.jsonEncodedCosmosObjects({newerID}, {newerID}, &error)->empty());
    const auto delta = cosmos.jsonEncodedCosmosObjects({newerID}, {olderID}, &error);
    ASSERT_TRUE(delta);
    ASSERT_EQ(delta->size(), 2u); // the new library and c
    EXPECT_EQ((*delta)[0].cosmosID, newerID->stringRepresentation());
    EXPECT_EQ((*delta)[1].cosmosID, cosmos.cosmosIDForCosmosObject(c)->stringRepresentation());
    EXPECT_EQ((*delta)[0].children.size(), 3); // excluded objects are still referred to
    EXPECT_EQ(cosmos.jsonEncodedCosmosObjects({newerID}, {}, &error)->size(), 4u);
    // Objects stored elsewhere are left out as excluded ones are, and asked
    // about once each; a stored root leaves nothing to write.
    QStringList asked;
    const auto storedElsewhere = [&](const KesCosmosID &id) {
        asked << id.stringRepresentation();
        return id.isEqual(cosmos.cosmosIDForCosmosObject(b).get());
    };
    const auto withoutB = cosmos.jsonEncodedCosmosObjects({newerID}, {}, &error, storedElsewhere);
    ASSERT_TRUE(withoutB);
    ASSERT_EQ(withoutB->size(), 3u);
    EXPECT_EQ((*withoutB)[0].children.size(), 3);
    for (const KesJSONEncodedObject &object : *withoutB) EXPECT_NE(object.cosmosID, cosmos.cosmosIDForCosmosObject(b)->stringRepresentation());
    EXPECT_EQ(asked.size(), 4);
    asked.removeDuplicates();
    EXPECT_EQ(asked.size(), 4);
    EXPECT_TRUE(cosmos.jsonEncodedCosmosObjects({newerID}, {}, &error, [](const KesCosmosID &) { return true; })->empty());
    EXPECT_KES_ASSERTION(cosmos.jsonEncodedCosmosObjects({newerID, newerID}, {}, &error), "includedCosmosObjectIDs.count == includedCosmosObjectIDs.set.count");
}

TEST(KesCosmos, ImportingTextsOfLiveObjectsAnswersThoseObjects)
{
    KesCosmos cosmos;
    const auto a = variable("a");
    const auto library = KesLibrary::libraryWithVariables({a, variable("b")});
    const auto encoded = KesTestEncodeThroughCosmos(cosmos, library);

    // Everything is still alive: nothing is decoded again, nothing trips the map.
    KesObjectPtr imported;
    const auto libraryID = cosmos.cosmosIDForCosmosObject(library);
    ASSERT_TRUE(cosmos.importCosmosObjectsFromJSONs(KesTestJSONsOf(encoded), [&] { imported = cosmos.cosmosObjectForCosmosID(*libraryID); }));
    EXPECT_EQ(imported, library);

    // A library read back in a fresh map shares the variable that is still alive there.
    KesCosmos reader;
    const auto aText = std::find_if(encoded.begin(), encoded.end(), [&](const auto &e) { return e.cosmosID == cosmos.cosmosIDForCosmosObject(a)->stringRepresentation(); });
    ASSERT_NE(aText, encoded.end());
    KesObjectPtr aBack;
    ASSERT_TRUE(reader.importCosmosObjectsFromJSONs({aText->json}, [&] { aBack = reader.cosmosObjectForCosmosID(*cosmos.cosmosIDForCosmosObject(a)); }));
    const auto libraryBack = kes_cast<KesLibrary>(KesTestDecodeThroughCosmos(reader, encoded));
    ASSERT_TRUE(libraryBack);
    EXPECT_EQ(libraryBack->variables()[0], aBack);

    // Objects the block keeps stay; the rest are released and their pairs go stale.
    const auto bID = KesCosmosID::cosmosIDFromStringRepresentation(encoded.back().cosmosID);
    KesCosmos third;
    KesObjectPtr kept;
    ASSERT_TRUE(third.importCosmosObjectsFromJSONs(KesTestJSONsOf(encoded), [&] { kept = third.cosmosObjectForCosmosID(*libraryID); }));
    EXPECT_TRUE(kept);
    EXPECT_TRUE(third.cosmosObjectForCosmosID(*bID)); // held by the kept library
    kept.reset();
    EXPECT_FALSE(third.cosmosObjectForCosmosID(*libraryID));
}

// Texts stored under two identifiers that a class reads as its one shared
// instance: the instance keeps the identifier it was first entered under,
// and the second reading is no error (the instance cannot take a second one).
TEST(KesCosmos, ASharedInstanceReadAgainKeepsItsIdentifier)
{
    KesRegisterCodableClass<SharedReading>(QStringLiteral("SharedReading"));
    KesCosmos cosmos;
    const KesCosmosIDPtr first = KesCosmosID::random(), second = KesCosmosID::random();
    const auto text = [](const KesCosmosIDPtr &id) { return QByteArray(R"({"#c":"SharedReading","#r":")") + id->stringRepresentation().toUtf8() + "\"}"; };
    KesObjectPtr read;
    ASSERT_TRUE(cosmos.importCosmosObjectsFromJSONs({text(first)}, [&] { read = cosmos.cosmosObjectForCosmosID(*first); }));
    ASSERT_EQ(read, SharedReading::instance());
    for (const bool inOneBatch : {false, true}) {
        SCOPED_TRACE(inOneBatch ? "both in one batch" : "in a batch of its own");
        const std::vector<QByteArray> texts = inOneBatch ? std::vector<QByteArray>{text(first), text(second)} : std::vector<QByteArray>{text(second)};
        KesObjectPtr again;
        ASSERT_TRUE(cosmos.importCosmosObjectsFromJSONs(texts, [&] { again = cosmos.cosmosObjectForCosmosID(*first); }));
        EXPECT_EQ(again, SharedReading::instance());
        EXPECT_TRUE(cosmos.cosmosIDForCosmosObject(SharedReading::instance())->isEqual(first.get()));
        EXPECT_FALSE(cosmos.cosmosObjectForCosmosID(*second));
    }
}

// The decoder asks whether a text is an identifier and then for its live
// object; each question answers for its own text, whatever was asked before.
TEST(KesCosmos, DecoderQuestionsAnswerForTheTextAsked)
{
    KesCosmos cosmos;
    KesJSONDecoder decoder(&cosmos);
    const auto a = variable("a"), b = variable("b");
    const QString aText = cosmos.cosmosIDForCosmosObject(a)->stringRepresentation();
    const QString bText = cosmos.cosmosIDForCosmosObject(b)->stringRepresentation();
    ASSERT_TRUE(cosmos.acceptsCosmosID(decoder, aText));
    EXPECT_EQ(cosmos.objectForCosmosID(decoder, bText), b);
    EXPECT_EQ(cosmos.objectForCosmosID(decoder, aText), a);
    EXPECT_FALSE(cosmos.acceptsCosmosID(decoder, QStringLiteral("AAECAwQFBgcICQoLDA0ODx==")));
    EXPECT_EQ(cosmos.objectForCosmosID(decoder, aText), a);
    EXPECT_EQ(cosmos.objectForCosmosID(decoder, QStringLiteral("not an identifier")), nullptr);

    // A new object is entered under the text it was read from.
    const auto c = variable("c");
    const QString cText = KesCosmosID::random()->stringRepresentation();
    ASSERT_TRUE(cosmos.acceptsCosmosID(decoder, bText));
    cosmos.didCreateObject(decoder, c, cText);
    EXPECT_EQ(cosmos.cosmosIDForCosmosObject(c)->stringRepresentation(), cText);
    EXPECT_EQ(cosmos.cosmosIDForCosmosObject(b)->stringRepresentation(), bText);
}

// A reference read in place asks for its live object with the UTF-8 text;
// the answer is the whole path's (the text accepted, then its live object)
// for every text, and nil sends the reference the whole way.
TEST(KesCosmos, LiveObjectForUTF8TextAnswersAsTheWholePath)
{
    KesCosmos cosmos;
    KesJSONDecoder decoder(&cosmos);
    const auto a = variable("a");
    const QString aText = cosmos.cosmosIDForCosmosObject(a)->stringRepresentation();
    QString goneText;
    {
        const auto gone = variable("gone");
        goneText = cosmos.cosmosIDForCosmosObject(gone)->stringRepresentation();
    }
    QString lower = aText, spare = aText, shifted = aText;
    lower[3] = lower[3] == u'a' ? u'b' : u'a';
    spare[21] = spare[21] == u'B' ? u'C' : u'B';
    shifted[22] = u'A';
    // Live objects enough that every letter of the alphabet is met.
    std::vector<KesObjectPtr> live;
    std::vector<QByteArray> texts;
    for (int i = 0; i < 100; ++i) {
        live.push_back(variable("v"));
        texts.push_back(cosmos.cosmosIDForCosmosObject(live.back())->stringRepresentation().toUtf8());
    }
    for (const QByteArray &text : {
        aText.toUtf8(),                                          // live
        goneText.toUtf8(),                                       // entered, no longer live
        KesCosmosID::random()->stringRepresentation().toUtf8(),  // never entered
        lower.toUtf8(),                                          // another identifier's text
        spare.toUtf8(),                                          // spare bits set
        shifted.toUtf8(),                                        // no padding
        QByteArray("AAAAAAAAAAAAAAAAAAAAAA=="),                  // all zero
        aText.toUtf8().left(23),                                 // too short
        aText.toUtf8() + "=",                                    // too long
        aText.toUtf8().left(20) + "\xc3\xa9" "A==",              // not ASCII, 24 bytes
        aText.toUtf8().left(20) + "-_A==",                       // URL alphabet
        QByteArray(""),
        QByteArray("not an identifier at all"),
    })
        texts.push_back(text);
    for (const QByteArray &text : texts) {
        const QString asText = QString::fromUtf8(text);
        const KesObjectPtr whole = cosmos.acceptsCosmosID(decoder, asText) ? cosmos.objectForCosmosID(decoder, asText) : nullptr;
        const KesObjectPtr shortCut = cosmos.liveObjectForUTF8CosmosID(decoder, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        EXPECT_EQ(shortCut, whole) << text.toStdString();
    }
    EXPECT_EQ(cosmos.liveObjectForUTF8CosmosID(decoder, aText.toStdString()), a);
}

TEST(KesCosmos, ARefusedBatchLeavesNothingReachable)
{
    KesRegisterModelClasses();
    KesCosmos writer;
    const auto library = KesLibrary::libraryWithVariables({variable("a")});
    auto jsons = KesTestJSONsOf(KesTestEncodeThroughCosmos(writer, library));
    ASSERT_EQ(jsons.size(), 2u);
    const auto variableID = KesCosmosID::cosmosIDFromStringRepresentation(KesTestEncodeThroughCosmos(writer, library).back().cosmosID);

    struct Case {
        const char *name;
        QByteArray extra;
    };
    const Case cases[] = {
        {"unknown class", R"({"#c":"Launcher","#r":"AAECAwQFBgcICQoLDA0ODw=="})"},
        {"not JSON", "{"},
        {"identifier with spare bits", R"({"#c":"KesAnimationGroup","#r":"AAECAwQFBgcICQoLDA0OAB=="})"},
        {"identifier of all zeros", R"({"#c":"KesAnimationGroup","#r":"AAAAAAAAAAAAAAAAAAAAAA=="})"},
        {"dangling reference", R"({"#c":"KesLibrary","#r":"AAECAwQFBgcICQoLDA0ODw==","variables":[{"#r":"AQECAwQFBgcICQoLDA0ODw=="}]})"},
    };
    for (const Case &c : cases) {
        KesCosmos reader;
        bool called = false;
        KesError error;
        std::vector<QByteArray> batch = {jsons[1], jsons[0], c.extra}; // the variable decodes before the failure
        EXPECT_FALSE(reader.importCosmosObjectsFromJSONs(batch, [&] { called = true; }, &error)) << c.name;
        EXPECT_FALSE(called) << c.name;
        EXPECT_FALSE(error.isNull()) << c.name;
        EXPECT_FALSE(reader.cosmosObjectForCosmosID(*variableID)) << c.name;
    }
}

TEST(KesCosmos, EncodeDecodeIntoAFreshMapAndEncodeAgainGivesTheSameBytes)
{
    const auto shared = variable("shared");
    const auto library = KesLibrary::libraryWithVariables({shared, variable("b"), shared});
    const auto back = kes_cast<KesLibrary>(KesTestExpectStableRoundTrip(library));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->variables()[0], back->variables()[2]);
}

TEST(KesCosmos, RetiredClassNamesOfStoredTexts)
{
    KesRegisterModelClasses();
    KesCosmos writer;
    const auto scroll = KesAxisScrollWithDimension::scrollWithWidth(KesNumber::numberWithValue(800), KesNumber::numberWithValue(20));
    auto encoded = KesTestEncodeThroughCosmos(writer, scroll);
    ASSERT_EQ(encoded.size(), 1u);
    QByteArray retired = encoded[0].json;
    retired.replace("\"KesAxisScrollWithDimension\"", "\"KesAxisScroll\"");
    ASSERT_NE(retired, encoded[0].json);

    KesCosmos reader;
    KesObjectPtr back;
    const auto id = KesCosmosID::cosmosIDFromStringRepresentation(encoded[0].cosmosID);
    ASSERT_TRUE(reader.importCosmosObjectsFromJSONs({retired}, [&] { back = reader.cosmosObjectForCosmosID(*id); }));
    const auto typed = kes_cast<KesAxisScrollWithDimension>(back);
    ASSERT_TRUE(typed);
    const auto *dimension = dynamic_cast<const KesNumber *>(typed->dimension().get());
    ASSERT_TRUE(dimension);
    EXPECT_EQ(dimension->doubleValue(), 800);
    // Written again under its current name, as before.
    EXPECT_EQ(KesTestJSONsOf(KesTestEncodeThroughCosmos(reader, back)), KesTestJSONsOf(encoded));
}

namespace {

// The cosmos asked only by text, one reference after the other: the whole
// road the decoder takes for delegates that do not answer by bytes.
struct AskedByText final : KesJSONDecoderDelegate {
    explicit AskedByText(KesCosmos &asked) : cosmos(asked) {}
    KesCosmos &cosmos;
    KesObjectPtr objectForCosmosID(KesJSONDecoder &d, const QString &text) override { return cosmos.objectForCosmosID(d, text); }
    void didCreateObject(KesJSONDecoder &d, const KesObjectPtr &o, const QString &text) override { cosmos.didCreateObject(d, o, text); }
    bool acceptsCosmosID(KesJSONDecoder &d, const QString &text) override { return cosmos.acceptsCosmosID(d, text); }
};

// No live objects and nothing entered, asked by text: what no delegate at all means.
struct AnswersNothing final : KesJSONDecoderDelegate {
    KesObjectPtr objectForCosmosID(KesJSONDecoder &, const QString &) override { return nullptr; }
};

// What a decoded batch is: each object's class and identifier in the map,
// and which of the batch's objects (or of the objects held before) a
// library's variables are.
QStringList shapeOf(const ns::ArrayPtr &decoded, KesCosmos *cosmos, const std::vector<KesObjectPtr> &held)
{
    QStringList shape;
    if (!decoded) return shape;
    const auto placeOf = [&](const KesObjectPtr &object) {
        for (std::size_t i = 0; i < decoded->count(); ++i)
            if (decoded->objectAtIndex(i) == object) return QStringLiteral("batch %1").arg(i);
        for (std::size_t i = 0; i < held.size(); ++i)
            if (held[i] == object) return QStringLiteral("held %1").arg(i);
        return QStringLiteral("elsewhere");
    };
    for (std::size_t i = 0; i < decoded->count(); ++i) {
        const KesObjectPtr object = decoded->objectAtIndex(i);
        const KesCosmosIDPtr id = cosmos ? cosmos->cosmosIDForCosmosObject(object) : nullptr;
        QString line = object->className() + QLatin1Char(' ') + (id ? id->stringRepresentation() : QString()) + QLatin1Char(' ') + placeOf(object);
        if (const auto library = kes_cast<KesLibrary>(object))
            for (const auto &v : library->variables()) line += QStringLiteral(", ") + placeOf(v);
        shape << line;
    }
    return shape;
}

} // namespace

// Stored texts are found by their identifiers' bytes, and a run of
// references asks the map for its live objects together; every batch reads
// as when each identifier is asked for by its text, one at a time: the same
// objects entered under the same identifiers, sharing the same objects, or
// the same refusal.
TEST(KesCosmos, BatchesAskedByBytesReadAsAskedByText)
{
    KesRegisterModelClasses();
    KesCosmos writer;
    std::vector<KesVariablePtr> variables;
    for (int i = 0; i < 40; ++i) variables.push_back(KesVariable::variableWithName(QStringLiteral("v%1").arg(i), KesNumber::numberWithValue(i)));
    variables.push_back(variables[3]); // one variable twice
    const auto encoded = KesTestEncodeThroughCosmos(writer, KesLibrary::libraryWithVariables(variables));
    ASSERT_EQ(encoded.size(), 41u); // the library first, then each variable once
    const std::vector<QByteArray> texts = KesTestJSONsOf(encoded);
    const auto idOf = [&](std::size_t i) { return encoded[i].cosmosID.toUtf8(); };
    const auto reference = [](const QByteArray &id) { return "{\"#r\":\"" + id + "\"}"; };
    ASSERT_TRUE(texts[0].contains(reference(idOf(5))));
    const auto withLibrary = [&](const QByteArray &library) {
        std::vector<QByteArray> batch = texts;
        batch[0] = library;
        return batch;
    };
    const auto libraryWith = [&](std::size_t variable, const QByteArray &replacement) {
        QByteArray library = texts[0];
        return library.replace(reference(idOf(variable)), replacement);
    };
    const auto range = [&](std::size_t from, std::size_t to) { return std::vector<QByteArray>(texts.begin() + from, texts.begin() + to); };
    const QByteArray unknown = KesCosmosID::random()->stringRepresentation().toUtf8();
    std::vector<QByteArray> reversed(texts.rbegin(), texts.rend());
    std::vector<QByteArray> twice = texts;
    twice.push_back(texts[3]);
    std::vector<QByteArray> spareStored = texts;
    spareStored[2].replace(idOf(2), idOf(2).left(21) + (idOf(2)[21] == 'A' ? "B==" : "A=="));

    struct Case {
        const char *name;
        std::vector<QByteArray> held; // read first and kept
        std::vector<QByteArray> gone; // read first and let go
        std::vector<QByteArray> batch;
    };
    const Case cases[] = {
        {"references to later texts", {}, {}, texts},
        {"references to earlier texts", {}, {}, reversed},
        {"some variables live, some gone", range(1, 11), range(11, 21), texts},
        {"every variable live", range(1, 41), {}, {texts[0]}},
        {"the library itself live", texts, {}, {texts[0]}},
        {"a variable neither live nor in the batch", range(1, 20), {}, range(0, 30)},
        {"an unknown reference", {}, {}, withLibrary(libraryWith(5, reference(unknown)))},
        {"a reference with spare bits", {}, {}, withLibrary(libraryWith(5, reference(idOf(5).left(21) + (idOf(5)[21] == 'A' ? "B==" : "A=="))))},
        {"a reference that is not an identifier", {}, {}, withLibrary(libraryWith(5, reference("v5")))},
        {"a reference to the library itself", {}, {}, withLibrary(libraryWith(7, reference(idOf(0))))},
        {"a reference whose last \"#r\" counts", range(1, 3), {}, withLibrary(libraryWith(2, "{\"#r\":\"x\",\"#r\":\"" + idOf(1) + "\"}"))},
        {"a reference with a class tag", range(1, 5), {}, withLibrary(libraryWith(2, "{\"#r\":\"" + idOf(2) + "\",\"#c\":\"KesVariable\"}"))},
        {"a reference that is a string", {}, {}, withLibrary(libraryWith(2, "\"" + idOf(2) + "\""))},
        {"two texts of one identifier", {}, {}, twice},
        {"a stored identifier with spare bits", {}, {}, spareStored},
    };
    for (const Case &c : cases) {
        // Once with a delegate (the map), once without any.
        for (const bool withMap : {true, false}) {
            KesCosmos byBytes, byText;
            AskedByText askedByText(byText);
            AnswersNothing nothing;
            KesJSONDecoderDelegate *const direct = withMap ? static_cast<KesJSONDecoderDelegate *>(&byBytes) : nullptr;
            KesJSONDecoderDelegate *const whole = withMap ? static_cast<KesJSONDecoderDelegate *>(&askedByText) : &nothing;
            KesError heldError;
            const auto heldDirect = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(c.held, direct, &heldError);
            const auto heldWhole = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(c.held, whole, &heldError);
            ASSERT_TRUE(heldDirect && heldWhole) << c.name;
            KesJSONDecoder::decodeObjectsFromArrayOfJSONs(c.gone, direct, &heldError);
            KesJSONDecoder::decodeObjectsFromArrayOfJSONs(c.gone, whole, &heldError);
            const auto heldOf = [](const ns::ArrayPtr &a) { return std::vector<KesObjectPtr>(a->begin(), a->end()); };

            KesError directError, wholeError;
            const auto read = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(c.batch, direct, &directError);
            const auto expected = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(c.batch, whole, &wholeError);
            const std::string name = std::string(c.name) + (withMap ? " (map)" : " (no delegate)");
            ASSERT_EQ(static_cast<bool>(read), static_cast<bool>(expected)) << name << ": " << directError.message.toStdString();
            EXPECT_EQ(directError.code, wholeError.code) << name;
            EXPECT_EQ(directError.message, wholeError.message) << name;
            EXPECT_EQ(shapeOf(read, withMap ? &byBytes : nullptr, heldOf(heldDirect)),
                      shapeOf(expected, withMap ? &byText : nullptr, heldOf(heldWhole)))
                << name;
            // The same values: each object is written back as the same texts.
            if (read && withMap) {
                for (std::size_t i = 0; i < read->count(); ++i) {
                    EXPECT_EQ(KesTestJSONsOf(KesTestEncodeThroughCosmos(byBytes, read->objectAtIndex(i))),
                              KesTestJSONsOf(KesTestEncodeThroughCosmos(byText, expected->objectAtIndex(i))))
                        << name << " " << i;
                }
            }
        }
    }
}

namespace {

// The cosmos asked by bytes, counting the identifiers it is asked for in runs.
struct CountsRuns final : KesJSONDecoderDelegate {
    explicit CountsRuns(KesCosmos &asked) : cosmos(asked) {}
    KesCosmos &cosmos;
    std::size_t askedIDs = 0;
    KesObjectPtr objectForCosmosID(KesJSONDecoder &d, const QString &text) override { return cosmos.objectForCosmosID(d, text); }
    void didCreateObject(KesJSONDecoder &d, const KesObjectPtr &o, const QString &text) override { cosmos.didCreateObject(d, o, text); }
    bool acceptsCosmosID(KesJSONDecoder &d, const QString &text) override { return cosmos.acceptsCosmosID(d, text); }
    KesObjectPtr liveObjectForUTF8CosmosID(KesJSONDecoder &d, std::string_view text) override { return cosmos.liveObjectForUTF8CosmosID(d, text); }
    bool answersByIdentifier() const override { return true; }
    bool answersCreatedObjects() const override { return cosmos.answersCreatedObjects(); }
    KesObjectPtr objectForID(KesJSONDecoder &d, const KesID &id) override { return cosmos.objectForID(d, id); }
    void didCreateObjectForID(KesJSONDecoder &d, const KesObjectPtr &o, const KesID &id) override { cosmos.didCreateObjectForID(d, o, id); }
    void objectsForIDs(KesJSONDecoder &d, const KesID *ids, std::size_t count, KesObjectPtr *objects) override
    {
        askedIDs += count;
        cosmos.objectsForIDs(d, ids, count, objects);
    }
};

} // namespace

// A long array of references answers a place whose identifier text is the
// one the last long array had there from that array's object, without
// asking the map; every batch still reads as when each reference is asked
// for by its text: changed places, shifted places, texts that are no
// identifiers or that differ in a spare bit, references that are not plain,
// arrays too short to be remembered, and a memory carried over two arrays.
TEST(KesCosmos, LongRunsOfRepeatedReferencesReadAsAskedByText)
{
    KesRegisterModelClasses();
    KesCosmos writer;
    std::vector<KesVariablePtr> variables;
    for (int i = 0; i < 90; ++i) variables.push_back(KesVariable::variableWithName(QStringLiteral("v%1").arg(i), KesNumber::numberWithValue(i)));
    const std::vector<KesVariablePtr> first(variables.begin(), variables.begin() + 80);
    // A variable whose text only the batch has (never held before it).
    const KesVariablePtr unheld = KesVariable::variableWithName(QStringLiteral("unheld"), KesNumber::numberWithValue(-1));
    // Each variable's text once; each library is a stored object of its own.
    std::vector<QByteArray> variableTexts;
    for (const auto &v : variables) variableTexts.push_back(KesTestJSONsOf(KesTestEncodeThroughCosmos(writer, v)).front());
    const QByteArray unheldText = KesTestJSONsOf(KesTestEncodeThroughCosmos(writer, unheld)).front();
    const auto libraryText = [&](const std::vector<KesVariablePtr> &members) {
        return KesTestJSONsOf(KesTestEncodeThroughCosmos(writer, KesLibrary::libraryWithVariables(members))).front();
    };
    const auto with = [&](std::vector<KesVariablePtr> members, std::size_t place, const KesVariablePtr &v) {
        members[place] = v;
        return members;
    };
    std::vector<KesVariablePtr> shifted = first;
    shifted.insert(shifted.begin() + 10, variables[85]);
    std::vector<KesVariablePtr> swapped = first;
    std::swap(swapped[3], swapped[4]);
    const std::vector<KesVariablePtr> shorter(first.begin(), first.begin() + 40);
    const std::vector<KesVariablePtr> longer(variables.begin(), variables.end());
    const QByteArray idOf7 = writer.cosmosIDForCosmosObject(variables[7])->stringRepresentation().toUtf8();
    const auto firstWith = [&](const QByteArray &replacement) {
        QByteArray text = libraryText(first);
        return text.replace("{\"#r\":\"" + idOf7 + "\"}", replacement);
    };
    const QByteArray spare = idOf7.left(21) + (idOf7[21] == 'A' ? "B==" : "A==");

    struct Case {
        const char *name;
        bool held;                      // the variables read first and kept
        bool repeated;                  // the second library repeats the first one's places
        std::vector<QByteArray> arrays; // the libraries, read in turn
    };
    const Case cases[] = {
        {"the same array again", true, true, {libraryText(first), libraryText(first)}},
        {"the same array three times", true, true, {libraryText(first), libraryText(first), libraryText(first)}},
        {"a place changed to another live variable", true, false, {libraryText(first), libraryText(with(first, 7, variables[1]))}},
        {"a place changed to a variable first read here", false, false, {libraryText(first), libraryText(with(first, 7, variables[88])), libraryText(first)}},
        {"a place changed to a variable read only here, twice", true, false,
         {libraryText(first), libraryText(with(first, 7, unheld)), libraryText(with(first, 7, unheld)), unheldText}},
        {"a shorter array, then a longer one", false, false, {libraryText(first), libraryText(shorter), libraryText(longer), libraryText(first)}},
        {"two places swapped", true, false, {libraryText(first), libraryText(swapped)}},
        {"places shifted by one", true, false, {libraryText(first), libraryText(shifted), libraryText(first)}},
        {"a shorter array between", true, false, {libraryText(first), libraryText(shorter), libraryText(first)}},
        {"a longer array after", true, false, {libraryText(first), libraryText(longer)}},
        {"a changed array between", true, false, {libraryText(first), libraryText(with(first, 7, variables[86])), libraryText(first)}},
        {"nothing live before", false, false, {libraryText(first), libraryText(first), libraryText(first)}},
        {"a reference that is not an identifier", true, false, {libraryText(first), firstWith("{\"#r\":\"v7\"}")}},
        {"a reference with spare bits", true, false, {libraryText(first), firstWith("{\"#r\":\"" + spare + "\"}")}},
        {"a reference with a class tag", true, false, {libraryText(first), firstWith("{\"#r\":\"" + idOf7 + "\",\"#c\":\"KesVariable\"}")}},
        {"a reference whose last \"#r\" counts", true, false, {libraryText(first), firstWith("{\"#r\":\"" + idOf7 + "\",\"#r\":\"x\"}")}},
        {"a reference whose first \"#r\" differs", true, false, {libraryText(first), firstWith("{\"#r\":\"x\",\"#r\":\"" + idOf7 + "\"}")}},
        {"a reference that is a string", true, false, {libraryText(first), firstWith("\"" + idOf7 + "\"")}},
        {"a null in place of a reference", true, false, {libraryText(first), firstWith("null")}},
    };
    for (const Case &c : cases) {
        KesCosmos byBytes, byText;
        CountsRuns counting(byBytes);
        AskedByText askedByText(byText);
        std::vector<QByteArray> batch = c.arrays;
        batch.insert(batch.end(), variableTexts.begin(), variableTexts.end());
        KesError heldError;
        const auto heldDirect = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(c.held ? variableTexts : std::vector<QByteArray>{}, &counting, &heldError);
        const auto heldWhole = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(c.held ? variableTexts : std::vector<QByteArray>{}, &askedByText, &heldError);
        ASSERT_TRUE(heldDirect && heldWhole) << c.name;
        const auto heldOf = [](const ns::ArrayPtr &a) { return std::vector<KesObjectPtr>(a->begin(), a->end()); };

        KesError directError, wholeError;
        counting.askedIDs = 0;
        const auto read = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(batch, &counting, &directError);
        const auto expected = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(batch, &askedByText, &wholeError);
        ASSERT_EQ(static_cast<bool>(read), static_cast<bool>(expected)) << c.name << ": " << directError.message.toStdString();
        EXPECT_EQ(directError.code, wholeError.code) << c.name;
        EXPECT_EQ(directError.message, wholeError.message) << c.name;
        EXPECT_EQ(shapeOf(read, &byBytes, heldOf(heldDirect)), shapeOf(expected, &byText, heldOf(heldWhole))) << c.name;
        if (read && c.held && c.repeated) {
            // The repeated array is answered from memory: only the first
            // array's references and the batch's own texts are asked.
            EXPECT_LE(counting.askedIDs, first.size() + batch.size()) << c.name;
        }
    }
}
