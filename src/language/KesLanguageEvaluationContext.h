#pragma once
// What the language asks of the evaluation context, through which a layer
// resolves attribute values that are providers. The editor's context adopts
// it beside the values' KesEvaluationContext, which asks other things.

#include "platform/core/KesObject.h"

class KesLanguageLayer;

class KesLanguageEvaluationContext {
public:
    virtual ~KesLanguageEvaluationContext() = default;
    // Whether the layer belongs to the context's model.
    virtual bool isValidForLayer(const KesLanguageLayer &layer) const = 0;
};
using KesLanguageEvaluationContextPtr = std::shared_ptr<const KesLanguageEvaluationContext>;
