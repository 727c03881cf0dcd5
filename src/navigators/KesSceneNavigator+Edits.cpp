// The scene-level edits: root layer, frame, parameters and name.

#include "model/KesParameter.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

KesObjectPtr KesSceneNavigator::replaceRootLayer(const KesLayerPtr &rootLayer) const { return replaceWith(m_scene->replacingRootLayer(rootLayer)); }

KesObjectPtr KesSceneNavigator::replaceSublayersByTransitiveMapping(const KesLayer::SublayerMapping &mapping) const
{
    const KesLayerPtr &root = m_scene->rootLayer();
    // The mapping runs over the sublayers first and over the root last, getting the rebuilt root
    // together with the old one, so it can still compare against what the root was.
    return replaceRootLayer(mapping(root->replacingSublayersByMapping(mapping, true), root));
}

KesObjectPtr KesSceneNavigator::replaceFrame(cg::Rect frame, const KesNavigatorContext &context) const
{
    assertContext(context);
    // The scene takes its frame through the root layer's position and size; the origin becomes a
    // point with z 0.
    const KesLayerPtr root =
        m_scene->rootLayer()->adjustingPosition(KesPoint3D{frame.origin.x, frame.origin.y, 0}, KesSize2D{frame.size.width, frame.size.height}, context, 1.0);
    return replaceRootLayer(root);
}

KesObjectPtr KesSceneNavigator::addParameterForLayerName(const QString &layerName, const QString &attributeName, const QString &name) const
{
    KesParameterArray parameters = m_scene->parameterArray();
    // The new parameter goes last in a copy of the list, so this scene's own list stays as it was.
    parameters.push_back(KesParameter::parameterWithLayerName(layerName, attributeName, name));
    return replaceWith(m_scene->replacingParameters(parameters));
}

KesObjectPtr KesSceneNavigator::deleteParameter(const KesParameterPtr &parameter) const
{
    KesParameterArray parameters;
    // Parameters are matched by equality and not by identity, so every equal entry goes; without a
    // match the list keeps its contents.
    for (const KesParameterPtr &element : m_scene->parameterArray())
        if (!KesIsEqual(element, parameter)) parameters.push_back(element);
    return replaceWith(m_scene->replacingParameters(parameters));
}

KesObjectPtr KesSceneNavigator::replaceParameter(const KesParameterPtr &parameter, const QString &layerName, const QString &attributeName,
                                                 const QString &name) const
{
    KesParameterArray parameters = m_scene->parameterArray();
    // Matches are replaced in place, which keeps the order of the list.
    for (KesParameterPtr &element : parameters)
        if (KesIsEqual(element, parameter)) element = KesParameter::parameterWithLayerName(layerName, attributeName, name);
    return replaceWith(m_scene->replacingParameters(parameters));
}

KesObjectPtr KesSceneNavigator::renameTo(const QString &name, const KesNavigatorContext &context) const
{
    assertContext(context);
    const QString proposed = name.isEmpty() ? QStringLiteral("Scene 1") : name;
    // This test has to come before the model is asked for a free name: the model is passed only
    // the name, not the scene asking, so a scene keeping its name could collide with itself.
    if (proposed == m_scene->name()) return replaceWith(m_scene);
    // A navigator standing alone has no other scenes to avoid.
    const QString available = m_parentModel ? m_parentModel->model()->availableSceneNameForProposedName(proposed) : proposed;
    return replaceWith(m_scene->replacingName(available));
}
