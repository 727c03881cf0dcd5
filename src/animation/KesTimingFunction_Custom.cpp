/*
 * Builds, edits, compares and stores a cubic timing curve given by two control points and an
 * optional label. Objects are immutable: the replacing methods return the same object when nothing
 * changes and otherwise go through timingFunctionWithControlPoint1, which clamps the points into
 * the unit square. duplicate and initWithCoder call the constructor directly and so keep points
 * outside it.
 */
#include "animation/KesTimingFunction_Custom.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesHash.h"
#include "platform/core/NSScalars.h"
#include "platform/core/KesFormat.h"

#include <QtCore/QHash>
#include <cmath>

namespace {

double clampCoordinate(double v) { return KesClampTo(v, 0, 1); } // NaN gives 0

// Maps v from the span between a and b onto 0 to 1, whichever of them is larger. When they are
// equal the division gives NaN or an infinity, which clampCoordinate later turns into 0 or 1.
double normalized(double v, double a, double b) { return (v - std::fmin(a, b)) / (std::fmax(a, b) - std::fmin(a, b)); }

} // namespace

KesTimingFunction_Custom::KesTimingFunction_Custom(KesTimingCurvePoints curve, std::optional<QString> label,
                                                   KesConstructionKey<KesTimingFunction_Custom>)
    : KesTimingFunction_SimpleCurve(curve), m_label(std::move(label))
{
}

KesTimingFunction_CustomPtr KesTimingFunction_Custom::timingFunctionWithControlPoint1(KesPoint2D p1, KesPoint2D p2,
                                                                                       std::optional<QString> label)
{
    const KesTimingCurvePoints curve{clampCoordinate(p1.x), clampCoordinate(p1.y), clampCoordinate(p2.x), clampCoordinate(p2.y)};
    return std::make_shared<const KesTimingFunction_Custom>(curve, std::move(label), KesConstructionKey<KesTimingFunction_Custom>());
}

KesTimingFunction_CustomPtr KesTimingFunction_Custom::timingFunction()
{
    // With these points x and y follow the same polynomial, 3s² − 2s³, so the curve is the
    // straight line from (0, 0) to (1, 1).
    return timingFunctionWithControlPoint1({0, 0}, {1, 1});
}

KesTimingFunction_CustomPtr KesTimingFunction_Custom::timingFunctionWithCurve(KesPoint2D p0, KesPoint2D p1,
                                                                              KesPoint2D p2, KesPoint2D p3,
                                                                              std::optional<QString> label)
{
    KesPoint2D c1{normalized(p1.x, p0.x, p3.x), normalized(p1.y, p0.y, p3.y)};
    KesPoint2D c2{normalized(p2.x, p0.x, p3.x), normalized(p2.y, p0.y, p3.y)};
    // A falling curve is flipped so that its phase still rises from 0 to 1. From (0, 10) to (2,
    // 0), a first control point at (0.5, 10) normalizes to (0.25, 1) and becomes (0.25, 0).
    if (p0.y > p3.y) {
        c1.y = 1 - c1.y;
        c2.y = 1 - c2.y;
    }
    return timingFunctionWithControlPoint1(c1, c2, std::move(label));
}

KesTimingFunction_CustomPtr KesTimingFunction_Custom::replacingControlPoint1(KesPoint2D point) const
{
    if (KesPoint2DEqual(point, controlPoint1())) return std::static_pointer_cast<const KesTimingFunction_Custom>(self());
    // The factory clamps both points, so changing this one also pulls a decoded second point into
    // the unit square.
    return timingFunctionWithControlPoint1(point, controlPoint2(), m_label);
}

KesTimingFunction_CustomPtr KesTimingFunction_Custom::replacingControlPoint2(KesPoint2D point) const
{
    if (KesPoint2DEqual(point, controlPoint2())) return std::static_pointer_cast<const KesTimingFunction_Custom>(self());
    return timingFunctionWithControlPoint1(controlPoint1(), point, m_label);
}

KesTimingFunction_CustomPtr KesTimingFunction_Custom::replacingLabel(const std::optional<QString> &label) const
{
    if (m_label && label && *m_label == *label) return std::static_pointer_cast<const KesTimingFunction_Custom>(self());
    // A missing label and an empty one count as different here, so replacing one with the other
    // makes a new object.
    if (!m_label && !label) return std::static_pointer_cast<const KesTimingFunction_Custom>(self());
    return timingFunctionWithControlPoint1(controlPoint1(), controlPoint2(), label);
}

QString KesTimingFunction_Custom::name() const
{
    return m_label && !m_label->isEmpty() ? *m_label : QStringLiteral("Custom");
}

KesTimingFunctionPtr KesTimingFunction_Custom::invertedFunction() const
{
    const KesPoint2D p1 = controlPoint1(), p2 = controlPoint2();
    return timingFunctionWithControlPoint1({1 - p1.x, 1 - p1.y}, {1 - p2.x, 1 - p2.y});
}

KesObjectPtr KesTimingFunction_Custom::duplicate() const
{
    // The same points, also those a document held outside the unit square.
    return std::make_shared<const KesTimingFunction_Custom>(curvePoints(), m_label, KesConstructionKey<KesTimingFunction_Custom>());
}

bool KesTimingFunction_Custom::isEqual(const KesObject *other) const
{
    if (!KesTimingFunction_SimpleCurve::isEqual(other)) return false;
    // The cast relies on the base comparison having rejected null and objects of other classes.
    return m_label == static_cast<const KesTimingFunction_Custom *>(other)->m_label;
}

// The points stay out of the hash because isEqual accepts small differences in them; the label is
// compared exactly and can take part.
KesHashValue KesTimingFunction_Custom::hash() const
{
    // A missing and an empty label hash alike (0), so the stores that treat them alike stay consistent.
    const KesHashValue words[2] = {classHash(), m_label && !m_label->isEmpty() ? qHash(*m_label) : 0};
    return _KesHashCombine(words, 2);
}

QString KesTimingFunction_Custom::description() const
{
    const KesPoint2D p1 = controlPoint1(), p2 = controlPoint2();
    return KesFormat("<%@: %p; %@; (%g, %g); (%g, %g)>", className(), static_cast<const void *>(this),
                     m_label ? *m_label : QStringLiteral("(no label)"), p1.x, p1.y, p2.x, p2.y);
}

void KesTimingFunction_Custom::encodeWithCoder(KesCoder &coder) const
{
    const KesPoint2D p1 = controlPoint1(), p2 = controlPoint2();
    coder.encodeDouble(p1.x, QStringLiteral("controlPoint1X"));
    coder.encodeDouble(p1.y, QStringLiteral("controlPoint1Y"));
    coder.encodeDouble(p2.x, QStringLiteral("controlPoint2X"));
    coder.encodeDouble(p2.y, QStringLiteral("controlPoint2Y"));
    // Writing the key only when a label exists keeps a missing label distinct from an empty one
    // after decoding.
    if (m_label) coder.encodeObject(ns::String::string(*m_label), QStringLiteral("label"));
}

KesObjectPtr KesTimingFunction_Custom::initWithCoder(KesDecoder &decoder)
{
    const KesPoint2D p1{decoder.decodeDoubleForKey(QStringLiteral("controlPoint1X")), decoder.decodeDoubleForKey(QStringLiteral("controlPoint1Y"))};
    const KesPoint2D p2{decoder.decodeDoubleForKey(QStringLiteral("controlPoint2X")), decoder.decodeDoubleForKey(QStringLiteral("controlPoint2Y"))};
    std::optional<QString> label;
    if (decoder.containsValueForKey(QStringLiteral("label"))) {
        const auto text = decoder.decodeObjectOfClass<ns::String>(QStringLiteral("label"), QStringLiteral("NSString"));
        if (text) label = text->text();
    }
    // Tested after the last read, so one check covers the points and the label, and a failed
    // decode yields nullptr instead of a partly filled curve.
    if (decoder.failed()) return nullptr;
    return std::make_shared<const KesTimingFunction_Custom>(KesTimingCurvePoints{p1.x, p1.y, p2.x, p2.y}, std::move(label),
                                                            KesConstructionKey<KesTimingFunction_Custom>());
}
