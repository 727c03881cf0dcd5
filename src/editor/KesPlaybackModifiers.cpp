#include "editor/KesPlaybackModifiers.h"

#include "animation/KesPlayback.h"
#include "platform/ui/KesInputState.h"

void KesPlaybackReadCurrentModifiers(KesPlayback &playback)
{
    // Read at the moment of asking, not captured now: the source can be
    // replaced (tests install a manual one) and the keys change all the time.
    playback.isOptionPressed = [] { return KesInputState::isOptionPressed(); };
    playback.isShiftPressed = [] { return KesInputState::isShiftPressed(); };
}
