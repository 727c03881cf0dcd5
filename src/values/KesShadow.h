#pragma once
// The shadow value: a colour, an offset and a blur radius, animated as one
// value. Nothing is clamped (arithmetic may give a negative blur radius).

#include "values/KesColor.h"

#include "foundation/KesAxis.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesLine2D.h"

namespace ns { struct Shadow; }

class KesShadow;
using KesShadowPtr = std::shared_ptr<const KesShadow>;


class KesShadow : public KesValue {
public:
    static KesShadowPtr shadowWithColor(const KesColorPtr &color, KesVector2D offset, double blurRadius);
    // The platform shadow's colour (black at a third without one, the
    // platform's default), offset and blur radius, unchanged: no axis flip.
    static KesShadowPtr shadowFromNSShadow(const ns::Shadow &shadow);
    static KesShadowPtr zero();
    static KesShadowPtr random();

    KesShadow(const KesColorPtr &color, KesVector2D offset, double blurRadius);

    const KesColorPtr &color() const { return m_color; }
    KesVector2D offset() const { return m_offset; }
    double blurRadius() const { return m_blurRadius; }
    // Centre at the offset, radius the blur.
    KesCircle2D circle() const { return KesCircle2D{KesPoint2DFromVector2D(m_offset), m_blurRadius}; }

    KesShadowPtr replacingColor(const KesColorPtr &color, KesVector2D offset, double blurRadius) const;
    KesShadowPtr replacingColor(const KesColorPtr &color) const;
    KesShadowPtr replacingOffset(KesVector2D offset) const;
    KesShadowPtr replacingBlurRadius(double blurRadius) const;
    KesShadowPtr replacingCircle(KesCircle2D circle) const;
    // X mirrors vertically (negates y), Y horizontally (negates x).
    KesShadowPtr flippingAboutAxis(KesAxis axis) const;

    KesType type() const override { return KesTypeShadow; }
    KesValuePtr interpolateToValue(const KesValuePtr &other, double phase) const override;
    KesValuePtr add(const KesValuePtr &other) const override;
    KesValuePtr subtract(const KesValuePtr &other) const override;
    KesValuePtr multiply(const KesValuePtr &other) const override;
    KesValuePtr multiplyByConstant(double constant) const override;
    bool supportsArithmetics() const override { return true; }
    KesValuePtr zeroOfClass() const override { return zero(); }
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    KesObjectPtr duplicate() const override;

    void encodeWithCoder(KesCoder &coder) const override;
    static KesShadowPtr initWithCoder(KesDecoder &decoder);

    QString className() const override { return QStringLiteral("KesShadow"); }
    QString description() const override;

    KesShadowPtr selfShadow() const { return std::static_pointer_cast<const KesShadow>(self()); }

private:
    KesColorPtr m_color;
    KesVector2D m_offset;
    double m_blurRadius;
};
