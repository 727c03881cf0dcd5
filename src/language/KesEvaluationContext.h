#pragma once
// The protocol of the evaluation context (adopted by the editor's context)
// through which a layer resolves attribute values that are providers.

#include "platform/core/KesObject.h"

class KesLanguageLayer;

class KesEvaluationContext {
public:
    virtual ~KesEvaluationContext() = default;
    // Whether the layer belongs to the context's model.
    virtual bool isValidForLayer(const KesLanguageLayer &layer) const = 0;
};
using KesEvaluationContextPtr = std::shared_ptr<const KesEvaluationContext>;
