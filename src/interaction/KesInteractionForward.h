/*
 * Declares the classes without defining them, so headers can pass these pointers around without
 * including each other; the pointees are const because they are shared.
 */
#pragma once
// The shared pointers of the interaction model's classes.

#include <memory>
#include <vector>

class KesCause;
class KesEffect;
class KesEvent;
class KesEventAddingInfo;
using KesCausePtr = std::shared_ptr<const KesCause>;
using KesEffectPtr = std::shared_ptr<const KesEffect>;
using KesEventPtr = std::shared_ptr<const KesEvent>;
using KesEventArray = std::vector<KesEventPtr>;
using KesEventAddingInfoPtr = std::shared_ptr<const KesEventAddingInfo>;
