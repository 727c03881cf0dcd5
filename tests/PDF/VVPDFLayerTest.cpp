/*
 * Checks what the base layer class does by itself: blend mode names, default attributes, the
 * visibility test and the shadow rectangle. The last two depend on bounds(), which is null on a
 * plain layer, so a small subclass supplies a fixed frame.
 */
#include "PDF/VVPDFLayer.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {
// A layer of a given frame, for the base visibility test.
class FramedLayer final : public VVPDFLayer {
public:
    explicit FramedLayer(cg::Rect frame) : m_frame(frame) {}
    cg::Rect bounds() const override { return m_frame; }

private:
    cg::Rect m_frame;
};
} // namespace

TEST(VVPDFLayerTest, namesBlendModesByTheTable)
{
    const char *names[] = {"Normal",    "Multiply",  "Screen",     "Overlay",   "Darken", "Lighten", "ColorDodge", "ColorBurn",
                           "SoftLight", "HardLight", "Difference", "Exclusion", "Hue",    "Saturation", "Color",   "Luminosity"};
    // The array index is the blend mode number, so the order of the names matters. The numbers
    // just outside, 16 and -1, must give a question mark.
    for (int mode = 0; mode < 16; ++mode) EXPECT_EQ(VVPDFLayer::nameOfBlendMode(mode), QString::fromLatin1(names[mode])) << mode;
    EXPECT_EQ(VVPDFLayer::nameOfBlendMode(16), QStringLiteral("?"));
    EXPECT_EQ(VVPDFLayer::nameOfBlendMode(-1), QStringLiteral("?"));
}

TEST(VVPDFLayerTest, baseLayerDefaultsAndVisibility)
{
    const auto layer = VVPDFLayer::layer();
    EXPECT_EQ(layer->blendMode(), 0);
    EXPECT_EQ(layer->opacity(), 1);
    EXPECT_TRUE(layer->bounds().isNull());
    EXPECT_FALSE(layer->shadow());
    // One zero side or zero opacity is enough to hide a layer. NaN differs from zero, so a NaN
    // width leaves it visible.
    struct Case {
        const char *name;
        cg::Rect frame;
        double opacity;
        bool visible;
    } cases[] = {
        {"painted", cg::Rect(0, 0, 1, 1), 1, true},
        {"zero width", cg::Rect(0, 0, 0, 1), 1, false},
        {"zero height", cg::Rect(0, 0, 1, 0), 1, false},
        {"NaN width counts as non-zero", cg::Rect(0, 0, std::nan(""), 1), 1, true},
        {"transparent", cg::Rect(0, 0, 1, 1), 0, false},
    };
    for (const Case &c : cases) {
        FramedLayer framed(c.frame);
        framed.setOpacity(c.opacity);
        EXPECT_EQ(framed.detectVisiblity(), c.visible) << c.name;
    }
}

TEST(VVPDFLayerTest, shadowRectangleIsMovedAndGrown)
{
    FramedLayer layer(cg::Rect(0, 0, 10, 20));
    EXPECT_EQ(layer.boundsForShadow(std::nullopt), cg::Rect(0, 0, 10, 20));
    ns::Shadow shadow;
    shadow.shadowOffset = cg::Size(5, -5);
    shadow.shadowBlurRadius = 2;
    // The origin moves by the offset and back by the blur: 0 + 5 - 2 = 3 and 0 - 5 - 2 = -7. Both
    // sides grow by twice the blur: 10 + 4 = 14 and 20 + 4 = 24.
    EXPECT_EQ(layer.boundsForShadow(shadow), cg::Rect(3, -7, 14, 24));
}
