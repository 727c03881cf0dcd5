#pragma once
// The handle lists as the canvas asks for them: every handle of a model for
// its settings, in hit-test order. The scene-editor handles implement it and
// the application installs it through KesInstalled<KesGizmoListSource>; the
// canvas takes the installed one unless it is given a source of its own.

#include "editor/KesEditorForward.h"
#include "platform/core/KesInstalled.h"

#include <memory>
#include <vector>

class KesModel;
class KesModelSettings;
using KesModelPtr = std::shared_ptr<const KesModel>;
using KesModelSettingsPtr = std::shared_ptr<const KesModelSettings>;

class KesGizmoListSource {
public:
    virtual ~KesGizmoListSource() = default;
    virtual std::vector<KesPointerTargetPtr> gizmosWithSettings(const KesModelPtr &model, const KesModelSettingsPtr &settings) const = 0;
    // A source for one canvas's lists only, which may build each list from
    // the one before and lives as long as the canvas (so that what it keeps
    // goes with the canvas); nullptr: the canvas asks this one.
    virtual std::shared_ptr<const KesGizmoListSource> sourceForOneCanvas() const { return nullptr; }
};
