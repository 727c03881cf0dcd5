/*
 * Measures, draws and hit-tests the row that offers another driven attribute. The constructor
 * makes two fixed strings, and their measured widths give the one rectangle that serves layout,
 * hit test and menu anchor alike, so the row reacts where it is drawn. layerInContext builds seven
 * sublayers in a set order and finds them again by index on later updates. Hovering yields a
 * highlighted copy that names its original as the substituted gizmo and, being equal to it for
 * recycling, can take over its layer and fade the colours.
 */
#include "timelines/core/gizmos/KesGizmo_HookSlaveAdd.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesMath.h"
#include "foundation/KesStringAdditions.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/geometry/CGPath.h"
#include "platform/layers/CALayer.h"
#include "timelines/core/gizmos/KesGizmo_HookTitle.h"

#include <cmath>
#include <typeinfo>

KesGizmo_HookSlaveAdd::KesGizmo_HookSlaveAdd(KesLayerAttributeNavigatorPtr masterHookNavigator, KesLayerNavigatorPtr slaveLayerNavigator,
                                             KesTimelinePosition position, bool highlighted, KesInterfacePtr substitutedGizmo)
    : m_masterHookNavigator(std::move(masterHookNavigator)), m_slaveLayerNavigator(std::move(slaveLayerNavigator)), m_position(position),
      m_isHighlighted(highlighted), m_substitutedGizmo(std::move(substitutedGizmo))
{
    // Checked before the strings are built, because layerName() goes through the slave layer
    // navigator. The strings are a snapshot: a layer renamed later needs a new gizmo to show its
    // new name.
    KES_ASSERT(m_masterHookNavigator && m_slaveLayerNavigator);
    const cg::RGBA black{0, 0, 0, 1};
    m_layerTitle = ct::AttributedString(layerName(), ct::BoldSystemFontOfSize(9), black);
    // The triangle is part of the layer title, so layerTitleWidth() includes it and the layer-name
    // part of the row covers it.
    m_layerTitle.appendString(arrowString(), ct::BoldSystemFontOfSize(11), black);
    m_attributeTitle = ct::AttributedString(attributeName(), ct::BoldSystemFontOfSize(9), black);
}

KesGizmo_HookSlaveAddPtr KesGizmo_HookSlaveAdd::gizmoWithMasterHookNavigator(const KesLayerAttributeNavigatorPtr &masterHookNavigator,
                                                                             const KesLayerNavigatorPtr &slaveLayerNavigator, KesTimelinePosition position,
                                                                             bool highlighted)
{
    return std::make_shared<const KesGizmo_HookSlaveAdd>(masterHookNavigator, slaveLayerNavigator, position, highlighted, nullptr);
}

QString KesGizmo_HookSlaveAdd::layerName() const { return kes::uppercaseWordStringFromCamelCase(m_slaveLayerNavigator->layer()->displayName()); }
double KesGizmo_HookSlaveAdd::layerTitleWidth() const { return ct::AttributedStringBoundingSize(m_layerTitle, INFINITY).width; }
double KesGizmo_HookSlaveAdd::attributeTitleWidth() const { return ct::AttributedStringBoundingSize(m_attributeTitle, INFINITY).width; }

KesArtColorPtr KesGizmo_HookSlaveAdd::primaryBackgroundColor() const { return m_isHighlighted ? KesArtColor::white() : KesArtColor::white()->withAlpha(0.5); }

KesArtColorPtr KesGizmo_HookSlaveAdd::secondaryBackgroundColor() const
{
    const KesArtColorPtr neutral = KesArtSheetEditor::brightNeutralColor();
    return m_isHighlighted ? neutral : neutral->withAlpha(0.5);
}

cg::Rect KesGizmo_HookSlaveAdd::viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    // A row is 19 units high in model space. Both edges go through the transformer, so the height
    // follows the vertical zoom, while the inset of 3 stays in view points: unscaled, 19 - 6
    // leaves plates 13 high.
    const double y0 = KesTimelinePositionGetY(m_position);
    const KesPoint3D top = transformer ? transformer->viewPointForModelPoint({0, y0, 0}) : KesPoint3D{0, 0, 0};
    const KesPoint3D bottom = transformer ? transformer->viewPointForModelPoint({0, y0 + 19, 0}) : KesPoint3D{0, 0, 0};
    const double x = (transformer ? transformer->interactionRect().origin.x : 0) + leftOffset();
    // The 25 holds the margins around the two texts. With a layer title 60 wide and an attribute
    // title 110 wide the row is 195: the attribute text starts at 60 + 18 = 78, ends at 188 and
    // leaves 7 points before the right end.
    return cg::Rect(x, top.y + 3, layerTitleWidth() + attributeTitleWidth() + 25, bottom.y - top.y - 6);
}

cg::Rect KesGizmo_HookSlaveAdd::titleViewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    cg::Rect r = viewRectangleWithTransformer(transformer);
    // layerInContext adds the same 12 points to the front plate. Change both together, or the part
    // that reacts as the layer name no longer matches the plate on screen.
    r.size.width = layerTitleWidth() + 12;
    return r;
}

cg::Rect KesGizmo_HookSlaveAdd::viewRectForContextualMenuWithContext(const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    return viewRectangleWithTransformer(transformer);
}

bool KesGizmo_HookSlaveAdd::containsPoint(KesPoint3D point, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    // Tests the drawn plates without a margin, so the 3 points above and below them miss, unlike
    // KesGizmo_HookTitle, which widens its rectangle to the full row.
    return viewRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

std::vector<KesInterfacePtr> KesGizmo_HookSlaveAdd::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D, const KesContext *,
                                                                                          const KesInteractionSpaceTransformer *) const
{
    return {std::make_shared<const KesGizmo_HookSlaveAdd>(m_masterHookNavigator, m_slaveLayerNavigator, m_position, true,
                                                          std::static_pointer_cast<const KesInterface>(self()))};
}

ca::LayerRef KesGizmo_HookSlaveAdd::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                                   const ca::LayerRef &recycledLayer) const
{
    const cg::Rect r = viewRectangleWithTransformer(transformer);
    const double w = r.size.width, h = r.size.height, nameWidth = layerTitleWidth();
    const double scale = transformer ? transformer->contentsScale() : 1;
    ca::LayerRef layer = recycledLayer;
    // A recycled layer is reused only if it has the seven sublayers that the else branch fetches
    // by index; one with fewer is emptied and rebuilt in place.
    const bool isNew = !layer || layer->sublayerCount() < 7;
    if (!layer) layer = ca::TransformLayer::make();
    layer->setZPosition(590);
    layer->setPosition(r.origin);

    std::shared_ptr<ca::GradientLayer> backdrop;
    ca::LayerRef back, front;
    std::shared_ptr<ca::TextLayer> layerText, attributeText;
    std::shared_ptr<ca::ShapeLayer> connector, arrow;
    if (isNew) {
        layer->removeAllSublayers();
        backdrop = ca::GradientLayer::make();
        back = ca::Layer::make();
        front = ca::Layer::make();
        layerText = ca::TextLayer::make();
        attributeText = ca::TextLayer::make();
        connector = ca::ShapeLayer::make();
        arrow = ca::ShapeLayer::make();
        cg::MutablePath connectorPath;
        // The coordinates are those of the row, since the shape is moved back by leftOffset() and
        // the inset of 3. The line leaves the arrow at mid-height (9.5 of 19), bends upwards to x
        // 10.5 and runs to y -19, through the whole row above.
        connectorPath.moveTo(cg::Point(23, 9.5));
        connectorPath.lineTo(cg::Point(20.5, 9.5));
        connectorPath.curveTo(cg::Point(14.98, 9.5), cg::Point(10.5, 5.025), cg::Point(10.5, -0.5));
        connectorPath.lineTo(cg::Point(10.5, -19));
        connector->setPath(connectorPath.copy());
        connector->setLineWidth(1);
        connector->setFillColor(std::nullopt);
        connector->setPosition(cg::Point(-leftOffset(), -3));
        connector->setZPosition(587);
        connector->setOpacity(0.5f);
        cg::MutablePath arrowPath;
        // The head points right, and its tip at x 29 stops 1 point short of the plates, which
        // begin at leftOffset(), 30.
        arrowPath.moveTo(cg::Point(29, 9.5));
        arrowPath.lineTo(cg::Point(23, 12.53));
        arrowPath.lineTo(cg::Point(23, 6.47));
        arrowPath.closeSubpath();
        arrow->setPath(arrowPath.copy());
        arrow->setStrokeColor(std::nullopt);
        arrow->setPosition(cg::Point(-leftOffset(), -3));
        arrow->setOpacity(0.5f);
        // This order is the index order read in the else branch. A new sublayer has to be added to
        // both, and to the count of 7 above.
        for (const ca::LayerRef &sublayer : std::initializer_list<ca::LayerRef>{backdrop, back, front, layerText, attributeText, connector, arrow})
            layer->addSublayer(sublayer);
    } else {
        backdrop = std::dynamic_pointer_cast<ca::GradientLayer>(layer->sublayerAtIndex(0));
        back = layer->sublayerAtIndex(1);
        front = layer->sublayerAtIndex(2);
        layerText = std::dynamic_pointer_cast<ca::TextLayer>(layer->sublayerAtIndex(3));
        attributeText = std::dynamic_pointer_cast<ca::TextLayer>(layer->sublayerAtIndex(4));
        connector = std::dynamic_pointer_cast<ca::ShapeLayer>(layer->sublayerAtIndex(5));
        arrow = std::dynamic_pointer_cast<ca::ShapeLayer>(layer->sublayerAtIndex(6));
    }

    const cg::Rect gradient(-leftOffset(), -3, leftOffset() + w + 50, h + 29);
    backdrop->setFrame(gradient);
    const KesArtColorPtr background = KesArtSheetEditor::timelineBackgroundColor();
    backdrop->setColors({KesEditorPalette::colorOfArtwork(background), KesEditorPalette::colorOfArtwork(background->withAlpha(0))});
    // The background colour is solid up to the plates' right end and then fades to clear. With w =
    // 195 the stop is 225 / 275, about 0.82, and the last 50 points fade.
    backdrop->setLocations({(leftOffset() + w) / gradient.size.width, 1});
    backdrop->setStartPoint(cg::Point(0, 0));
    backdrop->setEndPoint(cg::Point(1, 0));
    backdrop->setContentsScale(scale);

    const double frontWidth = nameWidth + 12;
    back->setFrame(cg::Rect(0, 0, w, h));
    back->setCornerRadius(h / 2);
    front->setFrame(cg::Rect(0, 0, frontWidth, h));
    front->setCornerRadius(h / 2);
    front->setShadowRadius(5);
    front->setShadowOpacity(0.8f);
    front->setShadowColor(ca::ColorMakeSRGB(0, 0, 0, 1));
    front->setShadowOffset(cg::Size(0, 0));
    front->setContentsScale(scale);

    for (const auto &text : {layerText, attributeText}) {
        // The anchor goes before the frame: changing it afterwards would shift the text, because a
        // layer's position refers to its anchor point.
        text->setAnchorPoint(cg::Point(0, 0));
        text->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
        text->setContentsScale(scale);
    }
    layerText->setFrame(cg::Rect(5, -1, frontWidth, 12));
    layerText->setAttributedString(m_layerTitle);
    attributeText->setFrame(cg::Rect(KesRound(nameWidth + 18), 1, attributeTitleWidth(), 12));
    attributeText->setAttributedString(m_attributeTitle);
    connector->setContentsScale(scale);
    arrow->setContentsScale(scale);

    // Hovering fades the plates between half and full opacity; the frames stay.
    KesGizmo_HookTitle::setPlateColor(*front, KesGizmo_HookTitle::primaryColorKey(), primaryBackgroundColor());
    KesGizmo_HookTitle::setPlateColor(*back, KesGizmo_HookTitle::secondaryColorKey(), secondaryBackgroundColor());
    const KesArtColorPtr hook = KesArtSheetEditor::hookColor();
    const cg::Color hookColor = KesEditorPalette::colorOfArtwork(hook);
    const KesObjectPtr token = KesGizmo_HookTitle::colorToken(hook);
    // This token sits on the row's layer and covers connector and arrow together, while each plate
    // keeps a token of its own. With nothing stored, as on a fresh layer, the fade branch is taken
    // too.
    const KesObjectPtr stored = layer->valueForKey(KesGizmo_HookTitle::colorKey());
    if (stored && stored->isEqual(token.get())) {
        connector->setStrokeColor(hookColor);
        arrow->setFillColor(hookColor);
    } else {
        const auto fade = [&](ca::Layer &target, const QString &keyPath) {
            // Fading from the presentation value, the colour on screen at this moment, keeps a
            // change in mid-fade from jumping.
            const ca::AnimationValue from = target.presentationValueForKeyPath(keyPath);
            ca::AddAnimationForKeyPath(target, keyPath, from, hookColor, 0, 0.4, ca::MediaTimingFunction::easeInOut());
        };
        fade(*connector, QStringLiteral("strokeColor"));
        fade(*arrow, QStringLiteral("fillColor"));
    }
    layer->setValueForKey(KesGizmo_HookTitle::colorKey(), token);
    return layer;
}

bool KesGizmo_HookSlaveAdd::isValidForModel(const KesModel *model) const
{
    // Compares model objects by address. An equal but different model does not count; the gizmo
    // has to be carried over by equivalentInterfaceForModel.
    const KesModelNavigatorPtr root = m_masterHookNavigator->navigatorToParentModel();
    return root && model && root->model().get() == model;
}

KesInterfacePtr KesGizmo_HookSlaveAdd::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    // Both navigators must find their object under the new root, since the row needs the driver as
    // well as the layer. Position, highlight and substituted gizmo are carried over as they are.
    auto master = std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(m_masterHookNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    auto slaveLayer = std::dynamic_pointer_cast<const KesLayerNavigator>(m_slaveLayerNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!master || !slaveLayer) return nullptr;
    return std::make_shared<const KesGizmo_HookSlaveAdd>(master, slaveLayer, m_position, m_isHighlighted, m_substitutedGizmo);
}

bool KesGizmo_HookSlaveAdd::isEqualForGizmoSubstitution(const KesInterface *other) const { return other && typeid(*other) == typeid(*this); }
