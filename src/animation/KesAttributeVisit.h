#pragma once
// An owner's attributes read in place, in the order of its attributes():
// what a descriptor would hold, handed to a visitor without making the
// descriptor, the number of an integer or flag field, or the name's text.
// Readers that only look at values (the decoded-model check, the context
// cache's first build) walk thousands of layers this way; a reader that
// keeps an attribute asks the view for its name, value or descriptor.

#include "animation/KesAttributeKind.h"
#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <type_traits>

class KesAttribute;
class KesValueProvider;
using KesAttributePtr = std::shared_ptr<const KesAttribute>;
using KesValueProviderPtr = std::shared_ptr<const KesValueProvider>;
enum KesAttributeGroup : std::int64_t;

class KesAttributeView {
public:
    // How a field that holds no object keeps its value.
    enum class Scalar : std::uint8_t { None, Integer, Unsigned, Flag, Real };

    // The view of a descriptor (owners that only list descriptors).
    static KesAttributeView of(const KesAttribute &attribute);
    // A table field named prefix + field (the field's name also as a text
    // that outlives the view): a provider, or a scalar. Inline: a visit makes
    // one for every field of every layer it walks.
    static KesAttributeView ofProvider(const QString *prefix, const char *field, const QString *fieldText, const KesValueProviderPtr &provider,
                                       KesAttributeKind kind, KesAttributeGroup group, bool animated, unsigned long effect)
    {
        KesAttributeView view;
        view.m_prefix = prefix;
        view.m_field = field;
        view.m_fieldText = fieldText;
        view.m_provider = &provider;
        view.m_kind = kind;
        view.m_group = group;
        view.m_animated = animated;
        view.m_effect = effect;
        return view;
    }
    static KesAttributeView ofScalar(const QString *prefix, const char *field, const QString *fieldText, Scalar scalar, std::int64_t integer, double real,
                                     KesAttributeKind kind, KesAttributeGroup group, bool animated, unsigned long effect)
    {
        KesAttributeView view;
        view.m_prefix = prefix;
        view.m_field = field;
        view.m_fieldText = fieldText;
        view.m_scalar = scalar;
        view.m_integer = integer;
        view.m_real = real;
        view.m_kind = kind;
        view.m_group = group;
        view.m_animated = animated;
        view.m_effect = effect;
        return view;
    }

    // The full name, as the descriptor's.
    QString name() const;
    bool hasName(const QString &name) const;
    // The object the descriptor's value is (a provider or another object);
    // nil for a scalar field and for a nil value.
    const KesObject *object() const;
    // The descriptor's value itself: the held object, or a number made for a scalar.
    KesObjectPtr value() const;
    // A descriptor equal to the one attributes() lists (a new object).
    KesAttributePtr attribute() const;

    Scalar scalar() const { return m_scalar; }
    std::int64_t integer() const { return m_integer; }
    double real() const { return m_real; }
    KesAttributeKind kind() const { return m_kind; }
    KesAttributeGroup group() const { return m_group; }
    bool isAnimated() const { return m_animated; }
    unsigned long effect() const { return m_effect; }
    // How the name is held: a whole text, or a prefix (nil: none) and a field name.
    const QString *wholeName() const { return m_whole; }
    const QString *prefix() const { return m_prefix; }
    const char *field() const { return m_field; }
    const QString *fieldText() const { return m_fieldText; }
    // The field when the value is a provider field's (then a provider or nil); nil otherwise.
    const KesValueProviderPtr *providerField() const { return m_provider; }

private:
    KesAttributeView() = default;

    const QString *m_whole = nullptr;
    const QString *m_prefix = nullptr;
    const char *m_field = nullptr;
    const QString *m_fieldText = nullptr;
    const KesObjectPtr *m_object = nullptr;
    const KesValueProviderPtr *m_provider = nullptr;
    std::int64_t m_integer = 0;
    double m_real = 0;
    KesAttributeKind m_kind{};
    KesAttributeGroup m_group{};
    unsigned long m_effect = 0;
    Scalar m_scalar = Scalar::None;
    bool m_animated = false;
};

// A borrowed call taking each view; it refers to the callable it was made
// from, so it lives only as long as the call it is handed to.
class KesAttributeVisitor {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, KesAttributeVisitor>>>
    KesAttributeVisitor(F &&f) // NOLINT(google-explicit-constructor): lambdas are handed as they are
        : m_target(const_cast<void *>(static_cast<const void *>(std::addressof(f)))),
          m_call([](void *target, const KesAttributeView &view) { (*static_cast<std::remove_reference_t<F> *>(target))(view); })
    {
    }
    void operator()(const KesAttributeView &view) const { m_call(m_target, view); }

private:
    void *m_target;
    void (*m_call)(void *, const KesAttributeView &);
};
