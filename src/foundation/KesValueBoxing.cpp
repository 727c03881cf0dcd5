/*
 * Packs each record into a value object as raw bytes with a type tag, and copies the bytes out
 * again only after comparing that tag. The CG functions go through arrays of double, written and
 * read in the same order, while the Kes ones hand over the whole record. A tag therefore stands
 * for a byte layout, and a record's fields, its tag and its unboxing have to change together.
 */
#include "foundation/KesValueBoxing.h"

#include "platform/core/KesAssert.h"

namespace kes {

namespace {
template <class T>
T unboxOrNaN(const ns::Value &value, const QString &type)
{
    T record;
    if (value.objCType() == type && value.getValue(&record)) return record;
    double nans[sizeof(T) / sizeof(double)];
    for (double &d : nans) d = NAN;
    // Stops a record whose size is not a whole number of doubles. Integer fields of the same size
    // would pass, yet NaN bits make no sense in them, so KesTimelinePositionValue does not come
    // through here.
    static_assert(sizeof nans == sizeof(T));
    std::memcpy(&record, nans, sizeof(T));
    return record;
}

const QString wrongTypePlace = QStringLiteral("NSValue+CoreGraphics");
} // namespace

ns::ValuePtr valueWithCGPoint(cg::Point p)
{
    const double d[2] = {p.x, p.y};
    return ns::Value::valueWithBytes(d, sizeof d, KesCGPointType);
}

ns::ValuePtr valueWithCGSize(cg::Size s)
{
    const double d[2] = {s.width, s.height};
    return ns::Value::valueWithBytes(d, sizeof d, KesCGSizeType);
}

ns::ValuePtr valueWithCGRect(cg::Rect r)
{
    // Origin before size, as in the tag and in CGRectValue: origin (1, 2) with size 3 by 4 travels
    // as {1, 2, 3, 4}.
    const double d[4] = {r.origin.x, r.origin.y, r.size.width, r.size.height};
    return ns::Value::valueWithBytes(d, sizeof d, KesCGRectType);
}

cg::Point CGPointValue(const ns::Value &value)
{
    double d[2] = {0, 0};
    KES_ASSERT_AT(wrongTypePlace, value.objCType() == KesCGPointType && value.getValue(&d), "Wrong type");
    return cg::Point(d[0], d[1]);
}

cg::Size CGSizeValue(const ns::Value &value)
{
    double d[2] = {0, 0};
    KES_ASSERT_AT(wrongTypePlace, value.objCType() == KesCGSizeType && value.getValue(&d), "Wrong type");
    return cg::Size(d[0], d[1]);
}

cg::Rect CGRectValue(const ns::Value &value)
{
    double d[4] = {0, 0, 0, 0};
    KES_ASSERT_AT(wrongTypePlace, value.objCType() == KesCGRectType && value.getValue(&d), "Wrong type");
    return cg::Rect(d[0], d[1], d[2], d[3]);
}

ns::ValuePtr valueWithKesPoint3D(KesPoint3D p) { return ns::Value::valueWithRecord(p, KesPoint3DType); }
ns::ValuePtr valueWithKesLine3D(KesLine3D l) { return ns::Value::valueWithRecord(l, KesLine3DType); }
ns::ValuePtr valueWithKesCurve(KesCurve c) { return ns::Value::valueWithRecord(c, KesCurveType); }
ns::ValuePtr valueWithKesTimelinePosition(KesTimelinePosition p) { return ns::Value::valueWithRecord(p, KesTimelinePositionType); }

KesPoint3D KesPoint3DValue(const ns::Value &value) { return unboxOrNaN<KesPoint3D>(value, KesPoint3DType); }
KesLine3D KesLine3DValue(const ns::Value &value) { return unboxOrNaN<KesLine3D>(value, KesLine3DType); }
KesCurve KesCurveValue(const ns::Value &value) { return unboxOrNaN<KesCurve>(value, KesCurveType); }

KesTimelinePosition KesTimelinePositionValue(const ns::Value &value)
{
    KesTimelinePosition p{0, 0};
    // A fresh zero record is returned because a failed getValue may have touched p. Callers cannot
    // tell this result from a genuine {0, 0}.
    if (value.objCType() != KesTimelinePositionType || !value.getValue(&p)) return KesTimelinePosition{0, 0};
    return p;
}

} // namespace kes

QString NSStringFromKesTimelinePosition(KesTimelinePosition p)
{
    return QStringLiteral("[TIMELINES: %1, DIVIDERS: %2]").arg(p.timelinesAbove).arg(p.dividersAbove);
}
