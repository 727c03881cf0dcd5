/*
 * Builds the samples from which a movie of a scene's animation is rendered. The short constructor
 * hands its values to the full one and fills in the rest, and the factory uses it to make a list
 * of two samples, one at the start and one at the end of the animation.
 */
#include "export/KesVideoRendererSample.h"

#include "model/KesModel.h"

#include <limits>

KesVideoRendererSample::KesVideoRendererSample(double sampleTime, QString sceneName, double sceneTime, KesModelPtr model,
                                               KesContextOverridePtr overrides, KesContextSymbolProviderPtr symbolProvider,
                                               KesPoint2D cursorPosition, bool isCursorPressed, double cursorStateDuration)
    : m_isCursorPressed(isCursorPressed), m_sampleTime(sampleTime), m_model(std::move(model)), m_sceneName(std::move(sceneName)),
      m_sceneTime(sceneTime), m_overrides(std::move(overrides)), m_symbolProvider(std::move(symbolProvider)),
      m_cursorStateDuration(cursorStateDuration), m_cursorPosition(cursorPosition)
{
}

// NaN coordinates stand for the missing pointer, because (0, 0) is a real place in the scene.
KesVideoRendererSample::KesVideoRendererSample(double sampleTime, QString sceneName, double sceneTime, KesModelPtr model,
                                               KesContextSymbolProviderPtr symbolProvider)
    : KesVideoRendererSample(sampleTime, std::move(sceneName), sceneTime, std::move(model), nullptr, std::move(symbolProvider),
                             KesPoint2D{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()}, false, 0)
{
}

KesVideoRendererSampleArray KesVideoRendererSample::samplesForAnimationOfSceneNamed(const QString &sceneName, const KesContext &context)
{
    const KesModelPtr &model = context.model();
    const KesScenePtr scene = model ? model->sceneWithName(sceneName) : nullptr;
    // Without a model or a scene of that name the end is 0, so the list still holds two samples,
    // both at time 0.
    const double end = scene ? scene->transitiveAnimationEndTimeInContext(context) : 0;
    return {std::make_shared<const KesVideoRendererSample>(0, sceneName, 0, model, context.symbolProvider()),
            std::make_shared<const KesVideoRendererSample>(end, sceneName, end, model, context.symbolProvider())};
}
