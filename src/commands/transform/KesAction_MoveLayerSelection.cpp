/*
 * Runs the move of the selected layers, for the pointer and, through the hooks, for the keyboard.
 * The loop takes a grabbed point from the starting model, snaps each new position, cuts its ray
 * with one fixed plane and passes the whole offset to the step methods. Those prepare a source and
 * target pair once per target, importing copies or carrying layers to another scene, and then move
 * the target's selection. The pair, the magnetic field and the hint are kept between steps; the
 * rest is worked out again from the start. After the loop come the click case, the usage event and
 * the undo title.
 */
#include "commands/transform/KesAction_MoveLayerSelection.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/transform/KesAction_MoveLayerSelectionWithKeyboard.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "foundation/KesLinePath.h"
#include "geometry/KesMagneticField.h"
#include "handles/KesGizmo.h"
#include "handles/KesGizmo_AddEvent.h"
#include "handles/KesGizmo_LayerSelection.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesNavigatorChains.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <limits>

namespace {

// A navigator belongs to one root object, so after a step that yields a new model it must be
// looked up again there before use. Answers null when the navigator or root is null or the match
// is of another type.
template <class Navigator>
std::shared_ptr<const Navigator> moveSelectionRefound(const std::shared_ptr<const Navigator> &navigator, const KesObjectPtr &root)
{
    if (!navigator || !root) return nullptr;
    return std::dynamic_pointer_cast<const Navigator>(navigator->equivalentNavigatorWithNewRootObject(root));
}

KesModelPtr moveSelectionModelOf(const KesNavigatorPtr &navigator) { return kes_cast<KesModel>(KesRootObjectOfNavigator(navigator)); }

// Without a transformer the scale is 1, which leaves the flatness unscaled.
double moveSelectionFlatnessOf(const KesSystemEvent &event) { return event.transformer() ? event.transformer()->flatnessScale() : 1; }

bool moveSelectionIsFromSceneEditor(const KesSystemEvent &event)
{
    const KesSystemEventOriginKind kind = event.origin() ? event.origin()->originKind() : KesSystemEventOriginKind_Other;
    return kind == KesSystemEventOriginKind_SceneEditor || kind == KesSystemEventOriginKind_SceneTransitionEditor;
}

} // namespace

bool KesAction_MoveLayerSelection::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    if (!moveSelectionIsFromSceneEditor(*event) || event->type() != KesSystemEventType_PointerDown) return false;
    if (context->settings()->tool() != KesTool_Select) return false;
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    const KesLayerNavigatorPtr found =
        modelNavigator->navigatorToSublayerOfDeepestEditedLayerAtPoint(event->pointerPosition(), true, moveSelectionFlatnessOf(*event), *context);
    // Besides a layer under the pointer there must be an edited layer, because the loop asserts on
    // it.
    if (!found || !modelNavigator->navigatorToDeepestEditedLayer()) return false;
    const KesLayerNavigatorPtr parent = found->navigatorToParentLayer();
    if (!parent) return false;
    const KesLayerArray &selected = parent->layer()->selectedSublayers();
    // The layer hit must itself be selected in its parent. Both come from the same model, so
    // comparing the objects is enough.
    return std::find(selected.begin(), selected.end(), found->layer()) != selected.end();
}

KesSystemEventStreamPtr KesAction_MoveLayerSelection::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                         KesActionDelegate &delegate)
{
    // The class passes itself as the hooks, so every Hooks:: call in the loop resolves to the
    // methods below.
    return executeEventStreamWithHooks<KesAction_MoveLayerSelection>(stream, context, delegate);
}

// ---- the hooks of the pointer move

KesLayerNavigatorPtr KesAction_MoveLayerSelection::layerNavigatorForEvent(const KesSystemEvent &event, const KesContext &context)
{
    const double flatness = moveSelectionFlatnessOf(event);
    const KesLayerNavigatorPtr parent = KesModelNavigator::navigatorWithModel(context.model())->navigatorToDeepestEditedLayer();
    const KesInterface *gizmo = event.gizmo().get();
    // The frame of several layers stands on their edited parent: the grabbed
    // layer is the one under the pointer there.
    if (const auto *multiple = dynamic_cast<const KesGizmo_LayerSelection_Multiple *>(gizmo)) {
        // The search starts from the frame's own layer, not from the edited layer looked up above.
        const KesLayerNavigatorPtr frameParent = multiple->layerNavigator();
        return frameParent ? frameParent->navigatorToSublayerAtPoint(event.pointerPosition(), false, flatness, context) : nullptr;
    }
    if (const auto *single = dynamic_cast<const KesGizmo_LayerSelection *>(gizmo)) return single->layerNavigator();
    if (const auto *sceneOutline = dynamic_cast<const KesGizmo_SceneOutline *>(gizmo)) {
        const KesSceneNavigatorPtr scene = sceneOutline->sceneNavigator();
        // A scene outline has no layer of its own, so the grabbed layer is looked for under the
        // scene's root.
        const KesLayerNavigatorPtr root = scene ? scene->navigatorToRootLayer() : nullptr;
        return root ? root->navigatorToSublayerAtPoint(event.pointerPosition(), false, flatness, context) : nullptr;
    }
    if (!parent) return nullptr;
    // With none of these handles the first layer of the ordered selection stands for the whole. An
    // empty selection gives null, which the loop's assertion refuses.
    const KesLayerArray ordered = parent->layer()->orderedSelectedSublayers();
    return ordered.empty() ? nullptr : parent->navigatorToSublayer(ordered.front());
}

KesPoint3D KesAction_MoveLayerSelection::effectiveInitialPointerPositionForEvent(const KesSystemEvent &event, const KesLayerNavigatorPtr &, double,
                                                                                 const KesContext &)
{
    return event.pointerPosition();
}

KesPoint3D KesAction_MoveLayerSelection::effectiveContinuedPointerPositionForEvent(const KesSystemEvent &event, KesPoint3D,
                                                                                   const KesAction_Keyboard_AccumulatorPtr &)
{
    // The pointer position is already absolute; the initial position and the accumulator matter
    // only to hooks that add an offset up themselves.
    return event.pointerPosition();
}

bool KesAction_MoveLayerSelection::shouldTerminateActionLoopForEvent(const KesSystemEvent &event, const KesAction_Keyboard_AccumulatorPtr &)
{
    return event.type() == KesSystemEventType_PointerUp;
}

KesMagnetSettings KesAction_MoveLayerSelection::magnetSettingsForEvent(const KesSystemEvent &event)
{
    // The three keys act independently: Shift with Command gives Limiting and Grid without Guides,
    // and no key at all gives Guides and Grid.
    KesMagnetSettings settings = 0;
    if (!event.isCommandPressed()) settings |= KesMagnetSettings_Guides;
    if (event.isShiftPressed()) settings |= KesMagnetSettings_Limiting;
    if (!event.isControlPressed()) settings |= KesMagnetSettings_Grid;
    return settings;
}

// ---- one step

KesModelPtr KesAction_MoveLayerSelection::modelByMovingSelection(const KesLayerNavigatorPtr &source, const KesLayerNavigatorPtr &target,
                                                                 KesLayerNavigatorPtr *previouslyPreparedSource,
                                                                 KesLayerNavigatorPtr *previouslyPreparedTarget, KesVector3D offset,
                                                                 bool isDuplicating, const KesContext &context)
{
    KES_ASSERT(previouslyPreparedTarget != nullptr, "previouslyPreparedTargetLayerNavigator != NULL");
    KesLayerNavigatorPtr localSource;
    // Without a source slot the local one starts empty, so the pair is prepared anew on that call.
    KesLayerNavigatorPtr *sourceSlot = previouslyPreparedSource ? previouslyPreparedSource : &localSource;
    // Whether copies are made is settled when a pair is prepared: the
    // duplicate flag is no part of this comparison.
    const bool cached = *sourceSlot && *previouslyPreparedTarget &&
                        KesIsEqual((*previouslyPreparedTarget)->layer()->redovovID(), target->layer()->redovovID()) &&
                        KesIsEqual((*sourceSlot)->layer()->redovovID(), source->layer()->redovovID());
    if (!cached) getPreparedSourceLayerNavigator(sourceSlot, previouslyPreparedTarget, source, target, isDuplicating, context);
    const KesLayerNavigatorPtr &preparedSource = *sourceSlot;
    const KesLayerNavigatorPtr &preparedTarget = *previouslyPreparedTarget;
    // The prepared navigators belong to their own model, so the frames below and the move have to
    // be worked out in a context holding that model, not in the starting one.
    const KesContextPtr stepContext =
        context.replacingModel(moveSelectionModelOf(preparedTarget), context.settings(), context.interfaces());
    const cg::Point targetOrigin = preparedTarget->navigatorToParentScene()->scene()->frameInContext(*stepContext).origin;
    const cg::Point sourceOrigin = preparedSource->navigatorToParentScene()->scene()->frameInContext(*stepContext).origin;
    // Layers carried to another scene are placed relative to that scene's origin, so the distance
    // between the origins is taken off. With the source at x 0, the target at x 400 and an offset
    // of 450, the layers move by 50. Within one scene the difference is zero and the offset passes
    // unchanged.
    const KesVector3D shifted{offset.x - (targetOrigin.x - sourceOrigin.x), offset.y - (targetOrigin.y - sourceOrigin.y), offset.z};
    return modelByMovingSelectionInTargetLayerNavigator(preparedTarget, shifted, *stepContext);
}

void KesAction_MoveLayerSelection::getPreparedSourceLayerNavigator(KesLayerNavigatorPtr *preparedSource, KesLayerNavigatorPtr *preparedTarget,
                                                                   const KesLayerNavigatorPtr &source, const KesLayerNavigatorPtr &target,
                                                                   bool isDuplicating, const KesContext &context)
{
    // Scenes are compared as objects, which works because source and target are navigators into
    // the same model here. The test has to come before the import, which puts T into a new model.
    const bool sameScene = target->navigatorToParentScene()->scene() == source->navigatorToParentScene()->scene();
    KesLayerNavigatorPtr T = target;
    KesLayerNavigatorPtr B = source;
    if (isDuplicating) {
        // Copies are made from the source's selection while the originals stay where they are. The
        // import answers a new model, so T is found again in it.
        const KesModelPtr imported = T->importSelectedLayersFromLayerNavigator(*B, T->layer()->indexForInsertingPastedSublayers(), true);
        T = moveSelectionRefound(T, imported);
    }
    // Within one scene nothing needs carrying over: a plain move keeps the target as given, and a
    // duplication already has its copies in T. The source only has to be found in the target's
    // model, so that the pair shares one root.
    if (sameScene) {
        *preparedTarget = T;
        *preparedSource = moveSelectionRefound(B, moveSelectionModelOf(T));
        return;
    }
    KesModelPtr model = moveSelectionModelOf(T);
    // Copies have already reached the other scene through the import; only a plain move still has
    // to take the layers out of the source.
    if (!isDuplicating) {
        // Sharing the context this way requires that the caller's context is owned by a shared
        // pointer; std::enable_shared_from_this throws otherwise.
        KesContextPtr stepContext = std::static_pointer_cast<const KesContext>(context.shared_from_this());
        if (T->layer()->kind() != KesLayerKind_Group) {
            model = kes_cast<KesModel>(B->makeSelectedLayersSuitableFor3DGroupsInContext(context));
            // The call above yields a new model. Both navigators and the context must follow it,
            // or the transfer below would mix layers of two models.
            B = moveSelectionRefound(B, model);
            T = moveSelectionRefound(T, model);
            stepContext = context.replacingModel(model);
        }
        model = KesModelNavigator::navigatorWithModel(model)->transferLayers(B->layer()->orderedSelectedSublayers(), T->layer(),
                                                                             std::numeric_limits<long>::max(), true, *stepContext);
    }
    // The other scene becomes the selected and edited one, its root the edited layer.
    const KesModelPtr edited = kes_cast<KesModel>(moveSelectionRefound(T, model)->edit());
    *preparedTarget = moveSelectionRefound(T, edited);
    *preparedSource = moveSelectionRefound(B, edited);
}

KesModelPtr KesAction_MoveLayerSelection::modelByMovingSelectionInTargetLayerNavigator(const KesLayerNavigatorPtr &target, KesVector3D offset,
                                                                                      const KesContext &context)
{
    // Moves whatever is selected in the target, so the preparation must leave the layers to be
    // moved selected there.
    return kes_cast<KesModel>(target->moveSelectedSublayersByOffset(offset, context));
}

// ---- the loop, written once over the class hooks

template <class Hooks>
KesSystemEventStreamPtr KesAction_MoveLayerSelection::executeEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                  KesActionDelegate &delegate)
{
    // The hooks are static methods resolved at compile time through the template argument, not
    // virtual calls. A hook called without the Hooks:: prefix would ignore a subclass's version.
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesModelSettingsPtr &settings = start.settings();
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(start.model());
    const KesLayerNavigatorPtr B = modelNavigator->navigatorToDeepestEditedLayer();
    KES_ASSERT(B != nullptr, "Requires a parent layer to be edited");
    const KesUIMode uiMode = settings->uiMode();

    KesSystemEventPtr event = stream->currentEvent();
    const double flatness = moveSelectionFlatnessOf(*event);
    // P0 is in the root parent's space, like the pointer positions. The later positions, the
    // snapping and the selection's rectangle all refer to it, so it must not change during the
    // loop.
    const KesPoint3D P0 = Hooks::effectiveInitialPointerPositionForEvent(*event, B, flatness, start);
    const KesLayerNavigatorPtr L = Hooks::layerNavigatorForEvent(*event, start);
    KES_ASSERT(L != nullptr, "Requires a layer to be moved.");

    // The drag plane: through the grabbed point, facing the viewer, in the parent's space.
    const KesPoint3D X0 =
        KesPoint3DApplyTransform(L->intersectionPointWithRayCastThroughRootParentSpacePoint(P0, start), L->transformFromLayerToParentInContext(start));
    // Returns before the delegate is touched: neither interfaces, model nor undo are affected when
    // the grabbed point can't be found.
    if (KesPoint3DIsBad(X0)) return nullptr;
    // Each step cuts its ray with this same plane. Its normal is the z axis, so the depth of the
    // grabbed point is kept and the drag moves the layers in x and y.
    const KesPlane3D plane = KesPlane3DMake(X0, {0, 0, 1});

    // Snapping works on a flat rectangle, so a selection that isn't coplanar with the scene skips
    // the field and moves freely.
    const bool coplanar = B->isSelectionCoplanarWithSceneInContext(start);
    const KesLinePathPtr selectionOutline =
        B->layer()->outlinePathOfCustomSublayers(B->layer()->selectedSublayers(), B->transformToRootParentInContext(start), flatness, start);
    // The resting rectangle of the selection, in the same space as P0. It is never moved; the
    // field gets it together with P0 and the current position. Without an outline it is empty.
    const cg::Rect R = selectionOutline ? selectionOutline->boundingBox() : cg::Rect();
    const ca::Transform3D toRootParent = B->transformToRootParentInContext(start);

    // The hint's text is measured when it is made: make it again only when
    // the modifier keys change (the snap settings stay for the gesture).
    KesInterfacePtr hint;
    std::uint64_t hintModifiers = 0;
    const auto hintForModifiers = [&](std::uint64_t modifiers) {
        if (!hint || modifiers != hintModifiers) {
            hint = KesInterface_Hint::hintForMoveLayerWithSnapSettings(settings->snapSettings(), modifiers);
            hintModifiers = modifiers;
        }
        return hint;
    };
    // Every step adds its interfaces to this starting array, not to the array shown before, so the
    // guides of an earlier step disappear by themselves.
    const KesInterfaceArrayPtr I0 = start.interfaces();
    delegate.setInterfaces(KesInterfacesAfter(I0, {}, {hintForModifiers(event->modifierKeysPressed())}));
    const KesAction_Keyboard_AccumulatorPtr accumulator = Hooks::emptyAccumulator();
    // The opening event is fed in before the loop, so that hooks with an accumulator also count
    // the press that started the run.
    Hooks::updateAccumulator(accumulator, *event);

    // These two slots outlive the single step. They let a duplication import its copies once and
    // then move the same copies, instead of making new ones on every event.
    KesLayerNavigatorPtr preparedSource, preparedTarget;
    // Tells a drag from a click after the loop.
    bool iterationRan = false;
    bool duplicate = false;
    const KesSceneNavigatorPtr S0 = B->navigatorToParentScene();
    // The resting layers do not move during the gesture, so the field is
    // gathered from the starting model once per target scene, duplication
    // and transformer, and reused by the steps that share them.
    KesMagneticFieldPtr field;
    // This and the next two values record what the field was gathered for; a step that differs in
    // one of them gathers it again.
    const KesScene *fieldScene = nullptr;
    bool fieldDuplicates = false;
    KesTransformerPtr fieldTransformer;
    const auto gatherField = [&](const KesSceneNavigatorPtr &S, const KesLayerNavigatorPtr &T, bool otherScene, bool duplicates,
                                 const KesTransformerPtr &transformer) {
        // The field asks every layer's path to the root: each card's once.
        const KesLayerNavigator::RootTransformMemo memo(&start);
        field = KesMagneticField::magneticFieldForMovingSelectionInLayerNavigator(T, R, otherScene, duplicates, transformer, &start);
        fieldScene = S->scene().get();
        fieldDuplicates = duplicates;
        fieldTransformer = transformer;
    };
    // While the press waits for the first drag, the field most drags begin
    // with (this scene, the press's modifier keys and transformer) is
    // gathered, once the press's own state is shown; a first step that
    // needs another gathers its own as before.
    const std::function<void()> gatherFieldWhileWaiting = [&, pressDuplicates = event->isOptionPressed() && uiMode != KesUIMode_Transition,
                                                           pressTransformer = event->transformer()] {
        // A field that is already there is kept, so a repeated call while waiting costs nothing.
        // The duplicate flag and transformer are captured by value because the event variable
        // moves on.
        if (coplanar && !field) gatherField(S0, B, false, pressDuplicates, pressTransformer);
    };
    for (bool first = true;; first = false) {
        // When the hook answers true, the opening event makes no step of its own and the loop
        // waits for the next one. When it answers false, the opening event is the first step.
        if (!first || Hooks::shouldRequestNewEventInActionLoopIteration()) {
            KesSystemEventPtr next = first ? stream->nextEventMatchingMask(Hooks::actionLoopEventMask(), gatherFieldWhileWaiting)
                                           : stream->nextEventMatchingMask(Hooks::actionLoopEventMask());
            // The stream has ended; the event variable still holds the last event, which the click
            // test below reads.
            if (!next) break;
            Hooks::updateAccumulator(accumulator, *next);
            event = next;
        }
        bool streamEnded = false;
        while (Hooks::shouldSkipActionLoopEvent(*event, accumulator)) {
            KesSystemEventPtr next = stream->nextEventMatchingMask(Hooks::actionLoopEventMask());
            if (!next) {
                streamEnded = true;
                break;
            }
            // Skipped events reach the accumulator too, so its state stays complete although they
            // move nothing.
            Hooks::updateAccumulator(accumulator, *next);
            event = next;
        }
        // Tested after the accumulator has seen the event. The event that ends the loop makes no
        // step, so the model of the last step is the final one.
        if (streamEnded || Hooks::shouldTerminateActionLoopForEvent(*event, accumulator)) break;

        KesPoint3D P = Hooks::effectiveContinuedPointerPositionForEvent(*event, P0, accumulator);
        duplicate = event->isOptionPressed() && uiMode != KesUIMode_Transition;
        KesSceneNavigatorPtr S = S0;
        if (Hooks::canMoveSelectionToAnotherScene())
            if (const KesSceneNavigatorPtr under = modelNavigator->navigatorToSceneAtPoint(P, start)) S = under;
        // S falls back to the starting scene when no scene lies under the pointer, so dragging
        // across empty canvas keeps the layers at home. In the other case the target is the root
        // of the scene found.
        const bool otherScene = S->scene() != S0->scene();
        const KesLayerNavigatorPtr T = otherScene ? S->navigatorToRootLayer() : B;

        std::vector<KesInterfacePtr> magnets;
        if (coplanar) {
            if (!field || fieldScene != S->scene().get() || fieldDuplicates != duplicate || fieldTransformer != event->transformer())
                gatherField(S, T, otherScene, duplicate, event->transformer());
            // Replaces P with the snapped position and collects the guides to be shown; all that
            // follows uses the snapped point.
            P = field->magnetizedPositionWhenMovingRect(R, P0, P, &magnets, Hooks::magnetSettingsForEvent(*event), settings->snapSettings());
        }
        // Set before the checks for bad points, so a drag whose points are all unusable is still
        // not taken for a click.
        iterationRan = true;
        // The line through P along z, brought from the root parent's space into the parent's
        // space, where the drag plane lies.
        const KesLine3D ray = B->transformRayFromRootParentInContext(KesLine3D{P, {P.x, P.y, P.z + 1}}, start);
        if (KesLine3DIsBad(ray)) continue;
        const KesPoint3D Q = KesPlane3DIntersectionWithLine(ray, plane);
        // Skips a point with no usable place on the plane or in front of the viewer; the delegate
        // keeps the last good model.
        if (KesPoint3DIsBad(Q) || KesPoint3DIsBad(KesPoint3DApplyTransformInFront(Q, toRootParent))) continue;

        std::vector<KesInterfacePtr> extra;
        if (duplicate) extra.push_back(KesInterface_Cursor::interfaceWithCursorDragCopy());
        // The whole way from the grabbed point, not the way since the last event. With X0 at (100,
        // 100) and Q at (130, 90) it is (30, -10, 0), however many events came between.
        const KesVector3D offset{Q.x - X0.x, Q.y - X0.y, Q.z - X0.z};
        // The navigators and context passed are those of the start; only the two slots carry
        // anything over. This call does not go through Hooks, so hiding it in a subclass has no
        // effect on the loop.
        const KesModelPtr stepModel = modelByMovingSelection(B, T, &preparedSource, &preparedTarget, offset, duplicate, start);
        delegate.setModel(stepModel);
        // The add-event button of a single moving layer fades out while it moves.
        if (const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(stepModel)->navigatorToDeepestEditedLayer()) {
            const KesLayerArray &moving = edited->layer()->selectedSublayers();
            if (moving.size() == 1) extra.push_back(KesGizmo_AddEvent::gizmoWithLayerNavigator(edited->navigatorToSublayer(moving.front()))->hidden());
        }
        delegate.setInterfaces(KesInterfacesAfter(I0, {&extra, &magnets}, {hintForModifiers(event->modifierKeysPressed())}));
    }

    delegate.setSettings(settings->replacingRunloopType(0));
    // The name comes from the selection at the start, so copies or a change of scene don't alter
    // it. One layer called Card gives "Move Card", two layers give "Move Layers".
    const KesLayerArray &startingSelection = B->layer()->selectedSublayers();
    const QString subject = startingSelection.size() == 1 ? startingSelection.front()->displayName() : QStringLiteral("Layers");
    QString title = duplicate ? QStringLiteral("Move & Duplicate %1").arg(subject) : QStringLiteral("Move %1").arg(subject);

    const ns::DictionaryPtr data = ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("keyboard")), ns::num(Hooks::isKeyboardMove())}});
    // A click: released without a step and without Shift. A run that ends on another kind of
    // event, such as a key-up, takes the other branch.
    if (!iterationRan && !event->isShiftPressed() && event->type() == KesSystemEventType_PointerUp) {
        KesLayerNavigatorPtr V = modelNavigator->navigatorToVisibleLayerAtPoint(event->pointerPosition(), flatness, start);
        // Unless clicking through is set, the layer hit is replaced by the step from the edited
        // layer toward it, and kept only if that step is a direct child of the edited layer. A
        // click on a shape inside a group therefore picks the group, and a hit that leads
        // elsewhere picks nothing.
        if (V && !settings->clickThroughSelection()) {
            const auto W = std::dynamic_pointer_cast<const KesLayerNavigator>(KesNavigatorStepTowardNavigator(B, V));
            V = W && W->parent() && KesIsEqual(W->parent()->navigatedObject(), B->navigatedObject()) ? W : nullptr;
        }
        if (V && V->navigatorToParentLayer()) {
            const KesModelPtr selected = kes_cast<KesModel>(V->navigatorToParentLayer()->editAllParentsAndSelectSublayers({V->layer()}));
            // If the selection stays as it was, neither the model nor the title changes.
            if (selected && selected != start.model()) {
                delegate.setModel(selected);
                title = QStringLiteral("Select Layer");
            }
        }
        KesSendUsageEvent(QStringLiteral("select_layer_in_move_layer_selection"), data);
    } else {
        KesSendUsageEvent(duplicate ? QStringLiteral("move_and_duplicate_layer_selection") : QStringLiteral("move_layer_selection"), data);
    }
    // Removes the hint, guides and cursor by going back to the starting array, unless the hooks
    // want them to stay.
    if (!Hooks::shouldContinueDisplayingInterfacesAfterActionEnds()) delegate.setInterfaces(I0);
    delegate.registerUndoWithName(title);
    return delegate.updatedEventStream(stream);
}

// The template's body is only in this file, so each class used as Hooks from another source file
// needs its own instantiation here; without it the program doesn't link.
template KesSystemEventStreamPtr KesAction_MoveLayerSelection::executeEventStreamWithHooks<KesAction_MoveLayerSelection>(
    const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &);
template KesSystemEventStreamPtr KesAction_MoveLayerSelection::executeEventStreamWithHooks<KesAction_MoveLayerSelectionWithKeyboard>(
    const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &);
