#pragma once
// Coding with defaults: a key for which the object's class gives a default
// is left out when the value equals it, and a stored object without the key
// reads the default. Defaults are asked for with version 0.

#include "foundation/KesCoding.h"
#include "platform/geometry/CGGeometry.h"

class KesDefaultCoding {
public:
    // Objects and providers match a default through isEqualForCoding:;
    // integers, booleans and doubles match exactly.
    static void encodeObject(const KesObjectPtr &value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider);
    static void encodeValueProvider(const KesObjectPtr &value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider);
    static void encodeInteger(std::int64_t value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider);
    static void encodeBool(bool value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider);
    static void encodeDouble(double value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider);
    // Points match a boxed point default within 1e-4 on each axis; written as "{x, y}".
    static void encodeCGPoint(cg::Point value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider);

    // A missing key, when the class gives defaults, reads its default (objects
    // and providers as its duplicate, numbers as their integer, boolean or
    // double value; a nil default as nil, 0 or NO); otherwise the decoder's
    // own value (nil, 0 or NO for a missing key).
    static KesObjectPtr decodeObject(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider);
    static KesObjectPtr decodeValueProvider(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider);
    static std::int64_t decodeInteger(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider);
    static bool decodeBool(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider);
    static double decodeDouble(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider);
    // A missing key reads the default (the zero point without one); a stored
    // value that is not the text of a finite point is a decoding error.
    static cg::Point decodeCGPoint(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider);
};
