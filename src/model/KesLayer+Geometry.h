#pragma once
// What the layer's operations in a context name besides the layer itself
// (their block in model/KesLayer.h): the enumerations and records they
// answer, and the one thing the queries ask of the model a context was made
// for.

#include "model/KesLayerEvaluationContext.h"

#include <memory>

class KesGeometry;
class KesLayer;
class KesPaint;
using KesPaintPtr = std::shared_ptr<const KesPaint>;
struct KesTimeInterval;
enum KesContentType : long;
enum KesScrollingKind : long;
enum KesStrokePlacement : long;

// YES unless a movable or resizable geometry has layouts other than the
// anchored-leading defaults: what a layer may be resized by.
bool KesGeometryHasDefaultAxisLayouts(const KesGeometry *geometry);

// A layer context that also knows what its model edits: the layer at the
// end of the model's deepest edited path. The model's evaluation context
// implements it.
class KesEditedLayerContext : public virtual KesLayerEvaluationContext {
public:
    // nullptr when the model edits no layer.
    virtual const KesLayer *deepestEditedLayer() const = 0;
};
