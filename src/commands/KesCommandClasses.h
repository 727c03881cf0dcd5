#pragma once
// The application's command classes, in the order they joined: the one list
// through which classes reach the registry. The application's start-up hands
// it to KesCommandRegistry::setApplicationClasses before the first event is
// processed; the commands' tests do the same.

#include "editor/KesCommandRegistry.h"

KesActionClassList KesCommandClasses();
