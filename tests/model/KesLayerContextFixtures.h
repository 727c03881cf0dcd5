#pragma once
// Small layer trees for the tests of layers in a context: layers of a kind
// with numeric attributes (positions, sizes, rotations, z), and a context
// that is also the thumbnail's and the editing model's.

#include "KesTestDocument.h"
#include "KesTestLayerContext.h"
#include "model/KesLayer.h"
#include "platform/core/NSCollections.h"
#include "styles/KesThumbnailLayer.h"
#include "values/KesNumber.h"

#include <initializer_list>
#include <utility>

namespace kes_layer_context {

using kes_test_document::group;
using kes_test_document::Numbers;

inline KesLayerPtr layerOfKind(KesLayerKind kind, const char *name, Numbers numbers = {}, const KesLayerArray &sublayers = {})
{
    return kes_test_document::layer(kind, name, numbers, sublayers);
}

// A rectangle by its top-left corner and size (anchored there, as new
// rectangles are), then the further numbers applied.
inline KesLayerPtr rectangle(const char *name, double left, double top, double width, double height, Numbers more = {})
{
    KesLayerPtr layer = layerOfKind(KesLayerKind_Rectangle, name, {{"left", left}, {"top", top}, {"width", width}, {"height", height}});
    return more.size() == 0 ? layer : layer->changingAttributes(kes_test_document::numbers(more));
}

// Valid for every layer (or for the listed ones), and editing the layer it is told.
class Context : public KesEditedLayerContext, public KesLayoutContext, public KesTestContext {
public:
    KesTestLayerContext inner;
    const KesLayer *edited = nullptr;

    bool isValidForLayer(const KesLanguageLayer &layer) const override { return inner.isValidForLayer(layer); }
    const KesEvaluationContext *evaluationContext() const override { return this; }
    const KesLayoutContext &layoutContext() const override { return *this; }
    bool isValidForAxisLayout(const KesAxisLayout *) const override { return true; }
    double parentDimensionForAxisLayout(const KesAxisLayout *) const override { return inner.parent; }
    const KesLayer *deepestEditedLayer() const override { return edited; }
};

// The same context as the thumbnail sees it. A layer asked directly with it
// would not know which of its two bounds paths is meant, so it is asked
// through its thumbnail interface.
class ThumbnailContext final : public Context, public KesThumbnailContext {
public:
    using Context::isValidForLayer;
    bool isValidForLayer(const KesThumbnailLayer &layer) const override
    {
        const auto *asLayer = dynamic_cast<const KesLayer *>(&layer);
        return asLayer && inner.isValidForLayer(*asLayer);
    }
    const KesEvaluationContext *evaluationContext() const override { return Context::evaluationContext(); }
};

inline std::vector<cg::PathElement> elementsOf(const cg::PathRef &path)
{
    std::vector<cg::PathElement> elements;
    if (path) path->apply([&](const cg::PathElement &e) { elements.push_back(e); });
    return elements;
}

} // namespace kes_layer_context
