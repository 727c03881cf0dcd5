#pragma once
// Boxing of the geometry records, time intervals and timeline positions into
// the platform's value object, with type checks. The two-dimensional records
// travel as the platform's point or size (so a boxed vector unboxes as any
// other 2D record); the others carry their own type tags. Unboxing a 3D point,
// 3D line, curve or time interval of another tag gives NaN numbers; a timeline
// position of another tag gives {0, 0}; the platform's point, size and
// rectangle of another tag are a caller's error ("Wrong type").

#include "foundation/KesCurve.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "platform/core/NSValue.h"
#include "platform/geometry/CGGeometry.h"

#include <cmath>
#include <cstdint>

// A row's position in a timeline: the timelines above it and the dividers above it.
struct KesTimelinePosition {
    std::int64_t timelinesAbove;
    std::int64_t dividersAbove;
};

inline KesTimelinePosition KesTimelinePositionMake(std::int64_t timelinesAbove, std::int64_t dividersAbove) { return {timelinesAbove, dividersAbove}; }
// The row's top below the first row's top: a row is 19 tall, a divider 10.
inline double KesTimelinePositionGetY(KesTimelinePosition p)
{
    return 19.0 * static_cast<double>(p.timelinesAbove) + 10.0 * static_cast<double>(p.dividersAbove);
}
// The field-by-field sum (a running position advanced by a span of rows).
inline KesTimelinePosition KesTimelinePositionAdd(KesTimelinePosition a, KesTimelinePosition b)
{
    return {a.timelinesAbove + b.timelinesAbove, a.dividersAbove + b.dividersAbove};
}
// "[TIMELINES: 3, DIVIDERS: 2]".
QString NSStringFromKesTimelinePosition(KesTimelinePosition p);

namespace kes {

inline const QString KesCGPointType = QStringLiteral("{CGPoint=dd}");
inline const QString KesCGSizeType = QStringLiteral("{CGSize=dd}");
inline const QString KesCGRectType = QStringLiteral("{CGRect={CGPoint=dd}{CGSize=dd}}");
inline const QString KesPoint3DType = QStringLiteral("{KesPoint3D=ddd}");
inline const QString KesLine3DType = QStringLiteral("{KesLine3D={KesPoint3D=ddd}{KesPoint3D=ddd}}");
inline const QString KesCurveType = QStringLiteral("{KesCurve={KesPoint2D=dd}{KesPoint2D=dd}{KesPoint2D=dd}{KesPoint2D=dd}}");
inline const QString KesTimeIntervalType = QStringLiteral("{KesTimeInterval=dd}");
inline const QString KesTimelinePositionType = QStringLiteral("{KesTimelinePosition=qq}");

ns::ValuePtr valueWithCGPoint(cg::Point p);
ns::ValuePtr valueWithCGSize(cg::Size s);
ns::ValuePtr valueWithCGRect(cg::Rect r);
cg::Point CGPointValue(const ns::Value &value);
cg::Size CGSizeValue(const ns::Value &value);
cg::Rect CGRectValue(const ns::Value &value);

inline ns::ValuePtr valueWithKesPoint2D(KesPoint2D p) { return valueWithCGPoint(cg::Point(p.x, p.y)); }
inline ns::ValuePtr valueWithKesVector2D(KesVector2D v) { return valueWithCGPoint(cg::Point(v.x, v.y)); }
inline ns::ValuePtr valueWithKesScale2D(KesScale2D s) { return valueWithCGPoint(cg::Point(s.x, s.y)); }
inline ns::ValuePtr valueWithKesRectPoint(KesRectPoint p) { return valueWithCGPoint(cg::Point(p.x, p.y)); }
inline ns::ValuePtr valueWithKesSize2D(KesSize2D s) { return valueWithCGSize(cg::Size(s.width, s.height)); }
inline KesPoint2D KesPoint2DValue(const ns::Value &v) { const cg::Point p = CGPointValue(v); return {p.x, p.y}; }
inline KesVector2D KesVector2DValue(const ns::Value &v) { const cg::Point p = CGPointValue(v); return {p.x, p.y}; }
inline KesScale2D KesScale2DValue(const ns::Value &v) { const cg::Point p = CGPointValue(v); return {p.x, p.y}; }
inline KesRectPoint KesRectPointValue(const ns::Value &v) { const cg::Point p = CGPointValue(v); return {p.x, p.y}; }
inline KesSize2D KesSize2DValue(const ns::Value &v) { const cg::Size s = CGSizeValue(v); return {s.width, s.height}; }

ns::ValuePtr valueWithKesPoint3D(KesPoint3D p);
ns::ValuePtr valueWithKesLine3D(KesLine3D l);
ns::ValuePtr valueWithKesCurve(KesCurve c);
ns::ValuePtr valueWithKesTimelinePosition(KesTimelinePosition p);
KesPoint3D KesPoint3DValue(const ns::Value &value);
KesLine3D KesLine3DValue(const ns::Value &value);
KesCurve KesCurveValue(const ns::Value &value);
KesTimelinePosition KesTimelinePositionValue(const ns::Value &value);

// The time interval is the animation subsystem's record {min, max}; these
// take any record of that shape, so this layer need not know the type.
template <class Interval>
ns::ValuePtr valueWithKesTimeInterval(const Interval &interval)
{
    const double bounds[2] = {interval.min, interval.max};
    return ns::Value::valueWithBytes(bounds, sizeof bounds, KesTimeIntervalType);
}
template <class Interval>
Interval KesTimeIntervalValue(const ns::Value &value)
{
    double bounds[2] = {NAN, NAN};
    if (value.objCType() != KesTimeIntervalType || !value.getValue(&bounds)) bounds[0] = bounds[1] = NAN;
    Interval interval{};
    interval.min = bounds[0];
    interval.max = bounds[1];
    return interval;
}

} // namespace kes
