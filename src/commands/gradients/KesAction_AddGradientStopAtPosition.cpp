/*
 * Adds a colour stop at a position carried by the command, with no guide gizmo to ask. The open
 * popover decides which paint of the first selected layer is meant, the paint turns the position
 * into a location on its axis, and the layer's navigator writes the extended gradient back. The
 * checks run before the first delegate call, so an early return leaves model and undo history
 * alone.
 */
#include "commands/gradients/KesAction_AddGradientStopAtPosition.h"

#include "commands/gradients/KesGradientCommandSupport.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesMath.h"
#include "foundation/KesValueBoxing.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSValue.h"
#include "styles/KesPaintGradient.h"
#include "values/KesGradient.h"

bool KesAction_AddGradientStopAtPosition::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The payload has to be an ns::Value, which is why the run can dereference its cast without a
    // test.
    return event && event->isCommand<ns::Value>(KesCommand_AddGradientStopAtPosition);
}

KesSystemEventStreamPtr KesAction_AddGradientStopAtPosition::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    // Without a selected layer there is no paint to take the gradient from.
    const KesLayerArray selected = edited ? edited->layer()->orderedSelectedSublayers() : KesLayerArray{};
    if (selected.empty()) return nullptr;
    // Further selected layers are ignored. The navigator is needed both to convert the position
    // and to write the result, so the two steps refer to the same layer.
    const KesLayerNavigatorPtr navigator = edited->navigatorToSublayer(selected.front());
    QString prefix;
    // The call also fills the prefix, which must later go to adjustGradient along with the
    // gradient of this same paint.
    const auto paint = kes_gradient_commands::popoverGradientPaint(*selected.front(), context->settings()->visiblePopover(), &prefix);
    if (!paint) return nullptr;
    const KesPoint3D position = kes::KesPoint3DValue(*kes_cast<ns::Value>(stream->currentEvent()->commandData()));
    // Just x and y are used; the z of the boxed point is dropped, so (10, 20, 5) and (10, 20, 0)
    // give the same location.
    const double location = paint->locationFromPositionInRootParentSpace({position.x, position.y}, *navigator, context);
    if (!KesIsReal(location)) return nullptr;
    // The paint holds its gradient as a value to be resolved, so the stop is added to what it
    // yields in this context.
    const auto gradient = kes_cast<KesGradient>(paint->gradient()->valueInContext(context));
    KES_ASSERT(gradient != nullptr, "gradient != nil");
    delegate.setModel(kes_cast<KesModel>(navigator->adjustGradient(gradient->addingLocation(location), prefix, *context)));
    delegate.registerUndoWithName(QStringLiteral("Add Gradient Color Stop"));
    KesSendUsageEvent(QStringLiteral("add_gradient_stop_with_command"));
    return nullptr;
}
