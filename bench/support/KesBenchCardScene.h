#pragma once
// The 1920 × 1080 scene the renderer benchmarks draw: L / 6 cards
// (rectangles with a 2-unit stroke and an outer shadow) in rows, each
// holding an oval, a star, a rectangle with an axial gradient, a polygon
// and a text layer. Every look is set here rather than taken from the
// defaults, so that the SVG twin can draw the same picture.

#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "styles/KesPaintGradient.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"
#include "values/KesString.h"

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

// The looks the cards are drawn with, shared with the scene's SVG twin
// (KesBenchCardSceneSVG.h), so that both draw the same picture: grey shapes
// with a darker centred outline, a card's shadow half-transparent black two
// units down with a blur of 2 (the GPU's deviation is the blur radius), the
// star and the polygon of five corners as the model draws them, the text
// left and top in its box.
constexpr std::uint32_t kKesBenchCardFill = 0xd8d8d8, kKesBenchCardStroke = 0x979797;
constexpr double kKesBenchCardStrokeWidth = 2, kKesBenchShapeStrokeWidth = 1;
constexpr double kKesBenchShadowOffsetY = 2, kKesBenchShadowBlur = 2, kKesBenchShadowAlpha = 0.5;
constexpr double kKesBenchTextSize = 12;
constexpr unsigned long kKesBenchStarPoints = 5, kKesBenchPolygonSides = 5;
constexpr double kKesBenchStarRatio = 0.5;

// Where a card's children lie in it: x, y, width, height.
struct KesBenchChildFrame {
    double x, y, w, h;
};
constexpr KesBenchChildFrame kKesBenchOvalFrame{4, 4, 18, 18}, kKesBenchStarFrame{26, 4, 18, 18}, kKesBenchGradientFrame{46, 4, 14, 18},
    kKesBenchPolygonFrame{4, 26, 18, 14}, kKesBenchTextFrame{4, 42, 56, 16};

inline double kesBenchCardX(int card) { return 2 + kKesBenchCardWidth * (card % kKesBenchCardsPerRow) * 0.999; }
inline double kesBenchCardY(int card) { return 2 + kKesBenchCardHeight * (card / kKesBenchCardsPerRow); }
inline QString kesBenchCardText(int card) { return QStringLiteral("Text ") + QString::number(card); }

inline KesLayerPtr kesBenchChild(KesLayerKind kind, const QString &name, const KesBenchChildFrame &f,
                                 std::initializer_list<std::pair<const char *, KesObjectPtr>> more = {})
{
    return kesBenchLayer(kind, name, f.x, f.y, f.w, f.h, {}, more);
}

// Cards of six layers each (the card and five children), in rows across the scene.
inline KesModelPtr kesBenchModelOfLayers(int layers)
{
    const KesObjectPtr grey = KesColor::colorWithHex(kKesBenchCardFill, 1), outline = KesColor::colorWithHex(kKesBenchCardStroke, 1);
    const KesObjectPtr yes = ns::Number::numberWithBool(true), no = ns::Number::numberWithBool(false);
    const KesObjectPtr centred = ns::Number::numberWithInteger(KesStrokePlacement_Center);
    const KesObjectPtr shadow =
        KesShadow::shadowWithColor(KesColor::colorWithRed(0, 0, 0, kKesBenchShadowAlpha), KesVector2D{0, kKesBenchShadowOffsetY}, kKesBenchShadowBlur);
    const KesObjectPtr shapeStroke = KesNumber::numberWithValue(kKesBenchShapeStrokeWidth);
    KesLayerArray cards;
    for (int card = 0; card < layers / 6; ++card) {
        const QString n = QString::number(card);
        const KesLayerPtr text = kesBenchChild(KesLayerKind_Text, QStringLiteral("Text ") + n, kKesBenchTextFrame)
                                     ->replacingText(KesText::textWithString({.string = KesString::stringWithValue(kesBenchCardText(card)),
                                                                              .fontName = KesString::stringWithValue(QStringLiteral("Inter-Regular")),
                                                                              .fontSize = KesNumber::numberWithValue(kKesBenchTextSize),
                                                                              .characterSpacing = KesNumber::numberWithValue(0),
                                                                              .lineSpacing = KesNumber::numberWithValue(0),
                                                                              .isWrapped = false,
                                                                              .horizontalAlignmentMode = KesTextHorizontalAlignmentMode_Left,
                                                                              .verticalAlignmentMode = KesTextVerticalAlignmentMode_Top}));
        const KesLayerArray children{
            kesBenchChild(KesLayerKind_Oval, QStringLiteral("Oval ") + n, kKesBenchOvalFrame, {{"fill_color", KesColor::red()}, {"stroke_isVisible", no}}),
            kesBenchChild(KesLayerKind_Star, QStringLiteral("Star ") + n, kKesBenchStarFrame,
                          {{"fill_color", grey}, {"stroke_isVisible", yes}, {"stroke_color", outline}, {"stroke_width", shapeStroke}, {"stroke_placement", centred}}),
            kesBenchChild(KesLayerKind_Rectangle, QStringLiteral("Gradient ") + n, kKesBenchGradientFrame, {{"stroke_isVisible", no}})
                ->replacingFill(kesBenchGradientFill()),
            kesBenchChild(KesLayerKind_Polygon, QStringLiteral("Polygon ") + n, kKesBenchPolygonFrame,
                          {{"fill_color", grey}, {"stroke_isVisible", yes}, {"stroke_color", outline}, {"stroke_width", shapeStroke}, {"stroke_placement", centred}}),
            text,
        };
        cards.push_back(kesBenchLayer(KesLayerKind_Rectangle, QStringLiteral("Card ") + n, kesBenchCardX(card), kesBenchCardY(card),
                                      kKesBenchCardWidth - 4, kKesBenchCardHeight - 4, children,
                                      {{"fill_color", grey},
                                       {"stroke_isVisible", yes},
                                       {"stroke_color", outline},
                                       {"stroke_width", KesNumber::numberWithValue(kKesBenchCardStrokeWidth)},
                                       {"stroke_placement", centred},
                                       {"outerShadow_isVisible", yes},
                                       {"outerShadow_shadow", shadow}}));
    }
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect{{0, 0}, {1920, 1080}}, cards);
    return KesModel::modelWithScenes({scene}, {});
}
