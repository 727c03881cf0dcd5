#include "commands/KesCommandClasses.h"

#include "commands/paths/KesAction_BezierAddContour.h"
#include "commands/paths/KesAction_BezierAppendControlPoint.h"
#include "commands/paths/KesAction_BezierFinishExtending.h"
#include "commands/paths/KesAction_BezierMoveControlPoint.h"
#include "commands/paths/KesAction_BezierSelectControlPoint.h"
#include "commands/paths/KesAction_DuplicatePointAndOpenPath.h"
#include "commands/paths/KesAction_MakePointsRound.h"
#include "commands/paths/KesAction_RemovePointAndOpenPath.h"
#include "commands/paths/KesAction_SelectAllControlPointsInContourWithCommand.h"
#include "commands/paths/KesAction_StartEditingLayerPath.h"
#include "commands/paths/KesAction_StopEditingLayerPath.h"
#include "commands/selection/KesAction_RefreshDefaultCursor.h"
#include "commands/selection/KesAction_RefreshHovers.h"
#include "commands/selection/KesAction_SelectAllLayers.h"
#include "commands/selection/KesAction_SelectAllScenes.h"
#include "commands/selection/KesAction_SelectLayer.h"
#include "commands/selection/KesAction_SelectLayersWithCommand.h"
#include "commands/selection/KesAction_ToggleClickThroughSelection.h"
#include "commands/structure/KesAction_CreateLayer.h"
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
    };
}
