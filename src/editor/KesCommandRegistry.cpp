#include "editor/KesCommandRegistry.h"

#include "platform/core/KesAssert.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// The position here is the position in the registry, so moving a name changes the order in which
// its class stands there. The array's size is entryCount: one name too many does not compile,
// while one too few leaves a null pointer at the end, so change the constant together with the
// list.
constexpr std::array<const char *, KesCommandRegistry::entryCount> kEntryNames = {
    "KesAction_StopEditingLayerText",
    "KesAction_RefreshDefaultCursor",
    "KesAction_ContinueAddingEventTarget",
    "KesAction_RefreshHovers",
    "KesAction_ZoomWithTool",
    "KesAction_HoverDragged",
    "KesAction_AcceptDrop",
    "KesAction_FinishAddingEventTarget",
    "KesAction_BezierStartExtending",
    "KesAction_BezierFinishExtending",
    "KesAction_BezierAppendControlPoint",
    "KesAction_BezierInsertPoint",
    "KesAction_BezierAddContour",
    "KesAction_BezierEditSegment",
    "KesAction_BezierRemoveSegment",
    "KesAction_ShowMenu",
    "KesAction_CleanupAfterFloatingMenuWithCommand",
    "KesAction_OpenURLWithCommand",
    "KesAction_CreateScene",
    "KesAction_CreateSceneWithCommand",
    "KesAction_TogglePerspectiveWithCommand",
    "KesAction_ToggleBlurWithCommand",
    "KesAction_ChangeSceneAnimationDurationWithCommand",
    "KesAction_SelectScene",
    "KesAction_MoveScene",
    "KesAction_CreateLayer",
    "KesAction_ResizeScene",
    "KesAction_StartAddingEventTarget",
    "KesAction_AddEvent",
    "KesAction_AddEventWithCommand",
    "KesAction_ChangeHomeScene",
    "KesAction_ChangeHomeSceneWithCommand",
    "KesAction_DeleteEventWithCommand",
    "KesAction_ChangeCauseWithCommand",
    "KesAction_UpdateEventKeyWithCommand",
    "KesAction_UpdateEventDelayWithCommand",
    "KesAction_UpdateTargetSceneWithCommand",
    "KesAction_ChangeEffectTypeWithCommand",
    "KesAction_ChangeTransitionDurationWithCommand",
    "KesAction_UpdateCommandEffectWithCommand",
    "KesAction_UpdateNotificationEffectWithCommand",
    "KesAction_UpdateCommandCauseWithCommand",
    "KesAction_UpdateNotificationCauseWithCommand",
    "KesAction_UpdateSceneAppearedCauseWithCommand",
    "KesAction_AddParameterWithCommand",
    "KesAction_DeleteParameterWithCommand",
    "KesAction_ReplaceParameterWithCommand",
    "KesAction_AddGradientStop",
    "KesAction_MoveGradientPoint",
    "KesAction_MoveGradientStop",
    "KesAction_ChangeGradientRadius",
    "KesAction_ReverseGradient",
    "KesAction_AddGradientStopAtPosition",
    "KesAction_ResizeScrollLayerContent",
    "KesAction_MoveLayerScrollOffset",
    "KesAction_RotateLayer",
    "KesAction_ResizeLayer",
    "KesAction_MoveLayerAnchor",
    "KesAction_MoveVanishingPoint",
    "KesAction_BezierSelectControlPoint",
    "KesAction_BezierToggleControlPoint",
    "KesAction_BezierMoveControlPoint",
    "KesAction_BezierMoveControlPointWithKeyboard",
    "KesAction_SelectEvent",
    "KesAction_EditTransitionWithCommand",
    "KesAction_EditTransition",
    "KesAction_StartEditingLayerPath",
    "KesAction_StartEditingLayerText",
    "KesAction_StartEditingLayer",
    "KesAction_ChangeString",
    "KesAction_DeleteSlaveHook",
    "KesAction_DeleteMasterHook",
    "KesAction_SelectLayer",
    "KesAction_ShowContextualMenuForSceneEditorSelection",
    "KesAction_RenameObject",
    "KesAction_ChangeLayerIsVisible",
    "KesAction_ChangeLayerIsLocked",
    "KesAction_MoveLayerSelection",
    "KesAction_MoveLayerSelectionWithKeyboard",
    "KesAction_AdjustAttributeValue",
    "KesAction_AdjustTimelineAttributeValue",
    "KesAction_ToggleResizing",
    "KesAction_EmbedSelection",
    "KesAction_UnembedSelection",
    "KesAction_ToggleClickThroughSelection",
    "KesAction_SelectScenesWithCommand",
    "KesAction_SelectLayersWithCommand",
    "KesAction_DeselectEverything",
    "KesAction_SelectAllScenes",
    "KesAction_SelectAllLayers",
    "KesAction_SelectAllControlPoints",
    "KesAction_SelectAllControlPointsInContourWithCommand",
    "KesAction_HoverWithCommand",
    "KesAction_RearrangeScenesWithCommand",
    "KesAction_RearrangeLayersWithCommand",
    "KesAction_AlignLayersSelection",
    "KesAction_DistributeLayersSelection",
    "KesAction_FlipLayersSelection",
    "KesAction_MoveAnchorToCenter",
    "KesAction_BringLayersForward",
    "KesAction_BringLayersToFront",
    "KesAction_SendLayersBackward",
    "KesAction_SendLayersToBack",
    "KesAction_ToggleHookKeyframe",
    "KesAction_ChangeKeyframeValuesWithCommand",
    "KesAction_EditPlayhead",
    "KesAction_MovePlayheadInTimeline",
    "KesAction_MovePlayheadInTransitionTimeline",
    "KesAction_MovePlayheadInHookTimeline",
    "KesAction_RetimeAnimationGroupInTimeline",
    "KesAction_RetimeAnimationGroupInTransitionTimeline",
    "KesAction_SelectInTimeline",
    "KesAction_SelectInTransitionTimeline",
    "KesAction_MoveSelectionInTimeline",
    "KesAction_InsertKeyframeInTimeline",
    "KesAction_DeleteSelectionInTimeline",
    "KesAction_MoveSelectionInTransitionTimeline",
    "KesAction_MergeTransitionContext",
    "KesAction_ToggleAnimationGroup",
    "KesAction_MakePointsRound",
    "KesAction_MakePointsSharp",
    "KesAction_StopEditingLayerPath",
    "KesAction_MergePoints",
    "KesAction_ApplyFill",
    "KesAction_ApplyStroke",
    "KesAction_EscapeEditingContent",
    "KesAction_DeleteSelectionInSceneEditor",
    "KesAction_RemovePointAndOpenPath",
    "KesAction_DuplicatePointAndOpenPath",
    "KesAction_ConvertToBezier",
    "KesAction_ConvertStrokeToBezier",
    "KesAction_ProjectToPlane",
    "KesAction_Union",
    "KesAction_Intersection",
    "KesAction_Difference",
    "KesAction_ToggleBold",
    "KesAction_ToggleItalic",
    "KesAction_ChangeTool",
    "KesAction_ChangeVisiblePopover",
    "KesAction_CloseSection",
    "KesAction_DiscloseSection",
    "KesAction_ToggleScrolling",
    "KesAction_ChangeSelectedGradientStop",
    "KesAction_ChangeTimeWithCommand",
    "KesAction_ChangeUIModeWithCommand",
    "KesAction_ChangeRecordingModeWithCommand",
    "KesAction_ChangeIsPlayingWithCommand",
    "KesAction_ChangeCollapsedLayersWithCommand",
    "KesAction_ReplaceRunloopTypeWithCommand",
    "KesAction_ToggleSnapSettingWithCommand",
    "KesAction_ToggleIsShowingHintsWithCommand",
    "KesAction_AddMasterHookWithCommand",
    "KesAction_AddSlaveHook",
    "KesAction_ChangeDriver",
    "KesAction_AddSlaveHookWithCommand",
    "KesAction_RepositoryFocusWithCommand",
    "KesAction_Copy",
    "KesAction_Cut",
    "KesAction_Paste",
    "KesAction_PasteStyle",
    "KesAction_Duplicate",
    "KesAction_Import",
    "KesAction_ExtractSymbol",
    "KesAction_JumpToScene",
    "KesAction_DeleteSymbolScenes",
    "KesAction_DetachSymbol",
    "KesAction_ResetSymbolWithCommand",
    "KesAction_ClosePopovers",
    "KesAction_RefreshHovers",
};

// The application's classes as handed over, and whether the registry was made of them.
struct ApplicationClasses {
    // Guards the fields below; the functions of the registry take it before they read or write
    // them.
    std::mutex mutex;
    // Empty until the hand-over. An empty list that was handed over still counts as handed over,
    // which a plain vector could not tell apart.
    std::optional<KesActionClassList> classes;
    bool registryMade = false;
};

ApplicationClasses &applicationClassState()
{
    // A local static is made on the first call, and the language makes that thread-safe, so code
    // running during static initialisation can already use it.
    static ApplicationClasses state;
    return state;
}

// Stand-ins live for the process: the registry and the processors refer to them.
struct StandIns {
    std::mutex mutex;
    // Points into owned without owning. Nothing is removed from either container, so a pointer
    // once returned stays valid.
    QHash<QString, const KesActionClass *> byName;
    std::deque<std::unique_ptr<KesActionClass>> owned;
};

// Made on first use, like the application's classes.
StandIns &standIns()
{
    static StandIns state;
    return state;
}

bool acceptsNoStream(const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &) { return false; }
// Never asked, as no stream is accepted; hands the stream on unchanged.
KesSystemEventStreamPtr handsTheStreamOn(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &) { return stream; }

const KesActionClass *standInNamed(const QString &name)
{
    StandIns &state = standIns();
    std::lock_guard lock(state.mutex);
    // QHash::value gives a null pointer for a name it does not hold, so a miss falls through to
    // the making.
    if (const KesActionClass *found = state.byName.value(name)) return found;
    // The class is held by unique_ptr, so its address stays the same however the container grows;
    // the registry keeps that bare address.
    state.owned.push_back(std::make_unique<KesActionClass>(name, &acceptsNoStream, &handsTheStreamOn));
    const KesActionClass *made = state.owned.back().get();
    state.byName.insert(name, made);
    return made;
}

} // namespace

const std::array<const char *, KesCommandRegistry::entryCount> &KesCommandRegistry::entryNames() { return kEntryNames; }

bool KesCommandRegistry::isStandIn(const KesActionClass *actionClass)
{
    if (!actionClass) return false;
    StandIns &state = standIns();
    std::lock_guard lock(state.mutex);
    return state.byName.value(actionClass->className()) == actionClass;
}

KesActionClassList KesCommandRegistry::actionClassesForNames(const std::vector<QString> &names, const KesActionClassList &classes)
{
    QHash<QString, const KesActionClass *> byName;
    // The classes must not be null, as their names are read here. Of two classes with one name the
    // later would replace the earlier, which setApplicationClasses rules out for the application's
    // list.
    for (const KesActionClass *actionClass : classes) byName.insert(actionClass->className(), actionClass);
    KesActionClassList registry;
    registry.reserve(names.size());
    for (const QString &name : names) {
        const KesActionClass *actionClass = byName.value(name);
        registry.push_back(actionClass ? actionClass : standInNamed(name));
    }
    return registry;
}

// The lambda runs once, on the first call, and later calls return the same list. Other threads
// calling meanwhile wait until it is made.
const KesActionClassList &KesCommandRegistry::actionClasses()
{
    static const KesActionClassList registry = [] {
        std::vector<QString> names;
        names.reserve(entryCount);
        for (const char *name : kEntryNames) names.push_back(QString::fromLatin1(name));
        ApplicationClasses &state = applicationClassState();
        KesActionClassList classes;
        {
            // The lock covers only the check and the copy. It is released before the entries are
            // matched, so this mutex is not held while standInNamed takes the other one.
            std::lock_guard lock(state.mutex);
            KES_ASSERT(state.classes.has_value(), "The command classes were not handed to the registry before its first use");
            state.registryMade = true;
            classes = *state.classes;
        }
        return actionClassesForNames(names, classes);
    }();
    return registry;
}

// True after a hand-over even when the list was empty, so ask this rather than testing
// applicationClasses for emptiness.
bool KesCommandRegistry::hasApplicationClasses()
{
    ApplicationClasses &state = applicationClassState();
    std::lock_guard lock(state.mutex);
    return state.classes.has_value();
}

// Returns a copy made under the lock, so the caller can walk it without holding anything.
KesActionClassList KesCommandRegistry::applicationClasses()
{
    ApplicationClasses &state = applicationClassState();
    std::lock_guard lock(state.mutex);
    return state.classes.value_or(KesActionClassList{});
}

// Checks the whole list before storing it. The checks come first even for a repeated hand-over,
// and the lock is held throughout, so two threads cannot both find the list missing.
void KesCommandRegistry::setApplicationClasses(const KesActionClassList &classes)
{
    ApplicationClasses &state = applicationClassState();
    std::lock_guard lock(state.mutex);
    QSet<QString> names;
    for (const KesActionClass *actionClass : classes) {
        // Must come before the name checks, which read through the pointer.
        KES_ASSERT(actionClass != nullptr, "actionClass != nil");
        // Classes are matched to entries by name alone, so with two of one name only one could get
        // the place.
        KES_ASSERT(!names.contains(actionClass->className()), "Two command classes named %@", actionClass->className());
        names.insert(actionClass->className());
    }
    // The comparison is of pointers in order: the same classes in another order are a different
    // list. The first list stays because a registry may already have been made of it.
    if (state.classes) {
        // Handing the same list again (each test of a program may) changes nothing.
        KES_ASSERT(*state.classes == classes, "The command classes were handed to the registry twice");
        return;
    }
    state.classes = classes;
}

void KesCommandRegistry::verifyClassesAreRegistered(const KesActionClassList &classes, const KesActionClassList &registry)
{
    const QSet<const KesActionClass *> registered(registry.begin(), registry.end());
    for (const KesActionClass *actionClass : classes) {
        // Classes with other names may stay out of the registry, so they are passed over rather
        // than reported.
        if (!actionClass->className().startsWith(QLatin1String("KesAction"))) continue;
        KES_ASSERT(registered.contains(actionClass), "LOL you forgot to add %@ to the list of processed KesActions", actionClass->className());
    }
}

// Asking for the registry makes it if nothing has yet, so the classes must have been handed over
// before this is called. What it catches is a new command class whose name was not added to the
// entry names.
void KesCommandRegistry::verifyAllKesActionClassesAreRegistered()
{
    verifyClassesAreRegistered(applicationClasses(), actionClasses());
}
