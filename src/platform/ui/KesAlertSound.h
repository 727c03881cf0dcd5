#pragma once
// The system alert beep: the installed KesBeepSink's, the application's when
// none is.

void KesBeep();
