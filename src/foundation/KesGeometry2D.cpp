/*
 * Holds the text forms of the plane's records and the two conversions that read 3D records, which
 * need the complete types from the 3D header.
 */
#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"

QString NSStringFromKesPoint2D(KesPoint2D p) { return KesFormat("[%g, %g]", p.x, p.y); }
QString NSStringFromKesVector2D(KesVector2D v) { return KesFormat("[%g, %g]", v.x, v.y); }
QString NSStringFromKesSize2D(KesSize2D s) { return KesFormat("[%g, %g]", s.width, s.height); }

QString NSStringFromKesRectPoint(KesRectPoint p)
{
    // Indexed by x then y, each -1, 0 or 1.
    static const char *const names[3][3] = {{"TopLeft", "Left", "BottomLeft"}, {"Top", "Center", "Bottom"}, {"TopRight", "Right", "BottomRight"}};
    // Turns -1, 0 and 1 into the table positions 0, 1 and 2; any other value gives -1 and so the
    // numeric form. (1, -1) reads names[2][0], "TopRight".
    const auto index = [](KesDouble v) { return KesEqual(v, -1) ? 0 : KesEqual(v, 0) ? 1 : KesEqual(v, 1) ? 2 : -1; };
    const int ix = index(p.x), iy = index(p.y);
    if (ix >= 0 && iy >= 0) return QString::fromLatin1(names[ix][iy]);
    return KesFormat("[%g,%g]", p.x, p.y);
}

KesVector2D KesVector2DFromVector3D(KesVector3D v) { return {v.x, v.y}; }
KesVector2D KesVector2DFromPoint3D(KesPoint3D p) { return {p.x, p.y}; }
