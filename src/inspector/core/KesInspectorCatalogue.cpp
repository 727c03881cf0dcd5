/*
 * Builds the ordered list of inspector boxes for a selection and then reconciles it with the list
 * shown before. The static table fixes the order, and Selection::staticBoxes runs parallel to it,
 * index by index. boxesForSelection filters those boxes and splices in the ones its callbacks
 * make; its result is the fresh list that keepingInstances takes, together with the previous list,
 * to carry older instances over. The only lasting state is the tables and one cached index, built
 * on first use, so the caller has to hold the previous list between updates.
 */
#include "inspector/core/KesInspectorCatalogue.h"

#include "platform/core/KesAssert.h"

#include <algorithm>

// A row's index is its identity: the box at the same index of Selection::staticBoxes belongs to
// it, so moving or adding a row also changes what the filler of that array must supply. Class
// names are not unique here. The three video classes appear once under "fill" and once under
// "stroke", and only isFill and the section tell the two rows apart.
const std::vector<KesInspectorCatalogueEntry> &KesInspectorCatalogue::staticEntries()
{
    static const std::vector<KesInspectorCatalogueEntry> entries = {
        {"KesInspectorBox_LayerName", "name", {}},
        {"KesInspectorBox_SceneName", "scene", {}},
        {"KesInspectorBox_Transition", "name", {}},
        {"KesInspectorBox_Opacity", "opacity", {}},
        {"KesInspectorBox_PolygonHeader", "polygon", {}},
        {"KesInspectorBox_Polygon", "polygon", {}},
        {"KesInspectorBox_StarHeader", "star", {}},
        {"KesInspectorBox_Star", "star", {}},
        {"KesInspectorBox_OvalHeader", "oval", {}},
        {"KesInspectorBox_Oval", "oval", {}},
        {"KesInspectorBox_TextHeader", "text", {}},
        {"KesInspectorBox_Text", "text", {}},
        {"KesInspectorBox_SymbolLayerHeader", "symbol", {}},
        {"KesInspectorBox_SymbolLayer", "symbol", {}},
        {"KesInspectorBox_CornerHeader", "corner", {}},
        {"KesInspectorBox_Corner", "corner", {}},
        {"KesInspectorBox_PathPointHeader", "point_corner", {}},
        {"KesInspectorBox_PathPoint", "point_corner", {}},
        {"KesInspectorBox_ScrollHeader", "scroll", {}},
        {"KesInspectorBox_ScrollX", "scroll", {}},
        {"KesInspectorBox_ScrollY", "scroll", {}},
        {"KesInspectorBox_ScrollXWithPaging", "scroll", {}},
        {"KesInspectorBox_ScrollYWithPaging", "scroll", {}},
        {"KesInspectorBox_SceneDimensions", "scene_dimensions", {}},
        {"KesInspectorBox_Timeline", "scene_timeline", {}},
        {"KesInspectorBox_SymbolScene", "symbol", {}},
        {"KesInspectorBox_ResizingConstraintsHeader", "resizing_constraints", {}},
        {"KesInspectorBox_ResizingConstraints", "resizing_constraints", {}},
        {"KesInspectorBox_PositionDimensionsHeader", "position_dimensions", {}},
        {"KesInspectorBox_PositionDimensions", "position_dimensions", {}},
        {"KesInspectorBox_TransformHeader", "transform", {}},
        {"KesInspectorBox_Transform", "transform", {}},
        {"KesInspectorBox_Anchor", "transform", {}},
        {"KesInspectorBox_ProjectionHeader", "perspective", {}},
        {"KesInspectorBox_ProjectionSelector", "perspective", {}},
        {"KesInspectorBox_Perspective", "perspective", {}},
        {"KesInspectorBox_Fill", "fill", {}},
        {"KesInspectorBox_Video", "fill", true},
        {"KesInspectorBox_VideoManual", "fill", true},
        {"KesInspectorBox_VideoAutomatic", "fill", true},
        {"KesInspectorBox_StrokeHeader", "stroke", {}},
        {"KesInspectorBox_Stroke", "stroke", {}},
        {"KesInspectorBox_Video", "stroke", false},
        {"KesInspectorBox_VideoManual", "stroke", false},
        {"KesInspectorBox_VideoAutomatic", "stroke", false},
        {"KesInspectorBox_Shadow", "shadow", {}},
        {"KesInspectorBox_BlurHeader", "blur", {}},
        {"KesInspectorBox_Blur", "blur", {}},
        {"KesInspectorBox_BehaviorHeader", "behavior", {}},
    };
    return entries;
}

// The index is searched by class name once and then cached, so rows can move without a number to
// update here. With the present table it is 25, counting from 0.
std::size_t KesInspectorCatalogue::symbolScenePlace()
{
    static const std::size_t place = [] {
        const auto &entries = staticEntries();
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [](const KesInspectorCatalogueEntry &e) { return QLatin1String(e.className) == QLatin1String("KesInspectorBox_SymbolScene"); });
        // Without the row the index would equal the table's size, which the loop in
        // boxesForSelection never reaches, and the parameter boxes would silently disappear.
        KES_ASSERT(it != entries.end());
        return std::size_t(it - entries.begin());
    }();
    return place;
}

// Kept out of staticEntries() because a row there needs a partner in Selection::staticBoxes. The
// events header occurs twice with one class, so the section name is what distinguishes the two.
const std::vector<KesInspectorCatalogueEntry> &KesInspectorCatalogue::headerEntries()
{
    static const std::vector<KesInspectorCatalogueEntry> entries = {
        {"KesInspectorBox_EventsHeader", "layerEvents", {}},
        {"KesInspectorBox_EventsHeader", "sceneEvents", {}},
        {"KesInspectorBox_ParametersHeader", "parameters", {}},
        {"KesInspectorBox_ArgumentsHeader", "arguments", {}},
    };
    return entries;
}

KesInspectorBoxDescriptionArray KesInspectorCatalogue::boxesForSelection(const Selection &selection)
{
    KesInspectorBoxDescriptionArray list;
    const std::size_t n = selection.objects.size();
    // This return is needed for correctness: all_of over no objects is true, so every static box
    // that is built would otherwise show for an empty selection.
    if (n == 0) return list;
    // Both the pairing with the table and the comparison with symbolScenePlace() below rely on
    // equal lengths.
    KES_ASSERT(selection.staticBoxes.size() == staticEntries().size());
    for (std::size_t i = 0; i < selection.staticBoxes.size(); ++i) {
        const KesInspectorBoxDescriptionPtr &box = selection.staticBoxes[i];
        // Stays false for an empty place, so the parameter boxes are still inserted where the
        // symbol-scene box was never built. When that box exists and refuses two inspected
        // objects, the flag is true and the parameter callback is not even called.
        const bool refusesSeveral = box && !box->isCompatibleWithMultiselection() && n >= 2;
        // The null test has to come first, as the lambda dereferences the box. One object that the
        // box does not accept is enough to hide it.
        if (box && !refusesSeveral
            && std::all_of(selection.objects.begin(), selection.objects.end(),
                           [&](const KesObjectPtr &object) { return box->isCompatibleWithObject(object, selection.context); }))
            list.push_back(box);
        // The parameter boxes belong to this place even where its box is hidden
        // (but not where it refused the multiple selection, which no single scene makes).
        if (i == symbolScenePlace() && !refusesSeveral && selection.parameterBoxes) {
            const KesInspectorBoxDescriptionArray parameters = selection.parameterBoxes();
            list.insert(list.end(), parameters.begin(), parameters.end());
        }
    }
    if (selection.argumentBoxes) {
        const KesInspectorBoxDescriptionArray arguments = selection.argumentBoxes();
        // A lone header, size 1, is dropped, so no header appears without arguments under it.
        if (arguments.size() >= 2) {
            // The scan runs on to the end instead of stopping at the first match. For sections
            // name, symbol, symbol, fill the place ends up at index 3, just before fill. The
            // parameter boxes are already in the list and count too if their section is "symbol".
            // Nothing may be inserted between the scan and the insert, since that could invalidate
            // the iterator.
            auto place = list.end();
            for (auto it = list.begin(); it != list.end(); ++it)
                if ((*it)->sectionName() == QLatin1String("symbol")) place = it + 1;
            list.insert(place, arguments.begin(), arguments.end());
        }
    }
    // Comes after the arguments are placed, so that arguments without a "symbol" box still land
    // before the events.
    if (selection.eventBoxes) {
        const KesInspectorBoxDescriptionArray events = selection.eventBoxes();
        list.insert(list.end(), events.begin(), events.end());
    }
    return list;
}

// Works in two passes: the first swaps fresh boxes for equal older instances, the second takes the
// binder from older boxes that have no equal in the finished result.
KesInspectorBoxDescriptionArray KesInspectorCatalogue::keepingInstances(const KesInspectorBoxDescriptionArray &fresh,
                                                                        const KesInspectorBoxDescriptionArray &previous,
                                                                        const KesInspectorBoxDescriptionArray &staticBoxes)
{
    // Compares pointers, not contents: a box counts as static only if it is the very instance in
    // staticBoxes.
    const auto isStatic = [&staticBoxes](const KesInspectorBoxDescriptionPtr &box) {
        return std::find(staticBoxes.begin(), staticBoxes.end(), box) != staticBoxes.end();
    };
    // One flag per previous box, so an instance is handed out at most once. If two fresh boxes
    // both equal one previous box, the first takes it and the second stays new; the same instance
    // never fills two places.
    std::vector<bool> used(previous.size(), false);
    KesInspectorBoxDescriptionArray result;
    result.reserve(fresh.size());
    for (const KesInspectorBoxDescriptionPtr &box : fresh) {
        KesInspectorBoxDescriptionPtr kept = box;
        if (!isStatic(box)) {
            for (std::size_t i = 0; i < previous.size(); ++i) {
                if (used[i] || isStatic(previous[i]) || !previous[i]->isEqualToBox(*box)) continue;
                used[i] = true;
                kept = previous[i];
                break;
            }
        }
        result.push_back(kept);
    }
    // Equality decides here, not reuse: a previous box that was not picked keeps its binder as
    // long as an equal box is shown. Static boxes are included, so one that was shown before and
    // is now hidden loses its binder.
    for (const KesInspectorBoxDescriptionPtr &old : previous) {
        const bool stays = std::any_of(result.begin(), result.end(), [&old](const KesInspectorBoxDescriptionPtr &box) { return box->isEqualToBox(*old); });
        if (!stays) old->setHasBinder(false);
    }
    return result;
}

KesInspectorBoxDescriptionPtr KesInspectorCatalogue::scrollTarget(const KesInspectorBoxDescriptionArray &boxes, bool popoverChanged, long visiblePopover)
{
    KesInspectorBoxDescriptionPtr target;
    if (!popoverChanged || visiblePopover == 0) return target;
    // There is no early exit, so a later match overwrites an earlier one: abilities 2, 3, 2 with
    // popover 2 visible give the third box.
    for (const KesInspectorBoxDescriptionPtr &box : boxes)
        if (box->popoverAbility() == visiblePopover) target = box;
    return target;
}
