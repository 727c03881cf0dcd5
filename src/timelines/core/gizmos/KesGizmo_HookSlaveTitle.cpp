/*
 * Adds to the shared title what only a driven attribute's row has: connector, arrow, line to the
 * first keyframe and a sliding delete control. The base's layerInContext leads the drawing: it
 * builds five sublayers, calls addAdditionalDecorationToLayer for numbers 5 to 8, then asks the
 * frame methods here for the plates and stores the highlight last. The decoration depends on that
 * order, because it compares the stored highlight with the gizmo's own to decide whether to slide.
 * Copies for hover and press are made by the base through copyWithFields.
 */
#include "timelines/core/gizmos/KesGizmo_HookSlaveTitle.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "model/KesModel.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CGPath.h"
#include "platform/layers/CALayer.h"

KesGizmo_HookSlaveTitle::KesGizmo_HookSlaveTitle(Fields fields, KesLayerAttributeNavigatorPtr masterHookNavigator, long slaveCount)
    : KesGizmo_HookTitle(std::move(fields)), m_masterHookNavigator(std::move(masterHookNavigator)), m_slaveCount(slaveCount)
{
}

KesGizmo_HookSlaveTitlePtr KesGizmo_HookSlaveTitle::gizmoWithHookNavigator(const KesLayerAttributeNavigatorPtr &hookNavigator,
                                                                            const KesLayerAttributeNavigatorPtr &masterHookNavigator, long slaveCount,
                                                                            KesTimelinePosition timelinePosition)
{
    return std::make_shared<const KesGizmo_HookSlaveTitle>(Fields{hookNavigator, timelinePosition, false, 0, nullptr}, masterHookNavigator, slaveCount);
}

cg::Rect KesGizmo_HookSlaveTitle::gradientFrameForViewRectangle(cg::Rect r) const
{
    // The frame is relative to the plates, which start 3 points below the row's top. With r 13
    // high it is 19 high and begins 1 point above the row.
    return cg::Rect(-leftOffset(), -4, leftOffset() + r.size.width + 50, r.size.height + 6);
}

cg::Rect KesGizmo_HookSlaveTitle::leftLayerFrameForLayerNameWidth(double nameWidth, cg::Rect r, bool highlighted) const
{
    // The right edge is the same in both states, so hovering moves only the left one. With a
    // padding of 10 and a name 60 wide the plate spans 10 to 82 at rest and 0 to 82 when
    // highlighted.
    if (highlighted) return cg::Rect(0, 0, leftPadding() + nameWidth + 12, r.size.height);
    return cg::Rect(leftPadding(), 0, nameWidth + 12, r.size.height);
}

cg::Rect KesGizmo_HookSlaveTitle::rightLayerFrameForViewRectangle(cg::Rect r, bool highlighted) const
{
    if (highlighted) return cg::Rect(0, 0, r.size.width, r.size.height);
    return cg::Rect(leftPadding(), 0, r.size.width - leftPadding(), r.size.height);
}

KesInterfacePtr KesGizmo_HookSlaveTitle::copyWithFields(Fields fields) const
{
    // Hands on the master navigator and the count, which the base's fields do not hold.
    return std::make_shared<const KesGizmo_HookSlaveTitle>(std::move(fields), m_masterHookNavigator, m_slaveCount);
}

KesInterfacePtr KesGizmo_HookSlaveTitle::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    auto navigator = std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(fields().hookNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    // A null master is allowed and stays null, but one that was given must also be found under the
    // new model.
    auto master = m_masterHookNavigator
                      ? std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(m_masterHookNavigator->equivalentNavigatorWithNewRootObject(model->self()))
                      : nullptr;
    if (!navigator || (m_masterHookNavigator && !master)) return nullptr;
    if (!dynamic_cast<const KesValueProvider_Keyframed *>(navigator->attribute()->value().get())) return nullptr;
    Fields copied = fields();
    copied.hookNavigator = navigator;
    return std::make_shared<const KesGizmo_HookSlaveTitle>(std::move(copied), master, m_slaveCount);
}

void KesGizmo_HookSlaveTitle::addAdditionalDecorationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                             const KesInteractionSpaceTransformer *transformer, bool isNew) const
{
    const KesArtColorPtr hook = KesArtSheetEditor::hookColor();
    const cg::Color c = KesEditorPalette::colorOfArtwork(hook);
    std::shared_ptr<ca::ShapeLayer> connector, arrow;
    ca::LayerRef line, control;
    std::shared_ptr<ca::ShapeLayer> cross;
    // Sublayers 0 to 4 belong to the base, so these four land at 5 to 8 and are read back by those
    // numbers. The cross lies inside the control and so moves and fades with it.
    if (isNew || layer->sublayerCount() < 9) {
        connector = ca::ShapeLayer::make();
        arrow = ca::ShapeLayer::make();
        line = ca::Layer::make();
        control = ca::Layer::make();
        cross = ca::ShapeLayer::make();
        control->addSublayer(cross);
        for (const ca::LayerRef &sublayer : std::initializer_list<ca::LayerRef>{connector, arrow, line, control}) layer->addSublayer(sublayer);
    } else {
        connector = std::dynamic_pointer_cast<ca::ShapeLayer>(layer->sublayerAtIndex(5));
        arrow = std::dynamic_pointer_cast<ca::ShapeLayer>(layer->sublayerAtIndex(6));
        line = layer->sublayerAtIndex(7);
        control = layer->sublayerAtIndex(8);
        cross = std::dynamic_pointer_cast<ca::ShapeLayer>(control->sublayerAtIndex(0));
    }

    cg::MutablePath connectorPath;
    connectorPath.moveTo(cg::Point(25.5, 9.5));
    connectorPath.lineTo(cg::Point(20.5, 9.5));
    connectorPath.curveTo(cg::Point(14.98, 9.5), cg::Point(10.5, 5.025), cg::Point(10.5, -0.5));
    connectorPath.lineTo(cg::Point(10.5, -19));
    connector->setPath(connectorPath.copy());
    connector->setLineWidth(1);
    connector->setFillColor(std::nullopt);
    connector->setPosition(cg::Point(-leftOffset(), -3));
    connector->setZPosition(585);
    cg::MutablePath arrowPath;
    arrowPath.moveTo(cg::Point(29, 9.5));
    arrowPath.lineTo(cg::Point(23, 12.53));
    arrowPath.lineTo(cg::Point(23, 6.47));
    arrowPath.closeSubpath();
    arrow->setPath(arrowPath.copy());
    arrow->setStrokeColor(std::nullopt);
    arrow->setPosition(cg::Point(-leftOffset(), -3));
    // Below the plates' 587. With a padding of 10 the resting plates start at x 30 of the row,
    // past the arrow's tip at 29; hovered, they start at 20 and slide over the head, which spans
    // 23 to 29.
    arrow->setZPosition(585);

    // The faint line from the title to the first keyframe, beneath the marks.
    const double plateWidth = isNew ? 0 : layer->sublayerAtIndex(1)->bounds().size.width;
    const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(fields().hookNavigator->attribute()->value().get());
    const double firstTime = keyframed ? keyframed->animationTimeInterval().min : 0;
    const double keyframeX = transformer ? transformer->viewPointForModelPoint({firstTime, 0, 0}).x : 0;
    // What remains between the back plate and the first keyframe. With the visible area at x 0, a
    // keyframe at 300, a plate 180 wide and the offset of 20, the line is 100 long. A keyframe
    // beneath the title makes this negative: the bounds are then held at 0 and the line is hidden.
    const double width = keyframeX - plateWidth - leftOffset();
    line->setAnchorPoint(cg::Point(0, 0));
    line->setOpacity(0.3f);
    // A transform layer does not flatten its sublayers, so this depth also counts against other
    // gizmos: 590 - 1000 puts the line at -410.
    line->setZPosition(-1000);
    line->setPosition(cg::Point(plateWidth, 6));
    line->setBounds(cg::Rect(0, 0, std::max(0.0, width), 1));
    line->setHidden(width < 0);

    const unsigned long flags = deleteHighlight();
    // Pressed counts only together with over, so while the pointer is not on the control the cross
    // stays white and thin.
    const bool over = (flags & DeleteHighlight_Over) != 0, pressedOver = over && (flags & DeleteHighlight_Pressed) != 0;
    control->setBounds(cg::Rect(0, 0, 9, 9));
    control->setAnchorPoint(cg::Point(0, 0));
    control->setCornerRadius(4.5);
    control->setZPosition(587);
    control->setBackgroundColor(ca::ColorMakeSRGB(0, 0, 0, over ? 0.6 : 1));
    cross->setPath(crossPath());
    cross->setLineCap(ca::LineCap::Round);
    cross->setFillColor(std::nullopt);
    cross->setStrokeColor(pressedOver ? ca::ColorMakeSRGB(1, 0, 0, 1) : ca::ColorMakeSRGB(1, 1, 1, 1));
    cross->setLineWidth(pressedOver ? 2 : 1);

    // The hook colour, faded when it changed.
    const KesObjectPtr token = ns::String::string(QStringLiteral("%1 %2 %3 %4").arg(hook->red()).arg(hook->green()).arg(hook->blue()).arg(hook->alpha()));
    // One token on the title's layer stands for connector, arrow and line, which change colour
    // together.
    const KesObjectPtr stored = layer->valueForKey(colorKey());
    if (stored && stored->isEqual(token.get())) {
        connector->setStrokeColor(c);
        arrow->setFillColor(c);
        line->setBackgroundColor(c);
    } else {
        const auto fade = [&](ca::Layer &target, const char *keyPath) {
            const QString path = QString::fromLatin1(keyPath);
            const ca::AnimationValue from = target.presentationValueForKeyPath(path);
            ca::AddAnimationForKeyPath(target, path, from, c, 0, 0.4, ca::MediaTimingFunction::easeInOut());
        };
        fade(*connector, "strokeColor");
        fade(*arrow, "fillColor");
        fade(*line, "backgroundColor");
    }
    layer->setValueForKey(colorKey(), token);

    // The control slides with the plates and fades in once they have arrived; leaving, it fades out at once.
    const cg::Point position = isHighlighted() ? cg::Point(2, 2) : cg::Point(leftPadding() + 2, 2);
    const double opacity = isHighlighted() ? 1 : 0;
    // The stored highlight is still that of the previous update, as the base writes it after
    // placing the plates. A new layer or an unchanged state is set directly, so repeated updates
    // do not start the slide again.
    if (isNew || layerShowedSameHighlight(*layer)) {
        control->setPosition(position);
        control->setOpacity(float(opacity));
    } else {
        const double duration = highlightAnimationDuration();
        // The slide starts from the position on screen, so a hover that ends midway turns back
        // without a jump.
        const ca::AnimationValue fromPosition = control->presentationValueForKeyPath(QStringLiteral("position"));
        ca::AddAnimationForKeyPath(*control, QStringLiteral("position"), fromPosition, position, 0, duration, ca::MediaTimingFunction::easeInOut());
        const ca::AnimationValue fromOpacity = control->presentationValueForKeyPath(QStringLiteral("opacity"));
        ca::AddAnimationForKeyPath(*control, QStringLiteral("opacity"), fromOpacity, opacity, isHighlighted() ? duration / 2 : 0, duration / 2,
                                   ca::MediaTimingFunction::linear());
    }
}
