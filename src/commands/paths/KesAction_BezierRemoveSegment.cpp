/*
 * Takes one segment out of a bezier path on the remove-segment command. The predicate needs the
 * deepest edited layer to be a bezier layer but does not look at the indexes, so a command with
 * bad indexes is still accepted and then changes nothing. Execution reads the event's data, and
 * the lambda checks it against the path of the navigator it is given before asking that navigator
 * for the result.
 */
#include "commands/paths/KesAction_BezierRemoveSegment.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <optional>

namespace {

// The [contour, point] pair of the command's data, when it names a point of the path.
std::optional<std::pair<std::size_t, std::size_t>> removeSegmentIndexesIn(const KesObjectPtr &data, const KesPath &path)
{
    const auto pair = kes_cast<ns::Array>(data);
    if (!pair || pair->count() != 2) return std::nullopt;
    const auto contour = kes_cast<ns::Number>(pair->objectAtIndex(0));
    const auto point = kes_cast<ns::Number>(pair->objectAtIndex(1));
    // Negative values are refused before the casts below, since -1 as a std::size_t would be a
    // huge index.
    if (!contour || !point || contour->integerValue() < 0 || point->integerValue() < 0) return std::nullopt;
    const auto c = std::size_t(contour->integerValue()), i = std::size_t(point->integerValue());
    // The contour is tested first because the point test indexes contours() with it. For a single
    // contour of 4 points, [0, 3] passes while [0, 4] and [1, 0] give nullopt.
    if (c >= path.contours().size() || i >= path.contours()[c]->points().size()) return std::nullopt;
    return std::make_pair(c, i);
}

} // namespace

bool KesAction_BezierRemoveSegment::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !KesIsCommandEventNumbered(*event, KesCommand_RemoveSegment)) return false;
    const KesLayerNavigatorPtr edited = KesDeepestEditedLayerInContext(*context);
    return edited && edited->layer()->kind() == KesLayerKind_Bezier;
}

KesSystemEventStreamPtr KesAction_BezierRemoveSegment::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                          KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesObjectPtr data = stream->currentEvent()->commandData();
    KesRunPathPointOperation(
        *context, delegate,
        [&data](const KesPathNavigator &N) -> KesObjectPtr {
            // Indexes that name no point of the path change nothing.
            const auto indexes = removeSegmentIndexesIn(data, *N.path());
            // The data holds the contour first but the navigator takes the point first: [1, 4]
            // becomes removeSegmentAtIndex(4, 1).
            return indexes ? N.removeSegmentAtIndex(indexes->second, indexes->first) : nullptr;
        },
        QStringLiteral("Remove Bezier Segment"), QStringLiteral("remove_bezier_segment"));
    return nullptr;
}
