#pragma once
// What the event processor asks of the context it keeps for the commands:
// the model, settings and interfaces it was built from, a context of other
// ones, and the context as commands and streams take it. The evaluation
// context (KesContext) implements it; the processor never builds one itself.
//
// The processor knows the model and its settings by name only. The context,
// which holds both, answers the two questions the processor asks of them:
// whether two models are equal and the settings with playback switched off.

#include "geometry/KesInterface.h"

#include <memory>
#include <vector>

class KesContext;
class KesModel;
class KesModelSettings;
using KesModelPtr = std::shared_ptr<const KesModel>;
using KesModelSettingsPtr = std::shared_ptr<const KesModelSettings>;

// An immutable list of interfaces, shared: whether two lists are the very
// same object is what tells the processor that nothing changed.
using KesInterfaceArrayPtr = std::shared_ptr<const std::vector<KesInterfacePtr>>;
// The one empty list, so that emptying the interfaces twice gives the same object.
const KesInterfaceArrayPtr &KesEmptyInterfaceArray();

class KesProcessingContext;
using KesProcessingContextPtr = std::shared_ptr<const KesProcessingContext>;

class KesProcessingContext {
public:
    virtual ~KesProcessingContext() = default;

    virtual const KesModelPtr &model() const = 0;
    virtual const KesModelSettingsPtr &settings() const = 0;
    // Never null.
    virtual const KesInterfaceArrayPtr &interfaces() const = 0;
    // The context of the three: the receiver, a clone sharing its cache or a
    // new context, as the context decides.
    virtual KesProcessingContextPtr contextReplacingModel(const KesModelPtr &model, const KesModelSettingsPtr &settings,
                                                   const KesInterfaceArrayPtr &interfaces) const = 0;
    // The context itself as commands and event streams take it.
    virtual const KesContext *eventContext() const = 0;

    // Model equality ("isEqual:"); two nulls are equal.
    virtual bool isEqualModel(const KesModel *a, const KesModel *b) const = 0;
    // The settings with another playing flag (the same object when equal).
    virtual KesModelSettingsPtr settingsReplacingIsPlaying(const KesModelSettingsPtr &settings, bool isPlaying) const = 0;
};
