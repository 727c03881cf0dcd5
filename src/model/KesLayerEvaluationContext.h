#pragma once
// What a layer asks of the context it is evaluated in: whether the layer
// belongs to the context's model (the language's question), the evaluation
// context its value providers are read in, and the layout context its
// geometry is read in. The evaluation context of a model implements it;
// layers never build one.

#include "language/KesLanguageEvaluationContext.h"

class KesEvaluationContext;
class KesLayoutContext;

class KesLayerEvaluationContext : public KesLanguageEvaluationContext {
public:
    // Where the layer's providers are evaluated (nil is allowed).
    virtual const KesEvaluationContext *evaluationContext() const = 0;
    // Where the layer's geometry is read.
    virtual const KesLayoutContext &layoutContext() const = 0;
};
