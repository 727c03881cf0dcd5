/*
 * Builds the list of action classes that the program's commands are made of, from clipboard and
 * path editing to timeline and transform actions. It holds no logic of its own: each entry is the
 * address of the class object that KesActionClassOf gives for one action type, and the includes
 * supply those types. A new action therefore needs two additions here, its header and its entry.
 * Leaving out the entry causes no compile error; the class is then just missing from the returned
 * list.
 */
#include "commands/KesCommandClasses.h"

#include "commands/clipboard/KesAction_AcceptDrop.h"
#include "commands/clipboard/KesAction_Copy.h"
#include "commands/clipboard/KesAction_Cut.h"
#include "commands/clipboard/KesAction_Duplicate.h"
#include "commands/clipboard/KesAction_HoverDragged.h"
#include "commands/clipboard/KesAction_Import.h"
#include "commands/clipboard/KesAction_Paste.h"
#include "commands/clipboard/KesAction_PasteStyle.h"
#include "commands/drivers/KesAction_AddMasterHookWithCommand.h"
#include "commands/drivers/KesAction_AddSlaveHook.h"
#include "commands/drivers/KesAction_AddSlaveHookWithCommand.h"
#include "commands/drivers/KesAction_ChangeDriver.h"
#include "commands/drivers/KesAction_DeleteMasterHook.h"
#include "commands/drivers/KesAction_DeleteSlaveHook.h"
#include "commands/drivers/KesAction_ToggleHookKeyframe.h"
#include "commands/events/KesAction_AddEvent.h"
#include "commands/events/KesAction_AddEventWithCommand.h"
#include "commands/events/KesAction_ChangeCauseWithCommand.h"
#include "commands/events/KesAction_ChangeEffectTypeWithCommand.h"
#include "commands/events/KesAction_ChangeHomeScene.h"
#include "commands/events/KesAction_ChangeHomeSceneWithCommand.h"
#include "commands/events/KesAction_ChangeTransitionDurationWithCommand.h"
#include "commands/events/KesAction_DeleteEventWithCommand.h"
#include "commands/events/KesAction_ContinueAddingEventTarget.h"
#include "commands/events/KesAction_EditTransition.h"
#include "commands/events/KesAction_EditTransitionWithCommand.h"
#include "commands/events/KesAction_JumpToScene.h"
#include "commands/events/KesAction_MergeTransitionContext.h"
#include "commands/events/KesAction_FinishAddingEventTarget.h"
#include "commands/events/KesAction_SelectEvent.h"
#include "commands/events/KesAction_StartAddingEventTarget.h"
#include "commands/events/KesAction_UpdateCommandCauseWithCommand.h"
#include "commands/events/KesAction_UpdateCommandEffectWithCommand.h"
#include "commands/events/KesAction_UpdateEventDelayWithCommand.h"
#include "commands/events/KesAction_UpdateEventKeyWithCommand.h"
#include "commands/events/KesAction_UpdateNotificationCauseWithCommand.h"
#include "commands/events/KesAction_UpdateNotificationEffectWithCommand.h"
#include "commands/events/KesAction_UpdateSceneAppearedCauseWithCommand.h"
#include "commands/events/KesAction_UpdateTargetSceneWithCommand.h"
#include "commands/gradients/KesAction_AddGradientStop.h"
#include "commands/gradients/KesAction_AddGradientStopAtPosition.h"
#include "commands/gradients/KesAction_ApplyFill.h"
#include "commands/gradients/KesAction_ApplyStroke.h"
#include "commands/gradients/KesAction_ChangeGradientRadius.h"
#include "commands/gradients/KesAction_ChangeSelectedGradientStop.h"
#include "commands/gradients/KesAction_MoveGradientPoint.h"
#include "commands/gradients/KesAction_MoveGradientStop.h"
#include "commands/gradients/KesAction_ReverseGradient.h"
#include "commands/menus/KesAction_ShowContextualMenuForSceneEditorSelection.h"
#include "commands/menus/KesAction_ShowMenu.h"
#include "commands/paths/KesAction_BezierAddContour.h"
#include "commands/paths/KesAction_BezierAppendControlPoint.h"
#include "commands/paths/KesAction_BezierEditSegment.h"
#include "commands/paths/KesAction_BezierFinishExtending.h"
#include "commands/paths/KesAction_BezierInsertPoint.h"
#include "commands/paths/KesAction_BezierMoveControlPoint.h"
#include "commands/paths/KesAction_BezierMoveControlPointWithKeyboard.h"
#include "commands/paths/KesAction_BezierRemoveSegment.h"
#include "commands/paths/KesAction_BezierSelectControlPoint.h"
#include "commands/paths/KesAction_BezierStartExtending.h"
#include "commands/paths/KesAction_BezierToggleControlPoint.h"
#include "commands/paths/KesAction_ConvertStrokeToBezier.h"
#include "commands/paths/KesAction_ConvertToBezier.h"
#include "commands/paths/KesAction_Difference.h"
#include "commands/paths/KesAction_DuplicatePointAndOpenPath.h"
#include "commands/paths/KesAction_Intersection.h"
#include "commands/paths/KesAction_MakePointsRound.h"
#include "commands/paths/KesAction_MakePointsSharp.h"
#include "commands/paths/KesAction_MergePoints.h"
#include "commands/paths/KesAction_RemovePointAndOpenPath.h"
#include "commands/paths/KesAction_SelectAllControlPoints.h"
#include "commands/paths/KesAction_SelectAllControlPointsInContourWithCommand.h"
#include "commands/paths/KesAction_StartEditingLayerPath.h"
#include "commands/paths/KesAction_StopEditingLayerPath.h"
#include "commands/paths/KesAction_Union.h"
#include "commands/scenes/KesAction_CreateScene.h"
#include "commands/scenes/KesAction_CreateSceneWithCommand.h"
#include "commands/scenes/KesAction_MoveScene.h"
#include "commands/scenes/KesAction_RearrangeScenesWithCommand.h"
#include "commands/scenes/KesAction_ResizeScene.h"
#include "commands/scenes/KesAction_SelectScene.h"
#include "commands/scenes/KesAction_SelectScenesWithCommand.h"
#include "commands/selection/KesAction_RefreshDefaultCursor.h"
#include "commands/selection/KesAction_RefreshHovers.h"
#include "commands/selection/KesAction_SelectAllLayers.h"
#include "commands/selection/KesAction_SelectAllScenes.h"
#include "commands/selection/KesAction_SelectLayer.h"
#include "commands/selection/KesAction_SelectLayersWithCommand.h"
#include "commands/selection/KesAction_ToggleClickThroughSelection.h"
#include "commands/settings/KesAction_ChangeCollapsedLayersWithCommand.h"
#include "commands/settings/KesAction_ChangeLayerIsVisible.h"
#include "commands/settings/KesAction_ChangeTool.h"
#include "commands/settings/KesAction_ChangeUIModeWithCommand.h"
#include "commands/settings/KesAction_CleanupAfterFloatingMenuWithCommand.h"
#include "commands/settings/KesAction_ClosePopovers.h"
#include "commands/settings/KesAction_CloseSection.h"
#include "commands/settings/KesAction_DiscloseSection.h"
#include "commands/settings/KesAction_ReplaceRunloopTypeWithCommand.h"
#include "commands/settings/KesAction_ToggleBlurWithCommand.h"
#include "commands/settings/KesAction_ToggleIsShowingHintsWithCommand.h"
#include "commands/settings/KesAction_TogglePerspectiveWithCommand.h"
#include "commands/settings/KesAction_ToggleResizing.h"
#include "commands/settings/KesAction_ToggleScrolling.h"
#include "commands/settings/KesAction_ToggleSnapSettingWithCommand.h"
#include "commands/structure/KesAction_AddParameterWithCommand.h"
#include "commands/structure/KesAction_AdjustAttributeValue.h"
#include "commands/structure/KesAction_BringLayersForward.h"
#include "commands/structure/KesAction_BringLayersToFront.h"
#include "commands/structure/KesAction_ChangeLayerIsLocked.h"
#include "commands/structure/KesAction_ChangeVisiblePopover.h"
#include "commands/structure/KesAction_CreateLayer.h"
#include "commands/structure/KesAction_DeleteParameterWithCommand.h"
#include "commands/structure/KesAction_DeleteSelectionInSceneEditor.h"
#include "commands/structure/KesAction_DeleteSymbolScenes.h"
#include "commands/structure/KesAction_DeselectEverything.h"
#include "commands/structure/KesAction_DetachSymbol.h"
#include "commands/structure/KesAction_EmbedSelection.h"
#include "commands/structure/KesAction_ExtractSymbol.h"
#include "commands/structure/KesAction_FlipLayersSelection.h"
#include "commands/structure/KesAction_HoverWithCommand.h"
#include "commands/structure/KesAction_OpenURLWithCommand.h"
#include "commands/structure/KesAction_ProjectToPlane.h"
#include "commands/structure/KesAction_RearrangeLayersWithCommand.h"
#include "commands/structure/KesAction_RenameObject.h"
#include "commands/structure/KesAction_ReplaceParameterWithCommand.h"
#include "commands/structure/KesAction_ResetSymbolWithCommand.h"
#include "commands/structure/KesAction_SendLayersBackward.h"
#include "commands/structure/KesAction_SendLayersToBack.h"
#include "commands/structure/KesAction_UnembedSelection.h"
#include "commands/text/KesAction_ChangeString.h"
#include "commands/text/KesAction_EscapeEditingContent.h"
#include "commands/text/KesAction_StartEditingLayer.h"
#include "commands/text/KesAction_StartEditingLayerText.h"
#include "commands/text/KesAction_StopEditingLayerText.h"
#include "commands/text/KesAction_ToggleBold.h"
#include "commands/text/KesAction_ToggleItalic.h"
#include "commands/timeline/KesAction_AdjustTimelineAttributeValue.h"
#include "commands/timeline/KesAction_ChangeIsPlayingWithCommand.h"
#include "commands/timeline/KesAction_ChangeKeyframeValuesWithCommand.h"
#include "commands/timeline/KesAction_ChangeRecordingModeWithCommand.h"
#include "commands/timeline/KesAction_ChangeSceneAnimationDurationWithCommand.h"
#include "commands/timeline/KesAction_ChangeTimeWithCommand.h"
#include "commands/timeline/KesAction_DeleteSelectionInTimeline.h"
#include "commands/timeline/KesAction_EditPlayhead.h"
#include "commands/timeline/KesAction_InsertKeyframeInTimeline.h"
#include "commands/timeline/KesAction_MovePlayheadInHookTimeline.h"
#include "commands/timeline/KesAction_MovePlayheadInTimeline.h"
#include "commands/timeline/KesAction_MovePlayheadInTransitionTimeline.h"
#include "commands/timeline/KesAction_MoveSelectionInTimeline.h"
#include "commands/timeline/KesAction_MoveSelectionInTransitionTimeline.h"
#include "commands/timeline/KesAction_RetimeAnimationGroupInTimeline.h"
#include "commands/timeline/KesAction_RetimeAnimationGroupInTransitionTimeline.h"
#include "commands/timeline/KesAction_SelectInTimeline.h"
#include "commands/timeline/KesAction_SelectInTransitionTimeline.h"
#include "commands/timeline/KesAction_ToggleAnimationGroup.h"
#include "commands/transform/KesAction_AlignLayersSelection.h"
#include "commands/transform/KesAction_DistributeLayersSelection.h"
#include "commands/transform/KesAction_MoveAnchorToCenter.h"
#include "commands/transform/KesAction_MoveLayerAnchor.h"
#include "commands/transform/KesAction_MoveLayerScrollOffset.h"
#include "commands/transform/KesAction_MoveLayerSelection.h"
#include "commands/transform/KesAction_MoveLayerSelectionWithKeyboard.h"
#include "commands/transform/KesAction_MoveVanishingPoint.h"
#include "commands/transform/KesAction_ResizeLayer.h"
#include "commands/transform/KesAction_ResizeScrollLayerContent.h"
#include "commands/transform/KesAction_RotateLayer.h"
#include "commands/transform/KesAction_ZoomWithTool.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"

// Returns a fresh list by value on each call, so a caller may change its copy without touching
// another's. The entries are addresses of what KesActionClassOf returns by reference, not copies
// of the class objects, so those objects must live at least as long as a list that is in use. The
// types are named at compile time, so renaming or removing an action class breaks the build here
// until its entry is changed too. Entries are not checked for duplicates: a class written twice
// would be in the list twice.
KesActionClassList KesCommandClasses()
{
    // A new class is added at the end; its place in the walk is its name's
    // place in the registry, not its place here.
    return {
        &KesActionClassOf<KesAction_RepositoryFocusWithCommand>(),
        &KesActionClassOf<KesAction_MoveLayerSelection>(),
        &KesActionClassOf<KesAction_MoveLayerSelectionWithKeyboard>(),
        &KesActionClassOf<KesAction_SelectLayer>(),
        &KesActionClassOf<KesAction_ToggleClickThroughSelection>(),
        &KesActionClassOf<KesAction_SelectLayersWithCommand>(),
        &KesActionClassOf<KesAction_SelectAllScenes>(),
        &KesActionClassOf<KesAction_SelectAllLayers>(),
        &KesActionClassOf<KesAction_RotateLayer>(),
        &KesActionClassOf<KesAction_ResizeLayer>(),
        &KesActionClassOf<KesAction_MoveLayerAnchor>(),
        &KesActionClassOf<KesAction_MoveAnchorToCenter>(),
        &KesActionClassOf<KesAction_CreateLayer>(),
        &KesActionClassOf<KesAction_RefreshDefaultCursor>(),
        &KesActionClassOf<KesAction_RefreshHovers>(),
        &KesActionClassOf<KesAction_DeleteSelectionInSceneEditor>(),
        &KesActionClassOf<KesAction_DeleteSymbolScenes>(),
        &KesActionClassOf<KesAction_DetachSymbol>(),
        &KesActionClassOf<KesAction_Copy>(),
        &KesActionClassOf<KesAction_Cut>(),
        &KesActionClassOf<KesAction_Paste>(),
        &KesActionClassOf<KesAction_PasteStyle>(),
        &KesActionClassOf<KesAction_Duplicate>(),
        &KesActionClassOf<KesAction_Import>(),
        &KesActionClassOf<KesAction_BringLayersForward>(),
        &KesActionClassOf<KesAction_SendLayersToBack>(),
        &KesActionClassOf<KesAction_AlignLayersSelection>(),
        &KesActionClassOf<KesAction_DistributeLayersSelection>(),
        &KesActionClassOf<KesAction_SendLayersBackward>(),
        &KesActionClassOf<KesAction_BringLayersToFront>(),
        &KesActionClassOf<KesAction_FlipLayersSelection>(),
        &KesActionClassOf<KesAction_ProjectToPlane>(),
        &KesActionClassOf<KesAction_EmbedSelection>(),
        &KesActionClassOf<KesAction_UnembedSelection>(),
        &KesActionClassOf<KesAction_RearrangeLayersWithCommand>(),
        &KesActionClassOf<KesAction_DeselectEverything>(),
        &KesActionClassOf<KesAction_HoverWithCommand>(),
        &KesActionClassOf<KesAction_RenameObject>(),
        &KesActionClassOf<KesAction_ChangeLayerIsLocked>(),
        &KesActionClassOf<KesAction_AdjustAttributeValue>(),
        &KesActionClassOf<KesAction_HoverDragged>(),
        &KesActionClassOf<KesAction_AcceptDrop>(),
        &KesActionClassOf<KesAction_CreateScene>(),
        &KesActionClassOf<KesAction_CreateSceneWithCommand>(),
        &KesActionClassOf<KesAction_SelectScene>(),
        &KesActionClassOf<KesAction_MoveScene>(),
        &KesActionClassOf<KesAction_ResizeScene>(),
        &KesActionClassOf<KesAction_SelectScenesWithCommand>(),
        &KesActionClassOf<KesAction_RearrangeScenesWithCommand>(),
        &KesActionClassOf<KesAction_ZoomWithTool>(),
        &KesActionClassOf<KesAction_ResizeScrollLayerContent>(),
        &KesActionClassOf<KesAction_MoveLayerScrollOffset>(),
        &KesActionClassOf<KesAction_MoveVanishingPoint>(),
        &KesActionClassOf<KesAction_StartEditingLayerPath>(),
        &KesActionClassOf<KesAction_StopEditingLayerPath>(),
        &KesActionClassOf<KesAction_BezierSelectControlPoint>(),
        &KesActionClassOf<KesAction_BezierMoveControlPoint>(),
        &KesActionClassOf<KesAction_BezierFinishExtending>(),
        &KesActionClassOf<KesAction_BezierAppendControlPoint>(),
        &KesActionClassOf<KesAction_BezierAddContour>(),
        &KesActionClassOf<KesAction_SelectAllControlPointsInContourWithCommand>(),
        &KesActionClassOf<KesAction_MakePointsRound>(),
        &KesActionClassOf<KesAction_RemovePointAndOpenPath>(),
        &KesActionClassOf<KesAction_DuplicatePointAndOpenPath>(),
        &KesActionClassOf<KesAction_BezierStartExtending>(),
        &KesActionClassOf<KesAction_BezierInsertPoint>(),
        &KesActionClassOf<KesAction_BezierEditSegment>(),
        &KesActionClassOf<KesAction_BezierRemoveSegment>(),
        &KesActionClassOf<KesAction_BezierToggleControlPoint>(),
        &KesActionClassOf<KesAction_BezierMoveControlPointWithKeyboard>(),
        &KesActionClassOf<KesAction_SelectAllControlPoints>(),
        &KesActionClassOf<KesAction_MakePointsSharp>(),
        &KesActionClassOf<KesAction_MergePoints>(),
        &KesActionClassOf<KesAction_ConvertToBezier>(),
        &KesActionClassOf<KesAction_Difference>(),
        &KesActionClassOf<KesAction_ConvertStrokeToBezier>(),
        &KesActionClassOf<KesAction_Union>(),
        &KesActionClassOf<KesAction_Intersection>(),
        &KesActionClassOf<KesAction_CleanupAfterFloatingMenuWithCommand>(),
        &KesActionClassOf<KesAction_CloseSection>(),
        &KesActionClassOf<KesAction_DiscloseSection>(),
        &KesActionClassOf<KesAction_ChangeCollapsedLayersWithCommand>(),
        &KesActionClassOf<KesAction_ReplaceRunloopTypeWithCommand>(),
        &KesActionClassOf<KesAction_ToggleSnapSettingWithCommand>(),
        &KesActionClassOf<KesAction_ToggleIsShowingHintsWithCommand>(),
        &KesActionClassOf<KesAction_ClosePopovers>(),
        &KesActionClassOf<KesAction_TogglePerspectiveWithCommand>(),
        &KesActionClassOf<KesAction_ToggleBlurWithCommand>(),
        &KesActionClassOf<KesAction_ChangeLayerIsVisible>(),
        &KesActionClassOf<KesAction_ToggleResizing>(),
        &KesActionClassOf<KesAction_ChangeTool>(),
        &KesActionClassOf<KesAction_ToggleScrolling>(),
        &KesActionClassOf<KesAction_ChangeUIModeWithCommand>(),
        &KesActionClassOf<KesAction_MoveGradientPoint>(),
        &KesActionClassOf<KesAction_MoveGradientStop>(),
        &KesActionClassOf<KesAction_ChangeGradientRadius>(),
        &KesActionClassOf<KesAction_ChangeSelectedGradientStop>(),
        &KesActionClassOf<KesAction_ApplyStroke>(),
        &KesActionClassOf<KesAction_ApplyFill>(),
        &KesActionClassOf<KesAction_AddGradientStop>(),
        &KesActionClassOf<KesAction_AddGradientStopAtPosition>(),
        &KesActionClassOf<KesAction_ReverseGradient>(),
        &KesActionClassOf<KesAction_StartEditingLayerText>(),
        &KesActionClassOf<KesAction_ChangeString>(),
        &KesActionClassOf<KesAction_ToggleBold>(),
        &KesActionClassOf<KesAction_StopEditingLayerText>(),
        &KesActionClassOf<KesAction_StartEditingLayer>(),
        &KesActionClassOf<KesAction_EscapeEditingContent>(),
        &KesActionClassOf<KesAction_ToggleItalic>(),
        &KesActionClassOf<KesAction_OpenURLWithCommand>(),
        &KesActionClassOf<KesAction_AddParameterWithCommand>(),
        &KesActionClassOf<KesAction_DeleteParameterWithCommand>(),
        &KesActionClassOf<KesAction_ReplaceParameterWithCommand>(),
        &KesActionClassOf<KesAction_ChangeVisiblePopover>(),
        &KesActionClassOf<KesAction_ExtractSymbol>(),
        &KesActionClassOf<KesAction_ResetSymbolWithCommand>(),
        &KesActionClassOf<KesAction_ShowMenu>(),
        &KesActionClassOf<KesAction_ShowContextualMenuForSceneEditorSelection>(),
        &KesActionClassOf<KesAction_ChangeSceneAnimationDurationWithCommand>(),
        &KesActionClassOf<KesAction_EditPlayhead>(),
        &KesActionClassOf<KesAction_MovePlayheadInTimeline>(),
        &KesActionClassOf<KesAction_MovePlayheadInTransitionTimeline>(),
        &KesActionClassOf<KesAction_MovePlayheadInHookTimeline>(),
        &KesActionClassOf<KesAction_ChangeTimeWithCommand>(),
        &KesActionClassOf<KesAction_ChangeRecordingModeWithCommand>(),
        &KesActionClassOf<KesAction_ChangeIsPlayingWithCommand>(),
        &KesActionClassOf<KesAction_AdjustTimelineAttributeValue>(),
        &KesActionClassOf<KesAction_ChangeKeyframeValuesWithCommand>(),
        &KesActionClassOf<KesAction_RetimeAnimationGroupInTimeline>(),
        &KesActionClassOf<KesAction_RetimeAnimationGroupInTransitionTimeline>(),
        &KesActionClassOf<KesAction_SelectInTimeline>(),
        &KesActionClassOf<KesAction_SelectInTransitionTimeline>(),
        &KesActionClassOf<KesAction_MoveSelectionInTimeline>(),
        &KesActionClassOf<KesAction_InsertKeyframeInTimeline>(),
        &KesActionClassOf<KesAction_DeleteSelectionInTimeline>(),
        &KesActionClassOf<KesAction_MoveSelectionInTransitionTimeline>(),
        &KesActionClassOf<KesAction_ToggleAnimationGroup>(),
        &KesActionClassOf<KesAction_ChangeHomeScene>(),
        &KesActionClassOf<KesAction_ChangeHomeSceneWithCommand>(),
        &KesActionClassOf<KesAction_JumpToScene>(),
        &KesActionClassOf<KesAction_EditTransitionWithCommand>(),
        &KesActionClassOf<KesAction_EditTransition>(),
        &KesActionClassOf<KesAction_MergeTransitionContext>(),
        &KesActionClassOf<KesAction_DeleteEventWithCommand>(),
        &KesActionClassOf<KesAction_ChangeCauseWithCommand>(),
        &KesActionClassOf<KesAction_UpdateEventKeyWithCommand>(),
        &KesActionClassOf<KesAction_UpdateEventDelayWithCommand>(),
        &KesActionClassOf<KesAction_UpdateTargetSceneWithCommand>(),
        &KesActionClassOf<KesAction_ChangeEffectTypeWithCommand>(),
        &KesActionClassOf<KesAction_ChangeTransitionDurationWithCommand>(),
        &KesActionClassOf<KesAction_UpdateCommandEffectWithCommand>(),
        &KesActionClassOf<KesAction_UpdateNotificationEffectWithCommand>(),
        &KesActionClassOf<KesAction_UpdateCommandCauseWithCommand>(),
        &KesActionClassOf<KesAction_UpdateNotificationCauseWithCommand>(),
        &KesActionClassOf<KesAction_UpdateSceneAppearedCauseWithCommand>(),
        &KesActionClassOf<KesAction_SelectEvent>(),
        &KesActionClassOf<KesAction_DeleteSlaveHook>(),
        &KesActionClassOf<KesAction_DeleteMasterHook>(),
        &KesActionClassOf<KesAction_ToggleHookKeyframe>(),
        &KesActionClassOf<KesAction_AddMasterHookWithCommand>(),
        &KesActionClassOf<KesAction_AddSlaveHook>(),
        &KesActionClassOf<KesAction_ChangeDriver>(),
        &KesActionClassOf<KesAction_AddSlaveHookWithCommand>(),
        &KesActionClassOf<KesAction_ContinueAddingEventTarget>(),
        &KesActionClassOf<KesAction_FinishAddingEventTarget>(),
        &KesActionClassOf<KesAction_StartAddingEventTarget>(),
        &KesActionClassOf<KesAction_AddEvent>(),
        &KesActionClassOf<KesAction_AddEventWithCommand>(),
    };
}
