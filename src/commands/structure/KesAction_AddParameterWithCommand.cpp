/*
 * Exposes an attribute of a layer in the edited scene as a scene parameter. The settings change
 * goes to the delegate first, then the scene navigator builds the new model and
 * finishParameterEdit takes it with the undo title. The run reads the context's settings and the
 * edited scene without testing them, so it relies on isParameterCommand having accepted the event.
 */
#include "commands/structure/KesAction_AddParameterWithCommand.h"

#include "animation/KesAttribute.h"
#include "commands/structure/KesSceneParameterCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"

bool KesAction_AddParameterWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    return kes_scene_parameters::isParameterCommand(stream, context, KesCommand_AddParameter);
}

KesSystemEventStreamPtr KesAction_AddParameterWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                              KesActionDelegate &delegate)
{
    // The parameters-and-arguments section opens so the new parameter shows.
    const KesModelSettingsPtr &settings = context->settings();
    // The section's bit is OR-ed in, so sections already open stay open and an open parameters
    // section is left as it is.
    delegate.setSettings(settings->replacingDisclosedSections(settings->disclosedSections() | KesDisclosedSection_ParametersArguments));

    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    const QString layerName = kes_scene_parameters::textFor(data, "layerName");
    const QString attributeName = kes_scene_parameters::textFor(data, "attributeName");
    const KesSceneNavigatorPtr scene = kes_scene_parameters::editedSceneOf(context);
    const KesLayerPtr layer = scene->scene()->layerWithName(layerName);
    // An unknown layer or attribute leaves the display name as a null string; the names from the
    // data are still passed on to the scene.
    const KesAttributePtr attribute = layer ? layer->attributeForName(attributeName) : nullptr;
    const QString name = attribute ? attribute->displayName() : QString();
    kes_scene_parameters::finishParameterEdit(delegate, scene->addParameterForLayerName(layerName, attributeName, name),
                                              QStringLiteral("Add Parameter to %1").arg(scene->scene()->name()));
    return nullptr;
}
