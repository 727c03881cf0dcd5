#pragma once
// The check that opens every layer operation taking a context: the context
// must have been made for a model holding this very layer. For the layer's
// own sources only; the failure names the operation that was asked.

#include "model/KesLayerEvaluationContext.h"
#include "platform/core/KesAssert.h"

#define KES_ASSERT_LAYER_CONTEXT(context) \
    KES_ASSERT_TEXT((context).isValidForLayer(*this), "[context isValidForLayer: self]", "Sending wrong context to this layer.")

// The layer's context behind a context role of a lower library (layout,
// thumbnail, magnet source): those contexts are the model's evaluation
// context, which is also the layer's. A context that is not one is the wrong
// context for any layer.
template <typename Context>
const KesLayerEvaluationContext &kesLayerContextOf(const Context *context)
{
    const auto *layerContext = dynamic_cast<const KesLayerEvaluationContext *>(context);
    KES_ASSERT_TEXT(layerContext != nullptr, "[context isValidForLayer: self]", "Sending wrong context to this layer.");
    return *layerContext;
}
