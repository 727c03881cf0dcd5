#pragma once
// Keyed coding of stored objects. A codable object writes its fields under
// keys into a coder and is made again from a decoder by the factory it
// registers under its class name (KesCodingRegistry). Decoders read outside
// input: a damaged or foreign document is reported as a decoding error
// (fail), never asserted, and the reader answers nil.

#include "platform/core/KesError.h"
#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>

class KesCoder;
class KesDecoder;
class KesRedovovID;
class KesRedovovIdentity;
namespace ns { class Array; }
namespace cg { struct Point; }

inline const QString KesCodingErrorDomain = QStringLiteral("KesCodingErrorDomain");
enum KesCodingErrorCode : long {
    KesCodingError_Malformed = 1,    // the JSON text or a value in it has the wrong shape
    KesCodingError_UnknownClass = 2, // a class tag names no registered class
    KesCodingError_Reference = 3,    // a reference names no object
    KesCodingError_NotANumber = 4,   // a double that JSON cannot hold (NaN, infinity)
};

// The default a class gives for a key that a stored object lacks (nil: no
// default). The class operation defaultValueForKey:version: of a codable class.
using KesDefaultProvider = std::function<KesObjectPtr(const QString &key, long version)>;

class KesCodable {
public:
    virtual ~KesCodable() = default;
    virtual void encodeWithCoder(KesCoder &coder) const = 0;
    // YES when objects of the class are stored once under an identifier of
    // their own and referred to from their holders (the class operation).
    virtual bool hasKesCosmosID() const { return false; }
    // Whether the object equals a coding default; a class that does not
    // answer it has its values always written.
    virtual bool isEqualForCoding(const KesObject *defaultValue) const { (void)defaultValue; return false; }
};

// Whether the object is a codable object.
inline const KesCodable *KesAsCodable(const KesObject *object) { return dynamic_cast<const KesCodable *>(object); }

class KesCoder {
public:
    virtual ~KesCoder() = default;
    virtual void encodeObject(const KesObjectPtr &object, const QString &key) = 0;
    // Stored rounded to 8 decimals in single precision; only finite doubles can be stored.
    virtual void encodeDouble(double value, const QString &key) = 0;
    virtual void encodeInteger(std::int64_t value, const QString &key) = 0;
    virtual void encodeBool(bool value, const QString &key) = 0;
    void encodeString(const QString &value, const QString &key);
    // A value provider's stored form (a value, a keyframed provider, a reference).
    virtual void encodeValueProvider(const KesObjectPtr &provider, const QString &key) { encodeObject(provider, key); }
    // A point: the platform's "{x, y}" text in keyed archives; the JSON coder
    // writes {"#c": "KesPoint2D", "x", "y"}.
    virtual void encodeCGPoint(const cg::Point &point, const QString &key);
    // The object's logical identifier as its text under "redovovID".
    virtual void encodeRedovovIDOfObject(const KesRedovovIdentity &object);
};

class KesDecoder {
public:
    virtual ~KesDecoder() = default;
    virtual bool containsValueForKey(const QString &key) const = 0;
    // nil for a missing key.
    virtual KesObjectPtr decodeObjectForKey(const QString &key) = 0;
    virtual double decodeDoubleForKey(const QString &key) = 0;
    virtual std::int64_t decodeIntegerForKey(const QString &key) = 0;
    virtual bool decodeBoolForKey(const QString &key) = 0;
    virtual KesObjectPtr decodeValueProviderForKey(const QString &key) { return decodeObjectForKey(key); }
    virtual std::shared_ptr<const ns::Array> decodeArrayOfValueProvidersForKey(const QString &key);
    // The point under the key in the form the matching coder writes; {0, 0},
    // after a decoding error, for anything else (nothing stored: {0, 0}).
    virtual cg::Point decodeCGPointForKey(const QString &key);
    // The stored logical identifier; an archive from before identities were
    // stored gets a new random one (and a log line). A damaged identifier is a
    // decoding error (nil).
    std::shared_ptr<const KesRedovovID> decodeRedovovID();

    // The object under the key when it is of kind T; nil when the key is
    // missing; a decoding error when it holds something else.
    template <class T>
    std::shared_ptr<const T> decodeObjectOfClass(const QString &key, const QString &expectedClassName)
    {
        KesObjectPtr object = decodeObjectForKey(key);
        if (!object) return nullptr;
        auto typed = kes_cast<T>(object);
        if (!typed) failWrongClass(key, expectedClassName, object.get());
        return typed;
    }

    // Records a decoding error (the first one is kept); readers then answer nil.
    void fail(long code, const QString &message);
    bool failed() const { return m_failed; }
    const KesError &error() const { return m_error; }

protected:
    void failWrongClass(const QString &key, const QString &expectedClassName, const KesObject *found);

private:
    bool m_failed = false;
    KesError m_error;
};

// x · 100000000 rounded half away from zero, divided by 100000000, narrowed
// to single precision: the form in which the JSON coder stores doubles.
// Finite values beyond the single-precision range saturate to ±FLT_MAX; NaN
// and infinities pass through (the coder refuses to write them).
double KesRoundDoubleForCoding(double x);
