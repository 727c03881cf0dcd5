/*
 * Works out which direct sublayer of the edited layer lies under the pointer, and ends a text edit
 * through two separate calls. registerTextEdit records the undo step and clearEditedText hands
 * over settings without the text; neither calls the other. Both read the settings of the context
 * they are given, not what was last passed to the delegate.
 */
#include "commands/text/KesTextEditingCommand.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "model/KesModelSettings.h"
#include "navigators/KesModelNavigator.h"

namespace kes_text_editing {

double pointerFlatnessOf(const KesSystemEvent &event) { return event.transformer() ? event.transformer()->flatnessScale() : 1; }

KesLayerNavigatorPtr directSublayerUnderPointer(const KesSystemEvent &event, const KesContext *context)
{
    if (!context || !context->model()) return nullptr;
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    const KesLayerNavigatorPtr edited = modelNavigator->navigatorToDeepestEditedLayer();
    if (!edited) return nullptr;
    const KesLayerNavigatorPtr found =
        modelNavigator->navigatorToSublayerOfDeepestEditedLayerAtPoint(event.pointerPosition(), true, pointerFlatnessOf(event), *context);
    if (!found) return nullptr;
    // A layer nested deeper (or in another scene's tree) is not the edited layer's own.
    const KesLayerNavigatorPtr parent = found->navigatorToParentLayer();
    // A found layer without a parent is refused too. The layers are compared, not the navigators,
    // because the two navigators come from separate lookups.
    if (!parent || parent->layer() != edited->layer()) return nullptr;
    return found;
}

bool isEditingText(const KesContext *context) { return context && context->settings() && context->settings()->editedText(); }

void registerTextEdit(const KesContext *context, KesActionDelegate &delegate, const QString &usageEvent)
{
    if (!isEditingText(context)) return;
    delegate.registerUndoWithName(QStringLiteral("Change Text"));
    KesSendUsageEvent(usageEvent);
}

// Does not ask whether a text is open: given settings, it hands over a copy with a null edited
// text either way.
void clearEditedText(const KesContext *context, KesActionDelegate &delegate)
{
    if (!context || !context->settings()) return;
    delegate.setSettings(context->settings()->replacingEditedText(nullptr));
}

} // namespace kes_text_editing
