#pragma once
// The geometry of strokes and stroke patterns on evaluated values: the
// placements, joins and caps with their names and converters, the two-length
// dash of the partial pattern, dashed copies, stroked outlines and the
// settings of a drawing context.

#include "platform/graphics/CGPathStroking.h"

#include <QtCore/QString>

#include <optional>

namespace cg {
class Context;
}

enum KesStrokePlacement : long { KesStrokePlacement_Center = 0, KesStrokePlacement_Inside = 1, KesStrokePlacement_Outside = 2 };
enum KesStrokeJoin : long { KesStrokeJoin_Miter = 0, KesStrokeJoin_Round = 1, KesStrokeJoin_Bevel = 2 };
enum KesStrokeCap : long { KesStrokeCap_Butt = 0, KesStrokeCap_Round = 1, KesStrokeCap_Square = 2 };

// "Center", "Inside", "Outside" / "Miter", "Round", "Bevel" / "Butt", "Round",
// "Square"; "<placement?>", "<join?>", "<cap?>" for other values.
QString KesStrokeDescriptionOfPlacement(long placement);
QString KesStrokeDescriptionOfJoin(long join);
QString KesStrokeDescriptionOfCap(long cap);

// Values outside 0–2 (a damaged document) are reported with the
// enumeration message and drawn with the default: butt caps, miter joins.
cg::LineCap CGLineCapFromKesStrokeCap(long cap);
cg::LineJoin CGLineJoinFromKesStrokeJoin(long join);
// A placement, join or cap read from a document: kept when valid, otherwise
// reported and replaced by the default stroke's (Inside, Miter, Butt).
KesStrokePlacement KesStrokePlacementFromStoredValue(long value);
KesStrokeJoin KesStrokeJoinFromStoredValue(long value);
KesStrokeCap KesStrokeCapFromStoredValue(long value);

struct KesStrokeDash {
    double dash = 0, gap = 0, phase = 0;
};

// The dash that shows the stretch from start to end (fractions of the
// longest contour's length; start after end wraps round the path's start).
KesStrokeDash KesStrokePatternPartialDash(double start, double end, const cg::Path &path);
// The path cut by the two-length dash (dashedPathFromPath:dash:gap:phase:).
cg::PathRef KesStrokePatternDashedPath(const cg::Path &path, const KesStrokeDash &dash);
// The context's dash (applyDash:gap:phase:inCGContext:).
void KesStrokePatternApplyDash(const KesStrokeDash &dash, cg::Context &context);

// The stroked outline: centred on the path, twice the width for inside and
// outside placements (the caller keeps the half it wants), dashed first when
// a dash is given. A null path gives nullptr.
cg::PathRef KesStrokeOutlinePath(const cg::PathRef &path, double width, long placement, long join, long cap, double miterLimit,
                                 const std::optional<KesStrokeDash> &dash);
// Miter limit, join, cap and line width (doubled off centre) on the context;
// the dash only when one is given (a solid stroke leaves the context's).
void KesStrokeApplySettings(cg::Context &context, double width, long placement, long join, long cap, double miterLimit,
                            const std::optional<KesStrokeDash> &dash);
