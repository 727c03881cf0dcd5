#pragma once
// What the menu commands that edit the selection of the edited layer share:
// the deepest edited layer of the context's model (the scene's root layer or
// an entered group), the flatness of a command event, and the one way such a
// command ends (the new model, one undo step, one usage event).

#include "editor/KesAction.h"
#include "navigators/KesLayerNavigator.h"

#include <QtCore/QString>

namespace kes_edited_layer {

// The deepest edited layer of the context's model; null without a model or
// an edited scene.
KesLayerNavigatorPtr deepestEditedLayerOf(const KesContext *context);
// The deepest edited layer, which the command's trigger made sure of (asserted).
KesLayerNavigatorPtr editedLayerOf(const KesContext *context);
// The stream's current event is a command event of that number (its data not
// examined), the context's model has an edited layer and that layer has at
// least `atLeastSelected` selected sublayers.
bool isCommandOnEditedLayer(const KesSystemEventStreamPtr &stream, const KesContext *context, long command, std::size_t atLeastSelected);
// The flatness scale of the event's transformer; 0 for an event without one,
// so curved outlines are measured by their chords.
double commandFlatnessOf(const KesSystemEvent &event);
// The command data's integer value; 0 when the data is no number.
long integerDataOf(const KesSystemEvent &event);
// The number of selected sublayers of the edited layer.
std::size_t selectedCountOf(const KesLayerNavigator &edited);
// The root object an edit answered becomes the delegate's model, one undo
// step of the title is registered and the usage event sent.
void finishEdit(KesActionDelegate &delegate, const KesObjectPtr &rootObject, const QString &undoTitle, const QString &usageEvent);

// A stacking-order edit of the edited layer's selection.
using SelectionOrderEdit = KesObjectPtr (KesLayerNavigator::*)() const;
// The order commands' execution: without an edited layer nothing happens;
// else the edit, titled by the number of layers selected before it (the
// singular title for at most one).
void reorderSelection(const KesContext *context, KesActionDelegate &delegate, SelectionOrderEdit edit, const QString &singularTitle,
                      const QString &pluralTitle, const QString &usageEvent);
// True when the model an edit answered nests layers deeper than a document
// may hold: the edit is then refused, the context's interfaces handed over
// with the refusal in words, and nothing else happens.
bool refusesNesting(const KesContext *context, KesActionDelegate &delegate, const KesSystemEventPtr &event, const KesObjectPtr &rootObject);
// A command event of that number, whatever its data.
bool isCommandEvent(const KesSystemEventStreamPtr &stream, long command);
// The context's interfaces with the request added at the end are handed over.
void appendInterface(const KesContext *context, KesActionDelegate &delegate, KesInterfacePtr request);

} // namespace kes_edited_layer
