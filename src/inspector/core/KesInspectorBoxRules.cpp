/*
 * Decides which inspector boxes suit an object and sums up several layers or scenes for their
 * controls, without touching a view. ruleForClass turns a box's class name into a rule, and
 * accepts tests that rule against one object and the context's settings. The remaining methods
 * each fold a list into one reading, such as a shared stroke placement or the smallest page count.
 * Their loops use the list entries without a null check, so callers must pass lists without null
 * pointers.
 */
#include "inspector/core/KesInspectorBoxRules.h"

#include "editor/KesContext.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesLayerKindTraits.h"
#include "paths/KesPath.h"
#include "styles/KesStroke.h"
#include "values/KesStrokeGeometry.h"

#include <limits>
#include <map>
#include <set>

namespace {

bool rulePathEdited(const KesLayer &layer, const KesContext &context) { return layer.isLayerAndContentEditedInContext(context); }

// The disclosed sections are a bit mask, so each section opens and closes independently of the
// others.
bool ruleIsOpen(const KesContext &context, KesDisclosedSection bit) { return (context.settings()->disclosedSections() & bit) != 0; }

// False also for geometry that is not a bezier and for a bezier without a usable path.
bool ruleHasSelectedPoint(const KesLayer &layer)
{
    const auto *bezier = dynamic_cast<const KesGeometryBezier *>(layer.geometry().get());
    const auto path = bezier ? kes_cast<KesPath>(bezier->path()) : nullptr;
    return path && path->numberOfSelectedPoints() > 0;
}

// A kind may be listed under two rules and then shows both boxes: 2 is accepted by ScrollX and
// ScrollY, 5 by both paging rules.
bool scrollsAs(const KesLayer &layer, std::initializer_list<long> kinds)
{
    if (layer.kind() != KesLayerKind_Scroll) return false;
    const long kind = long(layer.scrollingKind());
    for (long k : kinds)
        if (k == kind) return true;
    return false;
}

} // namespace

// Scenes and layers have separate switches, and an object that is neither is refused. Rules that
// ask ruleIsOpen depend on the user's disclosed sections; the others follow from the object alone.
bool KesInspectorBoxRules::accepts(KesInspectorBoxRule rule, const KesObjectPtr &object, const KesContext &context)
{
    using R = KesInspectorBoxRule;
    if (const auto scene = kes_cast<KesScene>(object)) {
        switch (rule) {
        // Unlike Perspective below, this does not ask for a perspective, so the selector also
        // shows on a scene that has none.
        case R::ProjectionSelector: return ruleIsOpen(context, KesDisclosedSection_Perspective);
        case R::Perspective: return ruleIsOpen(context, KesDisclosedSection_Perspective) && scene->rootLayer() && scene->rootLayer()->hasPerspective();
        case R::Fill: return true;
        default: return false;
        }
    }
    const auto layer = kes_cast<KesLayer>(object);
    if (!layer) return false;
    const KesLayerKind kind = layer->kind();
    switch (rule) {
    case R::PositionDimensions: return ruleIsOpen(context, KesDisclosedSection_PositionDimensions) && !rulePathEdited(*layer, context);
    case R::Transform: return ruleIsOpen(context, KesDisclosedSection_Transform) && !rulePathEdited(*layer, context);
    // The order matters: text is accepted before the editing test, so its anchor box stays while
    // the text is edited. Groups and beziers are refused whether edited or not.
    case R::Anchor:
        if (!ruleIsOpen(context, KesDisclosedSection_Transform)) return false;
        if (kind == KesLayerKind_Text) return true;
        if (kind == KesLayerKind_Group || kind == KesLayerKind_Bezier) return false;
        return !rulePathEdited(*layer, context);
    case R::ProjectionSelector:
    case R::Perspective: return false;
    // Only the direct parent is looked at; a group further up does not hide the box.
    case R::ResizingConstraints: {
        if (!ruleIsOpen(context, KesDisclosedSection_ResizingConstraints)) return false;
        const KesLayerPtr parent = context.parentLayerForLayer(layer.get());
        return !(parent && parent->kind() == KesLayerKind_Group) && !rulePathEdited(*layer, context);
    }
    case R::Corner: return ruleIsOpen(context, KesDisclosedSection_Rectangle) && kind == KesLayerKind_Rectangle && !rulePathEdited(*layer, context);
    case R::Polygon: return ruleIsOpen(context, KesDisclosedSection_Polygon) && kind == KesLayerKind_Polygon && !rulePathEdited(*layer, context);
    case R::Star: return ruleIsOpen(context, KesDisclosedSection_Star) && kind == KesLayerKind_Star;
    case R::Oval: return ruleIsOpen(context, KesDisclosedSection_Oval) && kind == KesLayerKind_Oval;
    // Needs the layer to be under edit, where PositionDimensions and Transform need the opposite,
    // so this box never shows together with them for one layer.
    case R::PathPoint:
        return ruleIsOpen(context, KesDisclosedSection_PathPoint) && kind == KesLayerKind_Bezier && rulePathEdited(*layer, context) && ruleHasSelectedPoint(*layer);
    case R::ScrollHeader: return kind == KesLayerKind_Scroll;
    case R::ScrollX: return scrollsAs(*layer, {0, 2});
    case R::ScrollY: return scrollsAs(*layer, {1, 2});
    case R::ScrollXWithPaging: return scrollsAs(*layer, {3, 5});
    case R::ScrollYWithPaging: return scrollsAs(*layer, {4, 5});
    case R::Fill: return KesLayerKindSupportsFill(kind);
    case R::StrokeHeader: return KesLayerKindSupportsStroke(kind);
    // The header above goes by the layer kind alone, so it stays when the stroke is hidden or
    // absent; only this body needs a visible stroke.
    case R::Stroke: return KesLayerKindSupportsStroke(kind) && layer->stroke() && layer->stroke()->isVisible();
    case R::Shadow: return KesLayerKindSupportsOuterShadow(kind);
    case R::BlurHeader: return KesLayerKindSupportsBlur(kind);
    // Here the presence of a blur is enough; whether it is visible is not asked.
    case R::Blur: return KesLayerKindSupportsBlur(kind) && layer->blur() != nullptr;
    case R::Opacity: return true;
    }
    // Reached only by a rule without a case above. The layer switch has no default, which lets a
    // compiler warn about a rule left out.
    return false;
}

// A new rule needs a row here as well as a case in accepts. The match is on the exact class name,
// and an unknown class gives no rule.
std::optional<KesInspectorBoxRule> KesInspectorBoxRules::ruleForClass(const QString &className)
{
    using R = KesInspectorBoxRule;
    static const std::map<QString, R> table = {
        {QStringLiteral("KesInspectorBox_PositionDimensions"), R::PositionDimensions},
        {QStringLiteral("KesInspectorBox_Transform"), R::Transform},
        {QStringLiteral("KesInspectorBox_Anchor"), R::Anchor},
        {QStringLiteral("KesInspectorBox_ProjectionSelector"), R::ProjectionSelector},
        {QStringLiteral("KesInspectorBox_Perspective"), R::Perspective},
        {QStringLiteral("KesInspectorBox_ResizingConstraints"), R::ResizingConstraints},
        {QStringLiteral("KesInspectorBox_Corner"), R::Corner},
        {QStringLiteral("KesInspectorBox_Polygon"), R::Polygon},
        {QStringLiteral("KesInspectorBox_Star"), R::Star},
        {QStringLiteral("KesInspectorBox_Oval"), R::Oval},
        {QStringLiteral("KesInspectorBox_PathPoint"), R::PathPoint},
        {QStringLiteral("KesInspectorBox_ScrollHeader"), R::ScrollHeader},
        {QStringLiteral("KesInspectorBox_ScrollX"), R::ScrollX},
        {QStringLiteral("KesInspectorBox_ScrollY"), R::ScrollY},
        {QStringLiteral("KesInspectorBox_ScrollXWithPaging"), R::ScrollXWithPaging},
        {QStringLiteral("KesInspectorBox_ScrollYWithPaging"), R::ScrollYWithPaging},
        {QStringLiteral("KesInspectorBox_Fill"), R::Fill},
        {QStringLiteral("KesInspectorBox_StrokeHeader"), R::StrokeHeader},
        {QStringLiteral("KesInspectorBox_Stroke"), R::Stroke},
        {QStringLiteral("KesInspectorBox_Shadow"), R::Shadow},
        {QStringLiteral("KesInspectorBox_BlurHeader"), R::BlurHeader},
        {QStringLiteral("KesInspectorBox_Blur"), R::Blur},
        {QStringLiteral("KesInspectorBox_Opacity"), R::Opacity},
    };
    const auto it = table.find(className);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// The groups have to be found in a pass of their own, because one group anywhere in the selection
// ends the reading before a tag is set.
KesInspectorBoxRules::MaskReading KesInspectorBoxRules::maskReading(const KesLayer *parent, const KesLayerArray &selected)
{
    MaskReading reading;
    for (const KesLayerPtr &layer : selected)
        if (layer->kind() == KesLayerKind_Group) reading.groupFree = false;
    // A direct parent that is a group rules out the sibling option; no parent at all allows it.
    reading.sibling = reading.groupFree && !(parent && parent->kind() == KesLayerKind_Group);
    if (!reading.groupFree) return reading;
    for (const KesLayerPtr &layer : selected) {
        // Bit 1 stands for clipping and bit 2 for a mask, the latter counted only where siblings
        // are allowed. A clipping mask gives 1 | 2 = 3, and a layer with neither gives 0.
        const long tag = (layer->isClipping() && layer->kind() != KesLayerKind_Group ? 1 : 0) | (reading.sibling && layer->isMask() ? 2 : 0);
        // The first layer sets the tag and later ones are only compared with it. Tags 3 and then 1
        // leave 3 in place with isMixed set; 0 is a tag like the others, not a missing one.
        if (!reading.tag) reading.tag = tag;
        else if (*reading.tag != tag) reading.isMixed = true;
    }
    return reading;
}

KesInspectorBoxRules::PlacementReading KesInspectorBoxRules::placementReading(const KesLayerArray &layers)
{
    std::set<long> placements;
    KesTriState needsCenter = KesTriState_None;
    for (const KesLayerPtr &layer : layers) {
        // Layers without a stroke take no part, so they neither add a placement nor affect whether
        // the control is enabled.
        if (!layer->stroke()) continue;
        placements.insert(long(layer->effectiveStrokePlacement()));
        const bool centred = layer->geometry() && layer->geometry()->needsCenterStroke();
        needsCenter = KesTriStateMerge(needsCenter, centred ? KesTriState_On : KesTriState_Off);
    }
    PlacementReading reading;
    reading.enabled = KesTriStateMayBe(needsCenter, KesTriState_Off);
    // The set drops repeats: Inside twice leaves one entry and is reported, while Inside and
    // Outside leave two and the placement keeps its initial value.
    if (placements.size() == 1) reading.placement = *placements.begin();
    return reading;
}

// Any value other than the three placements reads "Multiple".
QString KesInspectorBoxRules::titleForPlacement(long placement)
{
    switch (placement) {
    case KesStrokePlacement_Center: return QStringLiteral("Center");
    case KesStrokePlacement_Inside: return QStringLiteral("Inside");
    case KesStrokePlacement_Outside: return QStringLiteral("Outside");
    default: return QStringLiteral("Multiple");
    }
}

// Looks at one axis only and skips layers that do not page along it. Horizontal counts of 4 and 3
// give 3. When nothing pages on that axis the result is the largest long long, which a caller has
// to expect.
long long KesInspectorBoxRules::smallestPageCount(const KesLayerArray &layers, bool horizontal)
{
    long long smallest = std::numeric_limits<long long>::max();
    for (const KesLayerPtr &layer : layers) {
        const auto *scroll = dynamic_cast<const KesGeometryScrollRect *>(layer->geometry().get());
        if (!scroll) continue;
        const auto paged = kes_cast<KesAxisScrollWithPaging>(horizontal ? scroll->scrollX() : scroll->scrollY());
        if (paged) smallest = std::min<long long>(smallest, paged->pageCount());
    }
    return smallest;
}

// No scenes leave the state at None, and a scene without a root layer counts as having no
// perspective.
long KesInspectorBoxRules::projectionTriState(const KesSceneArray &scenes)
{
    KesTriState state = KesTriState_None;
    for (const KesScenePtr &scene : scenes)
        state = KesTriStateMerge(state, scene->rootLayer() && scene->rootLayer()->hasPerspective() ? KesTriState_On : KesTriState_Off);
    return state;
}
