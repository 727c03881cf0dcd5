#pragma once
// What a renderer asks of the context a scene is drawn in besides
// evaluating it: the layers' render-cache keys, which change whenever a
// layer's look, path or geometry does and so tell a renderer what it may
// keep, whether a layer's text is being edited (drawn by the editor, not the
// renderer), and the scene a Symbol layer shows with the context to draw it
// in. The editing context (KesContext) implements it; a model's evaluation
// context hands it to the rasterizer as its scene context.

#include "foundation/KesUniversalID.h"
#include "model/KesScene.h"

#include <memory>

class KesLayer;
class KesObject;
class KesSceneRenderContext;
struct KesSize2D;
using KesSceneRenderContextPtr = std::shared_ptr<const KesSceneRenderContext>;

class KesSceneRenderContext : public KesSceneEvaluationContext {
public:
    // The layer's render-cache keys; the context must know the layer.
    virtual KesVisualIDPtr visualIDForLayer(const KesObject *layer) const = 0;
    virtual KesPathIDPtr pathIDForLayer(const KesObject *layer) const = 0;
    virtual KesGeometryIDPtr geometryIDForLayer(const KesObject *layer) const = 0;
    // The render-cache keys this context hands the layers of the scene that
    // holds the layer, as a whole (nil when it cannot tell): kept by a
    // renderer beside what it built, so that a later context can say which
    // layers it hands the same keys without either of them being read.
    virtual std::shared_ptr<const void> renderKeysOfSceneOfLayer(const KesObject *layer) const
    {
        (void)layer;
        return nullptr;
    }
    // True only when both answers of renderKeysOfSceneOfLayer (this
    // context's and an earlier one's, of the scene that holds the layer in
    // both) certainly hand the layer the same three keys; false when unsure.
    virtual bool renderKeysAreTheSame(const void *earlier, const void *current, const KesObject *layer) const
    {
        (void)earlier;
        (void)current;
        (void)layer;
        return false;
    }
    // YES while the layer's text is open in the text editor.
    virtual bool isEditingTextOfLayer(const KesLayer *layer) const = 0;
    // YES with the scene the Symbol layer shows at the size and the context
    // to draw it in (each out-parameter filled when given); NO when it shows none.
    virtual bool getSymbolSceneToRender(KesScenePtr *scene, KesSceneRenderContextPtr *context, const KesLayer &layer,
                                        KesSize2D layerSize) const = 0;
};
