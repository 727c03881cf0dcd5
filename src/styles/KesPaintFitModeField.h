#pragma once
// The fit-mode row that the image and video paints share: the attribute
// "fitMode", stored as the required integer "mode", read through the fit
// mode's own rule for stored values.

#include "animation/KesFieldTable.h"
#include "values/KesPaintFitMode.h"

template <class P>
KesField<P> KesPaintFitModeField(long P::*member)
{
    return {.name = "fitMode",
            .member = member,
            .effect = 0,
            .readInteger = [](long v, KesDecoder &) -> long { return KesPaintFitModeFromStoredValue(v); },
            .required = true,
            .key = "mode"};
}
