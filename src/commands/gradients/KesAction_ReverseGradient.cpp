/*
 * Reverses the gradient that the open inspector popover is editing. The layer is found by going
 * from the model to the deepest edited layer and on to its first selected sublayer, if there is
 * one. The shared popover helper then supplies the gradient paint and the attribute prefix, and
 * the navigator writes the reversed gradient back under that prefix. Without an edited layer or a
 * gradient paint, nothing changes and no undo step is registered.
 */
#include "commands/gradients/KesAction_ReverseGradient.h"

#include "commands/gradients/KesGradientCommandSupport.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "styles/KesPaintGradient.h"
#include "values/KesGradient.h"

bool KesAction_ReverseGradient::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->isCommand(KesCommand_ReverseGradient);
}

KesSystemEventStreamPtr KesAction_ReverseGradient::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    (void)stream;
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    if (!edited) return nullptr;
    const KesLayerArray selected = edited->layer()->orderedSelectedSublayers();
    // Nothing selected: the edited layer itself (a scene's background).
    const KesLayerNavigatorPtr navigator = selected.empty() ? edited : edited->navigatorToSublayer(selected.front());
    // Filled in by the helper with the fill or stroke prefix. adjustGradient needs it to write to
    // the same paint that the gradient was read from.
    QString prefix;
    const auto paint = kes_gradient_commands::popoverGradientPaint(*navigator->layer(), context->settings()->visiblePopover(), &prefix);
    if (!paint) return nullptr;
    // The paint holds its gradient as a value that is resolved against a context, so the stops
    // reversed are those in effect for this one.
    const auto gradient = kes_cast<KesGradient>(paint->gradient()->valueInContext(context));
    KES_ASSERT(gradient != nullptr, "gradient != nil");
    delegate.setModel(kes_cast<KesModel>(navigator->adjustGradient(gradient->reversing(), prefix, *context)));
    delegate.registerUndoWithName(QStringLiteral("Reverse Gradient"));
    KesSendUsageEvent(QStringLiteral("reverse_gradient"));
    return nullptr;
}
