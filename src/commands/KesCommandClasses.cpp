#include "commands/KesCommandClasses.h"

#include "commands/clipboard/KesAction_Copy.h"
#include "commands/clipboard/KesAction_Cut.h"
#include "commands/clipboard/KesAction_Duplicate.h"
#include "commands/clipboard/KesAction_Import.h"
#include "commands/clipboard/KesAction_Paste.h"
#include "commands/clipboard/KesAction_PasteStyle.h"
#include "commands/gradients/KesAction_AddGradientStop.h"
#include "commands/gradients/KesAction_AddGradientStopAtPosition.h"
#include "commands/gradients/KesAction_ApplyFill.h"
#include "commands/gradients/KesAction_ApplyStroke.h"
#include "commands/gradients/KesAction_ChangeGradientRadius.h"
#include "commands/gradients/KesAction_ChangeSelectedGradientStop.h"
#include "commands/gradients/KesAction_MoveGradientPoint.h"
#include "commands/gradients/KesAction_MoveGradientStop.h"
#include "commands/gradients/KesAction_ReverseGradient.h"
#include "commands/selection/KesAction_RefreshDefaultCursor.h"
#include "commands/selection/KesAction_RefreshHovers.h"
#include "commands/selection/KesAction_SelectAllLayers.h"
#include "commands/selection/KesAction_SelectAllScenes.h"
#include "commands/selection/KesAction_SelectLayer.h"
#include "commands/selection/KesAction_SelectLayersWithCommand.h"
#include "commands/selection/KesAction_ToggleClickThroughSelection.h"
#include "commands/structure/KesAction_CreateLayer.h"
#include "commands/structure/KesAction_DeleteSelectionInSceneEditor.h"
#include "commands/structure/KesAction_DeleteSymbolScenes.h"
#include "commands/structure/KesAction_DetachSymbol.h"
#include "commands/transform/KesAction_MoveAnchorToCenter.h"
#include "commands/transform/KesAction_MoveLayerAnchor.h"
#include "commands/transform/KesAction_MoveLayerSelection.h"
#include "commands/transform/KesAction_MoveLayerSelectionWithKeyboard.h"
#include "commands/transform/KesAction_ResizeLayer.h"
#include "commands/transform/KesAction_RotateLayer.h"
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
        &KesActionClassOf<KesAction_DeleteSelectionInSceneEditor>(),
        &KesActionClassOf<KesAction_DeleteSymbolScenes>(),
        &KesActionClassOf<KesAction_DetachSymbol>(),
        &KesActionClassOf<KesAction_Copy>(),
        &KesActionClassOf<KesAction_Cut>(),
        &KesActionClassOf<KesAction_Paste>(),
        &KesActionClassOf<KesAction_PasteStyle>(),
        &KesActionClassOf<KesAction_Duplicate>(),
        &KesActionClassOf<KesAction_Import>(),
        &KesActionClassOf<KesAction_MoveGradientPoint>(),
        &KesActionClassOf<KesAction_MoveGradientStop>(),
        &KesActionClassOf<KesAction_ChangeGradientRadius>(),
        &KesActionClassOf<KesAction_ChangeSelectedGradientStop>(),
        &KesActionClassOf<KesAction_ApplyStroke>(),
        &KesActionClassOf<KesAction_ApplyFill>(),
        &KesActionClassOf<KesAction_AddGradientStop>(),
        &KesActionClassOf<KesAction_AddGradientStopAtPosition>(),
        &KesActionClassOf<KesAction_ReverseGradient>(),
    };
}
