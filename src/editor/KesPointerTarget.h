#pragma once
// What an event carries as the handle under the pointer: an interface object
// that answers whether a model point hits it. The scene editor's handles
// implement it; the streams only hit-test and carry it.

#include "editor/KesEditorForward.h"
#include "foundation/KesGeometry3D.h"
#include "geometry/KesInterface.h"

class KesPointerTarget : public KesInterface {
public:
    // Whether the model point hits the handle in the context, seen through the view's transformer.
    virtual bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const = 0;
};
