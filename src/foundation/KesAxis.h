#pragma once
// The axis selector of flips, spans and distributions.

enum KesAxis : long { KesAxis_None = 0, KesAxis_X = 1, KesAxis_Y = 2 };
