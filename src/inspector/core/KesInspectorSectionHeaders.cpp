/*
 * Decides which section headers show for a selected object, whether their sections are open and
 * what a click sends. A header's class name leads through entryForClass to a table entry; its rule
 * goes to accepts with the object and context, its bit to isOpen with the document's settings. The
 * behaviour header is not in the table and has its own test and titles. Apart from the constant
 * table nothing is kept between calls.
 */
#include "inspector/core/KesInspectorSectionHeaders.h"

#include "editor/KesContext.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesScene.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"

namespace {

bool isPathEdited(const KesLayer &layer, const KesContext &context) { return layer.isLayerAndContentEditedInContext(context); }

// Geometry that is not a bezier, or a bezier whose path is not a KesPath, counts as having no
// selected point.
bool hasSelectedPoint(const KesLayer &layer)
{
    const auto *bezier = dynamic_cast<const KesGeometryBezier *>(layer.geometry().get());
    const auto path = bezier ? kes_cast<KesPath>(bezier->path()) : nullptr;
    return path && path->numberOfSelectedPoints() > 0;
}

} // namespace

const std::vector<KesInspectorSectionHeaderEntry> &KesInspectorSectionHeaders::disclosureHeaders()
{
    using R = KesInspectorHeaderRule;
    // Built once on the first call and kept until the program ends, so the pointers entryForClass
    // gives out stay valid.
    static const std::vector<KesInspectorSectionHeaderEntry> entries = {
        {"KesInspectorBox_ProjectionHeader", KesDisclosedSection_Perspective, "perspective", R::Scene},
        {"KesInspectorBox_TransformHeader", KesDisclosedSection_Transform, "transform", R::LayerNotPathEdited},
        {"KesInspectorBox_PositionDimensionsHeader", KesDisclosedSection_PositionDimensions, "position_dimensions", R::LayerNotPathEdited},
        {"KesInspectorBox_OvalHeader", KesDisclosedSection_Oval, "oval", R::OvalLayer},
        {"KesInspectorBox_PathPointHeader", KesDisclosedSection_PathPoint, "point_corner", R::PathEditedBezierWithSelectedPoint},
        {"KesInspectorBox_StarHeader", KesDisclosedSection_Star, "star", R::StarLayer},
        {"KesInspectorBox_PolygonHeader", KesDisclosedSection_Polygon, "polygon", R::PolygonNotPathEdited},
        {"KesInspectorBox_CornerHeader", KesDisclosedSection_Rectangle, "corner", R::RectangleLayer},
        {"KesInspectorBox_ResizingConstraintsHeader", KesDisclosedSection_ResizingConstraints, "resizing_constraints",
         R::LayerOutsideGroupNotPathEdited},
        {"KesInspectorBox_TextHeader", KesDisclosedSection_Text, "text", R::TextLayer},
        {"KesInspectorBox_SymbolLayerHeader", KesDisclosedSection_Symbol, "symbol", R::SymbolLayer},
    };
    return entries;
}

const KesInspectorSectionHeaderEntry *KesInspectorSectionHeaders::entryForClass(const QString &className)
{
    // The comparison is exact and case-sensitive, and the first match wins, so class names in the
    // table must stay distinct.
    for (const KesInspectorSectionHeaderEntry &entry : disclosureHeaders())
        if (className == QLatin1String(entry.className)) return &entry;
    return nullptr;
}

bool KesInspectorSectionHeaders::accepts(KesInspectorHeaderRule rule, const KesObjectPtr &object, const KesContext &context)
{
    // The scene rule is settled before the cast to a layer, because a scene would fail that cast
    // and be refused.
    if (rule == KesInspectorHeaderRule::Scene) return kes_isKind<KesScene>(object.get());
    const auto layer = kes_cast<KesLayer>(object);
    if (!layer) return false;
    switch (rule) {
    // Already answered above; the case is here so that the switch names every rule.
    case KesInspectorHeaderRule::Scene: return false;
    case KesInspectorHeaderRule::LayerNotPathEdited: return !isPathEdited(*layer, context);
    // The oval, star and rectangle rules look at the kind alone, so these headers stay while the
    // path is edited, unlike the polygon's.
    case KesInspectorHeaderRule::OvalLayer: return layer->kind() == KesLayerKind_Oval;
    case KesInspectorHeaderRule::PathEditedBezierWithSelectedPoint:
        // All three conditions must hold: a bezier that is path-edited but has no point selected
        // shows no point header.
        return layer->kind() == KesLayerKind_Bezier && isPathEdited(*layer, context) && hasSelectedPoint(*layer);
    case KesInspectorHeaderRule::StarLayer: return layer->kind() == KesLayerKind_Star;
    case KesInspectorHeaderRule::PolygonNotPathEdited: return layer->kind() == KesLayerKind_Polygon && !isPathEdited(*layer, context);
    case KesInspectorHeaderRule::RectangleLayer: return layer->kind() == KesLayerKind_Rectangle;
    case KesInspectorHeaderRule::LayerOutsideGroupNotPathEdited: {
        const KesLayerPtr parent = context.parentLayerForLayer(layer.get());
        // Only the direct parent is looked at: a layer without a parent passes, and so does one
        // whose grandparent is a group while its parent is not.
        return !(parent && parent->kind() == KesLayerKind_Group) && !isPathEdited(*layer, context);
    }
    case KesInspectorHeaderRule::TextLayer: return KesLayerKindSupportsText(layer->kind());
    case KesInspectorHeaderRule::SymbolLayer: return layer->kind() == KesLayerKind_Symbol;
    }
    return false;
}

// The bit is tested as a mask: with disclosed sections 6, bit 4 is open and bit 1 is closed.
bool KesInspectorSectionHeaders::isOpen(KesDisclosedSection bit, const KesModelSettings &settings) { return (settings.disclosedSections() & bit) != 0; }

long KesInspectorSectionHeaders::commandForClick(bool buttonIsOn) { return buttonIsOn ? KesCommand_DiscloseSection : KesCommand_CloseSection; }

bool KesInspectorSectionHeaders::behaviorHeaderAccepts(const KesObjectPtr &object, const KesContext &context)
{
    // The mode is tested before the object, so in the transition editor nothing is accepted. The
    // context must have settings, as they are dereferenced unchecked.
    if (context.settings()->uiMode() == KesUIMode_Transition) return false;
    const auto layer = kes_cast<KesLayer>(object);
    return layer && !isPathEdited(*layer, context);
}

QString KesInspectorSectionHeaders::behaviorTitle(long behavior, bool isMultiple)
{
    // The mixed flag is read first, so the behaviour passed along with it has no effect.
    if (isMultiple) return QStringLiteral("Multiple Behavior");
    // Values are compared whole, not as bits: 5 is not "Draggable X" joined with "Rotatable" but
    // falls to the default, as 0 does.
    switch (behavior) {
    case 1: return QStringLiteral("Draggable X");
    case 2: return QStringLiteral("Draggable Y");
    case 3: return QStringLiteral("Draggable X and Y");
    case 4: return QStringLiteral("Rotatable");
    default: return QStringLiteral("No Behavior");
    }
}

long KesInspectorSectionHeaders::checkedBehaviorTag(long tag)
{
    // 0 is a valid choice too, the one behaviorTitle shows as "No Behavior".
    if (tag < 0 || tag > 4) KES_FAIL_ENUM("behavior", "KesLayerBehavior", tag);
    return tag;
}
