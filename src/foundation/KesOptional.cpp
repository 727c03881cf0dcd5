/*
 * Boxes one object or nothing, so that an absent value can take a place where an object is needed,
 * such as an array element. Nil and the null object both collapse into one shared box. The two
 * equality methods first ask isEqualOptional, which settles every case that needs no look inside
 * the values, and compare the held values by their own rule only when it leaves the answer open.
 */
#include "foundation/KesOptional.h"

#include "foundation/KesDescription.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

const KesOptionalPtr &KesOptional::null()
{
    static const KesOptionalPtr shared = std::make_shared<const KesOptional>(Token{}, nullptr); // thread-safe once
    return shared;
}

KesOptionalPtr KesOptional::value(KesObjectPtr object)
{
    if (!object || ns::isNull(object)) return null();
    return std::make_shared<const KesOptional>(Token{}, std::move(object));
}

bool KesOptional::isEqualOptional(const KesObject *other, bool *isDefinitive) const
{
    bool definitive = true;
    bool result;
    // The cast gives null for nil and for other classes alike, so the nil and null-object test has
    // to come before the test for a foreign class.
    const auto *optional = dynamic_cast<const KesOptional *>(other);
    if (other == this) result = true;
    else if (!other || ns::isNull(other)) result = isNull();
    else if (!optional) result = false;
    else if (optional->m_value == m_value) result = true;
    else if (optional->hasValue()) { definitive = false; result = false; }
    else result = false;
    if (isDefinitive) *isDefinitive = definitive;
    return result;
}

bool KesOptional::isEqual(const KesObject *other) const
{
    bool definitive = true;
    const bool result = isEqualOptional(other, &definitive);
    if (definitive) return result;
    // Reached only when other is an optional with a value, which makes the static cast valid;
    // m_value may still be null here.
    return KesIsEqual(m_value.get(), static_cast<const KesOptional *>(other)->m_value.get());
}

KesHashValue KesOptional::hash() const { return m_value ? m_value->hash() : 0; }

bool KesOptional::isEqualForAnimationTo(const KesObject *other) const
{
    bool definitive = true;
    const bool result = isEqualOptional(other, &definitive);
    if (definitive) return result;
    // The null optional compared with a filled one arrives here undecided, and is answered before
    // the values are compared.
    if (!m_value) return false;
    return kes::isEqualForAnimationTo(m_value.get(), static_cast<const KesOptional *>(other)->m_value.get());
}

KesHashValue KesOptional::hashForAnimation() const { return m_value ? KesHashForAnimation(m_value.get()) : 0; }

QString KesOptional::description() const
{
    return KesDescription::descriptionOfObject(this, {m_value ? m_value : ns::str("nil")}, false);
}

namespace kes {

ns::MutableArrayPtr arrayOfOptionals(const ns::Array &array)
{
    auto result = ns::MutableArray::array();
    for (const auto &object : array) result->addObject(KesOptional::value(object));
    return result;
}

ns::MutableArrayPtr mapOptionals(const ns::Array &array, const std::function<KesObjectPtr(const KesObjectPtr &value)> &block)
{
    auto result = ns::MutableArray::array();
    for (const auto &element : array) {
        const auto optional = kes_cast<KesOptional>(element);
        KES_ASSERT(optional != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesOptional"),
                   element->className(), QString());
        // The block receives nullptr for a null optional, and a nil answer is boxed as the null
        // optional, so the result keeps the input's length and order.
        result->addObject(KesOptional::value(block(optional->value())));
    }
    return result;
}

} // namespace kes
