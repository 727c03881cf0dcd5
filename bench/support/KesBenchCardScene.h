#pragma once
// The 1920 × 1080 scene the renderer benchmarks draw: L / 6 cards
// (rectangles with a 2-unit stroke and an outer shadow) in rows, each
// holding an oval, a star, a rectangle with an axial gradient, a polygon
// and a text layer.

#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

inline KesLayerPtr kesBenchLayer(KesLayerKind kind, const QString &name, double x, double y, double w, double h, KesLayerArray sublayers = {},
                          std::initializer_list<std::pair<const char *, KesObjectPtr>> more = {})
{
    auto attributes = ns::MutableDictionary::dictionary();
    attributes->setObject(KesNumber::numberWithValue(x), QStringLiteral("left"));
    attributes->setObject(KesNumber::numberWithValue(y), QStringLiteral("top"));
    attributes->setObject(KesNumber::numberWithValue(w), QStringLiteral("width"));
    attributes->setObject(KesNumber::numberWithValue(h), QStringLiteral("height"));
    for (const auto &[key, value] : more) attributes->setObject(value, QString::fromUtf8(key));
    return KesLayer::layerForKind(kind, name, sublayers, attributes);
}

inline KesFillPtr kesBenchGradientFill()
{
    static const KesFillPtr fill = KesFill::fillWithPaint(
        KesPaintGradientAxial::paintGradientAxialWithGradient(KesGradient::gradientWithColors({KesColor::red(), KesColor::blue()}),
                                                              KesNumber::numberWithValue(0), KesNumber::numberWithValue(0), KesNumber::numberWithValue(1),
                                                              KesNumber::numberWithValue(1), KesAttributeFillPrefix),
        true, KesAttributeFillPrefix);
    return fill;
}

constexpr double kKesBenchCardWidth = 64, kKesBenchCardHeight = 60;
constexpr int kKesBenchCardsPerRow = 1920 / 64;

// Cards of six layers each (the card and five children), in rows across the scene.
inline KesModelPtr kesBenchModelOfLayers(int layers)
{
    KesLayerArray cards;
    for (int card = 0; card < layers / 6; ++card) {
        const QString n = QString::number(card);
        const KesLayerArray children{
            kesBenchLayer(KesLayerKind_Oval, QStringLiteral("Oval ") + n, 4, 4, 18, 18, {}, {{"fill_color", KesColor::red()}}),
            kesBenchLayer(KesLayerKind_Star, QStringLiteral("Star ") + n, 26, 4, 18, 18),
            kesBenchLayer(KesLayerKind_Rectangle, QStringLiteral("Gradient ") + n, 46, 4, 14, 18)->replacingFill(kesBenchGradientFill()),
            kesBenchLayer(KesLayerKind_Polygon, QStringLiteral("Polygon ") + n, 4, 26, 18, 14),
            kesBenchLayer(KesLayerKind_Text, QStringLiteral("Text ") + n, 4, 42, 56, 16),
        };
        const double x = 2 + kKesBenchCardWidth * (card % kKesBenchCardsPerRow) * 0.999, y = 2 + kKesBenchCardHeight * (card / kKesBenchCardsPerRow);
        cards.push_back(kesBenchLayer(KesLayerKind_Rectangle, QStringLiteral("Card ") + n, x, y, kKesBenchCardWidth - 4, kKesBenchCardHeight - 4,
                                      children, {{"stroke_isVisible", ns::Number::numberWithBool(true)}, {"outerShadow_isVisible", ns::Number::numberWithBool(true)}}));
    }
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect{{0, 0}, {1920, 1080}}, cards);
    return KesModel::modelWithScenes({scene}, {});
}
