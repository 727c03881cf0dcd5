#include "commands/KesCommandClasses.h"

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
#include "commands/structure/KesAction_CreateLayer.h"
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
    };
}
