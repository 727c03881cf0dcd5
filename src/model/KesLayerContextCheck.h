#pragma once
// The check that opens every layer operation taking a context: the context
// must have been made for a model holding this very layer. For the layer's
// own sources only; the failure names the operation that was asked.

#include "platform/core/KesAssert.h"

#define KES_ASSERT_LAYER_CONTEXT(context) \
    KES_ASSERT_TEXT((context).isValidForLayer(*this), "[context isValidForLayer: self]", "Sending wrong context to this layer.")
