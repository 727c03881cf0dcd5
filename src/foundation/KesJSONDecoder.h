#pragma once
// The object JSON decoder. Input is outside data (a document, a clipboard
// pack, a mirror message): whatever its shape, reading answers an object or
// nil with a decoding error, never an assertion. Class tags are looked up in
// KesCodingRegistry; an unknown tag is an error, never an instantiation.

#include "foundation/KesCoding.h"

#include <QtCore/QByteArray>
#include <string_view>
#include <vector>

class KesJSONDecoder;
struct KesID;
namespace ns { class Array; class Dictionary; }

class KesJSONDecoderDelegate {
public:
    virtual ~KesJSONDecoderDelegate() = default;
    // The object for an identifier not among the decoded texts, or nil.
    virtual KesObjectPtr objectForCosmosID(KesJSONDecoder &decoder, const QString &cosmosID) = 0;
    virtual void didCreateObject(KesJSONDecoder &decoder, const KesObjectPtr &object, const QString &cosmosID)
    {
        (void)decoder; (void)object; (void)cosmosID;
    }
    // Whether the text can name a stored object at all; a text it refuses
    // (as "#r" of a text or of a reference) is a decoding error.
    virtual bool acceptsCosmosID(KesJSONDecoder &decoder, const QString &cosmosID)
    {
        (void)decoder; (void)cosmosID;
        return true;
    }
    // The live object of a reference's identifier text read in place, as
    // UTF-8, when the delegate can tell it without the text as a QString: the
    // object that acceptsCosmosID and objectForCosmosID would answer for the
    // same text. Nil sends the reference the whole way (a refused text, an
    // object not live, a delegate without a short cut).
    virtual KesObjectPtr liveObjectForUTF8CosmosID(KesJSONDecoder &decoder, std::string_view cosmosID)
    {
        (void)decoder; (void)cosmosID;
        return nullptr;
    }

    // YES when the delegate answers identifier texts by their bytes: it
    // accepts every text that names an identifier (KesIDFromUTF8String-
    // Representation reads it), and objectForCosmosID and didCreateObject
    // answer for such a text as objectForID and didCreateObjectForID answer
    // for its bytes. The decoder then reads each such text once, to its
    // bytes, and asks by them; other texts take the calls above.
    virtual bool answersByIdentifier() const { return false; }
    virtual KesObjectPtr objectForID(KesJSONDecoder &decoder, const KesID &id)
    {
        (void)decoder; (void)id;
        return nullptr;
    }
    virtual void didCreateObjectForID(KesJSONDecoder &decoder, const KesObjectPtr &object, const KesID &id)
    {
        (void)decoder; (void)object; (void)id;
    }
    // YES when, for an identifier whose object the batch decoded and told
    // it of (didCreateObjectForID), objectForID answers that object or nil
    // while the batch holds it: the batch then answers its own decoded
    // texts without asking again.
    virtual bool answersCreatedObjects() const { return false; }
    // What objectForID answers for each of count identifiers, asked together
    // (a run of references) so that the delegate can overlap their lookups.
    // An object answered stays the identifier's object while it is held.
    virtual void objectsForIDs(KesJSONDecoder &decoder, const KesID *ids, std::size_t count, KesObjectPtr *objects);
};

class KesJSONDecoder final : public KesDecoder {
public:
    // Nested arrays and objects deeper than this are refused.
    static constexpr int MaximumDepth = 512;

    explicit KesJSONDecoder(KesJSONDecoderDelegate *delegate = nullptr);
    ~KesJSONDecoder() override;

    // One object per JSON text, in input order. An identifier whose object the
    // delegate still holds resolves to that object (its text is not decoded
    // again); others are decoded from the batch and handed to the delegate. Nil with the error when a text
    // does not parse or an object cannot be read.
    static std::shared_ptr<const ns::Array> decodeObjectsFromArrayOfJSONs(const std::vector<QByteArray> &jsons, KesJSONDecoderDelegate *delegate, KesError *error);
    // The object of one JSON text (nil without an error for the text null).
    static KesObjectPtr objectFromJSONData(const QByteArray &data, KesError *error, KesJSONDecoderDelegate *delegate = nullptr);
    // The JSON text as a tree of platform objects.
    static KesObjectPtr JSONObjectWithData(const QByteArray &data, KesError *error);

    // The object for a JSON value: nil for null, the resolved object of a
    // reference {"#r": …}, a number read by the registered "KesNumber" for
    // {"#n": …}, the class named by "#c", or for arrays, strings and numbers
    // their own class.
    KesObjectPtr objectForJSONRepresentation(const KesObjectPtr &json);

    bool containsValueForKey(const QString &key) const override;
    KesObjectPtr decodeObjectForKey(const QString &key) override;
    double decodeDoubleForKey(const QString &key) override;    // 0 when missing
    std::int64_t decodeIntegerForKey(const QString &key) override; // a missing key is an error
    bool decodeBoolForKey(const QString &key) override;        // NO when missing
    // The key must be present; a plain JSON number reads as a KesNumber.
    KesObjectPtr decodeValueProviderForKey(const QString &key) override;
    std::shared_ptr<const ns::Array> decodeArrayOfValueProvidersForKey(const QString &key) override;
    // {"#c": "KesPoint2D", "x", "y"}; a missing key reads {0, 0}.
    cg::Point decodeCGPointForKey(const QString &key) override;

    // The JSON object whose keys are being read, when it is a tree of
    // platform objects (nil while a parsed text is read in place).
    const ns::Dictionary *currentObject() const { return m_current; }

private:
    struct Batch;
    // A parsed text read in place, without a tree of platform objects
    // (defined where the parser is used).
    struct Text;
    struct TextObject;
    struct TextReading;
    // The text as a tree, from the reference parser: the one whose
    // acceptance and messages the decoder answers for texts the fast parser
    // refuses.
    static KesObjectPtr JSONTreeWithData(const QByteArray &data, KesError *error);
    // ownText: the JSON object is a text of its own (a stored object), where
    // the retired names of stored classes apply.
    KesObjectPtr decodeTaggedObject(const ns::Dictionary &json, const QString &className, bool ownText = false);
    KesObjectPtr resolveReference(const QString &cosmosID);
    KesObjectPtr readNumberValue(const KesObjectPtr &json);
    KesObjectPtr valueForKey(const QString &key) const;

    KesJSONDecoderDelegate *m_delegate;
    const ns::Dictionary *m_current = nullptr;
    const TextObject *m_currentText = nullptr;
    Batch *m_batch = nullptr;
    int m_depth = 0;
};
