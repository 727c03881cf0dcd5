// The window controller as the playback clock's delegate and as the
// playable of the panels: the clock reads time, playing and recording from
// the current context and changes them through commands to the current bridge.

#include "window/KesUIController.h"

#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

// ---- playback

KesTime KesUIController::timeForPlayback(KesPlayback *) { return time(); }

// Reads the context's settings and not the clock, which makes it the value that change requests
// are compared with. No context means not playing.
bool KesUIController::isPlayingForPlayback(KesPlayback *)
{
    const KesContextPtr current = context();
    return current && current->settings()->isPlaying();
}

// Any recording mode other than the recording one counts as not recording, as does a missing
// context.
bool KesUIController::isRecordingForPlayback(KesPlayback *)
{
    const KesContextPtr current = context();
    return current && current->settings()->recordingMode() == KesRecordingMode_Recording;
}

KesTimeInterval KesUIController::animationTimeIntervalForPlayback(KesPlayback *) { return animationTimeInterval(); }

bool KesUIController::shouldLoopPlayback(KesPlayback *) { return m_shouldLoopPlayback; }

// Stores nothing itself: the new time travels as a command. A time exactly equal to the clock's is
// dropped, while even a tiny difference is sent.
void KesUIController::playbackWantsToChangeTime(KesPlayback *playback, KesTime time)
{
    if (playback && playback->time() == time) return;
    const KesContextPtr current = context();
    const KesScenePtr scene = current && current->model() ? current->model()->editedScene() : nullptr;
    // Time belongs to a scene here, so without an edited one there is nothing to address the
    // command to.
    if (!scene) return;
    sendCommandToCurrentBridge(KesCommand_ChangeTime,
                               ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("time")), ns::Number::numberWithDouble(time)},
                                                                    {ns::String::string(QStringLiteral("sceneName")), ns::String::string(scene->name())}}));
}

// A request that matches the context's state sends no command, so repeating it has no effect.
void KesUIController::playbackWantsToChangeIsPlaying(KesPlayback *playback, bool isPlaying)
{
    if (isPlaying == isPlayingForPlayback(playback)) return;
    sendCommandToCurrentBridge(KesCommand_ChangeIsPlaying, ns::Number::numberWithBool(isPlaying));
}

void KesUIController::playbackWantsToChangeIsRecording(KesPlayback *playback, bool isRecording)
{
    if (isRecording == isRecordingForPlayback(playback)) return;
    // The mode is sent as a plain integer, 1 for recording and 0 for not, and must agree with the
    // mode constant isRecordingForPlayback compares with.
    sendCommandToCurrentBridge(KesCommand_ChangeRecordingMode,
                               ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("recordingMode")),
                                                                     ns::Number::numberWithInteger(isRecording ? 1 : 0)}}));
}

// Asks the clock, unlike isPlayingForPlayback, which asks the context.
bool KesUIController::isPlaying() const { return m_playback && m_playback->isPlaying(); }

void KesUIController::setIsPlaying(bool playing)
{
    if (m_playback) m_playback->setIsPlaying(playing);
}

bool KesUIController::isRecording() const { return m_playback && m_playback->isRecording(); }

void KesUIController::setIsRecording(bool recording)
{
    if (m_playback) m_playback->setIsRecording(recording);
}

// Gives the edited scene's time as the current context keeps it, with the scene itself as the key.
// A missing context, model or scene gives 0.
double KesUIController::time() const
{
    const KesContextPtr current = context();
    const KesScenePtr scene = current && current->model() ? current->model()->editedScene() : nullptr;
    return scene ? current->timeForClient(static_cast<const KesObject *>(scene.get())) : 0;
}

// The slider counts in tenths: a slider value of 25 is time 2.5.
double KesUIController::sliderTime() const { return m_parts.transport ? m_parts.transport->timeSliderValue() / 10.0 : 0; }
