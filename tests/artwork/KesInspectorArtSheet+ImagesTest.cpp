#include "artwork/KesInspectorArtSheet.h"

#include "KesArtRecording.h"

#include <latch>
#include <thread>

TEST(KesInspectorArtSheetImages, CachedImagesAreOneObjectOfTheDesignSize)
{
    struct Row {
        const char *name;
        KesArtImagePtr (*image)();
        cg::Size size;
    } rows[] = {
        {"imageOfDropAreaCheckerboard", &KesInspectorArtSheet::imageOfDropAreaCheckerboard, {16, 16}},
        {"imageOfCheckboard", &KesInspectorArtSheet::imageOfCheckboard, {8, 8}},
        {"imageOfChecker", &KesInspectorArtSheet::imageOfChecker, {8, 8}},
    };
    for (const Row &row : rows) {
        const KesArtImagePtr first = row.image();
        ASSERT_TRUE(first) << row.name;
        EXPECT_EQ(first.get(), row.image().get()) << row.name;
        EXPECT_EQ(first->size(), row.size) << row.name;
        EXPECT_FALSE(first->isFlipped()) << row.name;
    }
}

TEST(KesInspectorArtSheetImages, TwoThreadsAskingFirstGetOneImage)
{
    // Under ctest each test runs in its own process, so here both threads make the first call.
    std::latch start(2);
    KesArtImagePtr seen[2];
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread([&, i] {
            start.arrive_and_wait();
            seen[i] = KesInspectorArtSheet::imageOfDropAreaCheckerboard();
        });
    for (std::thread &t : threads) t.join();
    ASSERT_TRUE(seen[0]);
    EXPECT_EQ(seen[0].get(), seen[1].get());
    EXPECT_EQ(seen[0].get(), KesInspectorArtSheet::imageOfDropAreaCheckerboard().get());
}

TEST(KesInspectorArtSheetImages, CheckerTilesAsPatterns)
{
    struct Probe {
        int x, y;
        cg::RGBA color;
    };
    const cg::RGBA black{0, 0, 0, 1}, halfWhite{1, 1, 1, 0.5}, faintWhite{1, 1, 1, 0.4}, white{1, 1, 1, 1}, none{0, 0, 0, 0};
    struct Row {
        const char *name;
        KesArtImagePtr image;
        std::vector<Probe> probes; // in a 32 × 32 field patterned from the origin
    } rows[] = {
        {"checker", KesInspectorArtSheet::imageOfChecker(),
         {{1, 6, black}, {6, 1, black}, {6, 6, halfWhite}, {1, 1, halfWhite}, {9, 14, black}, {30, 25, black}}},
        {"checkboard", KesInspectorArtSheet::imageOfCheckboard(), {{1, 1, black}, {6, 6, black}, {1, 6, white}, {6, 1, white}, {14, 9, white}}},
        {"drop area", KesInspectorArtSheet::imageOfDropAreaCheckerboard(),
         {{3, 12, faintWhite}, {12, 3, faintWhite}, {3, 3, none}, {12, 12, none}, {19, 28, faintWhite}}},
    };
    for (const Row &row : rows) {
        KesArtRecording r(32, 32);
        KesArtFillColor::patternWithImage(row.image).fill(*r.context, *KesArtRectangle(cg::Rect(0, 0, 32, 32)));
        for (const Probe &p : row.probes)
            kesExpectColor(r.at(p.x, p.y), p.color, std::string(row.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
}
