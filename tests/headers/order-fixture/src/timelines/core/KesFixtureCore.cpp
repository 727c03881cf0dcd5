// A core source that reaches a handle (allowed) and a widget of its own folder (refused).
#include "handles/KesFixtureHandle.h"
#include "timelines/core/KesFixtureCore.h"
#include "timelines/views/KesFixtureView.h"
