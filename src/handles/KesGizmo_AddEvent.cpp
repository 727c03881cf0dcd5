/*
 * Keeps an add-event button as an immutable value and renders it into a recyclable layer tree. A
 * change of state copies the parts, alters some and names the old object as the one being
 * replaced. The position and the drag shift are worked out in view space; hit testing, image
 * scale, label and menu rectangle all build on these two, so they move together. Rendering finds
 * sublayers by name in the recycled tree and compares the state stored on them with the new state
 * to decide which fades and springs to start, so each stored value must be written after it has
 * been compared.
 */
#include "handles/KesGizmo_AddEvent.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "editor/KesInterface_Hint.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesHash.h"
#include "foundation/KesValueBoxing.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesEventTarget.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSScalars.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString &addEventImageName()
{
    // Layer creation and both lookups of the image share this name; if they differed, a recycled
    // tree would seem to have no image.
    static const QString name = QStringLiteral("image");
    return name;
}

// A rectangle with circular corners (quarter circles as cubic curves).
cg::PathRef addEventRoundedRectPath(const cg::Rect &rect, double radius)
{
    // The control points' distance from each arc's ends, for a quarter circle. With radius 10 it
    // is about 5.52, which leaves the control points about 4.48 from the corner. The radius must
    // not exceed half the shorter side, or the straight edges would run backwards.
    const double k = 0.5522847498 * radius;
    const double x0 = rect.origin.x, y0 = rect.origin.y, x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    cg::MutablePath path;
    path.moveTo(cg::Point(x0 + radius, y0));
    path.lineTo(cg::Point(x1 - radius, y0));
    path.curveTo(cg::Point(x1 - radius + k, y0), cg::Point(x1, y0 + radius - k), cg::Point(x1, y0 + radius));
    path.lineTo(cg::Point(x1, y1 - radius));
    path.curveTo(cg::Point(x1, y1 - radius + k), cg::Point(x1 - radius + k, y1), cg::Point(x1 - radius, y1));
    path.lineTo(cg::Point(x0 + radius, y1));
    path.curveTo(cg::Point(x0 + radius - k, y1), cg::Point(x0, y1 - radius + k), cg::Point(x0, y1 - radius));
    path.lineTo(cg::Point(x0, y0 + radius));
    path.curveTo(cg::Point(x0, y0 + radius - k), cg::Point(x0 + radius - k, y0), cg::Point(x0 + radius, y0));
    path.closeSubpath();
    return path.copy();
}

cg::Size addEventStringSize(const QString &string)
{
    // With no width limit a long scene or layer name never wraps, so the label grows sideways
    // instead.
    return ct::AttributedStringBoundingSize(ct::AttributedString(string, KesGizmo_AddEvent::textFont()), std::numeric_limits<double>::infinity());
}

} // namespace

// The base receives its own copy of the navigator, the highlight and the substituted gizmo besides
// those in m_parts. Both stay in step because variants are built anew through this constructor,
// never by changing an existing object.
KesGizmo_AddEvent::KesGizmo_AddEvent(const Parts &parts)
    : KesNavigatorGizmo(parts.layerNavigator, parts.isHighlighted, parts.substitutedGizmo, "layerNavigator != nil", "")
    , m_parts(parts)
{
}

KesGizmo_AddEventPtr KesGizmo_AddEvent::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    // The NaN pointer is what marks a button as not dragged, since isDragged() tests only that and
    // not the offset.
    return std::make_shared<const KesGizmo_AddEvent>(Parts{.layerNavigator = navigator,
                                                           .target = nullptr,
                                                           .offset = {0, 0},
                                                           .pointerPosition = {NAN, NAN},
                                                           .isHighlighted = false,
                                                           .isHidden = false,
                                                           .isHiddenText = false,
                                                           .substitutedGizmo = nullptr});
}

KesGizmo_AddEventPtr KesGizmo_AddEvent::copyWithParts(const Parts &parts) const { return std::make_shared<const KesGizmo_AddEvent>(parts); }

KesGizmo_AddEventPtr KesGizmo_AddEvent::hidden() const
{
    Parts parts = m_parts;
    parts.isHidden = true;
    // Naming this object as the substituted one links the new variant to the button it replaces.
    // Target, offset and pointer are kept, so hiding does not end a drag.
    parts.substitutedGizmo = selfInterface();
    return copyWithParts(parts);
}

KesGizmo_AddEventPtr KesGizmo_AddEvent::hiddenText() const
{
    Parts parts = m_parts;
    // Only the label is affected. The drag fields stay as they are, so the button and the menu
    // rectangle keep their places while the label is off.
    parts.isHiddenText = true;
    parts.substitutedGizmo = selfInterface();
    return copyWithParts(parts);
}

KesGizmo_AddEventPtr KesGizmo_AddEvent::highlightedGizmoWithOffset(KesVector2D offset, KesPoint2D pointerPosition, const KesObjectPtr &target) const
{
    Parts parts = m_parts;
    parts.target = target;
    parts.offset = offset;
    parts.pointerPosition = pointerPosition;
    parts.isHighlighted = true;
    // A drag brings a hidden button back but leaves isHiddenText as it was, unlike hovering, which
    // clears both. The pointer passed in must not be NaN, or the result does not count as dragged.
    parts.isHidden = false;
    parts.substitutedGizmo = selfInterface();
    return copyWithParts(parts);
}

KesInterfacePtr KesGizmo_AddEvent::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    Parts parts = m_parts;
    // The cast gives null for any other kind of navigator, and the constructor requires a layer
    // navigator, so callers must pass one.
    parts.layerNavigator = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator);
    return copyWithParts(parts);
}

KesInterfacePtr KesGizmo_AddEvent::equivalentInterfaceForModel(const KesModel *model) const
{
    // The base result deals with the source layer; the target is carried over separately below,
    // and without one the base result is complete. The cast is unchecked and relies on the base
    // returning an object of this class.
    const auto moved = std::static_pointer_cast<const KesGizmo_AddEvent>(KesNavigatorGizmo::equivalentInterfaceForModel(model));
    const KesEventTarget *target = KesEventTarget::of(m_parts.target.get());
    if (!target) return moved;
    Parts parts = moved->m_parts;
    parts.target = target->equivalentTargetWithNewModel(std::static_pointer_cast<const KesModel>(model->self()));
    return copyWithParts(parts);
}

KesHashValue KesGizmo_AddEvent::hashForGizmoSubstitution() const
{
    // Built from the same key that isEqualForGizmoSubstitution compares, so equal buttons get
    // equal hashes. Adding drag state here would break that, because a dragged and a resting
    // variant must still match.
    const KesHashValue key = hashOfKey();
    return _KesHashCombine(&key, 1);
}

KesGizmo_AddEvent::TargetKind KesGizmo_AddEvent::targetKind() const
{
    // The order of the tests decides for a target that meets more than one of them: a layer comes
    // before the enclosing symbol, and that before a scene.
    const KesEventTarget *target = KesEventTarget::of(m_parts.target.get());
    if (!target) return TargetKind::None;
    if (target->layerNavigator()) return TargetKind::Layer;
    if (target->isEnclosingSymbol()) return TargetKind::EnclosingSymbol;
    if (target->sceneNavigator()) return TargetKind::Scene;
    return TargetKind::None;
}

const ct::FontRef &KesGizmo_AddEvent::textFont()
{
    static const ct::FontRef font = ct::Font::create(QStringLiteral("AvenirNext-DemiBold"), 12);
    return font;
}

QString KesGizmo_AddEvent::visibleText() const
{
    const KesEventTarget *target = KesEventTarget::of(m_parts.target.get());
    // The target can be dereferenced in the first two cases because targetKind() reports them only
    // for a non-null target with that navigator. The empty string of the other cases makes
    // rendering set the label's opacity to 0.
    switch (targetKind()) {
    case TargetKind::Scene:
        return QStringLiteral("Add Transition to %1").arg(target->sceneNavigator()->scene()->name());
    case TargetKind::Layer:
        return QStringLiteral("Send Command to %1").arg(target->layerNavigator()->layer()->name());
    case TargetKind::EnclosingSymbol:
    case TargetKind::None:
        break;
    }
    return QString();
}

// ---- View-space geometry

KesPoint3D KesGizmo_AddEvent::positionInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    // NaN stands for "no position": layerInContext then returns no layer, and containsPoint finds
    // no hit.
    if (!transformer) return {NAN, NAN, NAN};
    const cg::Rect bounds = m_parts.layerNavigator->layer()->contentBoundsInContext(context, 1.0);
    // The corner is chosen in the layer's own space and then transformed, so on a rotated layer
    // the button stays at that layer's corner and not at the corner of its bounding box. The 16.5
    // points are added only in view space, which keeps the gap independent of zoom.
    const KesPoint3D corner = KesPoint3DApplyTransform(KesPoint3DFromPoint2D(KesCGRectPointAtRectPoint({1, -1}, bounds)),
                                                       m_parts.layerNavigator->transformToRootParentInContext(context));
    const KesPoint3D view = transformer->viewPointForModelPoint(corner);
    KesPoint3D p{view.x + 16.5, view.y - 16.5, view.z};
    if (isDragged()) {
        // Over the first 20 model units the button slides to where the drag began.
        const double t = std::min(std::hypot(m_parts.offset.x, m_parts.offset.y) / 20, 1.0);
        KesPoint3D start =
            transformer->viewPointForModelPoint({m_parts.pointerPosition.x - m_parts.offset.x, m_parts.pointerPosition.y - m_parts.offset.y, 0});
        start.y -= 2;
        p = {p.x + (start.x - p.x) * t, p.y + (start.y - p.y) * t, p.z + (start.z - p.z) * t};
    }
    return KesPoint3DSharpenedForLineWidth(p, 1);
}

KesVector2D KesGizmo_AddEvent::viewOffsetWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    if (!transformer) return {0, 0};
    // An offset is a direction, not a place, so the image of the origin is subtracted to cancel
    // any scrolling. If the view doubles lengths and shifts them by 100, an offset of 10 becomes
    // 120 - 100 = 20.
    const KesPoint3D a = transformer->viewPointForModelPoint({m_parts.offset.x, m_parts.offset.y, 0});
    const KesPoint3D o = transformer->viewPointForModelPoint({0, 0, 0});
    return {a.x - o.x, a.y - o.y};
}

double KesGizmo_AddEvent::scaleOfImageForTransformer(const KesInteractionSpaceTransformer *transformer, const KesContext &context) const
{
    const KesPoint3D centre = positionInViewSpaceInContext(context, transformer);
    const KesVector2D shift = viewOffsetWithTransformer(transformer);
    const cg::Point p(centre.x + shift.x, centre.y + shift.y);
    const KesSceneNavigatorPtr scene = m_parts.layerNavigator->navigatorToParentScene();
    if (!scene || !transformer) return 1;
    const cg::Rect r = transformer->viewRectForModelRect(scene->frameInContext(&context));
    // Over a layer target the image vanishes, as the label takes its place; elsewhere inside the
    // source scene it keeps full size.
    if (r.contains(p)) return targetKind() == TargetKind::Layer ? 0 : 1;
    // Outside, the distance to the nearest edge point is that to the rectangle.
    const double dx = std::max({r.origin.x - p.x, 0.0, p.x - (r.origin.x + r.size.width)});
    const double dy = std::max({r.origin.y - p.y, 0.0, p.y - (r.origin.y + r.size.height)});
    // The drag length caps the distance, so a button that already rests outside the scene starts
    // at full size instead of jumping to a smaller one. At 30 points outside, a drag of 10 gives 1
    // - 10/50 = 0.8 and a drag of 60 gives 1 - 30/50 = 0.4.
    const double d = std::min({std::hypot(dx, dy), std::hypot(shift.x, shift.y), 50.0});
    return 1 - d / 50;
}

cg::Rect KesGizmo_AddEvent::enclosingSymbolViewFrameInContext(const KesContext &, const KesInteractionSpaceTransformer *transformer) const
{
    // In a view 800 wide the placeholder spans x from 280 to 520. Without a transformer the width
    // counts as 0 and the frame starts at -120.
    const double width = transformer ? transformer->size().width : 0;
    return KesCGRectIntegralAtScale(cg::Rect(width / 2 - 120, 15, 240, 30), 1);
}

cg::Size KesGizmo_AddEvent::textSizeForString(const QString &string, const KesContext &, const KesInteractionSpaceTransformer *) const
{
    // The 12 extra points leave 6 on either side of the centred text. They are added for an empty
    // string too, whose box is kept out of sight by opacity and not by size.
    const cg::Size size = addEventStringSize(string);
    return cg::Size(size.width + 12, size.height);
}

KesPoint2D KesGizmo_AddEvent::textPositionForString(const QString &, const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D centre = positionInViewSpaceInContext(context, transformer);
    const KesVector2D shift = viewOffsetWithTransformer(transformer);
    // This is the bottom centre of the label box, in line with the background's anchor point.
    // Snapping comes after the drag shift, so the label stays sharp at every step of the drag.
    const KesPoint2D p = KesPoint2DSharpenedForLineWidth({centre.x + shift.x, centre.y + shift.y}, 2);
    return {p.x, p.y - 4};
}

cg::Rect KesGizmo_AddEvent::viewRectForContextualMenuWithContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    if (!m_parts.target || !context) return cg::Rect::null();
    const QString text = visibleText();
    const cg::Size size = textSizeForString(text, *context, transformer);
    const KesPoint2D p = textPositionForString(text, *context, transformer);
    // The rectangle has the label's size, with its left edge 10 points left of the label's and its
    // top 46 above the label's bottom edge. For p = (200, 300) and a width of 100 the origin is
    // (140, 254).
    return cg::Rect(p.x - size.width / 2 - 10, p.y - 46, size.width, size.height);
}

// ---- Colours

// A layer target in the origin colour, the enclosing symbol in the selection
// colour, a scene or nothing in the subselection colour stroked and the time
// colour filled.
cg::Color KesGizmo_AddEvent::connectionColor(bool isStroke) const
{
    switch (targetKind()) {
    case TargetKind::Layer:
        return KesEditorPalette::colorOfArtwork(KesArtSheetEditor::originColor());
    case TargetKind::EnclosingSymbol:
        return KesEditorPalette::colorOfArtwork(KesArtSheetEditor::selectionColor());
    case TargetKind::Scene:
    case TargetKind::None:
        break;
    }
    return KesEditorPalette::colorOfArtwork(isStroke ? KesArtSheetEditor::subselectionColor() : KesArtSheetEditor::timeColor());
}

cg::Color KesGizmo_AddEvent::connectionStrokeColor() const { return connectionColor(true); }

// Fill and text share one base colour, translucent here and opaque for the text. Only for a scene
// or no target does the stroke use a different one.
cg::Color KesGizmo_AddEvent::connectionFillColor() const { return KesEditorPalette::withAlpha(connectionColor(false), 0.2); }

cg::Color KesGizmo_AddEvent::connectionTextColor() const { return connectionColor(false); }

// ---- Fades

void KesGizmo_AddEvent::showLayer(const ca::LayerRef &layer, double delay)
{
    // Starting from the opacity on screen lets a fade reverse midway: if a fade-out has reached
    // 0.4, the layer rises from 0.4 without a jump.
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), static_cast<double>(layer->presentationOpacity()), 1.0, delay, 0.2,
                               ca::MediaTimingFunction::easeOut());
}

void KesGizmo_AddEvent::hideLayer(const ca::LayerRef &layer)
{
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), static_cast<double>(layer->presentationOpacity()), 0.0, 0.2,
                               ca::MediaTimingFunction::easeOut());
}

void KesGizmo_AddEvent::updateLayerVisibility(const ca::LayerRef &layer, bool visible, bool isRecycling, double showDelay)
{
    if (!isRecycling) {
        // A new layer shows nothing yet and says so, so that a tree first
        // made mid-drag fades its layers in on the next rendering.
        ca::TransactionRun(false, [&] { layer->setOpacity(0); });
        layer->setValueForKey(wasVisibleKey(), ns::Number::numberWithBool(false));
        return;
    }
    // Only a change starts a fade. A drag renders over and over with the same visibility, and
    // restarting the fade each time would keep it from settling.
    if (wasVisible(layer) != visible) {
        if (visible) showLayer(layer, showDelay);
        else hideLayer(layer);
    }
    layer->setValueForKey(wasVisibleKey(), ns::Number::numberWithBool(visible));
}

// ---- The interface

bool KesGizmo_AddEvent::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    // Matches layerInContext, which draws nothing in the animation editor, so an undrawn button
    // takes no clicks. The context is dereferenced last and must not be null for a visible button
    // with a transformer.
    if (m_parts.isHidden || !transformer || context->settings()->uiMode() == KesUIMode_Animation) return false;
    // The distance is measured in view points and ignores depth, so the hit circle keeps its size
    // on screen at every zoom.
    const KesPoint3D pointer = transformer->viewPointForModelPoint(point);
    // A NaN position is never within the radius.
    return KesPoint3DDistanceXY(pointer, positionInViewSpaceInContext(*context, transformer)) < circleRadius;
}

std::vector<KesInterfacePtr> KesGizmo_AddEvent::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D, const KesContext *,
                                                                                      const KesInteractionSpaceTransformer *) const
{
    // Target, offset and pointer are carried over unchanged; the hint comes along as a second,
    // separate interface.
    Parts parts = m_parts;
    parts.isHighlighted = true;
    parts.isHidden = false;
    parts.isHiddenText = false;
    parts.substitutedGizmo = selfInterface();
    return {copyWithParts(parts), KesInterface_Hint::hintForAddEvent()};
}

ca::LayerRef KesGizmo_AddEvent::imageLayerWithScale(double scale, const KesContext &, const KesInteractionSpaceTransformer *transformer,
                                                    const ca::LayerRef &recycledLayer) const
{
    ca::LayerRef image = recycledLayer ? ca::SublayerWithName(*recycledLayer, addEventImageName()) : nullptr;
    const bool isRecycled = image != nullptr;
    if (!image) image = ca::NewWithName(addEventImageName());
    const double contentsScale = transformer ? transformer->contentsScale() : 1;
    // Two looks, each drawn once and kept with its bitmaps for every later step.
    static const KesArtImagePtr looks[2] = {KesArtSheetEditor::imageOfAddEvent(false), KesArtSheetEditor::imageOfAddEvent(true)};
    const KesArtImagePtr &art = looks[isHighlighted() ? 1 : 0];
    // The bitmap is picked for the same contents scale that is set on the layer below, while the
    // bounds use the artwork's size in points. Changing one without the other would blur or resize
    // the image.
    image->setContents(art->bitmapForScale(contentsScale));
    image->setAnchorPoint(cg::Point(0.5, 0.5));
    image->setBounds(cg::Rect(0, 0, art->size().width, art->size().height));
    image->setZPosition(800);
    image->setContentsScale(contentsScale);
    image->setTransform(ca::Transform3D::makeScale(scale, scale, scale));
    static const QString wasHiddenKey = QStringLiteral("wasHidden");
    const auto wasHidden = std::dynamic_pointer_cast<const ns::Number>(image->valueForKey(wasHiddenKey));
    // A missing stored value counts as "was not hidden". A new image is left at its own opacity,
    // since there is no earlier state to fade from.
    if (isRecycled && (wasHidden && wasHidden->boolValue()) != m_parts.isHidden) {
        if (m_parts.isHidden) hideLayer(image);
        else showLayer(image);
    }
    image->setValueForKey(wasHiddenKey, ns::Number::numberWithBool(m_parts.isHidden));
    return image;
}

ca::LayerRef KesGizmo_AddEvent::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                               const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    if (context.settings()->uiMode() == KesUIMode_Animation) return nullptr;
    // A hidden button with no tree has nothing to fade out. With a recycled tree the rendering
    // must go on, because the fade-out is started in imageLayerWithScale.
    if (m_parts.isHidden && !recycledLayer) return nullptr;
    const KesPoint3D centre = positionInViewSpaceInContext(context, transformer);
    if (KesPoint3DIsBad(centre)) return nullptr;

    const ca::LayerRef root = recycledLayer ? recycledLayer : ca::TransformLayer::make();
    ca::LayerRef image, scene, source, targetLayer, connection, enclosing;
    ca::TextLayerRef background, text;
    ca::TransactionRun(false, [&] {
        root->setZPosition(800);
        // The scale shown before this rendering, for the spring back at a drag's end.
        const ca::LayerRef oldImage = recycledLayer ? ca::SublayerWithName(*recycledLayer, addEventImageName()) : nullptr;
        // Read before imageLayerWithScale sets a new transform on the same layer. Without an
        // earlier image the full scale of 1 is assumed.
        const ca::AnimationValue shownScale = oldImage ? oldImage->presentationValueForKeyPath(QStringLiteral("transform.scale")) : ca::AnimationValue(1.0);
        const double imageScale = scaleOfImageForTransformer(transformer, context);
        image = imageLayerWithScale(imageScale, context, transformer, recycledLayer);
        scene = sceneLayerInContext(context, transformer, recycledLayer);
        source = sourceLayerInContext(context, transformer, recycledLayer);
        targetLayer = targetLayerInContext(context, transformer, recycledLayer);
        connection = targetConnectionLayerInContext(context, transformer, recycledLayer);
        enclosing = enclosingSymbolLayerInContext(context, transformer, recycledLayer);

        // The label: a shadowed rounded box and its text.
        const QString string = visibleText();
        const double contentsScale = transformer ? transformer->contentsScale() : 1;
        background = recycledLayer ? std::dynamic_pointer_cast<ca::TextLayer>(ca::SublayerWithName(*recycledLayer, QStringLiteral("textBackground")))
                                   : nullptr;
        if (!background) background = ca::NewWithName<ca::TextLayer>(QStringLiteral("textBackground"));
        const cg::Size boxSize = textSizeForString(string, context, transformer);
        const KesPoint2D boxPosition = textPositionForString(string, context, transformer);
        const cg::Color textColor = connectionTextColor();
        background->setBounds(cg::Rect(0, 0, boxSize.width, boxSize.height));
        background->setPosition(cg::Point(boxPosition.x, boxPosition.y));
        // The anchor at the bottom centre makes the box grow upwards and equally to both sides
        // from its position.
        background->setAnchorPoint(cg::Point(0.5, 1));
        background->setBorderWidth(1);
        background->setBorderColor(textColor);
        background->setBackgroundColor(textColor);
        background->setCornerRadius(10);
        background->setShadowColor(ca::ColorMakeSRGB(0, 0, 0, 1));
        background->setShadowOffset(cg::Size(0, 3));
        background->setShadowRadius(10);
        background->setShadowOpacity(0.4f);
        // Keeps the path's arcs from overlapping in a small box: a height of 16 gives a radius of
        // 8, while 24 still gives 10.
        const double shadowRadius = std::clamp(10.0, 0.0, std::min(boxSize.width, boxSize.height) / 2);
        // The path does not follow the layer's bounds by itself, so it is rebuilt whenever the
        // label's size is set.
        background->setShadowPath(addEventRoundedRectPath(cg::Rect(0, 0, boxSize.width, boxSize.height), shadowRadius));
        background->setZPosition(800);

        text = recycledLayer ? std::dynamic_pointer_cast<ca::TextLayer>(ca::SublayerWithName(*recycledLayer, QStringLiteral("text"))) : nullptr;
        if (!text) text = ca::NewWithName<ca::TextLayer>(QStringLiteral("text"));
        const cg::Size stringSize = addEventStringSize(string);
        const KesPoint2D textOrigin =
            KesPoint2DSharpenedForLineWidth({boxPosition.x - stringSize.width / 2, boxPosition.y - stringSize.height + 2}, 2);
        text->setPosition(cg::Point(textOrigin.x, textOrigin.y));
        text->setAnchorPoint(cg::Point(0, 0));
        text->setBounds(cg::Rect(0, 0, stringSize.width, stringSize.height));
        text->setContentsScale(contentsScale);
        text->setString(string);
        text->setFont(textFont());
        // Must equal the size in textFont(), because the bounds above were measured with that
        // font.
        text->setFontSize(12);
        text->setForegroundColor(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::darkNeutralColor()));
        text->setAlignmentMode(ca::TextAlignment::Center);
        text->setZPosition(800);
        if (!isDragged()) text->setOpacity(0);

        // Over a target layer the label replaces the image; otherwise it fades in as the image shrinks.
        double labelOpacity = 1 - imageScale;
        // At an image scale of 0.4 the label has an opacity of 0.6, so the two cross-fade. Without
        // a drag or a text it is 0.
        if (targetKind() == TargetKind::Layer && isDragged()) labelOpacity = 1;
        else if (!isDragged() || string.isEmpty()) labelOpacity = 0;
        // Tested last so that it overrides even the full opacity over a layer target.
        if (m_parts.isHiddenText) labelOpacity = 0;
        text->setOpacity(static_cast<float>(labelOpacity));
        background->setOpacity(static_cast<float>(labelOpacity));

        // The image follows the drag at once; when a drag ends it springs back.
        const KesVector2D shift = viewOffsetWithTransformer(transformer);
        const cg::Point imagePosition(centre.x + shift.x, centre.y + shift.y);
        const auto stored = std::dynamic_pointer_cast<const ns::Value>(root->valueForKey(QStringLiteral("offset")));
        const bool atRest = KesVector2DEqual(m_parts.offset, {0, 0});
        // A drag has just ended when the offset is zero now but was not at the last rendering:
        // stored (30, 0) and now (0, 0) starts the spring. The next rendering finds (0, 0) stored
        // and does not start it again.
        const bool dragEnded = recycledLayer && atRest && stored && !KesVector2DEqual(kes::KesVector2DValue(*stored), {0, 0});
        if (dragEnded) {
            // The image travels back only if its layer is still selected; otherwise it is put in
            // place at once and only its scale animates.
            if (m_parts.layerNavigator->isSelected()) {
                const ca::AnimationValue shownPosition = image->presentationValueForKeyPath(QStringLiteral("position"));
                ca::AddAnimationForKeyPath(*image, QStringLiteral("position"), shownPosition, imagePosition, 0.2, ca::MediaTimingFunction::easeOut());
            } else {
                image->setPosition(imagePosition);
            }
            ca::AddAnimationForKeyPath(*image, QStringLiteral("transform.scale"), shownScale, 1.0, 0.2, ca::MediaTimingFunction::easeOut());
        } else {
            // A spring still running from an earlier drag would cover the position set next, and
            // the image would lag behind the pointer.
            image->removeAnimationForKey(QStringLiteral("position"));
            image->setPosition(imagePosition);
        }
        // Written after the comparison above; storing it earlier would make old and new offsets
        // equal, and the end of a drag would go unnoticed.
        root->setValueForKey(QStringLiteral("offset"), kes::valueWithKesVector2D(m_parts.offset));
    });
    // The sublayers join the tree only at its first rendering, whether or not they are visible
    // then; later renderings change them in place. A further sublayer must therefore also exist
    // from the first rendering on. The text follows its background because both have the same z
    // position, and the later one is drawn on top.
    if (!recycledLayer)
        for (const ca::LayerRef &sublayer : {image, scene, source, targetLayer, connection, ca::LayerRef(background), ca::LayerRef(text), enclosing})
            root->addSublayer(sublayer);
    return root;
}
