#pragma once
// What the commands that open and close editing inside a layer share: the
// layer a click lands on among the edited layer's direct sublayers, whether a
// text is being edited, and closing a text edit as one undo step.

#include "editor/KesAction.h"
#include "navigators/KesLayerNavigator.h"

#include <QtCore/QString>

namespace kes_text_editing {

// The flatness scale of the event's transformer; 1 for an event without one.
double pointerFlatnessOf(const KesSystemEvent &event);
// The direct sublayer of the context model's deepest edited layer under the
// event's pointer, a selected one preferred; null when there is none.
KesLayerNavigatorPtr directSublayerUnderPointer(const KesSystemEvent &event, const KesContext *context);
// The context's settings hold a text being edited.
bool isEditingText(const KesContext *context);
// The typing of the open edit becomes the one step "Change Text" and the
// usage event is sent; nothing happens when no text is being edited.
void registerTextEdit(const KesContext *context, KesActionDelegate &delegate, const QString &usageEvent);
// The settings with the edited text cleared are handed over.
void clearEditedText(const KesContext *context, KesActionDelegate &delegate);

} // namespace kes_text_editing
