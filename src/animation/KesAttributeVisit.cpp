/*
 * Reads an attribute through a view that points either at a whole descriptor or at a prefix, a
 * field name and a provider or scalar. Each accessor tests which pointers are set and takes the
 * matching path. Names and objects are borrowed, so what they point to must outlive the view;
 * attribute() builds a descriptor from the same accessors.
 */
#include "animation/KesAttributeVisit.h"

#include "animation/KesAttribute.h"
#include "platform/core/NSScalars.h"

#include <cstring>

KesAttributeView KesAttributeView::of(const KesAttribute &attribute)
{
    KesAttributeView view;
    view.m_whole = &attribute.name();
    view.m_object = &attribute.value();
    view.m_kind = attribute.kind();
    view.m_group = attribute.group();
    view.m_animated = attribute.isAnimated();
    view.m_effect = attribute.effect();
    return view;
}

QString KesAttributeView::name() const
{
    if (m_whole) return *m_whole;
    // The ready-made text spares converting the Latin-1 field name again.
    const QString field = m_fieldText ? *m_fieldText : QString::fromLatin1(m_field);
    return m_prefix ? *m_prefix + field : field;
}

// Compares piecewise so that no joined string is built. The length test comes first: a 2-character
// prefix and a 4-character field can only match a 6-character name.
bool KesAttributeView::hasName(const QString &name) const
{
    if (m_whole) return *m_whole == name;
    const qsizetype prefixSize = m_prefix ? m_prefix->size() : 0;
    const auto fieldSize = static_cast<qsizetype>(std::strlen(m_field));
    if (name.size() != prefixSize + fieldSize) return false;
    if (m_prefix && !name.startsWith(*m_prefix)) return false;
    return QStringView(name).mid(prefixSize) == QLatin1String(m_field, fieldSize);
}

const KesObject *KesAttributeView::object() const
{
    if (m_object) return m_object->get();
    if (m_provider) return static_cast<const KesObject *>(m_provider->get());
    return nullptr;
}

KesObjectPtr KesAttributeView::value() const
{
    if (m_object) return *m_object;
    if (m_provider) return *m_provider;
    // Integer, Unsigned and Flag share m_integer, and the tag decides which kind of number is made
    // from it.
    switch (m_scalar) {
    case Scalar::Integer: return ns::Number::numberWithInteger(static_cast<long>(m_integer));
    case Scalar::Unsigned: return ns::Number::numberWithUnsignedInteger(static_cast<unsigned long>(m_integer));
    case Scalar::Flag: return ns::Number::numberWithBool(m_integer != 0);
    case Scalar::Real: return ns::Number::numberWithDouble(m_real);
    case Scalar::None: break;
    }
    return nullptr;
}

KesAttributePtr KesAttributeView::attribute() const
{
    return KesAttribute::attributeWithName(name(), value(), m_kind, m_group, m_animated, m_effect);
}
