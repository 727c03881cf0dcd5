/*
 * Records the mirror window's device, wifi, connection and no-device pictures and checks their
 * paths, layers, shadows and pixels, along with the size and reuse of the images made from them.
 * Recordings made at scale 2, 4 or 8 are read in pixels, so a design coordinate is multiplied by
 * that scale before a lookup. Checks of paint order rely on records being kept in the order they
 * were drawn.
 */
#include "artwork/KesMirrorIcons.h"

#include "KesArtPaletteTable.h"
#include "KesArtRecording.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using K = KesArtRecord::Kind;
using M = KesMirrorIcons;
constexpr double exact = 1e-9;
const cg::RGBA amber{0.999, 0.818, 0.263, 1}, idleGrey{0.753, 0.753, 0.753, 1};

// Returns the first fill of exactly this colour, or null. The pointer leads into r.records, so it
// is good only while the recording lives and its records stay unchanged.
const KesArtRecord *fillOfColour(const KesArtRecording &r, const cg::RGBA &color)
{
    for (const KesArtRecord &record : r.records)
        if (record.kind == K::Fill && record.color == color) return &record;
    return nullptr;
}

} // namespace

TEST(KesMirrorIcons, TwoColourPalette)
{
    const auto &entries = M::paletteEntries();
    ASSERT_EQ(entries.size(), 2u);
    kesExpectPaletteColors(entries, {{"connectedColor", 0, 0.767, 0.196, 1}, {"hostOfflineColor", 0.737, 0.737, 0.737, 1}});
    EXPECT_EQ(M::connectedColor().get(), entries[0].color.get());
    EXPECT_EQ(M::hostOfflineColor().get(), entries[1].color.get());
}

TEST(KesMirrorIcons, DeviceIconsCarryTheBadgeOnlyWithAWarning)
{
    struct Row {
        const char *name;
        std::function<void(KesArtContext &, bool)> draw;
        // The badge's axis, half the icon's width: 23 / 2 for the phone and 29 / 2 for the tablet.
        double cx;
    } rows[] = {{"phone", &M::drawIPhone6PlusIcon, 11.5}, {"tablet", &M::drawIPadAir2Icon, 14.5}};
    for (const Row &row : rows) {
        KesArtRecording plain(29, 39), warned(29, 39);
        row.draw(*plain.context, false);
        row.draw(*warned.context, true);
        EXPECT_FALSE(fillOfColour(plain, amber)) << row.name;
        // The warning adds exactly two records, the triangle and its mark, and leaves the number
        // of the others as it was.
        EXPECT_EQ(warned.records.size(), plain.records.size() + 2) << row.name;
        const KesArtRecord *triangle = fillOfColour(warned, amber);
        ASSERT_TRUE(triangle) << row.name;
        ASSERT_EQ(triangle->elements.size(), 4u) << row.name;
        // The triangle stands on a base 10 wide at y 16 with its tip at y 25, symmetrical about
        // cx. The points are compared exactly, in the order the path visits them.
        EXPECT_EQ(triangle->elements[0].points[0], cg::Point(row.cx, 25)) << row.name;
        EXPECT_EQ(triangle->elements[1].points[0], cg::Point(row.cx + 5, 16)) << row.name;
        EXPECT_EQ(triangle->elements[2].points[0], cg::Point(row.cx - 5, 16)) << row.name;
        // The mark comes last, over the screen and the glare: a bar and a dot of ten pieces.
        const KesArtRecord &mark = warned.records.back();
        EXPECT_EQ(mark.color, (cg::RGBA{0, 0, 0, 1})) << row.name;
        kesExpectRect(mark.bounds, row.cx - 0.56, 16.96, 1.12, 21.96 - 16.96, std::string(row.name) + " mark", 0.02);
        int curves = 0;
        for (const cg::PathElement &e : mark.elements) curves += e.type == cg::PathElementType::AddCurveToPoint;
        EXPECT_EQ(curves, 10) << row.name;
        // The triangle must come directly before the mark; painted after it, the triangle would
        // cover the mark.
        EXPECT_EQ(warned.records[warned.records.size() - 2].color, amber) << row.name;
        // The glare is a layer at 20 %.
        const auto layers = plain.of(K::BeginLayer);
        ASSERT_EQ(layers.size(), 1u) << row.name;
        EXPECT_NEAR(layers[0].alpha, 0.2, 1e-12) << row.name;
        EXPECT_EQ(plain.of(K::Gradient)[0].angle, 45) << row.name;
    }
}

TEST(KesMirrorIcons, ImagesOfTheirDesignSizeOnlyTheWifiMarksKept)
{
    struct Row {
        const char *name;
        std::function<KesArtImagePtr()> image;
        cg::Size size;
        bool kept;
    } rows[] = {
        {"phone", [] { return M::imageOfIPhone6PlusIcon(true); }, {23, 39}, false},
        {"tablet", [] { return M::imageOfIPadAir2Icon(false); }, {29, 39}, false},
        {"wifi connected", [] { return M::imageOfWifiIconConnected(); }, {37, 39}, true},
        {"wifi disconnected", [] { return M::imageOfWifiIconDisconnected(); }, {37, 39}, true},
        {"connected", [] { return M::imageOfConnectedIcon(true); }, {32, 32}, false},
        {"no device", [] { return M::imageOfNoDeviceAlert(M::hostOfflineColor()); }, {120, 60}, false},
        {"no device 2", [] { return M::imageOfNoDeviceAlert2(M::hostOfflineColor()); }, {120, 77}, false},
    };
    for (const Row &row : rows) {
        // Both images are held at once. If the first were released before the second was made, a
        // new image could land at the same address and look like a kept one.
        const KesArtImagePtr a = row.image(), b = row.image();
        EXPECT_EQ(a.get() == b.get(), row.kept) << row.name;
        EXPECT_EQ(a->size(), row.size) << row.name;
        EXPECT_FALSE(a->isFlipped()) << row.name;
        EXPECT_TRUE(a->bitmapForScale(1)) << row.name;
    }
    // Two kept images could wrongly share one slot, which the row-by-row comparison above would
    // not notice.
    EXPECT_NE(M::imageOfWifiIconConnected().get(), M::imageOfWifiIconDisconnected().get());
}

TEST(KesMirrorIcons, WifiMarkIsCutToItsFan)
{
    struct Row {
        void (*draw)(KesArtContext &);
        cg::RGBA color;
    } rows[] = {{&M::drawWifiIconConnected, {0, 0.767, 0.196, 1}}, {&M::drawWifiIconDisconnected, idleGrey}};
    for (const Row &row : rows) {
        KesArtRecording r(37, 39, 4);
        row.draw(*r.context);
        // Takes design units and reads the alpha at scale 4, so (19, 12) looks at pixel (76, 48).
        const auto a = [&](double x, double y) { return r.at(int(x * 4), int(y * 4)).a; };
        // The dot shows only as the wedge above y 10.5.
        EXPECT_GT(a(19, 12), 0.9);
        EXPECT_LT(a(19, 9.5), 0.01);
        EXPECT_LT(a(17, 11), 0.01) << "inside the dot's circle but outside the fan";
        // The rings as arcs: on the vertical, but not at their sides.
        EXPECT_GT(a(19, 23.9), 0.9);
        EXPECT_LT(a(5.2, 10), 0.01);
        kesExpectColor(r.at(19 * 4, 12 * 4), row.color, "mark colour", 0.02);
        EXPECT_EQ(r.of(K::Stroke).size(), 3u);
        for (const KesArtRecord &ring : r.of(K::Stroke)) EXPECT_EQ(ring.lineWidth, 2);
    }
}

TEST(KesMirrorIcons, ConnectedIconWavesByStateOverTheSamePhone)
{
    // At scale 2 the 32 × 32 icon gives 64 × 64 pixels. The comparison of the two phones starts at
    // pixel column 36, design x 18, because the waves to the left differ in colour.
    KesArtRecording active(32, 32, 2), idle(32, 32, 2);
    M::drawConnectedIcon(*active.context, true);
    M::drawConnectedIcon(*idle.context, false);
    const auto strokes = idle.of(K::Stroke);
    ASSERT_EQ(strokes.size(), 3u);
    for (const KesArtRecord &ring : strokes) {
        EXPECT_EQ(ring.color, idleGrey);
        EXPECT_TRUE(ring.shadowed);
        kesExpectColor(ring.shadowColor, {0, 0, 0, 0.61}, "wave shadow", 1e-12);
    }
    EXPECT_EQ(active.of(K::Stroke)[0].color, M::connectedColor()->rgba());
    // The phone is the same either way.
    for (int y = 0; y < 64; ++y)
        for (int x = 2 * 14 + 8; x < 64; ++x) ASSERT_EQ(active.at(x, y), idle.at(x, y)) << x << ", " << y;
    // The body casts its drop shadow from a layer and carries an inner shadow.
    const auto layers = active.of(K::BeginLayer);
    // Stops the test before layers[0] is read from an empty list.
    ASSERT_FALSE(layers.empty());
    EXPECT_TRUE(layers[0].shadowed);
    EXPECT_EQ(layers[0].shadowOffset, cg::Size(0, -1));
    EXPECT_EQ(layers[0].shadowBlur, 2);
    const auto ramps = active.of(K::Gradient);
    ASSERT_EQ(ramps.size(), 2u);
    EXPECT_EQ(ramps[0].angle, -90);
    kesExpectRect(ramps[1].bounds, 15, 7, 14, 18, "screen", exact);
}

TEST(KesMirrorIcons, NoDevicePicturesInTheBaseColour)
{
    const cg::RGBA base = M::hostOfflineColor()->rgba(), white{0.994, 0.994, 0.994, 1};
    // The base grey moved 68.3 % of the way to white: 0.737 + 0.263 × 0.683 ≈ 0.917.
    const cg::RGBA tint{0.737 + (1 - 0.737) * 0.683, 0.737 + (1 - 0.737) * 0.683, 0.737 + (1 - 0.737) * 0.683, 1};
    struct Row {
        void (*draw)(KesArtContext &, const KesArtColorPtr &);
        int w, h;
        // Sample points in design units, one inside each part. They differ per picture because the
        // phone, the screen and the outline lie elsewhere in each.
        cg::Point homeCentre, screen, outline;
    } rows[] = {
        {&M::drawNoDeviceAlert, 120, 60, {75, 7}, {50, 30}, {35.5, 30}},
        {&M::drawNoDeviceAlert2, 120, 77, {110.5, 5.5}, {60, 50}, {116.5, 15}},
    };
    for (const Row &row : rows) {
        KesArtRecording r(row.w, row.h, 4);
        row.draw(*r.context, M::hostOfflineColor());
        // Converts a design point to a pixel at scale 4; (35.5, 30) becomes (142, 120).
        const auto px = [&](cg::Point p) { return r.at(int(p.x * 4), int(p.y * 4)); };
        kesExpectColor(px(row.homeCentre), white, "the phone's home button shows the body inside its outline", 0.01);
        kesExpectColor(px(row.screen), tint, "screen tint, about 0.917", 0.01);
        kesExpectColor(px(row.outline), base, "outline", 0.03);
        for (const KesArtRecord &stroke : r.of(K::Stroke)) EXPECT_EQ(stroke.color, base);
    }
    // The tablet's home button is a ring: its inner oval a hole showing the body.
    KesArtRecording ring(120, 60, 8);
    // Drawn at scale 8 because the ring is thin. The two samples, at x 53 and 51.8, fall on pixel
    // columns 424 and 414.
    M::drawNoDeviceAlert(*ring.context, M::hostOfflineColor());
    kesExpectColor(ring.at(int(53 * 8), int(8.38 * 8)), white, "inside the ring", 0.01);
    kesExpectColor(ring.at(int(51.8 * 8), int(8.38 * 8)), base, "on the ring", 0.05);
}
