#pragma once
// The boxed point, size or rectangle that makePoint, makeSize and makeRect
// answer (the platform's value object holding a geometry record), equal by
// content.

#include "platform/core/KesObject.h"

class KesLanguageGeometryValue;
using KesLanguageGeometryValuePtr = std::shared_ptr<const KesLanguageGeometryValue>;

class KesLanguageGeometryValue final : public KesObject {
public:
    enum class Kind { Point, Size, Rect };

    static KesLanguageGeometryValuePtr valueWithPoint(double x, double y);
    static KesLanguageGeometryValuePtr valueWithSize(double width, double height);
    static KesLanguageGeometryValuePtr valueWithRect(double x, double y, double width, double height);
    KesLanguageGeometryValue(Kind kind, double a, double b, double c, double d) : m_kind(kind), m_v{a, b, c, d} {}

    Kind kind() const { return m_kind; }
    // x, y for a point; width, height for a size; x, y, width, height for a rectangle.
    double component(int index) const { return m_v[index]; }

    QString className() const override { return QStringLiteral("NSValue"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    // "NSPoint: {1, 2}", "NSSize: {1, 2}", "NSRect: {{0, 0}, {1, 1}}"
    QString description() const override;

private:
    Kind m_kind;
    double m_v[4];
};
