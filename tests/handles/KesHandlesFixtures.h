#pragma once
// Small documents and the overlay's clock for the handle suites: a model of
// scenes, the context over it, navigators by scene and layer name, the
// camera double at a zoom, and a manual clock installed for the test's life.

#include "KesNavigatorFixtures.h"
#include "KesTestColorNear.h"
#include "KesTestTransformer.h"
#include "editor/KesContext.h"
#include "editor/KesEditorPalette.h"
#include "model/KesModelSettings.h"
#include "platform/runloop/KesRunLoop.h"

// The suites paint overlays into images.
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace kes_handles_test {

using kes_navigators::navigatorTo;
using kes_navigators::rect;

inline KesContextPtr contextFor(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr)
{
    if (!settings) settings = KesModelSettings::modelSettings();
    // The cache built for the model, as the event processor builds it.
    return std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->contextReplacingModel(model, settings, nullptr));
}

// Installs a manual clock on the main run loop for the test's life.
class HandleClock : public ::testing::Test {
protected:
    void SetUp() override { KesRunLoop::main().setClock(clock); }
    void TearDown() override { KesRunLoop::main().setClock(nullptr); }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000);
};

// The key paths of a layer's animations with their ends, durations and curves.
struct AnimationFacts {
    QString keyPath;
    ca::AnimationValue from, to;
    double duration;
    ca::MediaTimingFunction timing;
};

inline std::vector<AnimationFacts> animationsOf(const ca::LayerRef &layer)
{
    std::vector<AnimationFacts> facts;
    for (const QString &key : layer->animationKeys()) {
        const ca::Animation *a = layer->animationForKey(key);
        facts.push_back({a->keyPath, a->fromValue, a->toValue, a->duration, a->timingFunction});
    }
    return facts;
}

// The model point shown at a view offset from a view point.
inline KesPoint3D modelAtViewOffset(const KesTestTransformer &t, KesPoint2D view, double dx, double dy)
{
    return t.modelPointForViewPoint({view.x + dx, view.y + dy, 0});
}

// The zooms the hit tables run at.
inline constexpr double hitTableZooms[] = {0.5, 1, 2, 4};

// A handle's layer tree, made or recycled with implicit animations off.
inline ca::LayerRef drawnLayer(const KesInterface &gizmo, const KesContextPtr &context, const KesInteractionSpaceTransformer &t,
                               const ca::LayerRef &recycled = nullptr)
{
    ca::LayerRef layer;
    ca::TransactionRun(false, [&] { layer = gizmo.layerInContext(context.get(), &t, recycled); });
    return layer;
}

// Whether the layer colour is the artwork colour (sRGB components within 1e-6).
inline ::testing::AssertionResult sameArtColor(const std::optional<cg::Color> &color, const std::shared_ptr<const KesArtColor> &art)
{
    return kesNearColor(color, KesEditorPalette::colorOfArtwork(art), 1e-6);
}

} // namespace kes_handles_test
