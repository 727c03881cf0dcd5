#pragma once
// The feedback a drag shows at each step: the interfaces the context had at
// the press, then the step's own runs (guides, hover feedback) in order, then
// the single interfaces that are set.

#include "geometry/KesInterface.h"

#include <initializer_list>
#include <vector>

KesInterfaceArrayPtr KesInterfacesAfter(const KesInterfaceArrayPtr &base, std::initializer_list<const std::vector<KesInterfacePtr> *> runs,
                                        std::initializer_list<KesInterfacePtr> singles = {});
