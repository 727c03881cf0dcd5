/*
 * Creates a layer by pointer: a press fixes the start point, a drag sizes the layer, and a click
 * places one of default or symbol size. The run keeps the gesture to itself, pulling events from
 * the stream until the release. Its steps build on the parent navigator of the starting model, so
 * a new preview replaces the last one instead of adding another layer. Snapping comes from two
 * magnetic fields, one for the first point and one for the drag. A single undo step closes the
 * gesture.
 */
#include "commands/structure/KesAction_CreateLayer.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesLinePath.h"
#include "geometry/KesMagneticField.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesEditedTextSettingsEntry.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QSet>
#include <atomic>

namespace {

// Shared by every document of the process.
std::atomic<unsigned long> createLayerColorIndex{0};
// The colour index wraps at this count, so it runs 0, 1, 2, 3, 4 and then 0 again.
constexpr unsigned long kCreateLayerColorCount = 5;
constexpr KesMagnetLineKind kCreateLayerAllLines = 0x3F;
// A subset of the bits above, used while dragging out a frame; the first point and a Bezier drag
// use the full set.
constexpr KesMagnetLineKind kCreateLayerEdgeLines = 0x3;
// The press snaps with these fixed flags; modifier keys count only during the drag.
constexpr KesMagnetSettings kCreateLayerFirstPointFlags = KesMagnetSettings_Guides | KesMagnetSettings_Grid;

// Null when no scene was chosen for the symbol tool or when the model has no scene with that ID;
// callers have to cope with both.
KesScenePtr createLayerSymbolScene(const KesContext &context)
{
    const KesRedovovIDPtr &id = context.settings()->symbolToolSceneID();
    return id ? context.model()->sceneWithID(id) : nullptr;
}

// A missing scene gives a zero size, so a symbol without a scene is snapped and placed as an empty
// rectangle around the point.
KesSize2D createLayerSceneSize(const KesScenePtr &scene, const KesContext &context)
{
    if (!scene) return {0, 0};
    const cg::Rect frame = scene->frameInContext(context);
    return {frame.size.width, frame.size.height};
}

// A navigator belongs to the model it was made from. This finds its counterpart in a newer model,
// or null when either argument is null or no layer navigator comes back.
KesLayerNavigatorPtr createLayerRefound(const KesLayerNavigatorPtr &navigator, const KesObjectPtr &root)
{
    return navigator && root ? std::dynamic_pointer_cast<const KesLayerNavigator>(navigator->equivalentNavigatorWithNewRootObject(root)) : nullptr;
}

// Asks whether a layer below the root contains resizable layers; the root itself is skipped, so
// its own answer does not count.
bool createLayerSceneHasResizingLayouts(const KesScenePtr &scene)
{
    if (!scene || !scene->rootLayer()) return false;
    for (const KesLayerPtr &layer : scene->rootLayer()->allTransitiveLayers())
        if (layer != scene->rootLayer() && layer->containsResizableLayers()) return true;
    return false;
}

} // namespace

unsigned long KesAction_CreateLayer::defaultColorIndex() { return createLayerColorIndex.load(); }

void KesAction_CreateLayer::resetDefaultColorIndex() { createLayerColorIndex.store(0); }

// Accepts a pointer press in the scene editor while a layer-creating tool is active. The edited
// layer is required because the run falls back on its scene when the press lands outside all
// scenes.
bool KesAction_CreateLayer::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    if (!event->origin() || event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor) return false;
    if (event->type() != KesSystemEventType_PointerDown) return false;
    if (!KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer()) return false;
    return KesToolIsCreatingLayers(context->settings()->tool());
}

// The scene under the pointer wins over the one being edited, so a press in another scene creates
// the layer there. Inside the scene the deepest edited layer becomes the parent, except that a
// layer in content editing gives way to its own parent, which puts the new layer beside it.
KesLayerNavigatorPtr KesAction_CreateLayer::navigatorToParentLayerOfNewlyCreatedLayerInContext(const KesContext &context, KesPoint3D pointerPosition)
{
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context.model());
    KesSceneNavigatorPtr scene = modelNavigator->navigatorToSceneAtPoint(pointerPosition, context);
    if (!scene) {
        const KesLayerNavigatorPtr edited = modelNavigator->navigatorToDeepestEditedLayer();
        scene = edited ? edited->navigatorToParentScene() : nullptr;
    }
    if (!scene) return nullptr;
    KesLayerNavigatorPtr parent = scene->navigatorToDeepestEditedLayer();
    if (parent && parent->layer()->isContentEdited() && parent->navigatorToParentLayer()) parent = parent->navigatorToParentLayer();
    return parent;
}

// Picks the field for the first point by tool. The scene tool snaps against the whole model, the
// others against the future parent. A symbol gets a field only if that parent is coplanar with its
// scene. Null means no snapping, and the callers then use the raw pointer.
KesMagneticFieldPtr KesAction_CreateLayer::magneticFieldForCreatingLayerInContext(const KesContext &context, KesPoint3D pointerPosition,
                                                                                const KesTransformerPtr &transformer)
{
    const KesTool tool = context.settings()->tool();
    if (tool == KesTool_Scene)
        return KesMagneticField::magneticFieldForInitialCreationPointInModelNavigator(KesModelNavigator::navigatorWithModel(context.model()), transformer,
                                                                                      &context);
    if (!KesToolIsCreatingLayers(tool)) return nullptr;
    const KesLayerNavigatorPtr parent = navigatorToParentLayerOfNewlyCreatedLayerInContext(context, pointerPosition);
    if (!parent) return nullptr;
    if (tool == KesTool_Symbol)
        return parent->isCoplanarWithSceneInContext(context, false)
                   ? KesMagneticField::magneticFieldForPlacingSymbolInLayerNavigator(parent, transformer, &context)
                   : nullptr;
    return KesMagneticField::magneticFieldForInitialCreationPointInLayerNavigator(parent, transformer, &context);
}

// Snaps the first point and collects the interfaces that show it. The field is chosen by
// pointerPosition while oldPointerPosition is what gets moved; the run passes the same point for
// both.
void KesAction_CreateLayer::getMagnetizedPointerPosition(KesPoint3D *outMagnetizedPointerPosition, std::vector<KesInterfacePtr> *outMagnetInterfaces,
                                                         KesPoint3D oldPointerPosition, const KesLayerNavigatorPtr &parentLayerNavigator,
                                                         KesTool tool, const KesContext &context, KesPoint3D pointerPosition,
                                                         const KesTransformerPtr &transformer)
{
    KES_ASSERT(outMagnetizedPointerPosition != nullptr, "outMagnetizedPointerPosition != NULL");
    *outMagnetizedPointerPosition = KesPoint3DBad;
    if (outMagnetInterfaces) outMagnetInterfaces->clear();
    const KesMagneticFieldPtr field = magneticFieldForCreatingLayerInContext(context, pointerPosition, transformer);
    const KesSnapSettings snapSettings = context.settings()->snapSettings();
    std::vector<KesInterfacePtr> guides;
    if (tool == KesTool_Symbol) {
        // The rectangle has to be built in the parent's space, so the pointer is projected there
        // first. A 100 by 60 scene at projected point (200, 150) gives the rectangle (150, 120,
        // 100, 60).
        const KesPoint3D projected = parentLayerNavigator->intersectionPointWithRayCastThroughRootParentSpacePoint(oldPointerPosition, context);
        const KesSize2D size = createLayerSceneSize(createLayerSymbolScene(context), context);
        const cg::Rect instance(projected.x - size.width / 2, projected.y - size.height / 2, size.width, size.height);
        // The outline carries that rectangle back to the root parent's space, where the pointer
        // is; for a transformed parent its bounding box is what snaps.
        const KesLinePathPtr outline =
            parentLayerNavigator->layer()->outlinePathOfRectangle(instance, parentLayerNavigator->transformToRootParentInContext(context), context);
        const cg::Rect box = outline ? outline->boundingBox() : instance;
        // The offset stays zero without a field. Otherwise the pointer is shifted by as much as
        // the box, so an offset of (3, -2) moves (200, 150) to (203, 148), with z kept.
        KesVector2D offset{0, 0};
        if (field) field->getMagnetizedOffsetOfRect(&offset, &guides, box, kCreateLayerFirstPointFlags, snapSettings);
        *outMagnetizedPointerPosition = {oldPointerPosition.x + offset.x, oldPointerPosition.y + offset.y, oldPointerPosition.z};
        if (outMagnetInterfaces && field) {
            *outMagnetInterfaces = guides;
            outMagnetInterfaces->push_back(
                KesInterface_CreationRect::interfaceWithRect(cg::Rect(box.origin.x + offset.x, box.origin.y + offset.y, box.size.width, box.size.height)));
        }
        return;
    }
    const KesPoint3D snapped =
        field ? field->magnetizedPoint(oldPointerPosition, kCreateLayerAllLines, &guides, kCreateLayerFirstPointFlags, snapSettings) : oldPointerPosition;
    *outMagnetizedPointerPosition = snapped;
    // Unlike the symbol's rectangle, the creation point is shown even without a field, then at the
    // pointer itself.
    if (outMagnetInterfaces) {
        *outMagnetInterfaces = guides;
        outMagnetInterfaces->push_back(KesInterface_CreationPoint::interfaceWithPosition({snapped.x, snapped.y}));
    }
}

KesSystemEventStreamPtr KesAction_CreateLayer::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                  KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesModelSettingsPtr &settings = start.settings();
    const KesTool tool = settings->tool();
    const KesScenePtr symbolScene = tool == KesTool_Symbol ? createLayerSymbolScene(start) : nullptr;
    const KesLayerKind kind = KesLayerKindFromTool(tool);
    const QString proposedName = tool == KesTool_Symbol ? QStringLiteral("Symbol 1") : KesLayerKindGetDefaultName(kind);

    KesSystemEventPtr event = stream->currentEvent();
    const KesTransformerPtr transformer = event->transformer();
    const KesLayerNavigatorPtr parentLayerNavigator = navigatorToParentLayerOfNewlyCreatedLayerInContext(start, event->pointerPosition());
    KES_ASSERT(parentLayerNavigator != nullptr, "Requires a parent layer to be edited");
    // Names taken before the edit are how the new layer is recognised at the end.
    QSet<QString> namesBefore;
    for (const KesLayerPtr &sublayer : parentLayerNavigator->layer()->sublayers()) namesBefore.insert(sublayer->name());
    // Later calls build their interfaces from this starting set, so guides and previews of an
    // earlier step vanish instead of piling up.
    const KesInterfaceArrayPtr I0 = start.interfaces();

    KesPoint3D snappedStart;
    std::vector<KesInterfacePtr> firstPointInterfaces;
    getMagnetizedPointerPosition(&snappedStart, &firstPointInterfaces, event->pointerPosition(), parentLayerNavigator, tool, start,
                                 event->pointerPosition(), transformer);
    const KesPoint3D startPoint = parentLayerNavigator->intersectionPointWithRayCastThroughRootParentSpacePoint(snappedStart, start);
    // The ray through the pointer may miss the parent's plane. Leaving here, before the first
    // delegate call, keeps the tool active and records no undo step.
    if (KesPoint3DIsBad(startPoint)) return nullptr;

    // The drag's field is built for the parent the layer goes into, in
    // whose space the start point is.
    const KesMagneticFieldPtr dragField =
        KesMagneticField::magneticFieldForFinalCreationPointInLayerNavigator(parentLayerNavigator, tool, startPoint, transformer, &start);
    // The delegate goes back to the select tool at once, while the local tool and settings still
    // hold the values from the press and steer the rest of the gesture.
    delegate.setSettings(settings->replacingTool(KesTool_Select)->replacingSymbolToolSceneID(nullptr));
    delegate.setInterfaces(KesInterfacesAfter(I0, {&firstPointInterfaces}));

    const unsigned long colorIndex = createLayerColorIndex.load();
    KesModelPtr current = start.model();
    KesLayerPtr newLayer;
    // The layer is prepared once and not yet part of the model; the drag steps and the click
    // insert this same layer with different geometry.
    if (tool == KesTool_Bezier) newLayer = parentLayerNavigator->newBezierSublayerWithProposedName(proposedName, startPoint.x, startPoint.y, {0, 0});
    else if (tool == KesTool_Symbol)
        newLayer = parentLayerNavigator->newSymbolSublayerForSceneName(symbolScene ? std::optional<QString>(symbolScene->name()) : std::nullopt,
                                                                       createLayerSceneHasResizingLayouts(symbolScene), start);
    else newLayer = parentLayerNavigator->newSublayerWithProposedName(proposedName, kind, colorIndex);

    // Modifier changes are in the mask so that pressing Shift or Command re-snaps the layer even
    // when the pointer rests.
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    event = stream->nextEventMatchingMask(mask);
    std::vector<KesInterfacePtr> guides;
    while (event && event->type() != KesSystemEventType_PointerUp) {
        // The grid flag is always set, Shift adds limiting and Command drops the guides. With both
        // keys held the flags are grid and limiting.
        KesMagnetSettings flags = KesMagnetSettings_Grid;
        if (event->isShiftPressed()) flags |= KesMagnetSettings_Limiting;
        if (!event->isCommandPressed()) flags |= KesMagnetSettings_Guides;
        guides.clear();
        const KesPoint3D pointer = stream->currentEvent()->pointerPosition();
        const KesPoint3D snapped = dragField ? dragField->magnetizedPoint(pointer, tool == KesTool_Bezier ? kCreateLayerAllLines : kCreateLayerEdgeLines,
                                                                          &guides, flags, settings->snapSettings())
                                             : pointer;
        const KesPoint3D point = parentLayerNavigator->intersectionPointWithRayCastThroughRootParentSpacePoint(snapped, start);
        // A pointer position that cannot be projected skips the step, and the last good model and
        // preview stay.
        if (!KesPoint3DIsBad(point)) {
            std::vector<KesInterfacePtr> preview;
            KesModelPtr model;
            if (tool == KesTool_Bezier) {
                // The handle is the drag's distance from the start: from (10, 20) to (40, 60) it
                // is (30, 40).
                const KesVector2D handle{point.x - startPoint.x, point.y - startPoint.y};
                model = kes_cast<KesModel>(parentLayerNavigator->addNewBezierSublayer(newLayer, handle));
                const KesLayerNavigatorPtr parentNow = createLayerRefound(parentLayerNavigator, model);
                // The freshly added layer is taken from the end of the parent's sublayers in the
                // new model.
                const KesLayerNavigatorPtr added = parentNow && !parentNow->layer()->sublayers().empty()
                                                       ? parentNow->navigatorToSublayer(parentNow->layer()->sublayers().back())
                                                       : nullptr;
                const KesPathNavigatorPtr path = added ? added->navigatorToPath() : nullptr;
                if (path) {
                    const KesContextPtr stepContext = start.replacingModel(model);
                    // Start and pointer are in the parent's space but the path navigator belongs
                    // to the new layer, so both points go through the inverse transform. It is
                    // taken in a context with this step's model, since the starting one does not
                    // contain the layer.
                    const ca::Transform3D toLayer = added->transformFromLayerToParentInContext(*stepContext).inverted();
                    const KesPoint3D a = KesPoint3DApplyTransform(startPoint, toLayer), b = KesPoint3DApplyTransform(point, toLayer);
                    preview.push_back(KesInterface_BezierSegment::interfaceWithPathNavigator(
                        path, KesCurveMake({a.x, a.y}, {a.x, a.y}, {b.x, b.y}, {b.x, b.y}), false));
                }
            } else {
                // Dragging up or left gives negative sizes, which standardizing turns round: from
                // (100, 100) to (60, 130) the frame becomes (60, 100, 40, 30).
                const cg::Rect frame = cg::Rect(startPoint.x, startPoint.y, point.x - startPoint.x, point.y - startPoint.y).standardized();
                model = kes_cast<KesModel>(parentLayerNavigator->addNewSublayer(newLayer, frame));
            }
            // Remembered so that the search for the new layer after the loop looks at the last
            // model handed to the delegate.
            current = model;
            delegate.setModel(model);
            delegate.setInterfaces(KesInterfacesAfter(I0, {&guides, &preview}));
        }
        event = stream->nextEventMatchingMask(mask);
    }
    // A release soon after the press is a click: the drag is ignored.
    if (event && event->pointerPressCount() != 0) {
        // The click again starts from the original parent, so its model replaces whatever a short
        // drag had set. A Bezier layer gets a zero handle; the others are centred on the start
        // point.
        KesModelPtr model;
        if (tool == KesTool_Bezier) model = kes_cast<KesModel>(parentLayerNavigator->addNewBezierSublayer(newLayer, {0, 0}));
        else {
            const KesSize2D size = tool == KesTool_Symbol ? createLayerSceneSize(symbolScene, start)
                                                          : KesSize2D{KesLayer::defaultSize(), KesLayer::defaultSize()};
            model = kes_cast<KesModel>(parentLayerNavigator->addNewSublayer(
                newLayer, cg::Rect(startPoint.x - size.width / 2, startPoint.y - size.height / 2, size.width, size.height)));
        }
        current = model;
        delegate.setModel(model);
    }
    // Advanced once per gesture from the value read at the press, whichever tool was used; a
    // gesture that ended at a bad start point does not get here.
    createLayerColorIndex.store((colorIndex + 1) % kCreateLayerColorCount);
    delegate.setInterfaces(KesInterfacesAfter(I0, {}, {KesInterface_Cursor::interfaceWithCursorForTool(KesTool_Select)}));

    // The new layer is the one name the parent did not have before; without
    // one (a slow press without a drag) nothing was added and no text opens.
    const KesLayerNavigatorPtr parentNow = createLayerRefound(parentLayerNavigator, current);
    QString newName;
    KesLayerPtr added;
    if (parentNow)
        for (const KesLayerPtr &sublayer : parentNow->layer()->sublayers())
            if (!namesBefore.contains(sublayer->name())) {
                newName = sublayer->name();
                added = sublayer;
            }
    if (added && added->kind() == KesLayerKind_Text) {
        // Built from the settings of the press, which still name the creating tool; without
        // repeating the reset, opening the text would bring that tool back.
        const KesModelSettingsPtr selectTool = settings->replacingTool(KesTool_Select)->replacingSymbolToolSceneID(nullptr);
        delegate.setSettings(selectTool->replacingEditedText(KesEditedTextSettingsEntry::entryWithNavigator(parentNow->navigatorToSublayer(added))));
    }
    delegate.registerUndoWithName(QStringLiteral("Create %1").arg(newName));
    // Reports the tool held at the press, not the select tool that has replaced it.
    KesSendUsageEvent(QStringLiteral("create_layer"),
                      ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("tool")), ns::String::string(NSStringFromKesTool(tool))}}));
    return nullptr;
}
