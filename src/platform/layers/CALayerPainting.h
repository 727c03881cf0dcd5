#pragma once
// Paints a layer tree with QPainter, in the layers' own coordinates (the
// painter's transform places the root). Each layer's frame origin offsets
// its sublayers; sublayers draw in z order over their superlayer; a layer's
// opacity multiplies into everything below it; hidden layers draw nothing.
// Drawing layers marked for display redraw first. Masks to bounds clip,
// mask layers multiply by their alpha, rasterising layers go through a
// bitmap of their own space, and contents and rasterised bitmaps are
// resampled by the layer's filters.
//
// Painting is 2D: a layer's 3D transform (z position and the superlayer's
// sublayer transform included) is projected onto its superlayer's plane as
// a projective transform, so a plain layer flattens its sublayers into its
// plane, while a transform layer's sublayers compose their transforms with
// the group's in one 3D space before the projection. They draw in z and
// index order, without depth sorting or intersection.

class QPainter;
class QRectF;

namespace ca {

class Layer;

void LayerRenderInPainter(const Layer &layer, QPainter &painter);
// The same for a repaint of part of the painter's device (a widget's
// update region): layers whose drawing lies wholly outside the area (in the
// painter's coordinates as they are when called) are skipped.
void LayerRenderInPainter(const Layer &layer, QPainter &painter, const QRectF &area);

} // namespace ca
