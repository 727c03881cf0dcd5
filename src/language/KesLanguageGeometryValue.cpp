#include "language/KesLanguageGeometryValue.h"

#include "foundation/KesHash.h"
#include "platform/core/KesFormat.h"

KesLanguageGeometryValuePtr KesLanguageGeometryValue::valueWithPoint(double x, double y)
{
    return std::make_shared<const KesLanguageGeometryValue>(Kind::Point, x, y, 0, 0);
}

KesLanguageGeometryValuePtr KesLanguageGeometryValue::valueWithSize(double width, double height)
{
    return std::make_shared<const KesLanguageGeometryValue>(Kind::Size, width, height, 0, 0);
}

KesLanguageGeometryValuePtr KesLanguageGeometryValue::valueWithRect(double x, double y, double width, double height)
{
    return std::make_shared<const KesLanguageGeometryValue>(Kind::Rect, x, y, width, height);
}

bool KesLanguageGeometryValue::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    const auto *value = dynamic_cast<const KesLanguageGeometryValue *>(other);
    if (!value || value->m_kind != m_kind) return false;
    for (int i = 0; i < 4; ++i)
        if (!(m_v[i] == value->m_v[i])) return false;
    return true;
}

KesHashValue KesLanguageGeometryValue::hash() const
{
    return KesHashCombine({static_cast<KesHashValue>(m_kind), KesHashDoubles(m_v[0], m_v[1], m_v[2], m_v[3])});
}

QString KesLanguageGeometryValue::description() const
{
    switch (m_kind) {
    case Kind::Point: return KesFormat("NSPoint: {%g, %g}", m_v[0], m_v[1]);
    case Kind::Size: return KesFormat("NSSize: {%g, %g}", m_v[0], m_v[1]);
    case Kind::Rect: return KesFormat("NSRect: {{%g, %g}, {%g, %g}}", m_v[0], m_v[1], m_v[2], m_v[3]);
    }
    return {};
}
