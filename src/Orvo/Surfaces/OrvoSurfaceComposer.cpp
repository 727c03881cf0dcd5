#include "Orvo/Surfaces/OrvoSurfaceComposer.h"

#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "styles/KesAttributeContainer.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesShadow.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <unordered_set>

// ---- records

std::shared_ptr<const OrvoSurfaceComposerLayerInfo> OrvoSurfaceComposerLayerInfo::infoWithParts(Parts parts)
{
    return std::make_shared<const OrvoSurfaceComposerLayerInfo>(Key{}, std::move(parts));
}

KesGeometryIDPtr OrvoSurfaceComposerLayerInfo::geometryIDForRedovovLayerID(const KesRedovovIDPtr &layerID) const
{
    for (const auto &[id, geometryID] : m_parts.geometryIDForRedovovLayerID)
        if (KesIsEqual(id.get(), layerID.get())) return geometryID;
    return nullptr;
}

QString OrvoSurfaceComposerLayerInfo::description() const
{
    QStringList geometryIDs;
    for (const auto &[id, geometryID] : m_parts.geometryIDForRedovovLayerID)
        geometryIDs.append(KesFormat("%@ = %@", id, geometryID));
    return KesFormat("[OrvoSurfaceComposerLayerInfo name: %@ visualID: %@ geometryID: %@ hasFill: %d hasStroke: %d]",
                     m_parts.surface ? m_parts.surface->name() : QString(), m_parts.visualID,
                     QStringLiteral("{") + geometryIDs.join(QStringLiteral("; ")) + QStringLiteral("}"), int(m_parts.hasFill),
                     int(m_parts.hasStroke));
}

// ---- compositions

OrvoSurfaceArray OrvoSurfaceComposer::surfacesForScenes(const KesSceneArray &scenes, KesVector2D offset, bool drawBackground,
                                                        const KesSceneRenderContext &context)
{
    m_usedSymbols.clear();
    OrvoSurfaceArray surfaces;
    surfaces.reserve(scenes.size());
    const OrvoMatrix moved = OrvoMatrixFromCATransform3D(ca::Transform3D::makeTranslation(offset.x, offset.y, 0));
    // No key follows the offset or the background: a scene composed at
    // another offset, or with its background where the last composition had
    // none (or the reverse), cannot hand its old root surface on, which sits
    // at the old place or holds the old fill.
    const bool offsetChanged = m_lastOffset && (m_lastOffset->x != offset.x || m_lastOffset->y != offset.y);
    const bool backgroundChanged = m_lastDrawBackground && *m_lastDrawBackground != drawBackground;
    m_lastOffset = offset;
    m_lastDrawBackground = drawBackground;
    for (const KesScenePtr &scene : scenes) {
        m_usedSymbols.push_back(scene);
        surfaces.push_back(surfaceForLayer(*scene->rootLayer(), moved, drawBackground, 1.0, OrvoSurfaceID::empty(), offsetChanged || backgroundChanged, context));
        m_usedSymbols.pop_back();
    }
    // The scenes no longer composed leave with their records.
    dropRecordsOfChildrenNotKept({&m_lastRoots}, {&surfaces});
    m_lastRoots = surfaces;
    KES_ASSERT(m_usedSymbols.empty(), "self.usedSymbols.isEmpty");
    return surfaces;
}

OrvoSurfaceArray OrvoSurfaceComposer::surfacesForScenes(const KesSceneArray &scenes, const KesSceneRenderContext &context)
{
    return surfacesForScenes(scenes, KesVector2D{0, 0}, true, context);
}

OrvoSurfacePtr OrvoSurfaceComposer::surfaceForScene(const KesScenePtr &scene, KesPoint2D origin, bool drawBackground, const KesSceneRenderContext &context)
{
    KES_ASSERT(scene != nullptr, "scene != nil");
    const cg::Rect frame = scene->frameWithoutContext();
    return surfacesForScenes({scene}, KesVector2D{origin.x - frame.origin.x, origin.y - frame.origin.y}, drawBackground, context).front();
}

void OrvoSurfaceComposer::optimizeSurfacesForReuse(const OrvoSurfaceArray &surfaces)
{
    for (const OrvoSurfacePtr &surface : surfaces) surface->setTreeCanDrawFromCache();
}

// ---- records of the last composition

const OrvoSurfaceComposerLayerInfo *OrvoSurfaceComposer::oldInfoForSurfaceID(const OrvoSurfaceIDPtr &surfaceID) const
{
    const auto found = m_records.find(surfaceID);
    return found == m_records.end() ? nullptr : found->second.get();
}

const OrvoSurfaceComposerLayerInfoPtr *OrvoSurfaceComposer::oldInfoForLayerUnder(const OrvoSurfaceID &parentSurfaceID, const KesLayer &layer) const
{
    const auto found = m_records.find(OrvoSurfaceIDOfChild(parentSurfaceID, *layer.redovovID()));
    return found == m_records.end() ? nullptr : &found->second;
}

const OrvoSurface *OrvoSurfaceComposer::oldSurfaceForSurfaceID(const OrvoSurfaceIDPtr &surfaceID) const
{
    const OrvoSurfaceComposerLayerInfo *info = oldInfoForSurfaceID(surfaceID);
    return info ? info->surface().get() : nullptr;
}

void OrvoSurfaceComposer::addNewInfo(OrvoSurfaceComposerLayerInfoPtr info, const OrvoSurfaceIDPtr &surfaceID)
{
    if (!info) {
        m_records.erase(surfaceID);
        return;
    }
    m_records.insert_or_assign(surfaceID, std::move(info));
}

// Its records stay where they are: the table is changed in place, only
// where surfaces are built anew or go. A subtree handed on before is marked
// already and not walked again.
void OrvoSurfaceComposer::carryOverRecords(const OrvoSurface &surface) { surface.setTreeCanDrawFromCache(); }

// A surface's ID is its parent surface's with its layer's appended, so a
// child of the surface a record held can come back only as a child of the
// surface built under the same ID: the old children that are not among the
// new ones (as the same objects, handed on) and were not built anew (their
// records name a new surface) are gone, with their subtrees. The children
// of a list are compared place by place first: a surface occurs once in a
// tree, so one found at its old place is kept, and only the old children
// off their places are looked for among the new children off theirs (after
// a move, a few among thousands).
void OrvoSurfaceComposer::dropRecordsOfChildrenNotKept(std::initializer_list<const OrvoSurfaceArray *> oldChildren,
                                                       std::initializer_list<const OrvoSurfaceArray *> newChildren)
{
    KES_ASSERT(oldChildren.size() == newChildren.size(), "the same lists of children");
    std::vector<const OrvoSurface *> oldOffPlace, newOffPlace;
    for (auto oldList = oldChildren.begin(), newList = newChildren.begin(); oldList != oldChildren.end(); ++oldList, ++newList) {
        const OrvoSurfaceArray &was = **oldList, &now = **newList;
        for (std::size_t i = 0; i < std::max(was.size(), now.size()); ++i) {
            const OrvoSurface *old = i < was.size() ? was[i].get() : nullptr;
            const OrvoSurface *kept = i < now.size() ? now[i].get() : nullptr;
            if (old == kept) continue;
            if (old) oldOffPlace.push_back(old);
            if (kept) newOffPlace.push_back(kept);
        }
    }
    if (oldOffPlace.empty()) return;
    std::unordered_set<const OrvoSurface *> kept(newOffPlace.begin(), newOffPlace.end());
    for (const OrvoSurface *child : oldOffPlace)
        if (!kept.count(child)) dropRecordsOfSubtree(*child);
}

void OrvoSurfaceComposer::dropRecordsOfSubtree(const OrvoSurface &surface)
{
    const auto found = m_records.find(surface.surfaceID());
    if (found != m_records.end()) {
        // Built anew by this composition, which dropped what it no longer holds.
        if (found->second->surface().get() != &surface) return;
        m_records.erase(found);
    }
    for (const OrvoSurfaceArray *children : {&surface.subsurfaces(), &surface.maskSubsurfaces(), &surface.imageSubsurfaces()})
        for (const OrvoSurfacePtr &child : *children) dropRecordsOfSubtree(*child);
}

// ---- change tests

namespace {

// Not changed when they are the same object; changed when there is no current ID; else changed when not equal.
bool orvoComposerIDChanged(const KesObject *old, const KesObject *current)
{
    if (old == current) return false;
    if (!current) return true;
    return !current->isEqual(old);
}

} // namespace

bool OrvoSurfaceComposer::didLayerChangeVisually(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID, const KesSceneRenderContext &context) const
{
    KES_ASSERT(surfaceID->endsWithLayer(layer), "[surfaceID endsWithLayer: layer]");
    return didLayerChangeVisually(layer, oldInfoForSurfaceID(surfaceID), context);
}

bool OrvoSurfaceComposer::didLayerChangeVisually(const KesLayer &layer, const OrvoSurfaceComposerLayerInfo *info, const KesSceneRenderContext &context)
{
    if (!info) return true;
    return orvoComposerIDChanged(info->visualID().get(), context.visualIDForLayer(&layer).get());
}

bool OrvoSurfaceComposer::didLayerChangeGeometry(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID, const KesSceneRenderContext &context) const
{
    return didLayerChangeGeometry(layer, oldInfoForSurfaceID(surfaceID), context);
}

bool OrvoSurfaceComposer::didLayerChangeGeometry(const KesLayer &layer, const OrvoSurfaceComposerLayerInfo *info, const KesSceneRenderContext &context)
{
    if (!info) return true;
    return orvoComposerIDChanged(info->geometryIDForRedovovLayerID(layer.redovovID()).get(), context.geometryIDForLayer(&layer).get());
}

bool OrvoSurfaceComposer::didLayerChangeGlyphs(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID, const KesSceneRenderContext &context) const
{
    KES_ASSERT(surfaceID->endsWithLayer(layer), "[surfaceID endsWithLayer: layer]");
    return didLayerChangeGlyphs(layer, oldInfoForSurfaceID(surfaceID), context);
}

bool OrvoSurfaceComposer::didLayerChangeGlyphs(const KesLayer &layer, const OrvoSurfaceComposerLayerInfo *info, const KesSceneRenderContext &context)
{
    if (!info) return true;
    const KesPathIDPtr current = context.pathIDForLayer(&layer);
    if (info->pathID() != current && !(info->pathID() && KesIsEqual(info->pathID().get(), current.get()))) return true;
    const bool hasFill = layer.fill() && layer.fill()->isVisible();
    const bool hasStroke = layer.stroke() && layer.stroke()->isVisible();
    return info->hasFill() != hasFill || info->hasStroke() != hasStroke;
}

// ---- one layer

OrvoSurfacePtr OrvoSurfaceComposer::surfaceForLayer(const KesLayer &layer, const OrvoMatrix &transformToParentSurfaceFromParentLayer,
                                                    bool allowsFill, double parentOpacity, const OrvoSurfaceIDPtr &parentSurfaceID,
                                                    bool parentDidChangeGeometry, const KesSceneRenderContext &context)
{
    // The last composition's record of the layer's surface, found without
    // making the ID: most surfaces are handed on and need none.
    const OrvoSurfaceComposerLayerInfoPtr *found = oldInfoForLayerUnder(*parentSurfaceID, layer);
    const OrvoSurfaceComposerLayerInfo *oldInfo = found ? found->get() : nullptr;
    // The text editor shows the text it edits.
    const float opacity = context.isEditingTextOfLayer(&layer) ? 0.0f : float(kes_styles::numberOf(layer.opacity(), context.evaluationContext(), 1) * parentOpacity);

    const bool changedVisually = didLayerChangeVisually(layer, oldInfo, context);
    if (!parentDidChangeGeometry && !changedVisually && !didLayerChangeGeometry(layer, oldInfo, context)
        && OrvoFloatEqual(opacity, oldInfo->surface()->opacity())) {
        // The whole subtree is handed on, with its records.
        const OrvoSurfacePtr &surface = oldInfo->surface();
        carryOverRecords(*surface);
        return surface;
    }

    // The record until this surface replaces it, held while it is read. Its
    // ID is the one this surface gets (equal to the parent's with the layer
    // appended, and shared by the old subtree's records).
    const OrvoSurfaceComposerLayerInfoPtr oldRecord = found ? *found : nullptr;
    const OrvoSurfacePtr oldSurface = oldInfo ? oldInfo->surface() : nullptr;
    const OrvoSurfaceIDPtr surfaceID = oldSurface ? oldSurface->surfaceID() : parentSurfaceID->addingLayer(layer);
    const OrvoMatrix transform = OrvoMatrixFromCATransform3D(layer.transformInContext(context));
    const OrvoMatrix subgeometry = OrvoMatrixFromCATransform3D(layer.subgeometryTransformInContext(context.layoutContext()));
    const cg::Rect contentRect = layer.contentBoundsInContext(context, 1.0);

    std::shared_ptr<const void> sceneRenderKeys = context.renderKeysOfSceneOfLayer(&layer);
    Children children;
    getSubsurfaces(&children, layer, surfaceID, oldInfo, contentRect, transformToParentSurfaceFromParentLayer, parentOpacity, parentDidChangeGeometry,
                   sceneRenderKeys, context);

    OrvoColor shadowColor = OrvoFloat4Make(1, 1, 1, 0);
    float shadowBlurRadius = 0;
    OrvoFloat2 shadowOffset = OrvoFloat2Make(0, 0);
    if (layer.outerShadow() && layer.outerShadow()->isVisible()) {
        if (const auto shadow = kes_styles::valueOf<KesShadow>(layer.outerShadow()->shadow(), context.evaluationContext())) {
            shadowColor = OrvoColorFromKesColor(shadow->color().get());
            shadowBlurRadius = float(shadow->blurRadius());
            shadowOffset = OrvoFloat2Make(float(shadow->offset().x), float(shadow->offset().y));
        }
    }

    LayerContent content = getFillPaths(layer, surfaceID, oldInfo, context);
    OrvoPaintPtr fill = allowsFill ? fillPaintForLayer(layer, surfaceID, oldInfo, content.fillBounds, context) : nullptr;
    OrvoPaintPtr stroke = strokePaintForLayer(layer, surfaceID, oldInfo, content.strokeBounds, context);
    if (children.isInvalidSymbol) fill = OrvoPaint_Invalid::paint();

    const bool isRoot = layer.kind() == KesLayerKind_Root;
    std::uint64_t mask = 0;
    if (layer.kind() == KesLayerKind_Text) mask |= OrvoSurfaceMask_ClipsToBounds;
    if (layer.isClipping() && !isRoot) mask |= OrvoSurfaceMask_ClipsToFillPaths;

    std::int64_t blur = OrvoSurfaceBlur_None;
    float blurRadius = 0;
    if (const KesBlurPtr &layerBlur = layer.blur()) {
        blur = layerBlur->kind() == KesBlurKind_Background ? OrvoSurfaceBlur_Background : OrvoSurfaceBlur_Layer;
        blurRadius = float(kes_styles::numberOf(layerBlur->radius(), context.evaluationContext()));
    }

    const OrvoSurfacePtr surface = OrvoSurface::surfaceWithParts({
        .name = layer.name(),
        .surfaceID = surfaceID,
        .bounds = OrvoBoundsFromCGRect(contentRect),
        .subsurfaces = std::move(children.subsurfaces),
        .imageSubsurfaces = content.imageSubsurfaces,
        .maskSubsurfaces = std::move(children.maskSubsurfaces),
        .mask = mask,
        .transformToParentSurfaceFromSurface = OrvoMatrixMultiply(transformToParentSurfaceFromParentLayer, transform),
        // Children of an ordinary layer are flattened into its plane; a scene keeps the depth of its layers.
        .transformToSurfaceFromSubsurfaces = isRoot ? subgeometry : OrvoMatrixMultiply(OrvoMatrixFlatten(), subgeometry),
        .opacity = opacity,
        .blur = blur,
        .blurRadius = blurRadius,
        .fillPaths = std::move(content.fillPaths),
        .fill = std::move(fill),
        .strokePaths = std::move(content.strokePaths),
        .stroke = std::move(stroke),
        .strokePlacement = std::int64_t(layer.effectiveStrokePlacement()),
        .shadowColor = shadowColor,
        .shadowBlurRadius = shadowBlurRadius,
        .shadowOffset = shadowOffset,
        .shouldAntialias = !isRoot,
        .canDrawFromCache = !parentDidChangeGeometry && !changedVisually,
    }, oldSurface.get());

    OrvoSurfaceComposerLayerInfo::GeometryIDs geometryIDs;
    geometryIDs.reserve(1 + children.groupLayers.size());
    geometryIDs.emplace_back(layer.redovovID(), context.geometryIDForLayer(&layer));
    for (const KesLayer *group : children.groupLayers) geometryIDs.emplace_back(group->redovovID(), context.geometryIDForLayer(group));
    addNewInfo(OrvoSurfaceComposerLayerInfo::infoWithParts({
                   .surface = surface,
                   .visualID = context.visualIDForLayer(&layer),
                   .pathID = context.pathIDForLayer(&layer),
                   .geometryIDForRedovovLayerID = std::move(geometryIDs),
                   .fillBounds = content.fillBounds,
                   .strokeBounds = content.strokeBounds,
                   .imageSubsurfaces = std::move(content.imageSubsurfaces),
                   .hasFill = layer.fill() && layer.fill()->isVisible(),
                   .hasStroke = layer.stroke() && layer.stroke()->isVisible(),
                   .layer = std::static_pointer_cast<const KesLayer>(layer.self()),
                   .sceneRenderKeys = std::move(sceneRenderKeys),
               }),
               surfaceID);
    if (oldSurface)
        dropRecordsOfChildrenNotKept({&oldSurface->subsurfaces(), &oldSurface->maskSubsurfaces(), &oldSurface->imageSubsurfaces()},
                                     {&surface->subsurfaces(), &surface->maskSubsurfaces(), &surface->imageSubsurfaces()});
    return surface;
}

// ---- children and symbol content

bool OrvoSurfaceComposer::isUsedSymbol(const KesScene &scene) const
{
    // By logical identity: a symbol scene handed out as a new version of a
    // scene on the path still contains itself.
    for (const KesScenePtr &used : m_usedSymbols)
        if (used.get() == &scene || KesIsEqual(used->redovovID().get(), scene.redovovID().get())) return true;
    return false;
}

// A sublayer's surface lands in the list of its kind in sublayer order, so
// the old surface's lists give each old sublayer its surface; groups
// (flattened into the surface) and symbols (their scene's root after the
// sublayers) are left to the full walk.
std::vector<const OrvoSurfacePtr *> OrvoSurfaceComposer::oldSurfacesBySublayer(const KesLayer &layer, const OrvoSurfaceComposerLayerInfo *oldInfo,
                                                                              const std::shared_ptr<const void> &sceneRenderKeys)
{
    if (!oldInfo || !oldInfo->layer() || !oldInfo->sceneRenderKeys() || !sceneRenderKeys || !oldInfo->surface()) return {};
    const KesLayer &old = *oldInfo->layer();
    for (const KesLayer *kind : {&layer, &old})
        if (kind->kind() == KesLayerKind_Group || kind->kind() == KesLayerKind_Symbol) return {};
    const OrvoSurface &surface = *oldInfo->surface();
    std::vector<const OrvoSurfacePtr *> found(old.sublayers().size(), nullptr);
    std::size_t subsurface = 0, mask = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const KesLayerPtr &sublayer = old.sublayers()[i];
        if (!sublayer->isVisible()) continue;
        if (sublayer->kind() == KesLayerKind_Group) return {};
        const OrvoSurfaceArray &list = sublayer->isMask() ? surface.maskSubsurfaces() : surface.subsurfaces();
        std::size_t &next = sublayer->isMask() ? mask : subsurface;
        if (next >= list.size()) return {};
        found[i] = &list[next++];
    }
    if (subsurface != surface.subsurfaces().size() || mask != surface.maskSubsurfaces().size()) return {};
    return found;
}

void OrvoSurfaceComposer::getSubsurfaces(Children *children, const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID,
                                         const OrvoSurfaceComposerLayerInfo *oldInfo, const cg::Rect &bounds,
                                         const OrvoMatrix &transformToParentSurfaceFromParentLayer, double parentOpacity,
                                         bool parentDidChangeGeometry, const std::shared_ptr<const void> &sceneRenderKeys,
                                         const KesSceneRenderContext &context)
{
    const bool isGroup = layer.kind() == KesLayerKind_Group;
    // Where a group's children land in the enclosing surface.
    OrvoMatrix groupTransform = OrvoMatrixIdentity();
    if (isGroup) {
        const OrvoMatrix transform = OrvoMatrixFromCATransform3D(layer.transformInContext(context));
        const OrvoMatrix subgeometry = OrvoMatrixFromCATransform3D(layer.subgeometryTransformInContext(context.layoutContext()));
        groupTransform = OrvoMatrixMultiply(OrvoMatrixMultiply(transformToParentSurfaceFromParentLayer, transform), subgeometry);
    }
    const double groupOpacity = isGroup ? kes_styles::numberOf(layer.opacity(), context.evaluationContext(), 1) * parentOpacity : 1.0;
    const bool childGeometryChanged = parentDidChangeGeometry || didLayerChangeGeometry(layer, oldInfo, context);
    // A sublayer at its old place, the same object, whose keys the context
    // says are those the old surface was built with, at the same opacity,
    // keeps its surface: a move replaces a few sublayers among thousands.
    const std::vector<const OrvoSurfacePtr *> oldSurfaces =
        childGeometryChanged ? std::vector<const OrvoSurfacePtr *>{} : oldSurfacesBySublayer(layer, oldInfo, sceneRenderKeys);
    const KesLayerArray *oldSublayers = oldSurfaces.empty() ? nullptr : &oldInfo->layer()->sublayers();

    const KesLayerArray &sublayers = layer.sublayers();
    if (!isGroup) children->subsurfaces.reserve(sublayers.size());
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        const KesLayerPtr &sublayer = sublayers[i];
        if (!sublayer->isVisible()) continue;
        if (oldSublayers && i < oldSublayers->size() && (*oldSublayers)[i] == sublayer && oldSurfaces[i]
            && context.renderKeysAreTheSame(oldInfo->sceneRenderKeys().get(), sceneRenderKeys.get(), sublayer.get())) {
            const OrvoSurfacePtr &kept = *oldSurfaces[i];
            const float opacity = context.isEditingTextOfLayer(sublayer.get())
                                      ? 0.0f
                                      : float(kes_styles::numberOf(sublayer->opacity(), context.evaluationContext(), 1) * groupOpacity);
            if (OrvoFloatEqual(opacity, kept->opacity())) {
                carryOverRecords(*kept);
                (sublayer->isMask() ? children->maskSubsurfaces : children->subsurfaces).push_back(kept);
                continue;
            }
        }
        if (sublayer->kind() == KesLayerKind_Group) {
            children->groupLayers.push_back(sublayer.get());
            const bool invalid = children->isInvalidSymbol;
            getSubsurfaces(children, *sublayer, surfaceID, oldInfo, cg::Rect(), groupTransform, groupOpacity, childGeometryChanged, sceneRenderKeys,
                           context);
            children->isInvalidSymbol = invalid; // a group's own symbol result is not used
            continue;
        }
        OrvoSurfacePtr surface = surfaceForLayer(*sublayer, groupTransform, true, groupOpacity, surfaceID, childGeometryChanged, context);
        (sublayer->isMask() ? children->maskSubsurfaces : children->subsurfaces).push_back(std::move(surface));
    }

    if (layer.kind() != KesLayerKind_Symbol) return;
    KesScenePtr scene;
    KesSceneRenderContextPtr symbolContext;
    if (!context.getSymbolSceneToRender(&scene, &symbolContext, layer, KesSize2D{bounds.size.width, bounds.size.height}) || (scene && isUsedSymbol(*scene))) {
        children->isInvalidSymbol = true;
        return;
    }
    if (!scene) return;
    m_usedSymbols.push_back(scene);
    const cg::Size sceneSize = scene->frameWithoutContext().size;
    OrvoMatrix placement = OrvoMatrixIdentity();
    if (layer.symbol()->contentMode() != KesSymbolContentMode_Resize) {
        const cg::Rect rect = KesSymbolContentModeGetRenderingRect(layer.symbol()->contentMode(), sceneSize, bounds);
        const float k = float(rect.size.width / sceneSize.width);
        placement = OrvoMatrixScale(OrvoMatrixTranslate(OrvoMatrixIdentity(), float(rect.origin.x - bounds.origin.x), float(rect.origin.y - bounds.origin.y), 0),
                                    k, k, k);
    }
    children->subsurfaces.push_back(
        surfaceForLayer(*scene->rootLayer(), placement, false, groupOpacity, surfaceID, childGeometryChanged, symbolContext ? *symbolContext : context));
    m_usedSymbols.pop_back();
}
