#pragma once
// The one declaration of a model class's attribute fields. A class keeps its
// fields in one `Parts` aggregate and lists them once, in one static table of
// member pointers (a provider, a long, a bool or a double): the attribute name (after the owner's prefix, and the
// stored key unless the row names another), what the field holds, the type a
// stored provider must yield, the attribute kind, whether it is animated, its
// effect, and how a stored integer is read. The table then drives the
// attribute descriptors, the lookup by name, `changingAttributes`, the
// transitive mapping, duplication, validation, writing and reading, in table
// order. Fields that are objects of their own (a paint, a pattern, a layout)
// stay outside the table: the owner asks them before or after it.
//
// Each library keeps its own rules where its Parts say how a step reads
// (KesFieldRules: the assertion of a changed entry, the mapping of a provider,
// how a provider is stored and read back); the loops are the same for all.
// Templates only bind member pointers to one Parts value; the work is done in
// KesFieldTable.cpp, except the visit's short loop, which makes its views in
// place (it runs for every field of every layer when a document opens).

#include "animation/KesAttributeKind.h"
#include "animation/KesAttributeVisit.h"
#include "values/KesValueProvider.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <variant>
#include <vector>

class KesCoder;
class KesDecoder;
class KesAttribute;
using KesAttributePtr = std::shared_ptr<const KesAttribute>;
enum KesAttributeGroup : std::int64_t;
namespace ns { class Dictionary; class Number; }

// How one library treats the fields it stores. The coding hooks get the
// rules themselves, so that a class can hand its own defaults to them.
struct KesFieldRules {
    // The provider a change dictionary sets under the full name: nil when the
    // entry is missing or is the stored object (identity); asserts otherwise
    // that the entry is a provider.
    KesValueProviderPtr (*changedProvider)(const ns::Dictionary &changes, const QString &name, const KesValueProviderPtr &stored);
    // The integer or flag a change dictionary sets under the full name (nil
    // when missing); asserts otherwise that the entry is a number.
    const ns::Number *(*numberChange)(const ns::Dictionary &changes, const QString &name);
    // The replacement of a stored provider under a transitive mapping; nil when it stays.
    KesValueProviderPtr (*mappedProvider)(const KesValueProviderPtr &stored, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune);
    // Writes and reads a provider under the key; reading answers nil after decoder.fail(…).
    void (*encodeProvider)(const KesFieldRules &rules, KesCoder &coder, const KesValueProviderPtr &provider, const QString &key);
    KesValueProviderPtr (*decodeProvider)(const KesFieldRules &rules, KesDecoder &decoder, const QString &key, KesType type);
    // Writes and reads an integer or a flag under the key (a missing key: the
    // library's rule, or a decoding error for a required integer).
    void (*encodeInteger)(const KesFieldRules &rules, KesCoder &coder, std::int64_t value, const QString &key);
    void (*encodeFlag)(const KesFieldRules &rules, KesCoder &coder, bool value, const QString &key);
    std::int64_t (*decodeInteger)(const KesFieldRules &rules, KesDecoder &decoder, const QString &key, bool required);
    bool (*decodeFlag)(const KesFieldRules &rules, KesDecoder &decoder, const QString &key);
    // The owner's defaults for stored keys, for libraries whose coding leaves
    // out a value equal to its default; nil when the owner has none.
    KesObjectPtr (*defaultValueForKey)(const QString &key, long version) = nullptr;
    // Writes and reads a double under the key; nil for libraries that store none.
    void (*encodeDouble)(const KesFieldRules &rules, KesCoder &coder, double value, const QString &key) = nullptr;
    double (*decodeDouble)(const KesFieldRules &rules, KesDecoder &decoder, const QString &key) = nullptr;
    // The integer a change dictionary sets under the full name, for libraries
    // that take it from more than one number class (nil: numberChange's
    // integerValue). Flags then read as the integer being non-zero.
    std::optional<std::int64_t> (*integerChange)(const ns::Dictionary &changes, const QString &name) = nullptr;
};

// One row of a table: a field of the aggregate P.
template <class P>
struct KesField {
    const char *name;
    std::variant<KesValueProviderPtr P::*, long P::*, bool P::*, double P::*> member;
    // Provider fields: the type a stored provider must yield.
    KesType type = KesTypeNumber;
    KesAttributeKind kind = KesAttributeKind_Other;
    bool animated = false;
    unsigned long effect = 1; // KesAttributeEffect bits; 1 is the path
    // The inspector group when it is not the table's.
    std::optional<KesAttributeGroup> group = std::nullopt;
    // Integer fields: the value a stored integer reads as (an enumeration's
    // default for a value out of its range), or a refusal through
    // decoder.fail(…). Nil keeps the integer as stored.
    long (*readInteger)(long stored, KesDecoder &decoder) = nullptr;
    // Integer fields: a missing key is a decoding error rather than the library's rule.
    bool required = false;
    // The stored key when it is not the name.
    const char *key = nullptr;
    // Provider fields: a further check of a stored provider of the right type,
    // refusing it through decoder.fail(…) (false). Nil accepts it.
    bool (*acceptsProvider)(const KesValueProviderPtr &provider, const QString &key, KesDecoder &decoder) = nullptr;
    // Integer fields: the value is an unsigned count or bit set, answered as an unsigned number.
    bool isUnsigned = false;
    // Integer fields: the value a changed integer is stored as (nil: as requested).
    long (*changedInteger)(long requested) = nullptr;
};

// A table's fields bound to one Parts value (the loops of KesFieldTable.cpp).
struct KesFieldSlot {
    const char *name;
    const char *key;
    KesType type;
    KesAttributeKind kind;
    bool animated;
    unsigned long effect;
    std::optional<KesAttributeGroup> group;
    long (*readInteger)(long stored, KesDecoder &decoder);
    bool required;
    bool (*acceptsProvider)(const KesValueProviderPtr &provider, const QString &key, KesDecoder &decoder);
    bool isUnsigned;
    long (*changedInteger)(long requested);
    KesValueProviderPtr *provider;
    long *integer;
    bool *flag;
    double *real;
    // The name and the key as texts, made once with the table.
    const QString *nameText = nullptr;
    const QString *keyText = nullptr;
};

namespace kes_fields {
std::vector<KesAttributePtr> attributes(std::span<const KesFieldSlot> fields, KesAttributeGroup group, const QString &prefix);
KesObjectPtr valueForName(std::span<const KesFieldSlot> fields, const QString &name, const QString &prefix);
bool change(std::span<const KesFieldSlot> fields, const KesFieldRules &rules, const ns::Dictionary &changes, const QString &prefix);
bool map(std::span<const KesFieldSlot> fields, const KesFieldRules &rules, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune);
void duplicate(std::span<const KesFieldSlot> fields);
void encode(std::span<const KesFieldSlot> fields, const KesFieldRules &rules, KesCoder &coder);
bool decode(std::span<const KesFieldSlot> fields, const KesFieldRules &rules, KesDecoder &decoder);
} // namespace kes_fields

template <class P>
class KesFieldTable {
public:
    KesFieldTable(KesAttributeGroup group, const KesFieldRules &rules, std::initializer_list<KesField<P>> fields)
        : m_group(group), m_rules(&rules), m_fields(fields)
    {
        m_texts.reserve(m_fields.size());
        for (const KesField<P> &f : m_fields) m_texts.push_back({QString::fromLatin1(f.name), QString::fromLatin1(f.key ? f.key : f.name)});
    }

    const std::vector<KesField<P>> &fields() const { return m_fields; }

    // Descriptors named prefix + name, in table order. An owner whose group
    // follows its prefix (a paint under "fill_" or "stroke_") hands it here.
    std::vector<KesAttributePtr> attributes(const P &parts, const QString &prefix = QString(),
                                            std::optional<KesAttributeGroup> group = std::nullopt) const
    {
        return withBound(parts, [&](Slots fields) { return kes_fields::attributes(fields, group.value_or(m_group), prefix); });
    }
    // What attributes() describes, field by field in table order, read in
    // place (animation/KesAttributeVisit.h); a nil prefix is none.
    // The views are made here rather than through bound slots: the decoded-
    // model check and the context's first build walk every field of every
    // layer this way when a document opens.
    void visit(const P &parts, const KesAttributeVisitor &visitor, const QString *prefix = nullptr,
               std::optional<KesAttributeGroup> group = std::nullopt) const
    {
        using Scalar = KesAttributeView::Scalar;
        const KesAttributeGroup tableGroup = group.value_or(m_group);
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            const KesField<P> &f = m_fields[i];
            const QString *text = &m_texts[i].name;
            const KesAttributeGroup shown = f.group.value_or(tableGroup);
            if (const auto *provider = std::get_if<KesValueProviderPtr P::*>(&f.member))
                visitor(KesAttributeView::ofProvider(prefix, f.name, text, parts.**provider, f.kind, shown, f.animated, f.effect));
            else if (const auto *integer = std::get_if<long P::*>(&f.member))
                visitor(KesAttributeView::ofScalar(prefix, f.name, text, f.isUnsigned ? Scalar::Unsigned : Scalar::Integer, parts.**integer, 0, f.kind,
                                                   shown, f.animated, f.effect));
            else if (const auto *flag = std::get_if<bool P::*>(&f.member))
                visitor(KesAttributeView::ofScalar(prefix, f.name, text, Scalar::Flag, parts.**flag ? 1 : 0, 0, f.kind, shown, f.animated, f.effect));
            else
                visitor(KesAttributeView::ofScalar(prefix, f.name, text, Scalar::Real, 0, parts.*std::get<double P::*>(f.member), f.kind, shown,
                                                   f.animated, f.effect));
        }
    }
    // The provider, or the number of an integer or flag, under the full name; nil for another name.
    KesObjectPtr valueForName(const P &parts, const QString &name, const QString &prefix = QString()) const
    {
        return withBound(parts, [&](Slots fields) { return kes_fields::valueForName(fields, name, prefix); });
    }
    // Applies the dictionary to the copy; true when a field changed.
    bool change(P &parts, const ns::Dictionary &changes, const QString &prefix = QString()) const
    {
        return withBound(parts, [&](Slots fields) { return kes_fields::change(fields, *m_rules, changes, prefix); });
    }
    // Maps every provider field of the copy; true when one changed.
    bool map(P &parts, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
    {
        return withBound(parts, [&](Slots fields) { return kes_fields::map(fields, *m_rules, mapping, prune); });
    }
    // Renews the identity of every provider of the copy, in table order.
    void duplicate(P &parts) const
    {
        withBound(parts, [](Slots fields) { kes_fields::duplicate(fields); });
    }
    // Writes and reads every field; reading answers false after decoder.fail(…).
    // A class whose stored defaults differ between writing and reading, or
    // from the table's rules, hands its own.
    using Defaults = KesObjectPtr (*)(const QString &key, long version);
    void encode(const P &parts, KesCoder &coder, Defaults defaults = nullptr) const
    {
        withBound(parts, [&](Slots fields) { kes_fields::encode(fields, rulesWith(defaults), coder); });
    }
    bool decode(P &parts, KesDecoder &decoder, Defaults defaults = nullptr) const
    {
        return withBound(parts, [&](Slots fields) { return kes_fields::decode(fields, rulesWith(defaults), decoder); });
    }

private:
    KesFieldRules rulesWith(Defaults defaults) const
    {
        KesFieldRules rules = *m_rules;
        if (defaults) rules.defaultValueForKey = defaults;
        return rules;
    }
    using Slots = std::span<const KesFieldSlot>;
    // The loop given the fields bound to the aggregate. Every decoded object
    // binds its table, some more than once, so a table of the usual size is
    // bound on the stack rather than in a vector of its own. Reading
    // operations bind a const aggregate; the loops they call do not write.
    template <class Loop>
    decltype(auto) withBound(const P &parts, Loop &&loop) const
    {
        return withBound(const_cast<P &>(parts), std::forward<Loop>(loop));
    }
    template <class Loop>
    decltype(auto) withBound(P &parts, Loop &&loop) const
    {
        static constexpr std::size_t InPlace = 16;
        const std::size_t count = m_fields.size();
        if (count <= InPlace) {
            std::array<KesFieldSlot, InPlace> bound;
            for (std::size_t i = 0; i < count; ++i) bound[i] = slotOf(i, parts);
            return loop(Slots(bound.data(), count));
        }
        std::vector<KesFieldSlot> bound;
        bound.reserve(count);
        for (std::size_t i = 0; i < count; ++i) bound.push_back(slotOf(i, parts));
        return loop(Slots(bound.data(), count));
    }
    KesFieldSlot slotOf(std::size_t i, P &parts) const
    {
        const KesField<P> &f = m_fields[i];
        KesFieldSlot slot{f.name,     f.key ? f.key : f.name, f.type,       f.kind,           f.animated, f.effect, f.group, f.readInteger,
                          f.required, f.acceptsProvider,      f.isUnsigned, f.changedInteger, nullptr,    nullptr,  nullptr, nullptr};
        if (const auto *provider = std::get_if<KesValueProviderPtr P::*>(&f.member)) slot.provider = &(parts.**provider);
        else if (const auto *integer = std::get_if<long P::*>(&f.member)) slot.integer = &(parts.**integer);
        else if (const auto *flag = std::get_if<bool P::*>(&f.member)) slot.flag = &(parts.**flag);
        else slot.real = &(parts.*std::get<double P::*>(f.member));
        slot.nameText = &m_texts[i].name;
        slot.keyText = &m_texts[i].key;
        return slot;
    }

    KesAttributeGroup m_group;
    const KesFieldRules *m_rules;
    std::vector<KesField<P>> m_fields;
    struct Texts {
        QString name, key;
    };
    std::vector<Texts> m_texts;
};
