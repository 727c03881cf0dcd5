#pragma once
// Binary property lists ("bplist00"), the platform's archive format, for the
// kinds the system stores in them: dictionaries with string keys, arrays,
// integers, booleans, doubles, strings and data, as the platform objects of
// NSCollections.h and NSScalars.h. The reader takes outside bytes: it bounds
// every offset, count and reference, refuses cycles and nesting deeper than
// MaximumDepth, and answers nil with an error for anything malformed.

#include "platform/core/KesError.h"
#include "platform/core/KesObject.h"

#include <QtCore/QByteArray>
#include <functional>

namespace ns {

inline const QString PropertyListErrorDomain = QStringLiteral("NSCocoaErrorDomain");
// The platform's code for property lists that cannot be read.
inline constexpr long PropertyListReadCorruptError = 3840;
// The platform's code for values that cannot be written.
inline constexpr long PropertyListWriteInvalidError = 3852;

// What a reader and writer accept beyond the platform's kinds: the null
// value (marker 0x00) and, through the two functions, an identifier kind
// written as a 16-byte UID (marker 0x8f); and a lower nesting limit for
// input that is known to be small.
struct PropertyListExtensions {
    bool allowsNull = false;
    // The 16 bytes of an object of the identifier kind; empty for any other.
    std::function<QByteArray(const KesObject &object)> identifierBytes;
    // The object for 16 read bytes; nil refuses them.
    std::function<KesObjectPtr(const QByteArray &bytes)> objectForIdentifierBytes;
    int maximumDepth = 512;
};

class PropertyListSerialization {
public:
    static constexpr int MaximumDepth = 512;

    // The bytes of the object, or empty with an error when it holds something
    // a property list cannot (nil, a non-string key, another class).
    static QByteArray dataWithPropertyList(const KesObjectPtr &plist, KesError *error);
    static KesObjectPtr propertyListWithData(const QByteArray &data, KesError *error);
    // The same with the extended kinds.
    static QByteArray dataWithPropertyList(const KesObjectPtr &plist, const PropertyListExtensions &extensions, KesError *error);
    static KesObjectPtr propertyListWithData(const QByteArray &data, const PropertyListExtensions &extensions, KesError *error);
};

} // namespace ns
