/*
 * Turns a key press or one of two commands into a tool, then applies that choice to the model if
 * point editing must end, to the interfaces, and to the settings, and finally reports it. The
 * check and the execution depend on each other: execution treats whatever is neither command as
 * the Escape that the check let through.
 */
#include "commands/settings/KesAction_ChangeTool.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "paths/KesPath.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

using namespace kes_settings_commands;

namespace {

bool kesChangeToolIsEscape(const KesSystemEventPtr &event)
{
    // 27 is the ASCII code of the Escape character.
    return event && event->type() == KesSystemEventType_KeyDown && event->keyPressed() == 27;
}

} // namespace

bool KesAction_ChangeTool::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event) return false;
    if (kesChangeToolIsEscape(event)) {
        // With Select already active, or without settings to read the tool from, Escape is
        // declined and this action does nothing with it.
        if (!context || !context->settings() || context->settings()->tool() == KesTool_Select) return false;
        // That Escape ends point editing instead.
        const KesLayerNavigatorPtr edited = deepestEditedLayerOf(context);
        return !(edited && edited->layer()->isContentEdited());
    }
    // The command is matched together with its type of data, a number or a string. Execution
    // relies on this when it reads the scene name without a null check.
    return event->isCommand<ns::Number>(KesCommand_ChangeTool) || event->isCommand<ns::String>(KesCommand_ActivateSymbolTool);
}

KesSystemEventStreamPtr KesAction_ChangeTool::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                 KesActionDelegate &delegate)
{
    const KesModelSettingsPtr &settings = settingsOf(context);
    const KesSystemEventPtr event = stream->currentEvent();
    // Escape matches neither branch below, so it keeps this default and leads to Select.
    KesTool tool = KesTool_Select;
    KesRedovovIDPtr symbolSceneID;
    if (event->isCommand<ns::Number>(KesCommand_ChangeTool)) {
        tool = static_cast<KesTool>(integerDataOf(stream));
        KES_ASSERT(tool != KesTool_Symbol, "Symbol tool is activated using other command");
    } else if (event->isCommand<ns::String>(KesCommand_ActivateSymbolTool)) {
        tool = KesTool_Symbol;
        const auto name = kes_cast<ns::String>(event->commandData());
        // Without a model or a scene of that name the identity stays null. The Symbol tool is
        // still chosen, and the null replaces the identity stored earlier.
        if (const KesScenePtr scene = context->model() ? context->model()->sceneWithName(name->text()) : nullptr) symbolSceneID = scene->redovovID();
    }

    // Drawing a shape or text ends point editing; the viewing tools and the
    // Bezier tool keep it.
    if (tool != KesTool_Bezier && !KesToolIsViewing(tool)) {
        const KesLayerNavigatorPtr edited = deepestEditedLayerOf(context);
        const KesPathNavigatorPtr path = edited ? edited->navigatorToPath() : nullptr;
        if (path && path->path()->isEdited()) {
            // The model without point editing must be set first, because the next call makes
            // whatever model is then current the undo base.
            delegate.setModel(kes_cast<KesModel>(path->stopEditing()));
            delegate.makeCurrentModelBaseForUndo();
        }
    }

    // The list is copied so that the context's own list stays unchanged, and a null list counts as
    // empty. The additions go at the end: with two interfaces present, Zoom makes four (hint, then
    // cursor) and another tool makes three.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(context->interfaces() ? *context->interfaces() : std::vector<KesInterfacePtr>{});
    if (tool == KesTool_Zoom) interfaces->push_back(KesInterface_Hint::hintForZoomToolWithModifierKeys(event->modifierKeysPressed()));
    interfaces->push_back(KesInterface_Cursor::interfaceWithCursorForTool(tool));
    delegate.setInterfaces(interfaces);

    KesModelSettingsPtr changed = settings->replacingTool(tool);
    // For other tools the stored scene identity is left as it was, since just the tool is
    // replaced.
    if (tool == KesTool_Symbol) changed = changed->replacingSymbolToolSceneID(symbolSceneID);
    delegate.setSettings(changed);
    KesSendUsageEvent(QStringLiteral("change_tool"),
                      ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("tool")), ns::String::string(NSStringFromKesTool(tool))}}));
    return nullptr;
}
