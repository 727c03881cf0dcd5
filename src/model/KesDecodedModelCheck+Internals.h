#pragma once

// What the decoded model check's scene and model walks share with its
// layer checks (KesDecodedModelCheck+Layers.cpp): one layer's check, the
// table remembering it by object, and the sorted-array helpers. Internal to
// the check.

#include "model/KesIdentityMemo.h"
#include "model/KesLayer.h"

#include <algorithm>
#include <vector>

class KesAxisLayout;
class KesValueProvider;

namespace kes_decoded_check {

struct LayerCheck {
    // The layer's own walk reported nothing and recorded no reference but
    // its symbol's.
    bool walkClean = false;
    // Judged without a validator (plainCheckOfLayer): what it found depends
    // on the classes of the values and their names, not on which objects
    // they are.
    bool judgedPlain = false;
    // No attribute value is a provider other than a plain value, so the
    // layer adds nothing to its scene's reference graph.
    bool plainValues = true;
    const KesAxisLayout *layouts[2] = {nullptr, nullptr};
    // The validable values the walk validates under a name, sorted.
    std::vector<const KesObject *> namedValidables;
    const KesObject *symbol = nullptr;
    // The providers of the layer's attributes in the order its visit hands
    // them (nil for a field without one), recorded by a plain check whose
    // visit listed no descriptor: the context's first build asks for them
    // instead of visiting the layer again.
    bool providersRecorded = false;
    std::vector<const KesValueProvider *> providers;
};

// Checks by object, remembered while the object lives.
template <class Check>
using CheckTable = KesIdentityTable<Check>;

template <class T>
inline bool hasDuplicate(const std::vector<T> &sorted)
{
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

template <class T>
inline void sortAndDeduplicate(std::vector<T> &values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The bottom of the walks made apart: a root that is no model, so that a
// symbol's reference to the root namespace is recorded apart from the rest.
const KesObjectPtr &walkRoot();

// The check of a layer, and one made from a layer checked before that holds
// other sublayers, shadows or opacity of their kinds.
LayerCheck checkLayer(const KesLayer &layer);
LayerCheck checkLayerFrom(const KesLayer &layer, const KesLayer &earlier, const LayerCheck &earlierCheck);
CheckTable<LayerCheck> &layerChecks();

} // namespace kes_decoded_check
