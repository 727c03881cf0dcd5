/*
 * Turns stroke settings given as plain numbers into drawing settings, applied either to a path,
 * giving an outline, or directly to a context. Stored numbers and those on their way to the
 * drawing calls pass through one range check that logs a bad value and substitutes a default. A
 * partial stroke becomes a dash and gap measured against the longest contour. The outline and the
 * context route treat placement, join, cap and dash alike, so a change to one belongs in the other
 * too.
 */
#include "values/KesStrokeGeometry.h"

#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/graphics/CGContext.h"

#include <cmath>

namespace {

// The fixed range 0 to 2 fits because placement, join and cap each have three values numbered from
// 0. A cap of 7, for example, is logged and comes back as the fallback.
long checked(long value, long fallback, const char *place, const char *field, const char *type)
{
    if (value >= 0 && value <= 2) return value;
    KesLog("%s WARNING: %@", place, KesFormat("%s: Unexpected enum %@ value of %ld. %@", field, QString::fromLatin1(type), value, QStringLiteral("Using the default.")));
    return fallback;
}

} // namespace

QString KesStrokeDescriptionOfPlacement(long placement)
{
    switch (placement) {
    case KesStrokePlacement_Center: return QStringLiteral("Center");
    case KesStrokePlacement_Inside: return QStringLiteral("Inside");
    case KesStrokePlacement_Outside: return QStringLiteral("Outside");
    default: return QStringLiteral("<placement?>");
    }
}

QString KesStrokeDescriptionOfJoin(long join)
{
    switch (join) {
    case KesStrokeJoin_Miter: return QStringLiteral("Miter");
    case KesStrokeJoin_Round: return QStringLiteral("Round");
    case KesStrokeJoin_Bevel: return QStringLiteral("Bevel");
    default: return QStringLiteral("<join?>");
    }
}

QString KesStrokeDescriptionOfCap(long cap)
{
    switch (cap) {
    case KesStrokeCap_Butt: return QStringLiteral("Butt");
    case KesStrokeCap_Round: return QStringLiteral("Round");
    case KesStrokeCap_Square: return QStringLiteral("Square");
    default: return QStringLiteral("<cap?>");
    }
}

cg::LineCap CGLineCapFromKesStrokeCap(long cap)
{
    // The number is cast without a mapping, so cg::LineCap has to number its caps as KesStrokeCap
    // does; the join below relies on the same agreement.
    return cg::LineCap(checked(cap, KesStrokeCap_Butt, "CGLineCap CGLineCapFromKesStrokeCap(KesStrokeCap)", "cap", "KesStrokeCap"));
}

cg::LineJoin CGLineJoinFromKesStrokeJoin(long join)
{
    return cg::LineJoin(checked(join, KesStrokeJoin_Miter, "CGLineJoin CGLineJoinFromKesStrokeJoin(KesStrokeJoin)", "join", "KesStrokeJoin"));
}

KesStrokePlacement KesStrokePlacementFromStoredValue(long value)
{
    // The fallback here is Inside, whose number is 1, not the zero value Center.
    return KesStrokePlacement(checked(value, KesStrokePlacement_Inside, "KesStroke", "placement", "KesStrokePlacement"));
}
KesStrokeJoin KesStrokeJoinFromStoredValue(long value) { return KesStrokeJoin(checked(value, KesStrokeJoin_Miter, "KesStroke", "join", "KesStrokeJoin")); }
KesStrokeCap KesStrokeCapFromStoredValue(long value) { return KesStrokeCap(checked(value, KesStrokeCap_Butt, "KesStroke", "cap", "KesStrokeCap")); }

KesStrokeDash KesStrokePatternPartialDash(double s, double e, const cg::Path &path)
{
    KesStrokeDash d;
    // The exact length of the longest contour (quadratic curves included).
    const double L = cg::PathLengthOfLongestSubpath(path);
    // Start after end: with s = 0.75, e = 0.25 and L = 100 the dash is 100, the gap 50 and the
    // phase -75. Dashes then cover 75 to 175 and, one cycle of 150 earlier, -75 to 25, leaving 25
    // to 75 open.
    if (s > e) {
        d.dash = L;
        d.gap = (s - e) * L;
    } else {
        // With s = 0.25, e = 0.75 and L = 100 the dash is 50 and the phase -25, so 25 to 75 is
        // drawn. The gap of a full length keeps a second dash off the path. Equal ends give a dash
        // of 0.
        d.dash = std::fabs(e - s) * L;
        d.gap = L;
    }
    d.phase = -(s * L);
    return d;
}

cg::PathRef KesStrokePatternDashedPath(const cg::Path &path, const KesStrokeDash &dash)
{
    // A zero or negative cycle (a zero-length path, or lengths that cancel)
    // is solid, or nothing when the dash is 0: the dasher decides, without dividing.
    return cg::PathCreateCopyByDashingPath(path, nullptr, dash.phase, {dash.dash, dash.gap});
}

void KesStrokePatternApplyDash(const KesStrokeDash &dash, cg::Context &context) { context.setLineDash(dash.phase, {dash.dash, dash.gap}); }

cg::PathRef KesStrokeOutlinePath(const cg::PathRef &path, double width, long placement, long join, long cap, double miterLimit,
                                 const std::optional<KesStrokeDash> &dash)
{
    if (!path) return nullptr;
    // Half of a stroke lies on each side of the path, so a width of 4 is stroked as 8 to leave 4
    // on the wanted side.
    const double w = placement != KesStrokePlacement_Center ? width * 2 : width;
    const cg::PathRef source = dash ? KesStrokePatternDashedPath(*path, *dash) : path;
    // Dashing comes first so that caps and joins are applied to each dash. If no dashed copy was
    // made, the undashed path is stroked.
    return cg::PathCreateCopyByStrokingPath(source ? *source : *path, nullptr, w, CGLineCapFromKesStrokeCap(cap), CGLineJoinFromKesStrokeJoin(join), miterLimit);
}

void KesStrokeApplySettings(cg::Context &context, double width, long placement, long join, long cap, double miterLimit,
                            const std::optional<KesStrokeDash> &dash)
{
    context.setMiterLimit(miterLimit);
    context.setLineJoin(CGLineJoinFromKesStrokeJoin(join));
    context.setLineCap(CGLineCapFromKesStrokeCap(cap));
    context.setLineWidth(placement != KesStrokePlacement_Center ? width * 2 : width);
    if (dash) KesStrokePatternApplyDash(*dash, context);
}
