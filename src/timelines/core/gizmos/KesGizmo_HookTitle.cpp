/*
 * Lays out, draws and hit-tests a title of two plates, the layer name in front and the attribute
 * name behind. One view rectangle, computed from the measured texts, feeds the hit test, the
 * delete area and the frames. layerInContext sets the course of an update, and a subclass varies
 * it through the frame methods, the decoration and copyWithFields. The highlight and colours last
 * shown are remembered as values on the layers themselves, so a gizmo that takes over a layer can
 * tell a change, which it animates, from a repeat. Each value is therefore written only after it
 * has been compared.
 */
#include "timelines/core/gizmos/KesGizmo_HookTitle.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "foundation/KesStringAdditions.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CGPath.h"
#include "platform/layers/CALayer.h"

#include <cmath>
#include <typeinfo>

// Writes the four components as text that can be stored on a layer and compared. Seventeen
// significant digits tell any two doubles apart: 0.1 becomes 0.10000000000000001, and even a tiny
// change of alpha counts as a new colour.
KesObjectPtr KesGizmo_HookTitle::colorToken(const KesArtColorPtr &color)
{
    const cg::RGBA c = color->rgba();
    return ns::String::string(QStringLiteral("%1 %2 %3 %4").arg(c.r, 0, 'g', 17).arg(c.g, 0, 'g', 17).arg(c.b, 0, 'g', 17).arg(c.a, 0, 'g', 17));
}

namespace {

bool remembers(const ca::Layer &layer, const QString &key, const KesObjectPtr &token)
{
    const KesObjectPtr stored = layer.valueForKey(key);
    return stored && stored->isEqual(token.get());
}

} // namespace

// Compares first and stores last: with the token written earlier, each colour would look already
// shown and nothing would fade. An unchanged colour is simply set again, so updates during a
// running fade do not start another. The value sits on the plate itself, so front and back are
// tracked apart.
void KesGizmo_HookTitle::setPlateColor(ca::Layer &plate, const QString &key, const KesArtColorPtr &color)
{
    const KesObjectPtr token = colorToken(color);
    const cg::Color platform = KesEditorPalette::colorOfArtwork(color);
    if (remembers(plate, key, token)) {
        plate.setBackgroundColor(platform);
    } else {
        const ca::AnimationValue from = plate.presentationValueForKeyPath(QStringLiteral("backgroundColor"));
        ca::AddAnimationForKeyPath(plate, QStringLiteral("backgroundColor"), from, platform, 0, 0.4, ca::MediaTimingFunction::easeInOut());
    }
    plate.setValueForKey(key, token);
}

namespace {

// Places a plate at once, or glides its position and size over the duration.
void placePlate(ca::Layer &plate, cg::Rect frame, bool animate, double duration)
{
    // The frame's origin can serve as the position only because layerInContext has given the
    // plates the anchor point (0, 0).
    const cg::Point position = frame.origin;
    const cg::Rect bounds(0, 0, frame.size.width, frame.size.height);
    if (!animate) {
        plate.setPosition(position);
        plate.setBounds(bounds);
        return;
    }
    // Both start values are those on screen, so a hover that ends in mid-glide turns back from
    // where the plate is.
    const ca::AnimationValue fromPosition = plate.presentationValueForKeyPath(QStringLiteral("position"));
    const ca::AnimationValue fromBounds = plate.presentationValueForKeyPath(QStringLiteral("bounds"));
    ca::AddAnimationForKeyPath(plate, QStringLiteral("position"), fromPosition, position, 0, duration, ca::MediaTimingFunction::easeInOut());
    ca::AddAnimationForKeyPath(plate, QStringLiteral("bounds"), fromBounds, bounds, 0, duration, ca::MediaTimingFunction::easeInOut());
}

} // namespace

const QString &KesGizmo_HookTitle::primaryColorKey()
{
    static const QString key = QStringLiteral("KestorPrimaryColor");
    return key;
}
const QString &KesGizmo_HookTitle::secondaryColorKey()
{
    static const QString key = QStringLiteral("KestorSecondaryColor");
    return key;
}
const QString &KesGizmo_HookTitle::isHighlightedKey()
{
    static const QString key = QStringLiteral("KestorIsHighlighted");
    return key;
}
const QString &KesGizmo_HookTitle::colorKey()
{
    static const QString key = QStringLiteral("KestorColor");
    return key;
}

KesGizmo_HookTitle::KesGizmo_HookTitle(Fields fields) : m_fields(std::move(fields))
{
    // The strings are made once from the navigator, which must therefore be set. They do not
    // follow a later renaming; that takes a new gizmo.
    KES_ASSERT(m_fields.hookNavigator != nullptr);
    const cg::RGBA black{0, 0, 0, 1};
    m_layerTitle = ct::AttributedString(layerName(), ct::BoldSystemFontOfSize(9), black);
    m_attributeTitle = ct::AttributedString(attributeName(), ct::BoldSystemFontOfSize(9), black);
}

QString KesGizmo_HookTitle::layerName() const { return kes::uppercaseWordStringFromCamelCase(m_fields.hookNavigator->parentLayer()->layer()->displayName()); }
QString KesGizmo_HookTitle::attributeName() const { return m_fields.hookNavigator->attribute()->displayName().toUpper(); }
double KesGizmo_HookTitle::layerTitleWidth() const { return ct::AttributedStringBoundingSize(m_layerTitle, INFINITY).width; }
double KesGizmo_HookTitle::attributeTitleWidth() const { return ct::AttributedStringBoundingSize(m_attributeTitle, INFINITY).width; }

KesArtColorPtr KesGizmo_HookTitle::primaryBackgroundColorInContext(const KesEvaluationContext *) const { return KesArtColor::white(); }
KesArtColorPtr KesGizmo_HookTitle::secondaryBackgroundColorInContext(const KesEvaluationContext *) const { return KesArtSheetEditor::brightNeutralColor(); }

// The height is fixed at 33, whatever that of the plates: from 4 points above the row's top, which
// lies at y -3 here, down to y 26. The width covers the offset, the title and 50 points of fade.
cg::Rect KesGizmo_HookTitle::gradientFrameForViewRectangle(cg::Rect r) const { return cg::Rect(-leftOffset(), -7, leftOffset() + r.size.width + 50, 33); }

// The highlight makes no difference here, so these plates stay put on hover.
// KesGizmo_HookSlaveTitle overrides both frame methods to let them slide.
cg::Rect KesGizmo_HookTitle::leftLayerFrameForLayerNameWidth(double nameWidth, cg::Rect r, bool) const
{
    return cg::Rect(0, 0, leftPadding() + nameWidth + 12, r.size.height);
}

cg::Rect KesGizmo_HookTitle::rightLayerFrameForViewRectangle(cg::Rect r, bool) const { return cg::Rect(0, 0, r.size.width, r.size.height); }

cg::Rect KesGizmo_HookTitle::viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    const double y0 = KesTimelinePositionGetY(m_fields.timelinePosition);
    const KesPoint3D top = transformer ? transformer->viewPointForModelPoint({0, y0, 0}) : KesPoint3D{0, 0, 0};
    const KesPoint3D bottom = transformer ? transformer->viewPointForModelPoint({0, y0 + 19, 0}) : KesPoint3D{0, 0, 0};
    const double x = (transformer ? transformer->interactionRect().origin.x : 0) + leftOffset();
    // With texts 60 and 80 wide and a padding of 10 the width is 175. layerInContext puts the
    // attribute text at 10 + 60 + 18 = 88, so it ends at 168, 7 points before the edge.
    const double width = layerTitleWidth() + attributeTitleWidth() + 25 + leftPadding();
    return cg::Rect(x, top.y + 3, width, bottom.y - top.y - 6);
}

cg::Rect KesGizmo_HookTitle::deleteViewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    cg::Rect r = viewRectangleWithTransformer(transformer);
    // A square at the left end. With plates 13 high it surrounds the 9-point control, drawn at (2,
    // 2), with a margin of 2 on all sides.
    r.size.width = r.size.height;
    return r;
}

KesInterfacePtr KesGizmo_HookTitle::deletePressed() const
{
    Fields fields = m_fields;
    // Added to the flags, so that Over survives: the decorations show the pressed cross only when
    // both are set. This gizmo itself stays unchanged, and the copy names it as the one it
    // replaces.
    fields.deleteHighlight |= DeleteHighlight_Pressed;
    fields.substitutedGizmo = selfInterface();
    return copyWithFields(std::move(fields));
}

bool KesGizmo_HookTitle::containsPoint(KesPoint3D point, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    const cg::Rect r = viewRectangleWithTransformer(transformer);
    // Puts back the inset of 3 above and below, so the hit area has the full row height, and adds
    // 2 at each side.
    return cg::Rect(r.origin.x - 2, r.origin.y - 3, r.size.width + 4, r.size.height + 6).contains(cg::Point(view.x, view.y));
}

std::vector<KesInterfacePtr> KesGizmo_HookTitle::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D pointerPosition,
                                                                                       const KesContext *,
                                                                                       const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(pointerPosition) : KesPoint3D{0, 0, 0};
    Fields fields = m_fields;
    fields.highlighted = true;
    // Assigned, not added to the flags: it follows the pointer's position on each call, and an
    // earlier Pressed is dropped.
    fields.deleteHighlight = deleteViewRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y)) ? static_cast<unsigned long>(DeleteHighlight_Over) : 0UL;
    fields.substitutedGizmo = selfInterface();
    return {copyWithFields(std::move(fields))};
}

bool KesGizmo_HookTitle::layerShowedSameHighlight(const ca::Layer &layer) const
{
    // Nothing stored counts as the same, so a layer's first update does not animate. The answer
    // refers to the previous update only until layerInContext stores the new state at its end.
    const auto *stored = dynamic_cast<const ns::Number *>(layer.valueForKey(isHighlightedKey()).get());
    return !stored || stored->boolValue() == m_fields.highlighted;
}

cg::PathRef KesGizmo_HookTitle::crossPath()
{
    cg::MutablePath path;
    path.moveTo(cg::Point(2.5, 6.5));
    path.lineTo(cg::Point(6.5, 2.5));
    path.moveTo(cg::Point(6.5, 6.5));
    path.lineTo(cg::Point(2.5, 2.5));
    return path.copy();
}

void KesGizmo_HookTitle::addAdditionalDecorationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context, const KesInteractionSpaceTransformer *,
                                                        bool isNew) const
{
    // The control follows the five shared sublayers, hence index 5, and must be added after them.
    ca::LayerRef control = layer->sublayerAtIndex(5);
    std::shared_ptr<ca::ShapeLayer> cross;
    if (isNew || !control) {
        control = ca::Layer::make();
        cross = ca::ShapeLayer::make();
        control->addSublayer(cross);
        layer->addSublayer(control);
    } else {
        cross = std::dynamic_pointer_cast<ca::ShapeLayer>(control->sublayerAtIndex(0));
    }
    const bool over = (m_fields.deleteHighlight & DeleteHighlight_Over) != 0;
    const bool pressedOver = over && (m_fields.deleteHighlight & DeleteHighlight_Pressed) != 0;
    control->setPosition(cg::Point(2, 2));
    control->setAnchorPoint(cg::Point(0, 0));
    control->setBounds(cg::Rect(0, 0, 9, 9));
    control->setCornerRadius(4.5);
    control->setZPosition(587);
    control->setBackgroundColor(ca::ColorMakeSRGB(0, 0, 0, over ? 0.6 : 1));
    // Hidden rather than left out, so that later updates still find it at index 5.
    control->setHidden(!canBeDeleted());
    if (cross) {
        cross->setPath(crossPath());
        cross->setLineCap(ca::LineCap::Round);
        cross->setFillColor(std::nullopt);
        cross->setStrokeColor(KesEditorPalette::colorOfArtwork(primaryBackgroundColorInContext(context)->blended(0.5, *KesArtColor::white())));
        cross->setLineWidth(pressedOver ? 2 : 1);
    }
}

ca::LayerRef KesGizmo_HookTitle::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                                const ca::LayerRef &recycledLayer) const
{
    const cg::Rect r = viewRectangleWithTransformer(transformer);
    const double scale = transformer ? transformer->contentsScale() : 1;
    ca::LayerRef layer = recycledLayer;
    // Five is the number of sublayers this method itself reads by index; the decoration looks
    // after its own, which come later. A recycled layer with fewer is emptied and rebuilt in
    // place.
    const bool isNew = !layer || layer->sublayerCount() < 5;
    if (!layer) layer = ca::TransformLayer::make();
    layer->setZPosition(590);
    // 1. A title whose row moved glides there; one that only moved across jumps.
    if (isNew || KesEqual(layer->position().y, r.origin.y)) {
        // Sideways scrolling changes only x. Set at once, the title stays with the view, where a
        // glide would trail behind it.
        layer->setPosition(r.origin);
    } else {
        const ca::AnimationValue from = layer->presentationValueForKeyPath(QStringLiteral("position"));
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("position"), from, r.origin, 0, 0.2, ca::MediaTimingFunction::easeInOut());
    }

    // 2. Backdrop, plates and texts.
    std::shared_ptr<ca::GradientLayer> backdrop;
    ca::LayerRef back, front;
    std::shared_ptr<ca::TextLayer> layerText, attributeText;
    if (isNew) {
        layer->removeAllSublayers();
        backdrop = ca::GradientLayer::make();
        back = ca::Layer::make();
        front = ca::Layer::make();
        layerText = ca::TextLayer::make();
        attributeText = ca::TextLayer::make();
        // The order fixes the indices used below and also the stacking: plates and texts share the
        // z position 587, and at equal z later sublayers lie in front.
        for (const ca::LayerRef &sublayer : std::initializer_list<ca::LayerRef>{backdrop, back, front, layerText, attributeText}) layer->addSublayer(sublayer);
    } else {
        backdrop = std::dynamic_pointer_cast<ca::GradientLayer>(layer->sublayerAtIndex(0));
        back = layer->sublayerAtIndex(1);
        front = layer->sublayerAtIndex(2);
        layerText = std::dynamic_pointer_cast<ca::TextLayer>(layer->sublayerAtIndex(3));
        attributeText = std::dynamic_pointer_cast<ca::TextLayer>(layer->sublayerAtIndex(4));
    }
    const cg::Rect gradient = gradientFrameForViewRectangle(r);
    backdrop->setFrame(gradient);
    const KesArtColorPtr background = KesArtSheetEditor::timelineBackgroundColor();
    backdrop->setColors({KesEditorPalette::colorOfArtwork(background), KesEditorPalette::colorOfArtwork(background->withAlpha(0))});
    // Solid up to the title's right end, then fading over 50 points: for an offset of 20 and a
    // width of 175 the stop is 195 / 245, about 0.8.
    backdrop->setLocations({(leftOffset() + r.size.width) / gradient.size.width, 1});
    backdrop->setStartPoint(cg::Point(0, 0));
    backdrop->setEndPoint(cg::Point(1, 0));
    backdrop->setContentsScale(scale);
    for (const ca::LayerRef &plate : {back, front}) {
        plate->setCornerRadius(6.5);
        plate->setAnchorPoint(cg::Point(0, 0));
        plate->setZPosition(587);
        plate->setContentsScale(scale);
    }
    front->setShadowRadius(5);
    front->setShadowOpacity(0.8f);
    front->setShadowColor(ca::ColorMakeSRGB(0, 0, 0, 1));
    front->setShadowOffset(cg::Size(0, 0));
    for (const auto &text : {layerText, attributeText}) {
        text->setAnchorPoint(cg::Point(0, 0));
        text->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
        text->setZPosition(587);
        text->setContentsScale(scale);
    }
    // Set on every update, because a recycled layer still holds the texts of the gizmo it came
    // from.
    layerText->setAttributedString(m_layerTitle);
    attributeText->setAttributedString(m_attributeTitle);

    // 3. The decoration, while the layer still holds the previous highlight state.
    addAdditionalDecorationToLayer(layer, context, transformer, isNew);

    // 4. Plate colours.
    setPlateColor(*front, primaryColorKey(), primaryBackgroundColorInContext(context));
    setPlateColor(*back, secondaryColorKey(), secondaryBackgroundColorInContext(context));

    // 5. Plate frames: a change of highlight glides them.
    const double nameWidth = layerTitleWidth();
    const cg::Rect frontFrame = leftLayerFrameForLayerNameWidth(nameWidth, r, m_fields.highlighted);
    // Has to be asked before step 7 overwrites the stored highlight. A new layer has no earlier
    // frame to glide from.
    const bool animate = !isNew && !layerShowedSameHighlight(*layer);
    placePlate(*front, frontFrame, animate, highlightAnimationDuration());
    placePlate(*back, rightLayerFrameForViewRectangle(r, m_fields.highlighted), animate, highlightAnimationDuration());

    // 6. Texts.
    layerText->setFrame(cg::Rect(leftPadding() + 5, 1, frontFrame.size.width, 12));
    // Neither text frame depends on the highlight, so the words stay still while the plates slide
    // beneath them.
    attributeText->setFrame(cg::Rect(KesRound(leftPadding() + nameWidth + 18), 1, attributeTitleWidth(), 12));

    // 7. What this update showed.
    layer->setValueForKey(isHighlightedKey(), ns::Number::numberWithBool(m_fields.highlighted));
    return layer;
}

bool KesGizmo_HookTitle::isValidForModel(const KesModel *model) const
{
    const KesModelNavigatorPtr root = m_fields.hookNavigator->navigatorToParentModel();
    return root && model && root->model().get() == model;
}

KesInterfacePtr KesGizmo_HookTitle::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    // Only the navigator is exchanged; row position, highlight and substituted gizmo are kept.
    // copyWithFields makes the copy in the subclass's own type.
    auto navigator = std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(m_fields.hookNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    Fields fields = m_fields;
    fields.hookNavigator = navigator;
    return copyWithFields(std::move(fields));
}

bool KesGizmo_HookTitle::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    // The exact type is compared first, so titles of different classes never match and the cast
    // below is valid. Highlight and row position are left out: a hovered or moved title still
    // matches its earlier self and can take over its layer.
    if (!other || typeid(*other) != typeid(*this)) return false;
    return m_fields.hookNavigator->isEquivalentTo(*static_cast<const KesGizmo_HookTitle &>(*other).m_fields.hookNavigator);
}

KesHashValue KesGizmo_HookTitle::hashForGizmoSubstitution() const
{
    // Built from layer and attribute alone. Position and highlight must stay out, because titles
    // that count as equal need the same hash.
    const KesHashValue hashes[2] = {static_cast<KesHashValue>(qHash(m_fields.hookNavigator->parentLayer()->layerEqualityKey())),
                                    static_cast<KesHashValue>(qHash(m_fields.hookNavigator->attribute()->name()))};
    return _KesHashCombine(hashes, 2);
}
