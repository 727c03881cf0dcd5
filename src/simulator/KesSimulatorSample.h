#pragma once
// One recorded moment of a running prototype, for a movie made of the
// recording: when it was taken, which model, scene and scene time were on
// screen with the overrides and symbol provider in force, and where the
// pointer was (in scene points, y down from the scene's top-left corner),
// whether a button was down and for how long that button state had lasted.
// The movie renderer's own sample takes its place once the export library
// brings it; the fields are the same.

#include "editor/KesContext.h"
#include "foundation/KesGeometry2D.h"
#include "model/KesModel.h"
#include "simulator/KesSimulatorForward.h"

#include <QtCore/QString>

class KesSimulatorSample final {
public:
    struct Parts {
        double sampleTime = 0;
        QString sceneName;
        double sceneTime = 0;
        KesModelPtr model;
        KesContextOverridePtr overrides;
        KesContextSymbolProviderPtr symbolProvider;
        KesPoint2D cursorPosition{NAN, NAN};
        bool isCursorPressed = false;
        double cursorStateDuration = 0;
    };
    explicit KesSimulatorSample(Parts parts) : m_parts(std::move(parts)) {}

    double sampleTime() const { return m_parts.sampleTime; }
    const QString &sceneName() const { return m_parts.sceneName; }
    double sceneTime() const { return m_parts.sceneTime; }
    const KesModelPtr &model() const { return m_parts.model; }
    const KesContextOverridePtr &overrides() const { return m_parts.overrides; }
    const KesContextSymbolProviderPtr &symbolProvider() const { return m_parts.symbolProvider; }
    KesPoint2D cursorPosition() const { return m_parts.cursorPosition; }
    bool isCursorPressed() const { return m_parts.isCursorPressed; }
    double cursorStateDuration() const { return m_parts.cursorStateDuration; }

private:
    Parts m_parts;
};
using KesSimulatorSampleArray = std::vector<KesSimulatorSamplePtr>;
