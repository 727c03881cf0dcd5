#include "commands/KesCommandClasses.h"

#include "commands/clipboard/KesAction_AcceptDrop.h"
#include "commands/clipboard/KesAction_HoverDragged.h"
#include "commands/selection/KesAction_RefreshDefaultCursor.h"
#include "commands/selection/KesAction_RefreshHovers.h"
#include "commands/selection/KesAction_SelectAllLayers.h"
#include "commands/selection/KesAction_SelectAllScenes.h"
#include "commands/selection/KesAction_SelectLayer.h"
#include "commands/selection/KesAction_SelectLayersWithCommand.h"
#include "commands/selection/KesAction_ToggleClickThroughSelection.h"
#include "commands/structure/KesAction_AddParameterWithCommand.h"
#include "commands/structure/KesAction_AdjustAttributeValue.h"
#include "commands/structure/KesAction_BringLayersForward.h"
#include "commands/structure/KesAction_BringLayersToFront.h"
#include "commands/structure/KesAction_ChangeLayerIsLocked.h"
#include "commands/structure/KesAction_ChangeVisiblePopover.h"
#include "commands/structure/KesAction_CreateLayer.h"
#include "commands/structure/KesAction_DeleteParameterWithCommand.h"
#include "commands/structure/KesAction_DeselectEverything.h"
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
#include "commands/transform/KesAction_AlignLayersSelection.h"
#include "commands/transform/KesAction_DistributeLayersSelection.h"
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
    };
}
