#pragma once
// Sets that collect the resources (images, videos) held below an object.

#include "platform/core/NSCollections.h"

enum KesResourceSetMode : long {
    KesResourceSetMode_Identity = 0,  // a plain set: the members' own equality
    KesResourceSetMode_Animation = 1, // content-equal resources count once
};

// A new, empty mutable set for the mode; any other mode is an internal error.
ns::MutableSetPtr KesResourceSetForMode(KesResourceSetMode mode);
