/*
 * Builds one-scene models that each stress a single costly effect, and derives the edited model
 * that follows a small move. A KesBenchEffect value picks both the label and the layers, which
 * start as plain rectangles and have a shadow, blur or fill swapped in. The move works on what the
 * builder returns and yields a new model, so a caller can hold the states before and after side by
 * side.
 */
#pragma once
// Documents of heavy effects that a designer can make, each a 300 × 300
// scene: 3,000 small rectangles with an outer shadow each, 500 with a
// layer blur each, one rectangle blurring what lies behind it by a radius
// of a million points over a red box, and one rectangle filled with an
// axial gradient of 10,000 stops (a hue ramp). The edit each benchmark
// times is the same one-point move of the scene's first layer.

#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesShadowContainer.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"

#include <vector>

// A new value needs a case in both switches below: without one its label is empty and its scene
// has no layers, which kesBenchEffectMoved cannot take.
enum class KesBenchEffect { Shadows, LayerBlurs, BackgroundBlur, GradientStops };

inline const char *kesBenchEffectName(KesBenchEffect effect)
{
    switch (effect) {
    case KesBenchEffect::Shadows: return "3000 shadows";
    case KesBenchEffect::LayerBlurs: return "500 blurred layers";
    case KesBenchEffect::BackgroundBlur: return "background blur 1e6";
    case KesBenchEffect::GradientStops: return "gradient of 10000 stops";
    }
    return "";
}

// Sets only the frame; callers add the effect through the replacing calls and must keep the layer
// those return.
inline KesLayerPtr kesBenchEffectRectangle(const QString &name, double x, double y, double w, double h)
{
    auto attributes = ns::MutableDictionary::dictionary();
    attributes->setObject(KesNumber::numberWithValue(x), QStringLiteral("left"));
    attributes->setObject(KesNumber::numberWithValue(y), QStringLiteral("top"));
    attributes->setObject(KesNumber::numberWithValue(w), QStringLiteral("width"));
    attributes->setObject(KesNumber::numberWithValue(h), QStringLiteral("height"));
    return KesLayer::layerForKind(KesLayerKind_Rectangle, name, {}, attributes);
}

// A gradient of the given number of stops, evenly placed, round the hue circle.
inline KesGradientPtr kesBenchHueRamp(int stops)
{
    KesColorArray colors;
    std::vector<double> locations;
    for (int i = 0; i < stops; ++i) {
        // Scales the position to 0 up to, but not including, 6: the whole part picks a sixth of
        // the circle and the fraction f moves one channel within it. With 4 stops, i = 1 gives hue
        // 1.5, sector 1 and f 0.5, hence the colour (0.5, 1, 0).
        const double hue = double(i) / stops * 6;
        const int sector = int(hue) % 6;
        const double f = hue - int(hue);
        const double rgb[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
        colors.push_back(KesColor::colorWithRed(rgb[sector][0], rgb[sector][1], rgb[sector][2], 1));
        // Locations divide by stops - 1 so that the last one lands on 1, while hues divide by
        // stops so that the last colour stops one step short of the first red. A single stop sits
        // at 0, which avoids dividing by zero.
        locations.push_back(stops > 1 ? double(i) / (stops - 1) : 0);
    }
    return KesGradient::gradientWithColors(colors, locations);
}

inline KesModelPtr kesBenchEffectModel(KesBenchEffect effect)
{
    KesLayerArray layers;
    switch (effect) {
    case KesBenchEffect::Shadows: {
        // One container is made and handed to all 3000 layers, so the layers differ only in name
        // and place.
        const auto shadow = KesShadowContainer::containerWithShadow(KesShadow::shadowWithColor(KesColor::colorWithRed(0, 0, 0, 0.5), {0, 2}, 4), true,
                                                                   KesAttributeOuterShadowPrefix);
        // 60 to a row gives 50 rows. The last square starts at x = 4 + 59 × 4.9 = 293.1 and y = 4
        // + 49 × 5.8 = 288.2, so the squares stay inside the 300-point scene.
        for (int i = 0; i < 3000; ++i)
            layers.push_back(kesBenchEffectRectangle(QStringLiteral("Shadowed %1").arg(i), 4 + (i % 60) * 4.9, 4 + (i / 60) * 5.8, 4, 4)->replacingOuterShadow(shadow));
        break;
    }
    case KesBenchEffect::LayerBlurs:
        // 25 to a row gives 20 rows; the last square ends at x = 296.2 and y = 288.5. The gaps of
        // 2.8 and 5.5 points are smaller than the blur radius of 10.
        for (int i = 0; i < 500; ++i)
            layers.push_back(kesBenchEffectRectangle(QStringLiteral("Blurred %1").arg(i), 4 + (i % 25) * 11.8, 4 + (i / 25) * 14.5, 9, 9)
                                 ->replacingBlur(KesBlur::blurWithKind(KesBlurKind_Layer, 10)));
        break;
    case KesBenchEffect::BackgroundBlur:
        // The red box comes first in the array, so it is also the layer that kesBenchEffectMoved
        // shifts: the edit changes what lies behind the blurring layer, not that layer itself.
        layers.push_back(kesBenchEffectRectangle(QStringLiteral("Behind"), 40, 40, 120, 120)
                             ->replacingFill(KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::red(), KesAttributeFillPrefix), true,
                                                                    KesAttributeFillPrefix)));
        layers.push_back(kesBenchEffectRectangle(QStringLiteral("Frosted"), 20, 20, 260, 260)
                             ->replacingBlur(KesBlur::blurWithKind(KesBlurKind_Background, 1e6)));
        break;
    case KesBenchEffect::GradientStops:
        // With 10,000 stops over a rectangle 260 points wide, about 38 stops fall to each point.
        layers.push_back(kesBenchEffectRectangle(QStringLiteral("Ramp"), 20, 20, 260, 260)
                             ->replacingFill(KesFill::fillWithPaint(KesPaintGradientAxial::paintGradientAxialWithGradient(
                                                                        kesBenchHueRamp(10000), KesNumber::numberWithValue(0), KesNumber::numberWithValue(0.5),
                                                                        KesNumber::numberWithValue(1), KesNumber::numberWithValue(0.5), KesAttributeFillPrefix),
                                                                    true, KesAttributeFillPrefix)));
        break;
    }
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Effects"), cg::Rect{{0, 0}, {300, 300}}, layers);
    return KesModel::modelWithScenes({scene}, {});
}

// The scene's first layer one point further right.
inline KesModelPtr kesBenchEffectMoved(const KesModelPtr &model)
{
    const KesScenePtr &scene = model->scenes().front();
    // This is a copy of the array, so replacing its first element below leaves the given model's
    // own list alone. The model needs at least one scene and that scene one layer, since front()
    // is undefined on an empty array.
    KesLayerArray layers = scene->rootLayer()->sublayers();
    auto moved = ns::MutableDictionary::dictionary();
    const auto left = kes_cast<KesNumber>(layers.front()->attributeValueForName(QStringLiteral("left")));
    // A missing or non-numeric left counts as 0. The first shadowed square goes from 4 to 5, and
    // passing the result in again would take it to 6.
    moved->setObject(KesNumber::numberWithValue((left ? left->doubleValue() : 0) + 1), QStringLiteral("left"));
    layers.front() = layers.front()->changingAttributes(moved);
    // The change is carried up from layer to root layer, scene and model. The new scene list holds
    // just this scene, which fits the one-scene models built above.
    return model->replacingScenes({scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(layers))});
}
