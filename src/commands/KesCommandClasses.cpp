#include "commands/KesCommandClasses.h"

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
    };
}
