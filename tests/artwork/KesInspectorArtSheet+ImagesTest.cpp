/*
 * Checks the images the inspector art sheet hands out: which requests share one object and which
 * build a new one, their size and orientation, a first request made by two threads at once, and
 * the checker tiles used as fill patterns. Sharing is judged by comparing pointers, content by
 * comparing bitmaps or by drawing into a recording and probing pixels, with y growing upwards.
 */
#include "artwork/KesInspectorArtSheet.h"

#include "KesArtRecording.h"

#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

#include <functional>
#include <latch>
#include <thread>

TEST(KesInspectorArtSheetImages, TheThirteenWrappersCachedOrMadeAnewEachCall)
{
    using S = KesInspectorArtSheet;
    struct Row {
        const char *name;
        std::function<KesArtImagePtr()> image;
        cg::Size size;
        bool cached;
    } rows[] = {
        {"imageOfTextAlignLeft", [] { return S::imageOfTextAlignLeft(); }, {20, 20}, true},
        {"imageOfTextAlignCenter", [] { return S::imageOfTextAlignCenter(); }, {20, 20}, true},
        {"imageOfTextAlignRight", [] { return S::imageOfTextAlignRight(); }, {20, 20}, true},
        {"imageOfTextAlignTop", [] { return S::imageOfTextAlignTop(); }, {20, 20}, true},
        {"imageOfTextAlignMiddle", [] { return S::imageOfTextAlignMiddle(); }, {20, 20}, true},
        {"imageOfTextAlignBottom", [] { return S::imageOfTextAlignBottom(); }, {20, 20}, true},
        {"imageOfImageStretch", [] { return S::imageOfImageStretch(false); }, {30, 28}, false},
        {"imageOfImageFit", [] { return S::imageOfImageFit(false); }, {30, 28}, false},
        {"imageOfImageFill", [] { return S::imageOfImageFill(true); }, {30, 28}, false},
        {"imageOfImageCenter", [] { return S::imageOfImageCenter(true); }, {30, 28}, false},
        {"imageOfDropAreaCheckerboard", [] { return S::imageOfDropAreaCheckerboard(); }, {16, 16}, true},
        {"imageOfCheckboard", [] { return S::imageOfCheckboard(); }, {8, 8}, true},
        {"imageOfChecker", [] { return S::imageOfChecker(); }, {8, 8}, true},
    };
    for (const Row &row : rows) {
        // Both results stay alive during the comparison, so a newly made image can't reuse the
        // first one's address and pass for a cached one.
        const KesArtImagePtr first = row.image(), second = row.image();
        ASSERT_TRUE(first && second) << row.name;
        EXPECT_EQ(first.get() == second.get(), row.cached) << row.name;
        EXPECT_EQ(first->size(), row.size) << row.name;
        EXPECT_FALSE(first->isFlipped()) << row.name;
        // Made anew, the image still shows the same picture.
        const cg::ImagePtr a = first->bitmapForScale(2), b = second->bitmapForScale(2);
        ASSERT_TRUE(a && b) << row.name;
        EXPECT_EQ(a->qImage(), b->qImage()) << row.name;
        // Sizes are in units, not pixels: at scale 2 an image 30 wide has a bitmap of 60 columns.
        EXPECT_EQ(a->width(), std::size_t(row.size.width * 2)) << row.name;
    }
    // Not flipped: the top alignment's line lies near the image's top edge.
    KesArtRecording r(20, 20);
    S::imageOfTextAlignTop()->drawInRect(*r.context, cg::Rect(0, 0, 20, 20));
    int upper = 0, lower = 0;
    for (int x = 0; x < 20; ++x) {
        upper += r.at(x, 13).a > 0.5; // the line at y 13.5
        lower += r.at(x, 6).a > 0.5;  // where it would lie drawn flipped
    }
    // More than 8 of the 20 columns must be painted in row 13 and fewer than 4 in row 6, so the
    // check doesn't depend on where exactly the line ends.
    EXPECT_GT(upper, 8);
    EXPECT_LT(lower, 4);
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
    // Joining first makes the threads' writes to seen visible here; destroying a std::thread that
    // is still joinable would end the program.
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
        // Probes beyond the first tile test the repeat: with the 8 unit checker, (30, 25) falls on
        // (6, 1), and with the 16 unit drop area tile, (19, 28) falls on (3, 12).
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
