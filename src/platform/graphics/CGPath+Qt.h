#pragma once
// Conversions between our path and Qt's, for the drawing layer only.

#include "platform/geometry/CGPath.h"

#include <QtGui/QPainterPath>
#include <QtGui/QTransform>

namespace ns {
class BezierPath;
}

namespace cg {

// A bezier path's elements with its winding rule (Qt's default is odd-even).
QPainterPath QPainterPathFromBezierPath(const ns::BezierPath &path);
QPainterPath QPainterPathFromPath(const Path &path, FillRule rule = FillRule::Winding);
// Qt's curve triples become cubics; every subpath that Qt closed (or that a
// stroker made) ends with a close when `closeSubpaths` is set.
PathRef PathFromQPainterPath(const QPainterPath &path, bool closeSubpaths);
QTransform QTransformFromAffineTransform(const AffineTransform &t);
AffineTransform AffineTransformFromQTransform(const QTransform &t);

} // namespace cg
