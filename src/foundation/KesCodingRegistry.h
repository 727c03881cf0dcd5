#pragma once
// The class-name registry through which decoders turn a "#c" tag into an
// object. Only registered names are ever instantiated: an unknown tag is a
// decoding error.
//
// Registration is explicit, never from static initialisers (the linker drops
// unreferenced objects of static libraries, and their registrations with
// them). The foundation's own classes are registered lazily on the first
// lookup; every higher library exposes an idempotent KesRegister<Library>Classes()
// that first calls those of the libraries it builds on, and whoever decodes
// (the storage, the clipboard, a test) calls the highest one it links first.

#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>

class KesDecoder;
class KesJSONDecoder;

struct KesCodingClass {
    using InitWithCoder = std::function<KesObjectPtr(KesDecoder &decoder)>;
    // Reads a primitive form; the JSON value is a tree of platform objects.
    using PrimitiveReader = std::function<KesObjectPtr(const KesObjectPtr &json, KesJSONDecoder &decoder)>;

    // Reads a plain JSON number other than a boolean, given its value as the
    // platform number's doubleValue: what the primitive reader answers (and
    // how it fails) for that number, without the platform number made first.
    using PlainNumberReader = KesObjectPtr (*)(double value, KesJSONDecoder &decoder);

    QString name;
    InitWithCoder initWithCoder;                     // class-tagged objects filled from their keys
    PrimitiveReader objectWithKesJSONRepresentation; // classes written in a primitive form
    PlainNumberReader objectWithPlainNumber = nullptr; // optional, beside a primitive reader
    bool isKesJSONPrimitive() const { return static_cast<bool>(objectWithKesJSONRepresentation); }
};
using KesCodingClassPtr = std::shared_ptr<const KesCodingClass>;

// Where a retired class name is read as the current one: in the texts of
// objects stored under an identifier of their own, in objects written inline
// inside their holder, or in both.
enum class KesCodingAliasScope { Everywhere, OwnTexts, InlineObjects };

class KesCodingRegistry {
public:
    // A later registration under the same name replaces the earlier one.
    static void registerClass(const QString &name, KesCodingClass::InitWithCoder initWithCoder);
    static void registerPrimitiveClass(const QString &name, KesCodingClass::PrimitiveReader reader,
                                       KesCodingClass::PlainNumberReader plainNumberReader = nullptr);
    // A retired class name read as the current one where the scope says.
    static void registerAlias(const QString &retiredName, const QString &currentName,
                              KesCodingAliasScope scope = KesCodingAliasScope::Everywhere);
    // The class registered under the name, or under the current name of a
    // retired one whose alias applies where the name was read (Everywhere:
    // only aliases of every scope); nil when unknown.
    static KesCodingClassPtr classNamed(const QString &name, KesCodingAliasScope readIn = KesCodingAliasScope::Everywhere);
    // Moves on with every registration: an answer of classNamed stays the
    // answer while this stays the same.
    static std::uint64_t generation();
};

// Registers a class whose static initWithCoder(KesDecoder &) makes its objects
// (answering nil, after decoder.fail(…), for damaged input).
template <class T>
void KesRegisterCodableClass(const QString &name)
{
    KesCodingRegistry::registerClass(name, [](KesDecoder &decoder) -> KesObjectPtr { return T::initWithCoder(decoder); });
}

// The foundation's classes: the primitive forms of the platform's strings,
// numbers, arrays, sets, dictionaries, data and index sets. Idempotent.
void KesRegisterFoundationClasses();
