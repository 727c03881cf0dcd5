/*
 * Draws measurement lines through a test transformer and inspects the resulting layer tree: a
 * container shape with the arrow heads, a shape with the end ticks and a text label. The tests
 * cover how sizes depend on the line's length, how the label turns with the line, and the case
 * where no layer results. They also pin down equality and the formatting of lengths.
 */
#include "KesTestTransformer.h"

#include "geometry/KesInterface_MeasurementLine.h"
#include "platform/layers/CALayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Drawn {
    ca::ShapeLayerRef container, ticks;
    ca::TextLayerRef label;
};

// Relies on the sublayer order, ticks at 0 and label at 1. A missing layer or one of another type
// leaves its field null through the dynamic cast, so callers can assert on the fields.
Drawn draw(KesLine2D line)
{
    const KesTestTransformer transformer;
    const ca::LayerRef layer = KesInterface_MeasurementLine::line(line, false)->layerInContext(nullptr, &transformer, nullptr);
    Drawn d;
    d.container = std::dynamic_pointer_cast<ca::ShapeLayer>(layer);
    if (d.container) {
        d.ticks = std::dynamic_pointer_cast<ca::ShapeLayer>(d.container->sublayerAtIndex(0));
        d.label = std::dynamic_pointer_cast<ca::TextLayer>(d.container->sublayerAtIndex(1));
    }
    return d;
}

// The angle of the label's turn, in degrees.
double turnOf(const ca::Layer &label) { return std::atan2(label.transform().m12, label.transform().m11) * 180 / M_PI; }

} // namespace

TEST(KesInterface_MeasurementLine, HeadsAndLabelShrinkOnShortLines)
{
    const struct {
        double length, headWidth, fontSize, labelHeight;
    } cases[] = {
        {12, 4, 4, 12},
        {60, 5, 11, 30},
    };
    for (const auto &c : cases) {
        // Starting at 0.5 puts both ends on half coordinates, 0.5 and 12.5 for length 12, which is
        // where sharpening places points; the box width can then be compared with the length
        // itself.
        const Drawn d = draw({{0.5, 0.5}, {0.5 + c.length, 0.5}});
        ASSERT_TRUE(d.container && d.ticks && d.label) << c.length;
        EXPECT_EQ(d.container->zPosition(), 666);
        EXPECT_EQ(d.container->lineWidth(), 0);
        EXPECT_DOUBLE_EQ(d.label->fontSize(), c.fontSize);
        EXPECT_DOUBLE_EQ(d.label->bounds().size.height, c.labelHeight);
        EXPECT_EQ(d.label->bounds().size.width, 100);
        // The arrow heads (width w, length 8w/5) widen the arrows' box to the head width across the line.
        const cg::Rect box = d.container->path()->boundingBox();
        // With w = 4 a head is 6.4 long, with w = 5 it is 8.
        EXPECT_NEAR(box.size.height, c.headWidth, 1e-9) << c.length;
        EXPECT_NEAR(box.size.width, c.length, 1e-9);
        // Ticks of 16 points across both ends.
        EXPECT_NEAR(d.ticks->path()->boundingBox().size.height, 16, 1e-9);
        EXPECT_EQ(d.label->string(), KesInterface_MeasurementLine::formattedLength(c.length));
    }
}

TEST(KesInterface_MeasurementLine, LabelsTurnAlongTheLineButNeverUpsideDown)
{
    // The temporary Drawn owns the label until the whole expression ends, so the reference handed
    // to turnOf stays valid.
    EXPECT_NEAR(turnOf(*draw({{0, 0}, {40, 0}}).label), 0, 1e-9);
    EXPECT_NEAR(turnOf(*draw({{40, 0}, {0, 0}}).label), 0, 1e-9);
    // Both directions of a vertical line give the same -90 degrees: the turn depends on the line's
    // slope, not on which end comes first.
    EXPECT_NEAR(turnOf(*draw({{0, 0}, {0, 40}}).label), -90, 1e-9);
    EXPECT_NEAR(turnOf(*draw({{0, 40}, {0, 0}}).label), -90, 1e-9);
}

TEST(KesInterface_MeasurementLine, NoLayerWhenTheEndsMeetAndIdentityEquality)
{
    EXPECT_FALSE(draw({{0.1, 0.1}, {0.2, 0.2}}).container); // both ends sharpen to (0.5, 0.5)
    const auto a = KesInterface_MeasurementLine::line({{0, 0}, {10, 0}}, true);
    const auto b = KesInterface_MeasurementLine::line({{0, 0}, {10, 0}}, true);
    EXPECT_TRUE(a->isEqual(a.get()));
    // Same ends and same flag, yet unequal, because only the very same object counts as equal.
    EXPECT_FALSE(a->isEqual(b.get()));
    // 12.25 is exact in binary, so this is a true tie and shows that halves round up to one
    // decimal; a whole number gets no decimal at all.
    EXPECT_EQ(KesInterface_MeasurementLine::formattedLength(12.25), QStringLiteral("12.3"));
    EXPECT_EQ(KesInterface_MeasurementLine::formattedLength(7), QStringLiteral("7"));
}
