#pragma once
// The one table of the layer's own attribute fields (behaviour, the four
// flags, opacity), shared by the attribute and the coding sections of the
// layer, and the layer's rules for them; and the copy of a layer's own parts.

#include "animation/KesFieldTable.h"
#include "model/KesLayer.h"

namespace kes_layer {
const KesFieldTable<KesLayer::Parts> &fieldTable();

// Every field of the parts but the three about sublayers (the list, the
// selection and the edited one), which are left empty: a long sublayer list
// costs two counts on each of its layers to copy and drop.
KesLayer::Parts ownParts(const KesLayer::Parts &from);
} // namespace kes_layer
