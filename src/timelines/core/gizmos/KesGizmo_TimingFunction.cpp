/*
 * Shows one timing function as a rounded bar between two times on a timeline row, with its name as
 * the title, and handles hits, hover and identity for it. The times come from subclasses;
 * viewRectangleWithTransformer turns them into the rectangle that both the drawing and the larger
 * hit area use. State lives in a Fields value, and a change means copying it, altering it and
 * passing it to copyWithFields. layerInContext updates a recycled layer in place and keeps the
 * last background colour on that layer, so that colour animations start only on a real change.
 */
#include "timelines/core/gizmos/KesGizmo_TimingFunction.h"

#include "animation/KesValueProvider_Preview.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "editor/KesInterface_Hint.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSValue.h"

#include <cmath>
#include <typeinfo>

namespace {

// The type encoding of a struct of four doubles. It is stored with the bytes and compared before
// they are read back.
const QString kColorType = QStringLiteral("{KesArtColor=dddd}");

ns::ValuePtr boxed(const KesArtColorPtr &color)
{
    const cg::RGBA rgba = color->rgba();
    // The order red, green, blue, alpha must match the comparison in isRemembered.
    const double components[4] = {rgba.r, rgba.g, rgba.b, rgba.a};
    return ns::Value::valueWithBytes(components, sizeof components, kColorType);
}

// False when nothing is stored yet, so a new layer always counts as changed.
bool isRemembered(const ca::Layer &layer, const KesArtColorPtr &color)
{
    const auto *value = dynamic_cast<const ns::Value *>(layer.valueForKey(KesGizmo_TimingFunction::backgroundColorKey()).get());
    double components[4] = {0, 0, 0, 0};
    // The type is checked first, so bytes of another layout are never copied into the four
    // doubles.
    if (!value || value->objCType() != kColorType || !value->getValue(&components)) return false;
    const cg::RGBA rgba = color->rgba();
    // Exact comparison works because the stored doubles are copied without any arithmetic.
    return components[0] == rgba.r && components[1] == rgba.g && components[2] == rgba.b && components[3] == rgba.a;
}

} // namespace

const QString &KesGizmo_TimingFunction::backgroundColorKey()
{
    static const QString key = QStringLiteral("KesGizmoBackgroundColor");
    return key;
}

// A null timing function gives an empty title, not an error.
ct::AttributedString KesGizmo_TimingFunction::titleFor(const KesTimingFunctionPtr &timingFunction, bool selectedOrHighlighted)
{
    const cg::RGBA color = selectedOrHighlighted ? KesArtColor::white()->rgba() : KesArtSheetEditor::keyframeColor()->rgba();
    ct::AttributedString title(timingFunction ? timingFunction->name().toUpper() : QString(), ct::SemiboldSystemFontOfSize(7), color);
    // One line, as an unwrapped text layer draws it: the box rounded to a
    // multiple of 2 may be a fraction narrower than the text.
    ct::ParagraphStyle oneLine;
    oneLine.lineBreakMode = ct::LineBreakMode::Clipping;
    title.addParagraphStyle(oneLine);
    return title;
}

KesGizmo_TimingFunction::KesGizmo_TimingFunction(Fields fields, const KesTimingFunctionPtr &timingFunction)
    : m_fields(std::move(fields)), m_title(titleFor(timingFunction, m_fields.selected || m_fields.highlighted))
{
}

KesInterfacePtr KesGizmo_TimingFunction::selfInterface() const { return std::static_pointer_cast<const KesInterface>(self()); }

// Null when there is no attribute or when its value is not keyframed; callers use this to tell the
// cases apart.
KesValueProvider_KeyframedPtr KesGizmo_TimingFunction::keyframeValueProvider() const
{
    return m_fields.attribute ? std::dynamic_pointer_cast<const KesValueProvider_Keyframed>(m_fields.attribute->value()) : nullptr;
}

// A keyframed value answers with the entry at the index, or null past the end, and never falls
// through to the preview. A preview has a single function from its magic build, so the index is
// ignored there.
KesTimingFunctionPtr KesGizmo_TimingFunction::timingFunction() const
{
    if (const KesValueProvider_KeyframedPtr keyframed = keyframeValueProvider())
        return m_fields.index < keyframed->timingFunctions().size() ? keyframed->timingFunctions()[m_fields.index] : nullptr;
    const auto *preview = m_fields.attribute ? dynamic_cast<const KesValueProvider_Preview *>(m_fields.attribute->value().get()) : nullptr;
    return preview && preview->magicBuild() ? preview->magicBuild()->timingFunction() : nullptr;
}

double KesGizmo_TimingFunction::startTime() const
{
    // The time comes from a subclass; the 0 after the abstract marker only completes the function.
    KES_ABSTRACT(this);
    return 0;
}

double KesGizmo_TimingFunction::endTime() const
{
    KES_ABSTRACT(this);
    return 0;
}

bool KesGizmo_TimingFunction::isHooked() const
{
    const KesValueProvider_KeyframedPtr keyframed = keyframeValueProvider();
    return keyframed && keyframed->isHooked();
}

KesArtColorPtr KesGizmo_TimingFunction::color() const
{
    const KesArtColorPtr color =
        m_fields.selected || m_fields.highlighted ? KesArtSheetEditor::faintSelectionColor() : KesArtSheetEditor::lessFaintNeutralColor();
    // Selection alone is not darkened. Under the pointer, selected and unselected bars look the
    // same, because both start from the selection colour.
    return m_fields.highlighted ? color->blended(0.2, *KesArtColor::black()) : color;
}

cg::Rect KesGizmo_TimingFunction::viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    const double y = KesTimelinePositionGetY(m_fields.position);
    const KesPoint3D a = transformer ? transformer->viewPointForModelPoint({startTime(), y, 0}) : KesPoint3D{0, 0, 0};
    const KesPoint3D b = transformer ? transformer->viewPointForModelPoint({endTime(), y + 19, 0}) : KesPoint3D{0, 0, 0};
    const double inset = isNarrow() ? 4 : 2;
    // The bar reaches 2 points past each end and is inset within a row 19 high. If model and view
    // units match, times at x 50 and 150 with y 100 give x 48, width 104, y 102 and height 15; a
    // narrow bar gets y 104 and height 11.
    return cg::Rect(a.x - 2, a.y + inset, b.x - a.x + 4, b.y - a.y - 2 * inset);
}

cg::Rect KesGizmo_TimingFunction::viewHitRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    // Must repeat the inset used above: growing by it restores the full row height, so there is no
    // dead strip above or below the bar.
    const double grow = isNarrow() ? 4 : 2;
    return viewRectangleWithTransformer(transformer).insetBy(0, -grow);
}

bool KesGizmo_TimingFunction::containsPoint(KesPoint3D point, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return viewHitRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

// The rectangle is already in view coordinates, unlike the point in containsPoint, which is
// converted first.
bool KesGizmo_TimingFunction::intersectsRect(cg::Rect rect, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    return viewHitRectangleWithTransformer(transformer).intersects(rect);
}

// A new gizmo is needed, not just a flipped flag, because the title's colour is fixed in the
// constructor.
KesInterfacePtr KesGizmo_TimingFunction::highlightedGizmo() const
{
    Fields fields = m_fields;
    fields.highlighted = true;
    fields.substitutedGizmo = selfInterface();
    return copyWithFields(std::move(fields));
}

std::vector<KesInterfacePtr> KesGizmo_TimingFunction::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                            const KesContext *,
                                                                                            const KesInteractionSpaceTransformer *) const
{
    // Hovering also marks the layer that the bar belongs to and shows a hint, besides the
    // highlighted copy.
    return {KesGizmo_LayerOutlineSecondary::gizmoWithLayerNavigator(m_fields.layerNavigator)->highlightedGizmo(), highlightedGizmo(),
            KesInterface_Hint::hintForTimingFunction()};
}

ca::LayerRef KesGizmo_TimingFunction::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                                     const ca::LayerRef &recycledLayer) const
{
    const cg::Rect rounded = KesCGRectRound(viewRectangleWithTransformer(transformer));
    const bool narrow = isNarrow();
    ca::LayerRef layer = recycledLayer;
    const bool isNew = !layer;
    if (isNew) layer = ca::Layer::make();
    const double scale = transformer ? transformer->contentsScale() : 1;
    layer->setContentsScale(scale);
    layer->setAnchorPoint(cg::Point(0, 0));
    // A narrow bar is widened by 4 and placed 2 further left, so its middle stays put. For a
    // rounded x of 48 and width 10, the wide form is centred at 48.5 + 5 and the narrow one at
    // 46.5 + 7, both 53.5.
    layer->setBounds(cg::Rect(0, 0, narrow ? rounded.size.width + 4 : rounded.size.width, rounded.size.height));
    const double width = layer->bounds().size.width, height = layer->bounds().size.height;

    std::shared_ptr<ca::TextLayer> title = std::dynamic_pointer_cast<ca::TextLayer>(layer->sublayerAtIndex(0));
    if (!title) {
        title = ca::TextLayer::make();
        // Cleared first so that the title ends up at index 0, where the next call looks for it.
        layer->removeAllSublayers();
        layer->addSublayer(title);
    }
    title->setAttributedString(m_title);
    const double titleWidth = KesRoundToMultiple(ct::AttributedStringBoundingSize(m_title, INFINITY).width, 2);
    title->setBounds(cg::Rect(0, 0, titleWidth, 9));
    // The title needs 40 points of spare room: one 32 wide shows only in a bar of at least 72.
    // Hooked bars never show it.
    title->setHidden(titleWidth + 40 > width || isHooked());
    title->setAlignmentMode(ca::TextAlignment::Center);
    title->setContentsScale(scale);
    // The half point adds to the layer's own half-point offset, so a title of even width ends on
    // whole view coordinates horizontally.
    title->setPosition(cg::Point(std::floor(width / 2) + 0.5, height / 2));

    const cg::Point position(narrow ? rounded.origin.x - 1.5 : rounded.origin.x + 0.5, rounded.origin.y);
    // A new layer has no earlier place to slide from, and a purely horizontal move must follow the
    // timeline at once. Only a change of y is animated.
    if (isNew || KesEqual(layer->position().y, position.y)) {
        layer->setPosition(position);
    } else {
        // Starting from the presentation value lets a move that interrupts another continue from
        // what is on screen.
        const ca::AnimationValue from = layer->presentationValueForKeyPath(QStringLiteral("position"));
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("position"), from, position, 0, 0.2, ca::MediaTimingFunction::easeInOut());
    }
    layer->setCornerRadius(8);
    // Below the playhead line at 575 and its head at 590, so both pass over the bars.
    layer->setZPosition(500);

    const KesArtColorPtr background = color();
    if (!isRemembered(*layer, background)) {
        const ca::AnimationValue from = layer->presentationValueForKeyPath(QStringLiteral("backgroundColor"));
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("backgroundColor"), from, KesEditorPalette::colorOfArtwork(background), 0, 0.2,
                                   ca::MediaTimingFunction::defaultFunction());
        // Stored as soon as the animation is set up; without it each later update with the same
        // colour would start the animation again.
        layer->setValueForKey(backgroundColorKey(), boxed(background));
    }
    return layer;
}

bool KesGizmo_TimingFunction::isValidForModel(const KesModel *model) const
{
    const KesModelNavigatorPtr root = m_fields.layerNavigator->navigatorToParentModel();
    // Compares model identity, not content, so a newer copy of the model makes this gizmo invalid
    // and equivalentInterfaceForModel has to supply the next one.
    return root && model && root->model().get() == model;
}

KesInterfacePtr KesGizmo_TimingFunction::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    auto navigator = std::dynamic_pointer_cast<const KesLayerNavigator>(m_fields.layerNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    Fields fields = m_fields;
    // Only the navigator is exchanged here; copyWithFields receives the other fields as they were.
    fields.layerNavigator = navigator;
    return copyWithFields(std::move(fields));
}

bool KesGizmo_TimingFunction::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &segment = static_cast<const KesGizmo_TimingFunction &>(*other);
    // Names and keys are compared instead of pointers, so a gizmo rebuilt for a newer model can
    // still match. Selection and highlight are left out for the same reason as times: they may
    // change while the segment stays the same. The attribute must not be null here.
    return m_fields.layerNavigator->layerEqualityKey() == segment.m_fields.layerNavigator->layerEqualityKey() && m_fields.kind == segment.m_fields.kind &&
           m_fields.attribute->name() == segment.m_fields.attribute->name() && m_fields.index == segment.m_fields.index;
}

KesHashValue KesGizmo_TimingFunction::hashForGizmoSubstitution() const
{
    // Uses the same four values as the equality test. A value added here but not there would let
    // equal gizmos hash differently.
    const KesHashValue hashes[4] = {static_cast<KesHashValue>(qHash(m_fields.layerNavigator->layerEqualityKey())),
                                    KesHashForInteger(static_cast<KesHashValue>(m_fields.kind)),
                                    static_cast<KesHashValue>(qHash(m_fields.attribute->name())), KesHashForInteger(m_fields.index)};
    return _KesHashCombine(hashes, 4);
}
