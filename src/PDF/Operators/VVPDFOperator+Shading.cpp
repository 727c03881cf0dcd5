// The "Shading" operator: a shading fills the clip in force. A path clip's
// own layer becomes the painted shape; under a text clip (or none) a
// rectangle of the gradient's frame is painted.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "PDF/VVPDFBezierLayer.h"
#include "platform/graphics/NSBezierPath+KestorAdditions.h"

namespace {

void shPaintShading(VVPDFContent &content, QString &description)
{
    const std::optional<QString> name = content.popName();
    description = name.value_or(QString());
    const VVPDFPaintPtr paint = content.graphicsState()->fill()->copy();
    content.loadShading(name ? content.shadingForName(*name) : nullptr, *paint);
    VVPDFBezierLayerPtr target = std::dynamic_pointer_cast<VVPDFBezierLayer>(content.graphicsState()->finalizeClip());
    if (!target) {
        target = VVPDFBezierLayer::layer();
        target->setPath(ns::BezierPathWithRect(paint->gradientFrame()));
    }
    target->setFill(paint);
    target->setShadow(content.shadow());
    content.addLayer(target);
}

} // namespace

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildShadingOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Paint Gradient"), QStringLiteral("sh"), QStringLiteral("paintShading"), shPaintShading),
    };
}
