// The "PathPainting" operators: the current path, finalised into layer
// space with the state's line attributes, becomes a bezier layer with copies
// of the state's paints and the content's shadow. A fill and a stroke of the
// same outline, by one operator or by two in a row, make one layer.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "PDF/VVPDFBezierLayer.h"
#include "platform/graphics/NSBezierPath+KestorAdditions.h"

namespace {

// Paints the current path as bezier layers. Filling consumes the path and adds a new layer;
// stroking either makes its own layer or puts its stroke on the last one, which is how a fill and
// a stroke end up together. Combined operators have no painting code: they run simpler operators
// by symbol, in an order that stroking depends on. Paints are copied from the graphics state, so a
// layer does not share its paint object with the state.
void ppFillWithRule(VVPDFContent &content, ns::WindingRule rule)
{
    const ns::BezierPathPtr path = content.finalizeCurrentPathAndDiscard(true);
    if (path) {
        path->setWindingRule(rule);
        // A fill alone draws no line. ppStroke raises this width if it later adds a stroke to the
        // layer.
        path->setLineWidth(0);
    }
    auto layer = VVPDFBezierLayer::layer();
    layer->setPath(path);
    layer->setFill(content.graphicsState()->fill()->copy());
    layer->setShadow(content.shadow());
    content.addLayer(layer);
}

void ppFill(VVPDFContent &content, QString &) { ppFillWithRule(content, ns::WindingRule::NonZero); }
void ppFillEvenOdd(VVPDFContent &content, QString &) { ppFillWithRule(content, ns::WindingRule::EvenOdd); }

// Picks a target layer in one of three ways: the last layer when its outline matches, a new layer
// for a different outline, or the last layer again when no path is left because a fill has used it
// up.
void ppStroke(VVPDFContent &content, QString &)
{
    // Null when there is no last layer or it is of another kind, such as an image.
    const auto previous = std::dynamic_pointer_cast<VVPDFBezierLayer>(content.lastLayer());
    VVPDFBezierLayerPtr target;
    bool isNew = false;
    if (content.isCurrentPathDefined()) {
        const ns::BezierPathPtr path = content.finalizeCurrentPathAndDiscard(true);
        // A layer that already has a stroke is not reused, so stroking one outline twice gives two
        // layers and the first line survives.
        const bool sameOutline = previous && path && previous->path() && !previous->stroke()
                                 && ns::BezierPathIsEqualToBezierPath(*path, previous->path().get(), 0);
        if (sameOutline) {
            // The outline just filled, not stroked yet: it takes the stroke's
            // line style (its dash stays).
            target = previous;
            // Refers to the path the layer holds, so the changes below take effect in place.
            ns::BezierPath &kept = *previous->path();
            kept.setLineWidth(path->lineWidth());
            kept.setLineCapStyle(path->lineCapStyle());
            kept.setLineJoinStyle(path->lineJoinStyle());
            kept.setMiterLimit(path->miterLimit());
        } else {
            // This layer gets no fill here, only a path, a shadow and, further down, the stroke.
            target = VVPDFBezierLayer::layer();
            target->setPath(path);
            target->setShadow(content.shadow());
            isNew = true;
        }
    } else {
        // The stroke half of a fill-and-stroke operator: the fill's layer.
        if (!previous) return;
        target = previous;
        // The fill set this width to 0 and the path is already consumed, so the width is taken
        // from the state.
        if (target->path()) target->path()->setLineWidth(content.graphicsState()->lineWidthAtCurrentScale());
    }
    // A zero width gets no stroke paint at all, although a new layer is still added.
    if (target->path() && target->path()->lineWidth() > 0) target->setStroke(content.graphicsState()->stroke()->copy());
    // A reused layer is already in the content; adding it again would list it twice.
    if (isNew) content.addLayer(target);
}

// Ends the path without painting it: the finalised result is ignored and no layer is made here.
void ppEndPath(VVPDFContent &content, QString &) { content.finalizeCurrentPathAndDiscard(true); }

// Makes a handler that runs the given operators in order. The list is moved into the lambda, which
// owns it and can outlive this call.
VVPDFOperatorHandler ppRuns(QStringList symbols)
{
    return [symbols = std::move(symbols)](VVPDFContent &content, QString &description) { description = content.invokeOperators(symbols); };
}

} // namespace

// Combined entries can nest: "b" runs "h" and "B", and "B" runs "f" and "S". Closing comes first
// because the fill consumes the path, and the fill comes before the stroke so that ppStroke finds
// its layer.
std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildPathPaintingOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Stroke"), QStringLiteral("S"), QStringLiteral("stroke"), ppStroke),
        VVPDFOperator::operatorWithName(QStringLiteral("Close and Stroke"), QStringLiteral("s"), QStringLiteral("closeAndStroke"),
                                        ppRuns({QStringLiteral("h"), QStringLiteral("S")})),
        VVPDFOperator::operatorWithName(QStringLiteral("Fill"), QStringLiteral("f"), QStringLiteral("fill"), ppFill),
        VVPDFOperator::operatorWithName(QStringLiteral("Fill (Legacy)"), QStringLiteral("F"), QStringLiteral("fillLegacy"),
                                        ppRuns({QStringLiteral("f")})),
        VVPDFOperator::operatorWithName(QStringLiteral("Fill Even-Odd"), QStringLiteral("f*"), QStringLiteral("fillEvenOdd"), ppFillEvenOdd),
        VVPDFOperator::operatorWithName(QStringLiteral("Fill and Stroke"), QStringLiteral("B"), QStringLiteral("fillAndStroke"),
                                        ppRuns({QStringLiteral("f"), QStringLiteral("S")})),
        VVPDFOperator::operatorWithName(QStringLiteral("Fill Even-Odd and Stroke"), QStringLiteral("B*"), QStringLiteral("fillEvenOddAndStroke"),
                                        ppRuns({QStringLiteral("f*"), QStringLiteral("S")})),
        VVPDFOperator::operatorWithName(QStringLiteral("Close, Fill and Stroke"), QStringLiteral("b"), QStringLiteral("closeAndFillAndStroke"),
                                        ppRuns({QStringLiteral("h"), QStringLiteral("B")})),
        VVPDFOperator::operatorWithName(QStringLiteral("Close, Fill Even-Odd and Stroke"), QStringLiteral("b*"),
                                        QStringLiteral("closeAndFillEvenOddAndStroke"), ppRuns({QStringLiteral("h"), QStringLiteral("B*")})),
        VVPDFOperator::operatorWithName(QStringLiteral("End Path"), QStringLiteral("n"), QStringLiteral("endPath"), ppEndPath),
    };
}
