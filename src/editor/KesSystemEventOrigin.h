#pragma once
// The view an event comes from, as events and streams see it: which kind of
// editor it is, the hook it edits (hook editors only) and the handles it
// shows for a context, first one winning a hit test.

#include "editor/KesEditorForward.h"
#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <vector>

enum KesSystemEventOriginKind : long {
    KesSystemEventOriginKind_Other = 0,
    KesSystemEventOriginKind_SceneEditor = 1,
    KesSystemEventOriginKind_SceneTransitionEditor = 2,
    KesSystemEventOriginKind_AnimationEditor = 3,
    KesSystemEventOriginKind_TransitionEditor = 4,
    KesSystemEventOriginKind_HookEditor = 5,
    KesSystemEventOriginKind_Simulator = 6,
};

// "Other", "SceneEditor" … ; "<origin?>" for other values.
QString NSStringFromKesSystemEventOriginKind(long kind);

class KesSystemEventOrigin {
public:
    virtual ~KesSystemEventOrigin() = default;
    virtual KesSystemEventOriginKind originKind() const = 0;
    // The master hook the view edits; nullptr for every view but the hook editor.
    virtual KesObjectPtr masterHook() const { return nullptr; }
    virtual std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const = 0;
};
