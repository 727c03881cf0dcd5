#pragma once
// The model side of the layer renderer: every model object of a visible
// layer copies its values, evaluated in the context, onto the layers the
// composer built for it (KesCALayerComposer.h): the layer onto its main,
// content and container layers; its geometry onto the main and content
// layers; its fill, stroke, stroke pattern, outer shadow, paints and text
// style onto the content layer (or the main layer of a root or symbol).
// They also decide when a shape layer's change is a change of geometry
// (shapeDidChangeGeometry), which shows the redraw at once instead of
// cross-fading it. They run inside the composer's transaction, with
// implicit animations off.
//
// The layer renderer draws fills, strokes with their patterns, outer
// shadows, clipping, masks, opacity and 3D transforms; it draws no inner
// shadow and no layer blur, and a video paint draws nothing.

#include "editor/KesContext.h"
#include "model/KesLayer.h"
#include "platform/layers/CALayer.h"
#include "rendering/KesShapeCALayer.h"
#include "rendering/KesTextCALayer.h"

#include <QtCore/QString>

class KesFill;
class KesGeometry;
class KesPaint;
class KesShadow;
class KesStroke;
class KesStrokePattern;
class KesText;

// ---- Layers by kind
// A new main layer for the layer's kind: a transform layer for a group, a
// rectangle layer for a root or a symbol, a plain layer otherwise.
ca::LayerRef KesLayerCALayer(const KesLayer &layer);
// A new content layer for the layer's kind; nullptr for a group, a symbol and a root (whose main layer is its content).
ca::LayerRef KesLayerContentCALayer(const KesLayer &layer);

// ---- Updates
// Updates the main layer and creates, reuses or removes its content and container layers.
void KesLayerUpdateCALayer(const KesLayer &layer, const ca::LayerRef &mainLayer, const KesContext &context);
// Position, anchor, transform (rotation and scale, then the move along z) and bounds; a 3D transform's
// main layer (a transform layer) has no bounds, a scroll rectangle's clips.
void KesGeometryUpdateMainCALayer(const KesGeometry &geometry, ca::Layer &mainLayer, bool allSublayersAreCoplanar, const KesContext &context);
// The shape's own values on its drawing layer; a change of any sets shapeDidChangeGeometry.
void KesGeometryUpdateContentCALayer(const KesGeometry &geometry, const ca::LayerRef &contentLayer, const KesContext &context);
// The layer must have fill properties.
void KesFillUpdateCALayer(const KesFill &fill, const ca::LayerRef &layer, const KesContext *context);
// The layer must be a shape layer.
void KesStrokeUpdateCALayer(const KesStroke &stroke, const ca::LayerRef &layer, const KesContext *context);
void KesStrokePatternUpdateCALayer(const KesStrokePattern &pattern, KesShapeCALayer &layer, const KesContext &context);
// Opaque, in the shadow's colour, offset and blur radius, without a shadow path.
void KesShadowUpdateCALayer(const KesShadow &shadow, ca::Layer &layer);
void KesPaintUpdateFillOfCALayer(const KesPaint &paint, KesCALayerWithFill &layer, const KesContext &context);
void KesPaintUpdateStrokeOfCALayer(const KesPaint &paint, KesShapeCALayer &layer, const KesContext &context);
void KesTextUpdateCALayer(const KesText &text, KesTextCALayer &layer, const KesContext &context);

// ---- The model's numbers as the layer tree's names (a null string for any other value)
QString KesStrokeCALineCapFromKesStrokeCap(long cap);
QString KesStrokeCALineJoinFromKesStrokeJoin(long join);
QString KesGeometryBezierCAFillRuleFromKesWindingRule(long windingRule);
QString KesTextCATruncationFromKesTextTruncationMode(long mode);
QString KesTextCAAlignmentFromKesTextHorizontalAlignmentMode(long mode);
