#pragma once
// Scenes of the export suites: a white scene with a red box that moves
// from left to right over its animation (none when the end is 0), and
// scenes placed in an editor context of a model of their own, as the
// exporters read them.

#include "KesContextTestModels.h"
#include "KesTestDocument.h"
#include "KesTimelineFixtures.h"
#include "editor/KesContext.h"
#include "values/KesColor.h"

inline KesScenePtr kesMovingBoxScene(const char *name, double end, cg::Size size = {375, 667})
{
    using namespace kes_test_document;
    // A quarter of the scene each way, an eighth from the top; it travels
    // from a sixteenth of the width to as far from the right edge.
    const double w = size.width / 4, h = size.height / 4, from = size.width / 16, to = size.width - w - size.width / 16;
    KesLayerPtr box = layer(KesLayerKind_Rectangle, "Box", {{"left", from}, {"top", size.height / 8}, {"width", w}, {"height", h}})
                          ->changingAttributes(changes({{"fill_color", KesColor::red()}}));
    if (end > 0) box = kes_timeline::with(box, "left", kes_timeline::keys({0, end}, {from, to}));
    return kesScene(name, {box}, size);
}

// The scenes in a context of their own model; the first of its scenes is answered.
inline KesScenePtr kesPlacedExportScenes(KesContextPtr &context, const KesSceneArray &scenes)
{
    context = KesContext::emptyContext()->replacingModel(kesModel(scenes));
    return context->model()->scenes().front();
}
