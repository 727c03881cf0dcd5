#pragma once
// The press loop the delete controls of the driver editor's titles share.
// From the press to the release the title shows its pressed control while
// the pointer is over it (every title of the pressed kind among the hover
// feedback takes its pressed copy), and the press's interfaces come back at
// the end. The answer is whether the release lay on the control: dragged off
// and released, nothing is deleted; dragged back on, it is.

#include "editor/KesAction.h"

class KesGizmo_HookTitle;

// The title is the press's handle; kind tells which titles show pressed.
bool KesRunHookDeletePress(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate,
                           const KesGizmo_HookTitle &title, bool (*isOfPressedKind)(const KesInterface *));
