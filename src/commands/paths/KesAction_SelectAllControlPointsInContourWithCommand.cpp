/*
 * Selects the points of one contour, chosen by the number that travels as the command's data. The
 * test checks the command number and the edited bezier layer but not the data; the run reads the
 * index, makes it unsigned and passes it to the path navigator through KesRunPathPointOperation.
 */
#include "commands/paths/KesAction_SelectAllControlPointsInContourWithCommand.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <limits>

bool KesAction_SelectAllControlPointsInContourWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                 KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !KesIsCommandEventNumbered(*event, KesCommand_SelectAllPointsInContour)) return false;
    // Both conditions are asked of the same layer, the deepest edited one; a bezier layer that is
    // merely selected inside it does not count.
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    return edited && edited->layer()->isContentEdited() && edited->layer()->kind() == KesLayerKind_Bezier;
}

KesSystemEventStreamPtr KesAction_SelectAllControlPointsInContourWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream,
                                                                                                 const KesContext *context,
                                                                                                 KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const auto number = kes_cast<ns::Number>(stream->currentEvent()->commandData());
    // Data that is no number falls back to index 0, so it selects the first contour rather than
    // failing.
    const std::int64_t index = number ? number->integerValue() : 0;
    // A negative index names no contour: everything is deselected.
    const std::size_t contour = index < 0 ? std::numeric_limits<std::size_t>::max() : std::size_t(index);
    // The index is captured by value. For example 2 goes through as 2, while -1 and -5 both arrive
    // as the largest size_t. The empty title again means undo base, not undo step.
    KesRunPathPointOperation(*context, delegate, [contour](const KesPathNavigator &N) { return N.selectContour(contour); }, QString(),
                             QStringLiteral("select_all_control_points_in_contour"));
    return nullptr;
}
