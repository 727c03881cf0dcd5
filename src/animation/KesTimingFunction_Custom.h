#pragma once
// A cubic timing curve shaped by hand and optionally saved under a label.
// Unlike the named curves, every creation makes a new object.

#include "animation/KesTimingFunction_SimpleCurve.h"

#include "foundation/KesGeometry2D.h"

#include <optional>

class KesTimingFunction_Custom;
using KesTimingFunction_CustomPtr = std::shared_ptr<const KesTimingFunction_Custom>;

class KesTimingFunction_Custom final : public KesTimingFunction_SimpleCurve {
public:
    // Each coordinate is clamped into [0, 1]; a coordinate that is not a number becomes 0.
    static KesTimingFunction_CustomPtr timingFunctionWithControlPoint1(KesPoint2D controlPoint1,
                                                                        KesPoint2D controlPoint2,
                                                                        std::optional<QString> label = std::nullopt);
    // Control points (0, 0) and (1, 1), no label.
    static KesTimingFunction_CustomPtr timingFunction();
    // A cubic from start to end, mapped into the unit square of its end points.
    static KesTimingFunction_CustomPtr timingFunctionWithCurve(KesPoint2D p0, KesPoint2D p1,
                                                                KesPoint2D p2, KesPoint2D p3,
                                                                std::optional<QString> label);

    KesPoint2D controlPoint1() const { return {curvePoints().p1x, curvePoints().p1y}; }
    KesPoint2D controlPoint2() const { return {curvePoints().p2x, curvePoints().p2y}; }
    const std::optional<QString> &label() const { return m_label; }

    KesTimingFunction_CustomPtr replacingControlPoint1(KesPoint2D point) const;
    KesTimingFunction_CustomPtr replacingControlPoint2(KesPoint2D point) const;
    KesTimingFunction_CustomPtr replacingLabel(const std::optional<QString> &label) const;

    QString className() const override { return QStringLiteral("KesTimingFunction_Custom"); }
    // The label, or "Custom" when it is missing or empty.
    QString name() const override;
    // Each control point mirrored through (0.5, 0.5) in place (the two are
    // not exchanged), without label.
    KesTimingFunctionPtr invertedFunction() const override;
    KesTimingFunctionPtr velocityAdaptingFunction() const override { return copy(); }
    KesObjectPtr duplicate() const override;
    // Points within 1e-4 and equal labels (a missing label is not an empty one).
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    // Stored control points are kept as the document holds them, also outside
    // the unit square: the curve's solver copes with any points, and opening
    // and saving a document changes nothing.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    KesTimingFunction_Custom(KesTimingCurvePoints curve, std::optional<QString> label, KesConstructionKey<KesTimingFunction_Custom>);

private:
    std::optional<QString> m_label;
};
