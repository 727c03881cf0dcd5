#pragma once
// The fixture core's header, which only includes below it.
#include "handles/KesFixtureHandle.h"
