#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"

QString NSStringFromKesPoint2D(KesPoint2D p) { return KesFormat("[%g, %g]", p.x, p.y); }
QString NSStringFromKesVector2D(KesVector2D v) { return KesFormat("[%g, %g]", v.x, v.y); }
QString NSStringFromKesSize2D(KesSize2D s) { return KesFormat("[%g, %g]", s.width, s.height); }

KesVector2D KesVector2DFromVector3D(KesVector3D v) { return {v.x, v.y}; }
KesVector2D KesVector2DFromPoint3D(KesPoint3D p) { return {p.x, p.y}; }
