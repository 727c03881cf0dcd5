#pragma once
// The system alert beep. With a GUI running it is the application's beep;
// without one it makes no sound. Tests install a sink that records it.

#include <functional>

void KesBeep();

// Redirects the beep; an empty sink restores the application's. Answers the previous sink.
using KesBeepSink = std::function<void()>;
KesBeepSink KesSetBeepSink(KesBeepSink sink);
