#pragma once
// The playback clock asks whether Option and Shift are held when playing
// starts (Option inverts looping, Shift plays slowly). The animation library
// knows nothing of input devices, so whoever owns a playback in a window
// points its queries at the current input state with this.

class KesPlayback;

void KesPlaybackReadCurrentModifiers(KesPlayback &playback);
