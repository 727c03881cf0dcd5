#pragma once
// What the screen recorder asks and tells the player view. Every call comes
// on the main thread.

#include "platform/core/KesError.h"

#include <QtCore/QString>
#include <optional>

class KesSimulatorRecorder;

class KesSimulatorRecorderDelegate {
public:
    virtual ~KesSimulatorRecorderDelegate() = default;
    // After recording starts (before capture begins) and after the file is finished.
    virtual void recorderDidChangeIsRecording(KesSimulatorRecorder &recorder, bool isRecording) = 0;
    virtual bool recorderShouldRecordClicks(KesSimulatorRecorder &recorder) = 0;
    virtual bool recorderShouldIncludeWatermark(KesSimulatorRecorder &recorder) = 0;
    virtual std::optional<QString> watermarkAuthorForRecorder(KesSimulatorRecorder &recorder) = 0;
    virtual void recorderDidFailWithError(KesSimulatorRecorder &recorder, const KesError &error) = 0;
};
