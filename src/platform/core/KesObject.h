#pragma once
// The root of the object model. Model and value objects are immutable and
// shared through std::shared_ptr<const T>; identity (the pointer) is
// observable API, so an operation that changes nothing hands back the very
// same pointer.

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

class KesObject;
using KesObjectPtr = std::shared_ptr<const KesObject>;
using KesHashValue = std::uint64_t;

// What an object is among the platform's values (and the animatable number,
// the one primitive of our own), for the hot paths of coding and evaluation
// that switch over these classes instead of trying casts one by one. Every
// other class answers Other; mutable kinds answer their immutable kind.
enum class KesObjectKind : std::uint8_t {
    Other,
    Null,
    String,
    Number,
    Array,
    Dictionary,
    Set,
    Data,
    IndexSet,
    KesNumber,
};

class KesObject : public std::enable_shared_from_this<KesObject> {
public:
    KesObject() = default;
    KesObject(const KesObject &) = delete;
    KesObject &operator=(const KesObject &) = delete;
    virtual ~KesObject();

    // The class name used in "#c" tags and in messages.
    virtual QString className() const;
    virtual KesObjectKind objectKind() const { return KesObjectKind::Other; }
    // Identity by default; value classes override both together.
    virtual bool isEqual(const KesObject *other) const;
    virtual KesHashValue hash() const;
    // "<ClassName: 0x…>" by default.
    virtual QString description() const;

    KesObjectPtr self() const { return shared_from_this(); }
};

// nil-safe equality: two nils are equal, nil equals nothing else.
inline bool KesIsEqual(const KesObject *a, const KesObject *b)
{
    if (a == b) return true;
    if (!a || !b) return false;
    return a->isEqual(b);
}
inline bool KesIsEqual(const KesObjectPtr &a, const KesObjectPtr &b) { return KesIsEqual(a.get(), b.get()); }

// The description of an object, "(null)" for nil, as the platform's formatting prints it.
QString KesDescribe(const KesObject *object);
inline QString KesDescribe(const KesObjectPtr &object) { return KesDescribe(object.get()); }

// Kind-of-class test and cast ("isKindOfClass:"). An object is of a final
// class exactly when its dynamic type is that class, which one comparison of
// type identities answers; the general cast searches the class hierarchy,
// and decoding a document makes hundreds of thousands of such tests.
template <class T>
inline constexpr bool kes_isExactCastable = std::is_final_v<T> && requires(const KesObject *o) { static_cast<const T *>(o); };

//
// For a class with subclasses the answer depends only on the object's
// dynamic type, so each thread keeps it per dynamic type it met: a cast that
// fails (most casts of a walk over a tree of mixed classes) otherwise
// compares the wanted class with every class of the object's hierarchy,
// each comparison a string comparison of their names. A downcast the answer
// allows is then a static one where the base is unambiguous and not virtual.
// The object must not be null.
template <class T>
bool kes_dynamicTypeIsKind(const KesObject *object)
{
    struct Known {
        const std::type_info *type;
        bool isKind;
    };
    // A program has a few dozen classes a given cast meets; a type met
    // through two identities (two shared objects) just takes two entries.
    thread_local std::vector<Known> known;
    const std::type_info *type = &typeid(*object);
    for (const Known &entry : known)
        if (entry.type == type) return entry.isKind;
    const bool isKind = dynamic_cast<const T *>(object) != nullptr;
    known.push_back({type, isKind});
    return isKind;
}

template <class T>
inline constexpr bool kes_isStaticDowncastable = requires(const KesObject *o) { static_cast<const T *>(o); };

// The object as a T, or nullptr ("isKindOfClass:" and a cast in one).
template <class T>
const T *kes_dynamicCast(const KesObject *object)
{
    if (!object) return nullptr;
    if constexpr (kes_isExactCastable<T>) {
        return typeid(*object) == typeid(T) ? static_cast<const T *>(object) : nullptr;
    } else {
        if (!kes_dynamicTypeIsKind<T>(object)) return nullptr;
        if constexpr (kes_isStaticDowncastable<T>) return static_cast<const T *>(object);
        else return dynamic_cast<const T *>(object);
    }
}

template <class T>
std::shared_ptr<const T> kes_cast(const KesObjectPtr &object)
{
    const T *typed = kes_dynamicCast<T>(object.get());
    return typed ? std::shared_ptr<const T>(object, typed) : nullptr;
}
template <class T>
bool kes_isKind(const KesObject *object)
{
    if constexpr (kes_isExactCastable<T>) return object && typeid(*object) == typeid(T);
    else return object && kes_dynamicTypeIsKind<T>(object);
}
