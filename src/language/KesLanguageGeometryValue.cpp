/*
 * Builds the boxed geometry and gives it equality, hash and text. The factories store each kind in
 * one rectangle and leave the half a point or size does not use at its default, so the comparisons
 * need no case per kind.
 */
#include "language/KesLanguageGeometryValue.h"

#include "foundation/KesHash.h"
#include "platform/core/KesFormat.h"

KesLanguageGeometryValuePtr KesLanguageGeometryValue::valueWithPoint(cg::Point point)
{
    return std::make_shared<const KesLanguageGeometryValue>(Kind::Point, cg::Rect(point, cg::Size()));
}

KesLanguageGeometryValuePtr KesLanguageGeometryValue::valueWithSize(cg::Size size)
{
    return std::make_shared<const KesLanguageGeometryValue>(Kind::Size, cg::Rect(cg::Point(), size));
}

KesLanguageGeometryValuePtr KesLanguageGeometryValue::valueWithRect(cg::Rect rect)
{
    return std::make_shared<const KesLanguageGeometryValue>(Kind::Rect, rect);
}

bool KesLanguageGeometryValue::isEqual(const KesObject *other) const
{
    // Null or an object of another class fails the cast and is unequal. The kind counts too: a
    // point {1, 2} differs from a rectangle with that origin and a default size.
    if (other == this) return true;
    const auto *value = dynamic_cast<const KesLanguageGeometryValue *>(other);
    return value && value->m_kind == m_kind && value->m_rect.origin == m_rect.origin && value->m_rect.size == m_rect.size;
}

KesHashValue KesLanguageGeometryValue::hash() const
{
    // Mixes the fields isEqual compares; a field added to one belongs in the other.
    return KesHashCombine({static_cast<KesHashValue>(m_kind),
                           KesHashDoubles(m_rect.origin.x, m_rect.origin.y, m_rect.size.width, m_rect.size.height)});
}

QString KesLanguageGeometryValue::description() const
{
    const cg::Point &o = m_rect.origin;
    const cg::Size &s = m_rect.size;
    switch (m_kind) {
    case Kind::Point: return KesFormat("NSPoint: {%g, %g}", o.x, o.y);
    case Kind::Size: return KesFormat("NSSize: {%g, %g}", s.width, s.height);
    case Kind::Rect: return KesFormat("NSRect: {{%g, %g}, {%g, %g}}", o.x, o.y, s.width, s.height);
    }
    return {};
}
