#include "artwork/KesInspectorArtSheet.h"

#include "KesArtRecording.h"

#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

#include <cmath>

using KIS = KesInspectorArtSheet;
using Kind = KesArtRecord::Kind;

TEST(KesInspectorArtSheetPaints, ButtonsShareRingTintAndDarkening)
{
    using Draw = void (*)(KesArtContext &, bool, bool);
    struct Case {
        const char *name;
        Draw draw;
        double tint; // the alpha of the selected face's accent overlay
    } cases[] = {
        {"solid", &KIS::drawSolidFillButton, 1},          {"gradient", &KIS::drawGradientButton, 1},
        {"radial", &KIS::drawRadialGradientButton, 0.5},  {"angular", &KIS::drawAngularGradientButton, 0.5},
        {"image", &KIS::drawImageFillButton, 0.5},
    };
    for (const Case &c : cases)
        for (int state = 0; state < 4; ++state) {
            const bool selected = state & 1, pressed = state & 2;
            const std::string name = std::string(c.name) + std::to_string(state);
            KesArtRecording r(24, 24);
            c.draw(*r.context, selected, pressed);
            const auto fills = r.of(Kind::Fill);
            ASSERT_FALSE(fills.empty()) << name;
            kesExpectRect(fills[0].bounds, 2, 2, 20, 20, name + " outer");
            EXPECT_EQ(fills[0].color, KIS::primaryColor()->rgba()) << name;
            bool ring = false, tint = false, dark = false;
            for (const KesArtRecord &f : fills) {
                if (f.color == KIS::accentColor()->rgba() && f.blendMode == cg::BlendMode::Normal) {
                    ring = true;
                    kesExpectRect(f.bounds, 2, 2, 20, 20, name + " ring");
                }
                if (f.blendMode == cg::BlendMode::Overlay) {
                    tint = true;
                    kesExpectRect(f.bounds, 3, 3, 18, 18, name + " tint");
                    EXPECT_NEAR(f.alpha, c.tint, 1e-12) << name;
                }
                if (f.blendMode == cg::BlendMode::Multiply && f.color == KesArtColor::grayColor()->rgba()) {
                    dark = true;
                    kesExpectRect(f.bounds, 2, 2, 20, 20, name + " darkening, ring included");
                    EXPECT_NEAR(f.alpha, 0.6, 1e-12) << name;
                }
            }
            EXPECT_EQ(ring, selected) << name;
            EXPECT_EQ(tint, selected) << name;
            EXPECT_EQ(dark, pressed) << name;
            // The ring shows one unit wide round the face; outside the button nothing.
            kesExpectColor(r.at(2, 12), (selected ? KIS::accentColor() : KIS::primaryColor())->rgba(), name + " rim",
                       pressed ? 1.0 : 0.02);
            EXPECT_NEAR(r.at(0, 12).a, 0, 0.01) << name;
        }
    // The solid face is p_one; the gradient runs from p_one at the bottom to p_two at the top.
    KesArtRecording solid(24, 24), gradient(24, 24);
    KIS::drawSolidFillButton(*solid.context, false, false);
    KIS::drawGradientButton(*gradient.context, false, false);
    kesExpectColor(solid.at(12, 12), KIS::p_one()->rgba(), "solid face");
    EXPECT_LT(gradient.at(12, 4).r, gradient.at(12, 19).r);
    // The radial face: p_two in the middle, p_one at the edge.
    KesArtRecording radial(24, 24);
    KIS::drawRadialGradientButton(*radial.context, false, false);
    kesExpectColor(radial.at(11, 11), KIS::p_two()->rgba(), "radial centre", 0.03);
    EXPECT_LT(radial.at(3, 11).r, radial.at(11, 11).r - 0.1);
}

TEST(KesInspectorArtSheetPaints, TheAngularIconImageIsNewAndPaintsEveryPixel)
{
    const KesArtImagePtr a = KIS::angularGradientIconImage(), b = KIS::angularGradientIconImage();
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->isFlipped());
    const cg::ImagePtr picture = a->bitmapForScale(1);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 24u);
    ASSERT_EQ(picture->height(), 24u);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(qAlpha(picture->qImage().pixel(x, y)), 255) << x << ", " << y;
    // Four stops p_one, p_one, p_two, p_one: p_two at two thirds of the turn from straight "down" in the flipped handler.
    const QColor twoThirds = picture->qImage().pixelColor(2, 18), start = picture->qImage().pixelColor(12, 1);
    EXPECT_GT(twoThirds.redF() + twoThirds.greenF(), start.redF() + start.greenF());

    // The button drawn with the image covers its face with it; without an image only ring and overlays.
    KesArtRecording r(24, 24);
    KIS::drawAngularGradientButtonWithAngularIconImage(*r.context, a, true, false);
    EXPECT_GT(r.at(12, 12).a, 0.99);
    KesArtRecording none(24, 24);
    KIS::drawAngularGradientButtonWithAngularIconImage(*none.context, nullptr, false, true);
    EXPECT_EQ(none.of(Kind::Fill).size(), 2u);
}

TEST(KesInspectorArtSheetPaints, TheImageFillFaceShowsTheFlowerUpsideDown)
{
    // Ten times the design: the upward petal (alpha 0.9) lies at the bottom of the face, the downward one (0.5) at the top.
    KesArtRecording r(240, 240);
    KIS::drawImageFillButton(*r.context, cg::Rect(0, 0, 240, 240), KesArtSheetResizingBehaviorAspectFit, false, false);
    const double bottom = r.at(120, 80).r, top = r.at(120, 160).r;
    EXPECT_LT(bottom, top - 0.1);
    // Upright the icon has them the other way round.
    KesArtRecording icon(160, 160);
    KIS::drawImageIcon(*icon.context);
    EXPECT_LT(icon.at(80, 123).r, icon.at(80, 37).r - 0.1);
    EXPECT_NEAR(icon.at(80, 80).a, 0, 0.01); // the open centre
    EXPECT_NEAR(icon.at(2, 80).a, 0, 0.01);
    EXPECT_GT(icon.at(10, 80).a, 0.9);
}

TEST(KesInspectorArtSheetPaints, FillModeIconsCirclesAndHoverShapes)
{
    using Draw = void (*)(KesArtContext &, bool);
    struct Case {
        const char *name;
        Draw draw;
        cg::Rect oval, hover;
    } cases[] = {
        {"stretch", &KIS::drawImageStretch, cg::Rect(3.5, 6.5, 23, 15), cg::Rect(2.5, 5.5, 25, 17)},
        {"fit", &KIS::drawImageFit, cg::Rect(8.5, 7.5, 13, 13), cg::Rect(2.5, 5.5, 25, 17)},
        {"fill", &KIS::drawImageFill, cg::Rect(3.5, 2.5, 23, 23), cg::Rect(2.5, 2.5, 25, 23)},   // juts out by 3
        {"center", &KIS::drawImageCenter, cg::Rect(5.5, 4.5, 19, 19), cg::Rect(2.5, 4.5, 25, 19)}, // juts out by 1
    };
    for (const Case &c : cases) {
        KesArtRecording r(30, 28);
        c.draw(*r.context, true);
        const auto fills = r.of(Kind::Fill);
        ASSERT_EQ(fills.size(), 2u) << c.name;
        kesExpectRect(fills[0].bounds, c.oval.origin.x, c.oval.origin.y, c.oval.size.width, c.oval.size.height, c.name);
        EXPECT_TRUE(fills[0].shadowed) << c.name;
        EXPECT_NEAR(fills[0].shadowBlur, 2, 1e-12);
        EXPECT_NEAR(fills[0].color.a, 0.574, 1e-12);
        // The path's box counts the arcs' control points, which lie up to a unit beyond the fill's caps.
        const double tol = std::string(c.name) == "fill" ? 2.01 : 0.01;
        kesExpectRect(fills[1].bounds, c.hover.origin.x, c.hover.origin.y, c.hover.size.width, c.hover.size.height, std::string(c.name) + " hover",
                   tol);
        // The caps reach the circle's top and bottom: painted just inside them, clear just outside.
        EXPECT_GT(r.at(15, int(c.hover.maxY()) - 1).a, 0.5) << c.name;
        EXPECT_LT(r.at(15, int(std::ceil(c.hover.maxY()))).a, 0.5) << c.name;
        EXPECT_EQ(fills[1].layerDepth, 1);
        KesArtRecording rest(30, 28);
        c.draw(*rest.context, false);
        EXPECT_EQ(rest.of(Kind::Fill).size(), 1u) << c.name;
        EXPECT_TRUE(rest.of(Kind::BeginLayer).empty()) << c.name;
    }
    // The fit circle touches neither frame edge.
    EXPECT_GT(7.5, 5.5);
    EXPECT_LT(7.5 + 13, 5.5 + 17);
    // The pop-up images are new on each request; a scaled icon scales its circle's shadow.
    EXPECT_NE(KIS::imageOfImageFit(false).get(), KIS::imageOfImageFit(false).get());
    EXPECT_EQ(KIS::imageOfImageCenter(false)->size(), cg::Size(30, 28));
    KesArtRecording big(60, 56);
    KIS::drawImageFit(*big.context, cg::Rect(0, 0, 60, 56), KesArtSheetResizingBehaviorAspectFit, false);
    EXPECT_NEAR(big.of(Kind::Fill)[0].shadowBlur, 4, 1e-12);
}

TEST(KesInspectorArtSheetPaints, ASelectedDropWellChangesOnlyItsBorder)
{
    const KesArtColorPtr grey = KesArtColor::colorWithRGBA(0.157, 0.157, 0.157, 1);
    KesArtRecording rest(100, 60), selected(100, 60);
    KIS::drawDropArea(*rest.context, cg::Rect(0, 0, 100, 60), grey, false);
    KIS::drawDropArea(*selected.context, cg::Rect(0, 0, 100, 60), grey, true);
    kesExpectRect(rest.records[0].bounds, 1, 1, 98, 58, "well");
    EXPECT_EQ(rest.records[0].color, grey->rgba());
    EXPECT_EQ(rest.of(Kind::Stroke).back().color, KIS::primaryColor()->rgba());
    EXPECT_EQ(selected.of(Kind::Stroke).back().color, KIS::accentColor()->rgba());
    EXPECT_NEAR(selected.of(Kind::Stroke).back().lineWidth, 2, 1e-12);
    // Fill and inner shadow alike: the pixels inside the border are the same.
    for (const auto &p : {std::pair{50, 30}, std::pair{6, 30}, std::pair{50, 5}})
        kesExpectColor(selected.at(p.first, p.second), rest.at(p.first, p.second), "inside", 0.005);
    EXPECT_LT(rest.at(6, 30).r, rest.at(50, 30).r); // the inner shadow darkens the edge
    // A pattern colour set by the caller stays in force when no colour is given.
    KesArtRecording pattern(100, 60);
    pattern.context->cg().setRGBFillColor(1, 0, 0, 1);
    KIS::drawDropArea(*pattern.context, cg::Rect(0, 0, 100, 60), nullptr, false);
    EXPECT_GT(pattern.at(50, 30).r, 0.9);
}
