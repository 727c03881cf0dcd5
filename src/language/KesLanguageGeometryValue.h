#pragma once
// The boxed point, size or rectangle that makePoint, makeSize and makeRect
// answer (the platform's value object holding a geometry record), equal by
// content.

#include "platform/core/KesObject.h"
#include "platform/geometry/CGGeometry.h"

class KesLanguageGeometryValue;
using KesLanguageGeometryValuePtr = std::shared_ptr<const KesLanguageGeometryValue>;

class KesLanguageGeometryValue final : public KesObject {
public:
    enum class Kind { Point, Size, Rect };

    static KesLanguageGeometryValuePtr valueWithPoint(cg::Point point);
    static KesLanguageGeometryValuePtr valueWithSize(cg::Size size);
    static KesLanguageGeometryValuePtr valueWithRect(cg::Rect rect);
    KesLanguageGeometryValue(Kind kind, cg::Rect rect) : m_kind(kind), m_rect(rect) {}

    Kind kind() const { return m_kind; }
    cg::Point pointValue() const { return m_rect.origin; }
    cg::Size sizeValue() const { return m_rect.size; }
    cg::Rect rectValue() const { return m_rect; }

    QString className() const override { return QStringLiteral("NSValue"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    // "NSPoint: {1, 2}", "NSSize: {1, 2}", "NSRect: {{0, 0}, {1, 1}}"
    QString description() const override;

private:
    Kind m_kind;
    cg::Rect m_rect; // a point is its origin, a size its size
};
