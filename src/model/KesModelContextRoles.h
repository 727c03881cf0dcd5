#pragma once
// What navigator edits ask of the context they are given besides evaluation:
// the editor's settings (click-through selection, the empty master hooks) and
// the same context for a model an edit has just made. The editing context
// implements both; a context without them selects through groups only and is
// taken to be valid for every model.

#include <memory>

class KesModel;
class KesModelSettings;
class KesSceneEvaluationContext;
using KesModelPtr = std::shared_ptr<const KesModel>;
using KesModelSettingsPtr = std::shared_ptr<const KesModelSettings>;

class KesModelSettingsContext {
public:
    virtual ~KesModelSettingsContext() = default;
    virtual const KesModelSettingsPtr &settings() const = 0;
};

class KesModelReplacingContext {
public:
    virtual ~KesModelReplacingContext() = default;
    virtual std::shared_ptr<const KesSceneEvaluationContext> navigatorContextReplacingModel(const KesModelPtr &model) const = 0;
};
