/*
 * Bars and boxes for animation groups in a timeline are given their look, hit areas and layers
 * here. The object above the group's navigator, together with the kind, decides whether it is a
 * layer bar, a build box or a box for a whole scene or transition. The constructor derives
 * colours, fonts and title once from the fields; hover, pairing and a newer model each copy the
 * fields and construct again. layerInContext then applies that look to a new or recycled layer,
 * and compares it with the values stored on the layer to choose between animating and setting.
 */
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CGPath.h"
#include "platform/layers/CALayer.h"
#include "platform/text/CTFont.h"

#include <QtCore/QLocale>

#include <cmath>
#include <numbers>
#include <typeinfo>

namespace {

// These keys store the last requested look on the main layer itself, so a later gizmo that
// receives the layer can tell what has changed.
const QString kDesiredBackgroundColorKey = QStringLiteral("desiredBackgroundColor");
const QString kIsExpandedKey = QStringLiteral("isExpanded");
const QString kDesiredStrokeColorKey = QStringLiteral("desiredStrokeColor");
// This is 4 × √3, the height of an equilateral triangle with side 8, which is the side drawn in
// layerInContext.
constexpr double kTriangleWidth = 6.928203230275509;

KesArtColorPtr clearColor() { return KesArtColor::colorWithRGBA(0, 0, 0, 0); }
KesArtColorPtr highlighted(const KesArtColorPtr &color, double level) { return color->blended(level, *KesArtColor::white()); }
KesArtColorPtr shadowed(const KesArtColorPtr &color, double level) { return color->blended(level, *KesArtColor::black()); }

// Stacking a translucent colour on itself makes it denser: with ordinary source-over blending an
// alpha of 0.5 becomes 0.5 + 0.5 × 0.5 = 0.75. An opaque colour stays as it is.
KesArtColorPtr overItself(const KesArtColorPtr &color)
{
    const cg::Color c = KesEditorPalette::colorOfArtwork(color);
    const cg::Color over = cg::ColorOverColor(c, c);
    return KesArtColor::colorWithRGBA(over.components[0], over.components[1], over.components[2], over.alpha);
}

// A missing colour becomes an empty optional, which the layer setters receive as no colour.
std::optional<cg::Color> platformColor(const KesArtColorPtr &color)
{
    if (!color) return std::nullopt;
    return KesEditorPalette::colorOfArtwork(color);
}

// What the main layer last showed, as a string that compares whole colours (or none).
KesObjectPtr colorKey(const KesArtColorPtr &color)
{
    // The word cannot collide with a real colour, whose key is four numbers.
    if (!color) return ns::String::string(QStringLiteral("nil"));
    const cg::RGBA c = color->rgba();
    // Seventeen significant digits are enough to tell any two different doubles apart, so a slight
    // change of colour still gives a different key.
    return ns::String::string(QStringLiteral("%1 %2 %3 %4").arg(c.r, 0, 'g', 17).arg(c.g, 0, 'g', 17).arg(c.b, 0, 'g', 17).arg(c.a, 0, 'g', 17));
}

// A missing value on either side counts as different, so a recycled layer without a stored key is
// treated as changed.
bool sameObject(const KesObjectPtr &a, const KesObjectPtr &b) { return a && b && a->isEqual(b.get()); }

ct::FontRef faceNamed(const char *name, double size)
{
    // If no font can be made from the name, the bold system font of the same size takes its place,
    // whatever weight was asked for.
    if (ct::FontRef font = ct::Font::create(QString::fromLatin1(name), size)) return font;
    return ct::BoldSystemFontOfSize(size);
}

// The search goes depth first and returns the first match, or null for a null layer or an unknown
// name.
ca::LayerRef sublayerNamed(const ca::LayerRef &layer, const QString &name)
{
    if (!layer) return nullptr;
    for (const ca::LayerRef &sublayer : layer->sublayers()) {
        if (sublayer->name() == name) return sublayer;
        if (ca::LayerRef found = sublayerNamed(sublayer, name)) return found;
    }
    return nullptr;
}

// The edges are rounded, not the width and height, so rectangles that share an edge still share it
// afterwards. From x 10.4 with width 5.3 the edges 10.4 and 15.7 become 10 and 16, giving width 6,
// where rounding the width alone would give 5.
cg::Rect roundedRect(cg::Rect r)
{
    const double x0 = KesRound(r.origin.x), y0 = KesRound(r.origin.y);
    const double x1 = KesRound(r.origin.x + r.size.width), y1 = KesRound(r.origin.y + r.size.height);
    return cg::Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace

// The names double as lookup keys: layerInContext finds the parts of a recycled layer by them.
// Each is a function-local static, so the returned reference stays valid.
const QString &KesGizmo_TimelineAnimationGroup::mainLayerName()
{
    static const QString name = QStringLiteral("gizmo.timelineAnimationGroup.main");
    return name;
}
const QString &KesGizmo_TimelineAnimationGroup::textLayerName()
{
    static const QString name = QStringLiteral("gizmo.timelineAnimationGroup.text");
    return name;
}
const QString &KesGizmo_TimelineAnimationGroup::triangleLayerName()
{
    static const QString name = QStringLiteral("gizmo.timelineAnimationGroup.triangle");
    return name;
}
const QString &KesGizmo_TimelineAnimationGroup::headerLayerName()
{
    static const QString name = QStringLiteral("gizmo.timelineAnimationGroup.header");
    return name;
}

KesGizmo_TimelineAnimationGroup::KesGizmo_TimelineAnimationGroup(Fields fields) : m_fields(std::move(fields))
{
    // A navigator is a precondition, because deriveAppearance goes through it at once for the
    // parent, the title and the expanded state.
    KES_ASSERT(m_fields.animationGroupNavigator != nullptr);
    deriveAppearance();
}

KesGizmo_TimelineAnimationGroupPtr KesGizmo_TimelineAnimationGroup::gizmoWithAnimationGroupNavigator(
    const KesAnimationGroupNavigatorPtr &navigator, KesTimeInterval timeInterval, long kind, KesTimelinePosition position, KesTimelinePosition span,
    unsigned long childrenCount, bool selected, bool highlighted)
{
    return std::make_shared<const KesGizmo_TimelineAnimationGroup>(
        Fields{navigator, timeInterval, kind, position, span, childrenCount, selected, highlighted, false, nullptr});
}

// The kind of parent is what the group tests below classify by; without a parent they all answer
// false.
KesObjectPtr KesGizmo_TimelineAnimationGroup::parentObject() const
{
    const KesNavigatorPtr &parent = m_fields.animationGroupNavigator->parent();
    return parent ? parent->navigatedObject() : nullptr;
}

bool KesGizmo_TimelineAnimationGroup::isLayerGroup() const { return dynamic_cast<const KesLayer *>(parentObject().get()) != nullptr; }
bool KesGizmo_TimelineAnimationGroup::isWholeAnimationGroup() const
{
    return dynamic_cast<const KesScene *>(parentObject().get()) != nullptr && m_fields.kind == 0;
}
bool KesGizmo_TimelineAnimationGroup::isTransitionGroup() const
{
    return dynamic_cast<const KesSceneTransition *>(parentObject().get()) != nullptr && m_fields.kind == 0;
}
bool KesGizmo_TimelineAnimationGroup::isBuildGroup() const
{
    // Builds and the transition itself hang under the same kind of parent, so the kind tells them
    // apart: 0 is the transition, anything else a build.
    return dynamic_cast<const KesSceneTransition *>(parentObject().get()) != nullptr && m_fields.kind != 0;
}
// The state is read from the animation group and is not one of the fields, so a copy for a newer
// model picks up that model's state.
bool KesGizmo_TimelineAnimationGroup::isExpanded() const { return m_fields.animationGroupNavigator->animationGroup()->isExpanded(); }

QString KesGizmo_TimelineAnimationGroup::title() const
{
    const KesNavigatorPtr &parent = m_fields.animationGroupNavigator->parent();
    // A layer parent settles the title at once, whatever the kind.
    if (const auto *layer = dynamic_cast<const KesLayerNavigator *>(parent.get())) return layer->layer()->displayName();
    const auto *scene = dynamic_cast<const KesSceneNavigator *>(parent.get());
    KES_ASSERT_TEXT(scene != nullptr, "[parent isKindOfClass: KesSceneNavigator]",
                    "Parent Navigator of Timeline Animation Group is neither KesLayerNavigator nor KesSceneNavigator.");
    if (!scene) return QString();
    // The build kinds are tested before the transition, since a build group has a transition above
    // it too and would otherwise be titled as one.
    switch (m_fields.kind) {
    case KesBuildKind_BuildIn: return QStringLiteral("APPEAR");
    case KesBuildKind_BuildOut: return QStringLiteral("DISAPPEAR");
    case KesBuildKind_Rebuild: return QStringLiteral("MORPH");
    default: break;
    }
    if (dynamic_cast<const KesSceneTransition *>(scene->scene().get())) return QStringLiteral("TRANSITION");
    // The scene name is put in capitals by the rules of the user's locale, so a scene called Home
    // reads HOME ANIMATION.
    return QStringLiteral("%1 ANIMATION").arg(QLocale().toUpper(scene->scene()->name()));
}

// The look depends on the fields and on the model behind the navigator. Colours come first, then
// the title, because the title needs the font size and colour chosen for the kind of group.
void KesGizmo_TimelineAnimationGroup::deriveAppearance()
{
    const KesArtColorPtr white = KesArtColor::white();
    const bool selected = m_fields.selected, hovered = m_fields.highlighted;
    KesArtColorPtr box = KesArtSheetEditor::timelineBoxColor();
    // Selected and hovered together give the strongest highlight, 0.25. Selection alone and hover
    // alone share 0.15, so for boxes it is the stroke that separates these two.
    if (selected) box = highlighted(KesArtSheetEditor::timelineBoxSelectionColor(), hovered ? 0.25 : 0.15);
    else if (hovered) box = highlighted(KesArtSheetEditor::timelineBoxSelectionColor(), 0.15);
    m_titleColor = white;
    if (isLayerGroup()) {
        m_headerColor = nullptr;
        // Pairing outranks selection here, and it has no effect in the other two branches. The
        // idle stroke is a clear colour and not null, so the border keeps its width of 1 and its
        // colour can fade in.
        m_strokeColor = m_fields.paired ? KesArtSheetEditor::subselectionColor() : selected ? KesArtSheetEditor::selectionColor() : clearColor();
        // An expanded layer group is a box around its rows and takes the box colour. Collapsed, it
        // is a bar with stronger fills, where hovering an unselected bar gives the same fill as
        // selecting one without hover.
        if (isExpanded()) {
            m_backgroundColor = box;
        } else if (selected) {
            m_backgroundColor = hovered ? shadowed(KesArtSheetEditor::faintSelectionColor(), 0.2) : KesArtSheetEditor::faintSelectionColor();
        } else {
            m_backgroundColor = hovered ? KesArtSheetEditor::faintSelectionColor() : overItself(KesArtSheetEditor::timelineBoxColor());
        }
        m_cornerRadius = 3;
        m_fontSize = 10;
    } else if (isBuildGroup()) {
        m_headerColor = nullptr;
        m_strokeColor = selected ? KesArtSheetEditor::selectionColor() : clearColor();
        m_backgroundColor = box->blended(0.15, *clearColor());
        m_cornerRadius = 5;
        m_fontSize = 11;
    } else {
        // Clear is not the same as null here: a null header colour leaves the header layer out,
        // while a clear one still creates it.
        m_headerColor = clearColor();
        m_strokeColor = selected ? KesArtSheetEditor::selectionColor() : clearColor();
        m_backgroundColor = box->blended(0.3, *clearColor());
        m_cornerRadius = 7;
        m_fontSize = 11;
    }

    const ct::FontRef titleFace = faceNamed(isBoldWeight() ? "AvenirNext-DemiBold" : "AvenirNext-Bold", m_fontSize);
    const cg::RGBA titleRGBA = m_titleColor->rgba();
    m_title = ct::AttributedString(title(), titleFace, titleRGBA);
    if (isBuildGroup()) {
        // The plural follows the count: 1 gives " (1 layer)", while 0 and 3 give " (0 layers)" and
        // " (3 layers)".
        const QString count = QStringLiteral(" (%1 layer%2)").arg(m_fields.childrenCount).arg(m_fields.childrenCount == 1 ? QString() : QStringLiteral("s"));
        m_title.appendString(count, faceNamed("AvenirNext-Regular", m_fontSize), cg::RGBA{1, 1, 1, 0.6});
    } else if (isTransitionGroup()) {
        // The same cast has just succeeded inside isTransitionGroup, so the pointer is not null.
        // For scenes Home and Detail the whole title reads TRANSITION from HOME to DETAIL.
        const auto *transition = dynamic_cast<const KesSceneTransition *>(parentObject().get());
        const ct::FontRef connector = ct::MediumSystemFontOfSize(11);
        const cg::RGBA connectorColor{1, 1, 1, 0.8};
        m_title.appendString(QStringLiteral(" from "), connector, connectorColor);
        m_title.appendString(transition->sourceSceneName().toUpper(), titleFace, titleRGBA);
        m_title.appendString(QStringLiteral(" to "), connector, connectorColor);
        m_title.appendString(transition->destinationSceneName().toUpper(), titleFace, titleRGBA);
    }
}

// The unlimited width keeps the measurement from wrapping the title at any bar width.
double KesGizmo_TimelineAnimationGroup::textWidth() const { return ct::AttributedStringBoundingSize(m_title, INFINITY).width; }

KesInterfacePtr KesGizmo_TimelineAnimationGroup::hoveredGizmo() const
{
    // Changing the fields and constructing again lets the colours follow the new state. The copy
    // also keeps this gizmo as the one it replaces.
    Fields fields = m_fields;
    fields.highlighted = true;
    fields.substitutedGizmo = std::static_pointer_cast<const KesInterface>(self());
    return std::make_shared<const KesGizmo_TimelineAnimationGroup>(std::move(fields));
}

// This works like hoveredGizmo, but the flag it sets changes the stroke of layer groups and
// nothing else in deriveAppearance.
KesInterfacePtr KesGizmo_TimelineAnimationGroup::pairedGizmo() const
{
    Fields fields = m_fields;
    fields.paired = true;
    fields.substitutedGizmo = std::static_pointer_cast<const KesInterface>(self());
    return std::make_shared<const KesGizmo_TimelineAnimationGroup>(std::move(fields));
}

cg::Rect KesGizmo_TimelineAnimationGroup::viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    if (!transformer) return cg::Rect(0, 0, 0, 0);
    const double y = KesTimelinePositionGetY(m_fields.position);
    const KesPoint3D p0 = transformer->viewPointForModelPoint({m_fields.timeInterval.min, y, 0});
    // This is the group's own row, 19 high, however many rows lie below it. The influence
    // rectangle covers those as well.
    const KesPoint3D p1 = transformer->viewPointForModelPoint({m_fields.timeInterval.max, y + 19, 0});
    return cg::Rect(p0.x, p0.y, p1.x - p0.x, p1.y - p0.y);
}

cg::Rect KesGizmo_TimelineAnimationGroup::influenceViewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    if (!transformer) return cg::Rect(0, 0, 0, 0);
    const double y = KesTimelinePositionGetY(m_fields.position);
    const KesPoint3D p0 = transformer->viewPointForModelPoint({m_fields.timeInterval.min, y, 0});
    const KesPoint3D p1 = transformer->viewPointForModelPoint({m_fields.timeInterval.max, y + KesTimelinePositionGetY(m_fields.span), 0});
    // The height comes from the span, so the rectangle encloses the group's rows. Layer groups get
    // 3 more in view units, after the conversion, so the extra does not scale with the timeline.
    return cg::Rect(p0.x, p0.y, p1.x - p0.x, p1.y - p0.y + (isLayerGroup() ? 3 : 0));
}

cg::Rect KesGizmo_TimelineAnimationGroup::disclosureRectWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    cg::Rect r = viewHitRectangleWithTransformer(transformer);
    const double visibleX = transformer ? transformer->interactionRect().origin.x : 0;
    // The square sticks to the visible left edge when the bar starts further left. For a hit
    // rectangle starting at 100 and a visible area starting at 300 it begins at 301; for one
    // starting at 400 it begins at 401. Its width equals the height of the hit rectangle.
    r.origin.x = std::max(visibleX, r.origin.x) + 1;
    r.size.width = r.size.height;
    return r;
}

bool KesGizmo_TimelineAnimationGroup::disclosureAreaContainsPoint(cg::Point viewPoint, const KesContext *,
                                                                  const KesInteractionSpaceTransformer *transformer) const
{
    return disclosureRectWithTransformer(transformer).contains(viewPoint);
}

bool KesGizmo_TimelineAnimationGroup::intersectsRect(cg::Rect rect, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    // An expanded group whose span is not exactly one row ignores rectangle tests, although
    // containsPoint can still hit it.
    if (isExpanded() && m_fields.span.timelinesAbove != 1) return false;
    return viewHitRectangleWithTransformer(transformer).intersects(rect);
}

bool KesGizmo_TimelineAnimationGroup::containsPoint(KesPoint3D point, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    // A group with no duration cannot be hit by a point. The comparison goes through KesEqual and
    // not through a plain equality of doubles.
    if (KesEqual(KesTimeIntervalDuration(m_fields.timeInterval), 0)) return false;
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return viewHitRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

std::vector<KesInterfacePtr> KesGizmo_TimelineAnimationGroup::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                                    const KesContext *,
                                                                                                    const KesInteractionSpaceTransformer *) const
{
    const KesInterfacePtr result = hoveredGizmo();
    const auto *recyclable = dynamic_cast<const KesInterfaceRecyclable *>(result.get());
    // The hovered copy has to take over the layer of this gizmo, which needs both equality and an
    // equal hash. A state flag that found its way into either one would trip these checks.
    KES_ASSERT_TEXT(recyclable && recyclable->isEqualForLayerRecyclation(this), "[result isEqualForLayerRecyclation: self]", "");
    KES_ASSERT_TEXT(recyclable && recyclable->hashForLayerRecyclation() == hashForLayerRecyclation(),
                    "result.hashForLayerRecyclation == self.hashForLayerRecyclation", "");
    if (!isLayerGroup()) return {result};
    const auto layer = std::dynamic_pointer_cast<const KesLayerNavigator>(m_fields.animationGroupNavigator->parent());
    // Hovering the bar of a layer also outlines that layer, so the result holds two gizmos for
    // layer groups and one for the rest.
    return {result, KesGizmo_LayerOutlineSecondary::gizmoWithLayerNavigator(layer)->highlightedGizmo()};
}

ca::LayerRef KesGizmo_TimelineAnimationGroup::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                                             const ca::LayerRef &recycledLayer) const
{
    // An interval that runs backwards draws nothing, while one of zero length passes and is still
    // drawn.
    if (m_fields.timeInterval.min > m_fields.timeInterval.max) return nullptr;
    cg::Rect R = roundedRect(influenceViewRectangleWithTransformer(transformer));
    R.size.width += 1;
    R.size.height -= 1;
    const cg::Rect V = roundedRect(viewRectangleWithTransformer(transformer));
    const cg::Rect D = roundedRect(disclosureRectWithTransformer(transformer));
    // This is how far the contents must move right inside the layer to stay in view. With the bar
    // and its hit rectangle starting at 100 and the visible area at 300, it is 301 − 100 = 201, so
    // the title starts at 217 in the layer, which is 317 in the view.
    const double s = D.origin.x - V.origin.x;
    const bool layerBar = isLayerGroup();
    const double h = layerBar ? 15 : 17;
    // A collapsed layer bar has a fixed height of 17 and ignores its span; everything else fills
    // the influence rectangle.
    const double H = layerBar && !isExpanded() ? 17 : R.size.height;
    const double scale = transformer ? transformer->contentsScale() : 1;

    // What changed since the recycled layer was drawn.
    ca::LayerRef main = recycledLayer;
    const bool isNew = !main;
    const KesObjectPtr backgroundKey = colorKey(m_backgroundColor), strokeKey = colorKey(m_strokeColor);
    const KesObjectPtr expandedKey = ns::Number::numberWithBool(isExpanded());
    // The comparisons must run before the new keys are stored further down, or each change would
    // compare as equal. A new layer has no earlier look, so it starts in its final state without
    // animation.
    const bool backgroundChanged = !isNew && !sameObject(main->valueForKey(kDesiredBackgroundColorKey), backgroundKey);
    const bool expandedChanged = !isNew && !sameObject(main->valueForKey(kIsExpandedKey), expandedKey);
    const bool strokeChanged = !isNew && !sameObject(main->valueForKey(kDesiredStrokeColorKey), strokeKey);

    if (isNew) {
        main = ca::Layer::make();
        main->setName(mainLayerName());
    }
    main->setAnchorPoint(cg::Point(0, 0));
    main->setMasksToBounds(true);
    main->setContentsScale(scale);
    const cg::Point position(R.origin.x, R.origin.y);
    const cg::Rect bounds(0, 0, R.size.width, H);
    // Movement along the time axis alone is applied at once, so the bar keeps up with scrolling
    // and zooming. A change of row slides over 0.2 s and starts from the position now on screen,
    // which lets an interrupted slide go on without a jump.
    if (isNew || KesEqual(main->position().y, position.y)) {
        main->setPosition(position);
    } else {
        const ca::AnimationValue from = main->presentationValueForKeyPath(QStringLiteral("position"));
        ca::AddAnimationForKeyPath(*main, QStringLiteral("position"), from, position, 0, 0.2, ca::MediaTimingFunction::easeInOut());
    }
    // The same split applies to the size: a change of width is immediate, a change of height is
    // animated.
    if (isNew || KesEqual(main->bounds().size.height, H)) {
        main->setBounds(bounds);
    } else {
        const ca::AnimationValue from = main->presentationValueForKeyPath(QStringLiteral("bounds"));
        ca::AddAnimationForKeyPath(*main, QStringLiteral("bounds"), from, bounds, 0, 0.2, ca::MediaTimingFunction::easeInOut());
    }
    main->setCornerRadius(m_cornerRadius);
    // The keys hold the target look and not the colour on screen, so another pass during a fade
    // sees no change and does not start the fade again.
    main->setValueForKey(kDesiredBackgroundColorKey, backgroundKey);
    main->setValueForKey(kIsExpandedKey, expandedKey);
    main->setValueForKey(kDesiredStrokeColorKey, strokeKey);
    if (backgroundChanged) {
        const ca::AnimationValue from = main->presentationValueForKeyPath(QStringLiteral("backgroundColor"));
        ca::AddAnimationForKeyPath(*main, QStringLiteral("backgroundColor"), from, platformColor(m_backgroundColor), 0, 0.2,
                                   ca::MediaTimingFunction::easeInOut());
    } else {
        main->setBackgroundColor(platformColor(m_backgroundColor));
    }
    if (strokeChanged) {
        const ca::AnimationValue from = main->presentationValueForKeyPath(QStringLiteral("borderColor"));
        ca::AddAnimationForKeyPath(*main, QStringLiteral("borderColor"), from, platformColor(m_strokeColor), 0, 0.2, ca::MediaTimingFunction::easeInOut());
    } else {
        main->setBorderColor(platformColor(m_strokeColor));
    }
    main->setBorderWidth(m_strokeColor ? 1 : 0);

    auto text = std::dynamic_pointer_cast<ca::TextLayer>(sublayerNamed(main, textLayerName()));
    if (!text) {
        text = ca::TextLayer::make();
        text->setName(textLayerName());
    }
    text->setAnchorPoint(cg::Point(0, 0));
    text->setPosition(cg::Point(16 + s, 2));
    // The title gets what is left after its offset and a margin of 5, and the clamp stops a
    // negative width. A layer 201 wide gives 201 − 17 − 5 = 179 for a shift of 1, but 0 for a
    // shift of 201.
    text->setBounds(cg::Rect(0, 0, std::max(0.0, R.size.width - (16 + s) - 5), 13));
    text->setAlignmentMode(ca::TextAlignment::Left);
    text->setTruncationMode(ca::TextTruncation::End);
    text->setContentsScale(scale);
    text->setAttributedString(m_title);

    auto triangle = std::dynamic_pointer_cast<ca::ShapeLayer>(sublayerNamed(main, triangleLayerName()));
    if (!triangle) {
        triangle = ca::ShapeLayer::make();
        triangle->setName(triangleLayerName());
    }
    cg::MutablePath path;
    path.moveTo(cg::Point(0, 0));
    path.lineTo(cg::Point(0, 8));
    path.lineTo(cg::Point(kTriangleWidth, 4));
    path.closeSubpath();
    triangle->setPath(path.copy());
    triangle->setFillColor(platformColor(m_titleColor));
    // One third of the width and half the height is the centroid of this triangle, so it turns on
    // the spot when the group opens or closes.
    triangle->setAnchorPoint(cg::Point(1.0 / 3.0, 0.5));
    triangle->setBounds(cg::Rect(0, 0, kTriangleWidth, 8));
    triangle->setContentsScale(scale);
    const double angle = isExpanded() ? std::numbers::pi / 2 : 0;
    // The turn is animated when a recycled layer last showed the other state; in all other cases
    // the angle is set directly.
    if (expandedChanged) {
        const ca::AnimationValue from = triangle->presentationValueForKeyPath(QStringLiteral("transform.rotation.z"));
        ca::AddAnimationForKeyPath(*triangle, QStringLiteral("transform.rotation.z"), from, angle, 0, 0.2, ca::MediaTimingFunction::easeInOut());
    } else {
        triangle->setValueForKeyPath(QStringLiteral("transform.rotation.z"), angle);
    }
    // Both kinds end at the same height: 15 / 2 + 1 = 8.5 for a layer bar and 17 / 2 = 8.5 for the
    // others.
    triangle->setPosition(cg::Point(7 + s, h / 2 + (layerBar ? 1 : 0)));

    ca::LayerRef header = sublayerNamed(main, headerLayerName());
    if (m_headerColor) {
        if (!header) {
            header = ca::TextLayer::make();
            header->setName(headerLayerName());
        }
        header->setAnchorPoint(cg::Point(0, 0));
        header->setPosition(cg::Point(0, 0));
        header->setBounds(cg::Rect(0, 0, V.size.width, h));
        header->setCornerRadius(layerBar ? 4 : 0);
        header->setBackgroundColor(platformColor(m_headerColor));
    } else {
        // Dropping the reference keeps a header left on a recycled layer out of the list below,
        // which removes it from the main layer.
        header = nullptr;
    }
    std::vector<ca::LayerRef> sublayers;
    // The header goes first so that it lies beneath the title and the triangle.
    if (header) sublayers.push_back(header);
    sublayers.push_back(text);
    sublayers.push_back(triangle);
    // The sublayers are replaced when the set or its order differs, so a recycled layer that
    // already holds the same ones is left alone.
    if (main->sublayers() != sublayers) {
        main->removeAllSublayers();
        for (const ca::LayerRef &sublayer : sublayers) main->addSublayer(sublayer);
    }
    // Layer bars lie above the boxes of scenes, transitions and builds, which would otherwise
    // cover them.
    main->setZPosition(layerBar ? 466 : 450);
    return main;
}

// The key belongs to the parent navigator, so neither the group's row nor its time interval
// affects it.
QString KesGizmo_TimelineAnimationGroup::layerRecyclationEqualityKey() const
{
    const KesNavigatorPtr &parent = m_fields.animationGroupNavigator->parent();
    const auto *withSublayers = dynamic_cast<const KesNavigatorWithSublayers *>(parent.get());
    return withSublayers ? withSublayers->layerEqualityKey() : QString();
}

bool KesGizmo_TimelineAnimationGroup::isValidForModel(const KesModel *model) const
{
    const KesModelNavigatorPtr root = m_fields.animationGroupNavigator->navigatorToParentModel();
    // The test is for the very same model object, so a gizmo has to be carried over with
    // equivalentInterfaceForModel after the model is replaced.
    return root && model && root->model().get() == model;
}

KesInterfacePtr KesGizmo_TimelineAnimationGroup::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    auto navigator =
        std::dynamic_pointer_cast<const KesAnimationGroupNavigator>(m_fields.animationGroupNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    Fields fields = m_fields;
    // Swapping the navigator and constructing again also refreshes the title and the expanded look
    // from the new model. The other fields, including the substituted gizmo, are carried over as
    // they are.
    fields.animationGroupNavigator = navigator;
    return std::make_shared<const KesGizmo_TimelineAnimationGroup>(std::move(fields));
}

bool KesGizmo_TimelineAnimationGroup::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &bar = static_cast<const KesGizmo_TimelineAnimationGroup &>(*other);
    // Selection, hover, pairing, interval and position are left out on purpose of matching, so a
    // gizmo still matches its own hovered or paired copy.
    return layerRecyclationEqualityKey() == bar.layerRecyclationEqualityKey() && m_fields.kind == bar.m_fields.kind;
}

KesHashValue KesGizmo_TimelineAnimationGroup::hashForGizmoSubstitution() const
{
    // The hash uses the same two values as the equality above, and the two must change together.
    const KesHashValue hashes[2] = {static_cast<KesHashValue>(qHash(layerRecyclationEqualityKey())),
                                    KesHashForInteger(static_cast<KesHashValue>(m_fields.kind))};
    return _KesHashCombine(hashes, 2);
}
