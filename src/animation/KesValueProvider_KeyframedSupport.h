#pragma once
// Small helpers shared by the files of KesValueProvider_Keyframed (its
// evaluation, editing and selection parts), private to them: index sets of
// keyframes and segments, the checks and copies a keyframe value gets, and
// the identity comparisons that let an edit return the receiver.

#include "animation/KesValueProvider_Keyframed.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <cstdint>
#include <memory>
#include <set>

namespace kes_keyframed {

inline ns::IndexSetPtr emptyIndexSet() { return ns::IndexSet::indexSet(); }

inline ns::IndexSetPtr indexSetOf(std::set<std::uint64_t> indexes) { return std::make_shared<const ns::IndexSet>(std::move(indexes)); }

inline bool contains(const ns::IndexSetPtr &set, std::uint64_t i) { return set && set->containsIndex(i); }

inline void refuseNestedKeyframes(const KesValueProviderPtr &value)
{
    KES_ASSERT(!kes_isKind<KesValueProvider_Keyframed>(value.get()), "Make no sense to nest keyframes.");
}

inline KesValueProviderPtr duplicateProvider(const KesValueProviderPtr &value)
{
    if (!value) return nullptr;
    auto copy = std::dynamic_pointer_cast<const KesValueProvider>(value->duplicate());
    KES_ASSERT(copy != nullptr, "The duplicate of %@ is not a value provider", value);
    return copy;
}

inline const KesNumber *asNumber(const KesObject *object) { return dynamic_cast<const KesNumber *>(object); }

inline bool sameObjects(const KesValueProvider_Keyframed::Values &a, const KesValueProvider_Keyframed::Values &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].get() != b[i].get()) return false;
    }
    return true;
}

inline bool equalFunctions(const KesValueProvider_Keyframed::TimingFunctions &a, const KesValueProvider_Keyframed::TimingFunctions &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!KesTimingFunctionEqual(a[i], b[i])) return false;
    }
    return true;
}

} // namespace kes_keyframed
