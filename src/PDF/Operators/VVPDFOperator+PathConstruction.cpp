// The "PathConstruction" operators: they extend the content's current path,
// in the stream's user space. A segment or close with no current point (no
// move before it) is dropped and logged: it has nowhere to start from.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/Helpers/VVPDFLog.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "platform/graphics/NSBezierPath+KestorAdditions.h"

namespace {

// The current path, when it has a point to continue from.
ns::BezierPath *pcPathWithCurrentPoint(VVPDFContent &content)
{
    const ns::BezierPathPtr &path = content.currentPath();
    if (path->isEmpty()) {
        VVLogImportError("Path segment without a current point.");
        return nullptr;
    }
    return path.get();
}

void pcMoveTo(VVPDFContent &content, QString &description)
{
    const cg::Point p = content.popPoint();
    content.currentPath()->moveToPoint(p);
    description = VVStringFromPoint(p.x, p.y);
}

void pcLineTo(VVPDFContent &content, QString &description)
{
    const cg::Point p = content.popPoint();
    description = VVStringFromPoint(p.x, p.y);
    if (ns::BezierPath *path = pcPathWithCurrentPoint(content)) path->lineToPoint(p);
}

void pcCurveTo(VVPDFContent &content, QString &description)
{
    const cg::Point p3 = content.popPoint();
    const cg::Point p2 = content.popPoint();
    const cg::Point p1 = content.popPoint();
    description = VVStringFromPoint(p3.x, p3.y);
    if (ns::BezierPath *path = pcPathWithCurrentPoint(content)) path->curveToPoint(p3, p1, p2);
}

// The first control point is the current point.
void pcCurveFirstStraightTo(VVPDFContent &content, QString &description)
{
    const cg::Point p3 = content.popPoint();
    const cg::Point p2 = content.popPoint();
    description = VVStringFromPoint(p3.x, p3.y);
    if (ns::BezierPath *path = pcPathWithCurrentPoint(content)) path->curveToPoint(p3, path->currentPoint(), p2);
}

// The second control point is the end point.
void pcCurveLastStraightTo(VVPDFContent &content, QString &description)
{
    const cg::Point p3 = content.popPoint();
    const cg::Point p1 = content.popPoint();
    description = VVStringFromPoint(p3.x, p3.y);
    if (ns::BezierPath *path = pcPathWithCurrentPoint(content)) path->curveToPoint(p3, p1, p3);
}

void pcClosePath(VVPDFContent &content, QString &)
{
    if (ns::BezierPath *path = pcPathWithCurrentPoint(content)) path->closePath();
}

void pcRectangle(VVPDFContent &content, QString &description)
{
    const cg::Rect r = content.popRect();
    description = VVStringFromRect(r);
    // As written: from (x, y) along the width, then the height, so a
    // negative size keeps its turning direction.
    const ns::BezierPathPtr &path = content.currentPath();
    path->moveToPoint(r.origin);
    path->lineToPoint({r.origin.x + r.size.width, r.origin.y});
    path->lineToPoint({r.origin.x + r.size.width, r.origin.y + r.size.height});
    path->lineToPoint({r.origin.x, r.origin.y + r.size.height});
    path->closePath();
}

} // namespace

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildPathConstructionOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Move To"), QStringLiteral("m"), QStringLiteral("moveTo"), pcMoveTo),
        VVPDFOperator::operatorWithName(QStringLiteral("Line To"), QStringLiteral("l"), QStringLiteral("lineTo"), pcLineTo),
        VVPDFOperator::operatorWithName(QStringLiteral("Curve To"), QStringLiteral("c"), QStringLiteral("curveTo"), pcCurveTo),
        VVPDFOperator::operatorWithName(QStringLiteral("Curve (From Sharp) To"), QStringLiteral("v"), QStringLiteral("curveFirstStraightTo"),
                                        pcCurveFirstStraightTo),
        VVPDFOperator::operatorWithName(QStringLiteral("Curve (To Sharp) To"), QStringLiteral("y"), QStringLiteral("curveLastStraightTo"),
                                        pcCurveLastStraightTo),
        VVPDFOperator::operatorWithName(QStringLiteral("Close"), QStringLiteral("h"), QStringLiteral("close"), pcClosePath),
        VVPDFOperator::operatorWithName(QStringLiteral("Rectangle"), QStringLiteral("re"), QStringLiteral("rect"), pcRectangle),
    };
}
