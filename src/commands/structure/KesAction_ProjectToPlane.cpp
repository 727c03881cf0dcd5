/*
 * Gates the command on the size of the selection, then lets the edited layer's navigator compute
 * the projected result and finishes it as a named edit.
 */
#include "commands/structure/KesAction_ProjectToPlane.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"

bool KesAction_ProjectToPlane::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    // The 2 is the least number of selected sublayers: one layer gives the plane and at least one
    // other is needed to project onto it.
    return kes_edited_layer::isCommandOnEditedLayer(stream, context, KesCommand_ProjectToPlane, 2);
}

KesSystemEventStreamPtr KesAction_ProjectToPlane::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                     KesActionDelegate &delegate)
{
    const KesLayerNavigatorPtr edited = kes_edited_layer::editedLayerOf(context);
    kes_edited_layer::finishEdit(delegate, edited->projectSelectionToCommonPlaneInContext(*context), QStringLiteral("Project Layers To Common Plane"),
                                 QStringLiteral("project_layers_to_common_plane"));
    return nullptr;
}
