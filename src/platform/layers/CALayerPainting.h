#pragma once
// Paints a layer tree with QPainter, in the layers' own coordinates (the
// painter's transform places the root). Each layer's frame origin offsets
// its sublayers; sublayers draw in z order over their superlayer; a layer's
// opacity multiplies into everything below it; hidden layers draw nothing.

class QPainter;

namespace ca {

class Layer;

void LayerRenderInPainter(const Layer &layer, QPainter &painter);

} // namespace ca
