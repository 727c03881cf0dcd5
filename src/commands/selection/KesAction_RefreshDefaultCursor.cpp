/*
 * Adds the cursor that fits the current tool to the interfaces, and for the zoom tool a hint as
 * well. It accepts any event and hands the stream back unchanged, so it never ends the walk.
 */
#include "commands/selection/KesAction_RefreshDefaultCursor.h"

#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "platform/core/KesAssert.h"

bool KesAction_RefreshDefaultCursor::canExecuteEventStream(const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &)
{
    return true;
}

KesSystemEventStreamPtr KesAction_RefreshDefaultCursor::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                           KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // Works on a copy, so the list held by the context stays untouched; a null list counts as
    // empty.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(context->interfaces() ? *context->interfaces() : std::vector<KesInterfacePtr>{});
    const KesTool tool = context->settings() ? context->settings()->tool() : KesTool_Select;
    if (tool == KesTool_Zoom) {
        // Without an event no modifiers are assumed, which gives the zoom-in cursor; Option held
        // switches it to the other one.
        const std::uint64_t modifiers = event ? event->modifierKeysPressed() : 0;
        interfaces->push_back(KesInterface_Hint::hintForZoomToolWithModifierKeys(modifiers));
        interfaces->push_back(KesInterface_Cursor::interfaceWithCursorForZoomIn(!(event && event->isOptionPressed())));
    } else {
        interfaces->push_back(KesInterface_Cursor::interfaceWithCursorForTool(tool));
    }
    delegate.setInterfaces(interfaces);
    return stream;
}
