// The layer's own update of its main, content and container layers, and its
// geometry's; the styles' updates are in KesStyles+CALayer.cpp.
#include "rendering/KesLayer+CALayer.h"

#include "foundation/KesGeometry2D.h"
#include "foundation/KesMath.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "platform/core/KesAssert.h"
#include "rendering/KesCALayerComposer.h"
#include "rendering/KesSizedCALayer.h"
#include "styles/KesAttributeContainer.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesShadow.h"

namespace {

// The class checks of the updates: an object of another class is an assertion failure.
template <class LayerClass>
LayerClass *kesUpdateRequireLayer(const ca::LayerRef &layer, const char *className)
{
    // A null layer fails here as well, because the cast of a null pointer gives null; the message
    // then names the class as nil. Callers use the returned pointer without a check of their own,
    // so they depend on this assertion. The pointer is borrowed and the caller's reference keeps
    // the layer alive.
    auto *typed = dynamic_cast<LayerClass *>(layer.get());
    KES_ASSERT(typed != nullptr, "Object must be of class %@ (is class %@). %@", QString::fromLatin1(className),
               layer ? layer->className() : QStringLiteral("nil"), QStringLiteral("Expects specific layer."));
    return typed;
}

// Stores the value, and marks a change of geometry when it differs.
void kesUpdateGeometryDouble(KesShapeCALayer &shape, double current, double value, void (*store)(KesShapeCALayer &, double))
{
    // The mark is only ever raised here, never lowered, so one changed value among several is
    // enough to keep it set. The value is stored even when KesEqual finds no difference.
    if (!KesEqual(current, value)) shape.setShapeDidChangeGeometry(true);
    store(shape, value);
}

} // namespace

// ---- layers by kind

ca::LayerRef KesLayerCALayer(const KesLayer &layer)
{
    // The class chosen here has to suit the later updates: kesUpdateRootCALayer asserts a
    // KesRectCALayer for the root, and KesGeometryUpdateMainCALayer asserts a transform layer for
    // a geometry with a 3D transform. A new kind needs a case both here and in
    // KesLayerContentCALayer.
    switch (layer.kind()) {
    case KesLayerKind_Rectangle:
    case KesLayerKind_Oval:
    case KesLayerKind_Star:
    case KesLayerKind_Polygon:
    case KesLayerKind_Bezier:
    case KesLayerKind_Text:
    case KesLayerKind_Scroll:
        return ca::Layer::make();
    case KesLayerKind_Group:
        return ca::TransformLayer::make();
    case KesLayerKind_Root:
    case KesLayerKind_Symbol:
        return KesRectCALayer::make();
    }
    KES_FAIL_ENUM("self.kind", "KesLayerKind", layer.kind());
    return nullptr;
}

// Makes the layer that draws the shape or text, apart from the main layer that places it. Null is
// a regular answer for a group, root or symbol, not a failure; KesLayerUpdateCALayer passes it on
// as it is. The drawn kinds must get the class that KesGeometryUpdateContentCALayer requires for
// their geometry.
ca::LayerRef KesLayerContentCALayer(const KesLayer &layer)
{
    switch (layer.kind()) {
    case KesLayerKind_Rectangle:
        return KesRectCALayer::make();
    case KesLayerKind_Oval:
        return KesOvalCALayer::make();
    case KesLayerKind_Star:
        return KesStarCALayer::make();
    case KesLayerKind_Polygon:
        return KesPolygonCALayer::make();
    case KesLayerKind_Bezier:
        return KesBezierCALayer::make();
    case KesLayerKind_Text:
        return KesTextCALayer::make();
    case KesLayerKind_Scroll:
        return KesScrollCALayer::make();
    case KesLayerKind_Group:
    case KesLayerKind_Root:
    case KesLayerKind_Symbol:
        return nullptr;
    }
    KES_FAIL_ENUM("self.kind", "KesLayerKind", layer.kind());
    return nullptr;
}

// ---- the layer

namespace {

// The root registers its main layer as its own content layer, so the fill goes straight onto it,
// while a separate plain layer is the container for the sublayers. This path replaces the whole
// general update: name, opacity, shadow and stroke are not applied to a root.
void kesUpdateRootCALayer(const KesLayer &layer, const ca::LayerRef &mainLayer, const KesContext &context)
{
    // A root clips to its bounds whatever its isClipping says.
    mainLayer->setMasksToBounds(true);
    const ca::LayerRef contentCALayer = mainLayer;
    // The unchecked static_cast further down relies on this assertion.
    KES_ASSERT(dynamic_cast<KesRectCALayer *>(contentCALayer.get()) != nullptr, "Object must be of class %@ (is class %@). %@",
               QStringLiteral("KesRectCALayer"), contentCALayer->className(), QString());
    KesSetContentCALayerForMainCALayer(mainLayer, mainLayer);
    // A container from an earlier update is used again, so whatever it already holds stays in
    // place; a new one is made only the first time.
    ca::LayerRef container = KesFindContainerCALayerInMainCALayer(mainLayer);
    if (!container) container = ca::Layer::make();
    KesSetContainerCALayerForMainCALayer(container, mainLayer);
    KesGeometryUpdateMainCALayer(*layer.geometry(), *mainLayer, layer.areSublayersAlwaysCoplanarWithParent(), context);
    // A scene's perspective: every 3D transform below the root is seen through it.
    container->setSublayerTransform(layer.subgeometryTransformInContext(context));
    if (layer.fill()) KesFillUpdateCALayer(*layer.fill(), mainLayer, &context);
    auto *shape = static_cast<KesRectCALayer *>(mainLayer.get());
    const cg::Rect frame = layer.frameInContext(context);
    shape->setShapeWidth(frame.size.width);
    shape->setShapeHeight(frame.size.height);
}

// The content layer's backing store starts on a whole unit of the main
// layer's superlayer and covers the shape and the stroke margin, while its
// drawing space stays the main layer's bounds space.
void kesAlignContentCALayer(KesCALayer &content, const ca::Layer &mainLayer)
{
    // With a border of 2, shape bounds (0, 0, 100, 50) grow to origin (−2, −2) and size 104 × 54.
    // If the main layer's own origin lies at x = 10.25 in its superlayer, the fraction 0.25 is
    // taken off and the origin becomes −2.25, which lands on 10.25 − 2.25 = 8.
    const double border = content.strokeBorder();
    cg::Rect r = content.shapeBounds().insetBy(-border, -border);
    const cg::Size size = mainLayer.bounds().size;
    const cg::Point anchor = mainLayer.anchorPoint();
    // Layer anchors run from 0 to 1, while the rect point is given from −1 to 1 about the centre:
    // 0 becomes −1, 0.5 becomes 0 and 1 becomes 1.
    const KesPoint2D anchorOffset = KesCGRectPointAtRectPoint(KesRectPoint{(anchor.x - 0.5) * 2, (anchor.y - 0.5) * 2},
                                                               cg::Rect(0, 0, size.width, size.height));
    const cg::Point position = mainLayer.position();
    r.origin.x -= KesFrac(position.x - anchorOffset.x);
    r.origin.y -= KesFrac(position.y - anchorOffset.y);
    r.size.width = KesCeil(r.size.width);
    r.size.height = KesCeil(r.size.height);
    content.setBounds(r);
    // With the anchor at (0, 0), set by KesGeometryUpdateContentCALayer, a position equal to the
    // bounds' origin makes both coordinate spaces coincide. Moving one without the other would
    // shift the drawing against the main layer.
    content.setPosition(r.origin);
}

} // namespace

// Can be called repeatedly on the same main layer: content and container layers found on it are
// reused, and missing ones are made and registered. The order matters, since the geometry
// overrides some of the plain settings before it, and the alignment reads the shape and stroke set
// before it.
void KesLayerUpdateCALayer(const KesLayer &layer, const ca::LayerRef &mainLayer, const KesContext &context)
{
    KES_ASSERT(mainLayer != nullptr, "mainCALayer != nil");
    if (layer.kind() == KesLayerKind_Root) {
        kesUpdateRootCALayer(layer, mainLayer, context);
        return;
    }
    mainLayer->setName(layer.name());
    mainLayer->setOpacity(float(kes_styles::numberOf(layer.opacity(), &context, 1)));
    // A clipping layer clips what it holds, not the shadow it casts; one that
    // holds nothing clips nothing, so its own stroke shows whole beyond its
    // bounds (a Bezier layer's bounds are its path's box, on which its
    // outline's edges lie).
    if (layer.kind() != KesLayerKind_Group) mainLayer->setMasksToBounds(layer.isClipping() && !layer.sublayers().empty());
    mainLayer->setMasksShadowToBounds(false);
    // Has to follow the masking above, because a scroll rect geometry turns masksToBounds on again
    // even when the layer is not clipping.
    KesGeometryUpdateMainCALayer(*layer.geometry(), *mainLayer, layer.areSublayersAlwaysCoplanarWithParent(), context);

    if (const KesShadowContainerPtr &outer = layer.outerShadow()) {
        // A hidden shadow is written as the zero shadow rather than skipped, so that one applied
        // by an earlier update goes away. When no shadow value comes back, the layer's present
        // shadow is left alone.
        const KesShadowPtr shadow = outer->isVisible() ? kes_styles::valueOf<KesShadow>(outer->shadow(), &context) : KesShadow::zero();
        if (shadow) KesShadowUpdateCALayer(*shadow, *mainLayer);
    }

    ca::LayerRef content = KesFindContentCALayerInMainCALayer(mainLayer);
    if (!content) content = KesLayerContentCALayer(layer);
    KesSetContentCALayerForMainCALayer(content, mainLayer);

    // The lookup starts from the main layer, so a content layer made just now can be found only
    // once it has been registered above.
    const std::shared_ptr<KesShapeCALayer> shape = KesFindShapeCALayerInMainCALayer(mainLayer);
    if (shape) {
        shape->setNeedsDisplayOnBoundsChange(true);
        // Cleared before the geometry update, so that afterwards the mark tells whether this pass
        // changed the shape.
        shape->setShapeDidChangeGeometry(false);
        shape->removeAnimationForKey(QStringLiteral("contents"));
        // A symbol's main layer is its shape layer too: it keeps the model's
        // anchor, about which it is placed and turns, and draws in its bounds.
        const cg::Point anchor = mainLayer->anchorPoint();
        KesGeometryUpdateContentCALayer(*layer.geometry(), shape, context);
        if (shape == mainLayer) mainLayer->setAnchorPoint(anchor);
        if (layer.fill()) KesFillUpdateCALayer(*layer.fill(), shape, &context);
        if (layer.stroke()) KesStrokeUpdateCALayer(*layer.stroke(), shape, &context);
        const bool strokeVisible = layer.stroke() && layer.stroke()->isVisible();
        const bool fillVisible = layer.fill() && layer.fill()->isVisible();
        // An outer shadow still shows the outline of a shape that draws nothing.
        if (!strokeVisible && !fillVisible && layer.sublayers().empty()) mainLayer->setShadowPath(shape->shapePath());
    }

    const KesTextCALayerRef text = KesFindTextCALayerInMainCALayer(mainLayer);
    if (text) {
        KesGeometryUpdateContentCALayer(*layer.geometry(), text, context);
        if (layer.text()) KesTextUpdateCALayer(*layer.text(), *text, context);
        if (layer.fill()) KesFillUpdateCALayer(*layer.fill(), text, &context);
        // The text being edited on the canvas is drawn by the editor.
        text->setHidden(context.isEditingTextOfLayer(&layer));
    }

    // A shape takes precedence over a text, and a layer with neither, such as a group, leaves this
    // null. Only a layer that is itself the content layer is aligned, as the alignment overwrites
    // its bounds and position.
    KesCALayer *drawing = shape ? static_cast<KesCALayer *>(shape.get()) : static_cast<KesCALayer *>(text.get());
    if (drawing && drawing == content.get()) kesAlignContentCALayer(*drawing, *mainLayer);

    // Only a scroll layer gets a container of its own; for the other kinds the main layer holds
    // the sublayers itself.
    ca::LayerRef container;
    if (layer.kind() == KesLayerKind_Scroll) {
        container = KesFindContainerCALayerInMainCALayer(mainLayer);
        if (!container) container = ca::Layer::make();
    } else {
        container = mainLayer;
    }
    KesSetContainerCALayerForMainCALayer(container, mainLayer);
    // A sublayer transform acts on the container's sublayers and leaves the container's own
    // placement unchanged.
    container->setSublayerTransform(layer.subgeometryTransformInContext(context));
}

// ---- the geometry

void KesGeometryUpdateMainCALayer(const KesGeometry &geometry, ca::Layer &mainLayer, bool allSublayersAreCoplanar, const KesContext &context)
{
    const bool is3D = dynamic_cast<const KesGeometry3DTransform *>(&geometry) != nullptr;
    if (is3D)
        KES_ASSERT(mainLayer.isTransformLayer(), "Object must be of class %@ (is class %@). %@", QStringLiteral("CATransformLayer"), mainLayer.className(),
                   QStringLiteral("Expects specific layer."));
    // Only x and y go into the layer's position; z is carried by the transform, appended after the
    // scale. With z = 30 and a scale of 2 the layer moves by 30, not 60.
    const KesPoint3D position = geometry.positionInContext(context);
    const KesScale2D anchor = geometry.anchorInContext(context);
    mainLayer.setPosition(cg::Point(position.x, position.y));
    mainLayer.setAnchorPoint(cg::Point(anchor.x, anchor.y));
    // Rotation and scale first, then the move along z.
    mainLayer.setTransform(geometry.rotationAndScaleTransformInContext(context).concatenating(ca::Transform3D::makeTranslation(0, 0, position.z)));
    const KesSize2D size = geometry.sizeInContext(context);
    mainLayer.setBounds(cg::Rect(0, 0, size.width, size.height));
    // 3D children are flattened into a layer that is not a transform layer.
    if (!mainLayer.isTransformLayer() && !allSublayersAreCoplanar) mainLayer.setShouldRasterize(true);
    // Must come after the bounds are set from the size. Without an extent the anchor gives no
    // offset: a 100 × 50 box anchored at its middle would put its origin (50, 25) away from the
    // position, while here the origin lies on the position itself.
    if (is3D) mainLayer.setBounds(cg::Rect::zero());
    if (dynamic_cast<const KesGeometryScrollRect *>(&geometry)) mainLayer.setMasksToBounds(true);
}

// The geometry checks are independent, so one geometry can pass several of them. A null content
// layer is passed over by the sizing step but fails the class checks of the specific shapes.
void KesGeometryUpdateContentCALayer(const KesGeometry &geometry, const ca::LayerRef &contentLayer, const KesContext &context)
{
    if (contentLayer) contentLayer->setAnchorPoint(cg::Point(0, 0));
    if (const auto *resizable = dynamic_cast<const KesGeometryResizable *>(&geometry)) {
        const KesSize2D size = resizable->sizeInContext(context);
        if (auto *sized = dynamic_cast<KesSizedCALayer *>(contentLayer.get())) {
            kesUpdateGeometryDouble(*sized, sized->shapeWidth(), size.width, [](KesShapeCALayer &s, double v) { static_cast<KesSizedCALayer &>(s).setShapeWidth(v); });
            kesUpdateGeometryDouble(*sized, sized->shapeHeight(), size.height,
                                    [](KesShapeCALayer &s, double v) { static_cast<KesSizedCALayer &>(s).setShapeHeight(v); });
        } else if (auto *text = dynamic_cast<KesTextCALayer *>(contentLayer.get())) {
            // Text sizes are stored directly, without the comparison and mark used for shapes.
            text->setShapeWidth(size.width);
            text->setShapeHeight(size.height);
        } else if (contentLayer) {
            KES_FAIL("Unexpected CALayer class: %@", contentLayer->className());
        }
    }
    if (const auto *roundRect = dynamic_cast<const KesGeometryRoundRect *>(&geometry)) {
        auto *rect = kesUpdateRequireLayer<KesRectCALayer>(contentLayer, "KesRectCALayer");
        kesUpdateGeometryDouble(*rect, rect->shapeCornerRadius(), kes_styles::numberOf(roundRect->cornerRadius(), &context),
                                [](KesShapeCALayer &s, double v) { static_cast<KesRectCALayer &>(s).setShapeCornerRadius(v); });
    }
    if (const auto *oval = dynamic_cast<const KesGeometryOval *>(&geometry)) {
        auto *layer = kesUpdateRequireLayer<KesOvalCALayer>(contentLayer, "KesOvalCALayer");
        kesUpdateGeometryDouble(*layer, layer->shapeStartAngle(), oval->startAngleInContext(context),
                                [](KesShapeCALayer &s, double v) { static_cast<KesOvalCALayer &>(s).setShapeStartAngle(v); });
        kesUpdateGeometryDouble(*layer, layer->shapeEndAngle(), oval->endAngleInContext(context),
                                [](KesShapeCALayer &s, double v) { static_cast<KesOvalCALayer &>(s).setShapeEndAngle(v); });
        // The comparison has to come before the store, which would otherwise hide the difference.
        if (layer->shapeIsClosed() != oval->isClosed()) layer->setShapeDidChangeGeometry(true);
        layer->setShapeIsClosed(oval->isClosed());
    }
    if (const auto *polygon = dynamic_cast<const KesGeometryPolygon *>(&geometry)) {
        // The count drawn, not the one stored: a stored count below three
        // (or past the maximum) would make no polygon at all.
        const unsigned long sides = polygon->drawnNumberOfSides();
        // A star geometry passes the polygon check too, so this second cast decides which layer
        // class is required and whether there is an inner radius to set.
        const auto *star = dynamic_cast<const KesGeometryStar *>(&geometry);
        if (!star) {
            auto *layer = kesUpdateRequireLayer<KesPolygonCALayer>(contentLayer, "KesPolygonCALayer");
            if (layer->shapeNumberOfSides() != sides) layer->setShapeDidChangeGeometry(true);
            layer->setShapeNumberOfSides(sides);
        } else {
            auto *layer = kesUpdateRequireLayer<KesStarCALayer>(contentLayer, "KesStarCALayer");
            if (layer->shapeNumberOfSides() != sides) layer->setShapeDidChangeGeometry(true);
            layer->setShapeNumberOfSides(sides);
            kesUpdateGeometryDouble(*layer, layer->shapeInnerRadiusRatio(), kes_styles::numberOf(star->innerRadiusRatio(), &context),
                                    [](KesShapeCALayer &s, double v) { static_cast<KesStarCALayer &>(s).setShapeInnerRadiusRatio(v); });
        }
    }
    if (const auto *bezier = dynamic_cast<const KesGeometryBezier *>(&geometry)) {
        auto *layer = kesUpdateRequireLayer<KesBezierCALayer>(contentLayer, "KesBezierCALayer");
        const cg::PathRef path = bezier->boundsPathInContext(context);
        const cg::PathRef &current = layer->shapeBezierPath();
        // Two null paths count as equal through the first test, and a null against a path as
        // different; isEqual runs only when both exist. An equal path keeps the layer's present
        // object and raises no mark.
        const bool equal = path == current || (path && current && path->isEqual(*current));
        if (!equal) {
            layer->setShapeBezierPath(path);
            layer->setShapeDidChangeGeometry(true);
        }
        // The winding rule is stored on every update, even with an unchanged path, and raises no
        // geometry mark here.
        layer->setShapeFillWindingRule(KesGeometryBezierCAFillRuleFromKesWindingRule(bezier->windingRule()));
    }
}
