#pragma once
// Writing objects to their stored texts and reading them back, as a document
// does: the root and every object it holds under an identifier get one text
// each (root first), with identifiers from KesTestIdentifiers.

#include "KesTestIdentifiers.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "platform/core/NSCollections.h"

#include <vector>

// The stored texts of the root and every object it holds by reference; empty (with the error) when writing fails.
inline std::vector<QByteArray> kesEncodeStored(const KesObjectPtr &root, KesError *error = nullptr)
{
    KesTestIdentifiers ids;
    KesError ignored;
    const auto encoded = KesJSONCoder::encodedObjects({root}, &ids, error ? error : &ignored);
    std::vector<QByteArray> texts;
    if (encoded)
        for (const KesJSONEncodedObject &o : *encoded) texts.push_back(o.json);
    return texts;
}

// Every object decoded from the texts, in order; nil (with the error) when reading fails.
inline ns::ArrayPtr kesDecodeStored(const std::vector<QByteArray> &texts, KesError *error)
{
    KesTestIdentifiers ids;
    const auto decoded = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(texts, &ids, error);
    return decoded ? ns::ArrayPtr(decoded) : nullptr;
}

// The first decoded object of class T, or nil.
template <class T>
std::shared_ptr<const T> kesDecodeFirst(const std::vector<QByteArray> &texts, KesError *error)
{
    const ns::ArrayPtr decoded = kesDecodeStored(texts, error);
    if (!decoded) return nullptr;
    for (std::size_t i = 0; i < decoded->count(); ++i)
        if (auto object = kes_cast<T>(decoded->objectAtIndex(i))) return object;
    return nullptr;
}

// Writes the root and reads it back: the first decoded object of class T
// (the root's own text in firstText when asked).
template <class T>
std::shared_ptr<const T> kesRoundTrip(const KesObjectPtr &root, KesError *error, QByteArray *firstText = nullptr)
{
    const std::vector<QByteArray> texts = kesEncodeStored(root, error);
    if (texts.empty()) return nullptr;
    if (firstText) *firstText = texts.front();
    return kesDecodeFirst<T>(texts, error);
}

// One object written to its JSON text, read back and written again (the
// bytes of both writings, to compare).
struct KesJSONRoundTrip {
    QByteArray first;
    KesObjectPtr object;
    QByteArray second;
    KesError error;
};

inline KesJSONRoundTrip kesWriteReadWrite(const KesObjectPtr &value)
{
    KesJSONRoundTrip r;
    r.first = KesJSONCoder::jsonDataForObject(value, &r.error);
    if (r.first.isEmpty()) return r;
    r.object = KesJSONDecoder::objectFromJSONData(r.first, &r.error);
    if (r.object) r.second = KesJSONCoder::jsonDataForObject(r.object, &r.error);
    return r;
}
