#include "platform/layers/CALayerPainting.h"

#include "platform/layers/CALayer.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <algorithm>

namespace ca {
namespace {

QColor toQColor(const cg::Color &color)
{
    double rgba[4];
    ColorGetSRGB(color, rgba);
    QColor q;
    q.setRgbF(static_cast<float>(std::clamp(rgba[0], 0.0, 1.0)), static_cast<float>(std::clamp(rgba[1], 0.0, 1.0)),
              static_cast<float>(std::clamp(rgba[2], 0.0, 1.0)), static_cast<float>(std::clamp(rgba[3], 0.0, 1.0)));
    return q;
}

QPainterPath toQPainterPath(const cg::Path &path, cg::FillRule rule)
{
    QPainterPath q;
    q.setFillRule(rule == cg::FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const cg::PathElement &e : path.elements()) {
        switch (e.type) {
        case cg::PathElementType::MoveToPoint: q.moveTo(e.points[0].x, e.points[0].y); break;
        case cg::PathElementType::AddLineToPoint: q.lineTo(e.points[0].x, e.points[0].y); break;
        case cg::PathElementType::AddQuadCurveToPoint:
            q.quadTo(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y);
            break;
        case cg::PathElementType::AddCurveToPoint:
            q.cubicTo(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case cg::PathElementType::CloseSubpath: q.closeSubpath(); break;
        }
    }
    return q;
}

void paintShape(const ShapeLayer &shape, QPainter &painter)
{
    if (!shape.path() || shape.path()->isEmpty()) return;
    const QPainterPath path = toQPainterPath(*shape.path(), shape.fillRule());
    if (shape.fillColor() && shape.fillColor()->alpha > 0) painter.fillPath(path, toQColor(*shape.fillColor()));
    if (shape.strokeColor() && shape.lineWidth() > 0) {
        QPen pen(toQColor(*shape.strokeColor()));
        pen.setWidthF(shape.lineWidth());
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(path, pen);
    }
}

} // namespace

void LayerRenderInPainter(const Layer &layer, QPainter &painter)
{
    if (layer.isHidden() || layer.opacity() <= 0) return;
    painter.save();
    painter.setOpacity(painter.opacity() * layer.opacity());
    painter.translate(layer.frame().origin.x, layer.frame().origin.y);
    if (const auto *shape = dynamic_cast<const ShapeLayer *>(&layer)) paintShape(*shape, painter);
    for (const LayerRef &sublayer : layer.sublayersInDrawingOrder()) LayerRenderInPainter(*sublayer, painter);
    painter.restore();
}

} // namespace ca
