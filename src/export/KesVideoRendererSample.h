#pragma once
// One moment of a scene as a movie shows it: which model and scene, the
// scene's animation time, the value overrides in force (scroll offsets,
// drags during a prototype run), the supplier of symbol scenes, and the
// pointer: where it was (scene points, origin at the scene's bottom-left, y
// up; NaN coordinates mean no pointer), whether a button was down and for
// how long that state had lasted. Samples of one list ascend in sample time,
// on any clock; the video renderer interpolates between them, so frames can
// be made at any rate from samples taken at any rate. Immutable.

#include "editor/KesContext.h"
#include "foundation/KesGeometry2D.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class KesVideoRendererSample;
using KesVideoRendererSamplePtr = std::shared_ptr<const KesVideoRendererSample>;
using KesVideoRendererSampleArray = std::vector<KesVideoRendererSamplePtr>;

class KesVideoRendererSample final {
public:
    KesVideoRendererSample(double sampleTime, QString sceneName, double sceneTime, KesModelPtr model, KesContextOverridePtr overrides,
                           KesContextSymbolProviderPtr symbolProvider, KesPoint2D cursorPosition, bool isCursorPressed, double cursorStateDuration);
    // No overrides, no pointer (NaN, NaN), not pressed, a duration of 0.
    KesVideoRendererSample(double sampleTime, QString sceneName, double sceneTime, KesModelPtr model, KesContextSymbolProviderPtr symbolProvider);

    // Two samples that play the named scene's animation from 0 to its end e
    // (its transitive animation end in the context): (0, scene time 0) and
    // (e, scene time e), both with the context's model and symbol provider.
    static KesVideoRendererSampleArray samplesForAnimationOfSceneNamed(const QString &sceneName, const KesContext &context);

    bool isCursorPressed() const { return m_isCursorPressed; }
    double sampleTime() const { return m_sampleTime; }
    const KesModelPtr &model() const { return m_model; }
    const QString &sceneName() const { return m_sceneName; }
    double sceneTime() const { return m_sceneTime; }
    const KesContextOverridePtr &overrides() const { return m_overrides; }
    const KesContextSymbolProviderPtr &symbolProvider() const { return m_symbolProvider; }
    double cursorStateDuration() const { return m_cursorStateDuration; }
    KesPoint2D cursorPosition() const { return m_cursorPosition; }

private:
    bool m_isCursorPressed = false;
    double m_sampleTime = 0;
    KesModelPtr m_model;
    QString m_sceneName;
    double m_sceneTime = 0;
    KesContextOverridePtr m_overrides;
    KesContextSymbolProviderPtr m_symbolProvider;
    double m_cursorStateDuration = 0;
    KesPoint2D m_cursorPosition{0, 0};
};
