#pragma once
// The one table of the layer's own attribute fields (behaviour, the four
// flags, opacity), shared by the attribute and the coding sections of the
// layer, and the layer's rules for them.

#include "animation/KesFieldTable.h"
#include "model/KesLayer.h"

namespace kes_layer {
const KesFieldTable<KesLayer::Parts> &fieldTable();
} // namespace kes_layer
