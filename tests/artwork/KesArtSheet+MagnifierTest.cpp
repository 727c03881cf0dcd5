#include "artwork/KesArtSheet.h"

#include "KesArtRecording.h"

#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

namespace {

using Kind = KesArtRecord::Kind;

// A sample whose pixel in column i, row j (from the lower left) has red i / 20 and green j / 20;
// columns and rows from `marked` on are pure blue instead.
KesArtPicture sample(int pixels, double scale, int marked = 1 << 20)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    for (int j = 0; j < pixels; ++j)
        for (int i = 0; i < pixels; ++i) {
            const bool blue = i >= marked || j >= marked;
            image.setPixel(i, pixels - 1 - j, blue ? qRgb(0, 0, 255) : qRgb(i * 255 / 20, j * 255 / 20, 0));
        }
    return KesArtPicture::withBitmap(std::make_shared<cg::Image>(image), scale);
}

// The device pixel at the centre of lens cell (i, j), for a lens at (125.5, 4.5) drawn at scale 1.
cg::RGBA cell(const KesArtRecording &r, int i, int j) { return r.at(126 + 9 * i + 4, 5 + 9 * j + 4); }

} // namespace

TEST(KesArtSheetMagnifier, ThePixelSizeSetsTheReticleTheTicksAndTheMagnification)
{
    struct Row {
        double p;
        cg::Point offset;
        cg::Rect reticle, top, bottom, left, right, lens;
    } rows[] = {
        {1, {0, 0}, {112, 110, 9, 9}, {116, 116, 1, 6}, {116, 107, 1, 6}, {109, 114, 6, 1}, {118, 114, 6, 1}, {125.5, 4.5, 100, 100}},
        {0.5, {0, 0}, {112, 110, 8.5, 8.5}, {116, 115.5, 0.5, 6}, {116, 107, 0.5, 6}, {109, 114, 6, 0.5}, {117.5, 114, 6, 0.5}, {125.5, 4.5, 100, 100}},
        {1, {-40, 30}, {112, 110, 9, 9}, {116, 116, 1, 6}, {116, 107, 1, 6}, {109, 114, 6, 1}, {118, 114, 6, 1}, {85.5, 34.5, 100, 100}},
    };
    for (const Row &row : rows) {
        const std::string name = std::to_string(row.p) + " " + std::to_string(row.offset.x);
        KesArtRecording r(240, 140);
        KesArtSheet::drawColorMagnifier(*r.context, std::nullopt, row.offset, row.p);
        const auto strokes = r.of(Kind::Stroke), fills = r.of(Kind::Fill);
        ASSERT_EQ(strokes.size(), 5u) << name;
        ASSERT_EQ(fills.size(), 5u) << name;
        // The leader from P's centre to the lens's.
        kesExpectRect(strokes[0].bounds, cg::Rect(116 + row.p / 2, row.lens.minY() + 50, row.lens.minX() + 50 - 116 - row.p / 2, 114 + row.p / 2 - row.lens.minY() - 50), name + " leader");
        kesExpectRect(strokes[1].bounds, row.reticle, name + " reticle");
        EXPECT_EQ(strokes[1].lineWidth, 2);
        const cg::Rect ticks[] = {row.top, row.bottom, row.left, row.right};
        for (int i = 0; i < 4; ++i) kesExpectRect(fills[i].baseBounds, ticks[i], name + " tick " + std::to_string(i), 1e-9);
        kesExpectRect(fills[4].bounds, row.lens, name + " backdrop");
        EXPECT_TRUE(fills[4].shadowed);
        kesExpectRect(strokes[2].bounds, row.lens, name + " ring");
        EXPECT_EQ(strokes[2].lineWidth, 3);
        kesExpectRect(strokes[3].bounds, cg::Rect(row.lens.minX() + 44, row.lens.minY() + 44, 12, 12), name + " outer marker");
        kesExpectRect(strokes[4].bounds, cg::Rect(row.lens.minX() + 45, row.lens.minY() + 45, 10, 10), name + " inner marker");
        // Only the backdrop casts the lens shadow.
        for (const KesArtRecord &stroke : strokes) EXPECT_FALSE(stroke.shadowed) << name;
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(fills[i].shadowed) << name;
        const cg::RGBA grey{0.261, 0.261, 0.261, 1};
        kesExpectColor(r.at(int(row.lens.midX()), int(row.lens.maxY() - 0.5)), grey, name + " ring pixel");
        // A missing sample leaves the dark grey backdrop.
        kesExpectColor(r.at(int(row.lens.minX() + 20), int(row.lens.minY() + 30)), {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}, name + " backdrop");
    }
}

TEST(KesArtSheetMagnifier, EachDevicePixelOfTheSampleFillsOneFlatCell)
{
    struct Row {
        int pixels;
        double scale;
        int shown; // columns and rows of the sample seen
    } rows[] = {{12, 2, 11}, {12, 1, 11}, {20, 1, 11}, {6, 1, 6}};
    for (const Row &row : rows) {
        const std::string name = std::to_string(row.pixels) + " at " + std::to_string(row.scale);
        KesArtRecording r(240, 140);
        r.bitmap->setShouldInterpolate(false);
        // Columns and rows 11 and up are blue: none of them may show.
        KesArtSheet::drawColorMagnifier(*r.context, sample(row.pixels, row.scale, 11), cg::Point(0, 0), 1 / row.scale);
        for (int j = 1; j < 10; ++j)
            for (int i = 1; i < 10; ++i) {
                if (std::hypot(9 * i + 4.5 - 49.5, 9 * j + 4.5 - 49.5) > 38) continue; // cells the ring or the circle cuts
                const cg::RGBA got = cell(r, i, j);
                if (i < row.shown && j < row.shown) {
                    kesExpectColor(got, {i / 20.0, j / 20.0, 0, 1}, name + " cell " + std::to_string(i) + "," + std::to_string(j), 0.01);
                    // Flat: the cell's corners equal its centre (away from the centre marker's squares).
                    if (i >= 4 && i <= 6 && j >= 4 && j <= 6) continue;
                    kesExpectColor(r.at(126 + 9 * i + 1, 5 + 9 * j + 1), got, name + " corner", 0.01);
                    kesExpectColor(r.at(126 + 9 * i + 7, 5 + 9 * j + 7), got, name + " corner", 0.01);
                } else {
                    kesExpectColor(got, {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}, name + " backdrop cell", 0.01);
                }
            }
        // Cell 10 lies at the rim of the circle; nothing blue reaches into the lens anywhere.
        for (int y = 5; y < 104; ++y)
            for (int x = 126; x < 225; ++x) ASSERT_LT(r.at(x, y).b - r.at(x, y).r, 0.5) << name << " " << x << "," << y;
    }
}

TEST(KesArtSheetMagnifier, TheLensShadowDarkensAroundTheBackdrop)
{
    KesArtRecording r(240, 140);
    KesArtSheet::drawColorMagnifier(*r.context, std::nullopt, cg::Point(0, 0), 1);
    EXPECT_GT(r.at(123, 54).a, 0.05) << "left of the ring";
    EXPECT_GT(r.at(175, 2).a, 0.05) << "below the ring";
    EXPECT_EQ(r.at(105, 114).a, 0) << "beside the left tick";
    EXPECT_EQ(r.at(116, 125).a, 0) << "above the top tick";
}

TEST(KesArtSheetMagnifier, APixelSizeThatIsNotAPositiveNumberDrawsNothing)
{
    // The magnification 9 / p would make the lens's transformation infinite.
    for (const double p : {0.0, -1.0, std::nan("")}) {
        KesArtRecording r(240, 140);
        KesArtSheet::drawColorMagnifier(*r.context, sample(12, 1), cg::Point(0, 0), p);
        EXPECT_TRUE(r.records.empty()) << p;
        EXPECT_TRUE(r.isBlank()) << p;
    }
}
