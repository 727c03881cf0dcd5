#pragma once
// The path in point editing, as the path commands ask for it: the deepest
// edited layer of the context's model, when it is a bezier layer whose path
// is edited, and that path's navigator.

#include "navigators/KesPathNavigator.h"

class KesContext;

// nullptr unless the deepest edited layer is a bezier layer whose path is edited.
KesPathNavigatorPtr KesEditedPathNavigatorInContext(const KesContext &context);
