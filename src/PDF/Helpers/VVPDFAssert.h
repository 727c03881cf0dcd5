#pragma once
// The argument checks of the PDF library, with the platform's message:
// "Invalid parameter not satisfying: %@" naming the condition's text.

#include "platform/core/KesAssert.h"

#define VV_PARAMETER_ASSERT(cond, text) \
    KES_ASSERT_TEXT((cond), text, "Invalid parameter not satisfying: %@", QStringLiteral(text))
