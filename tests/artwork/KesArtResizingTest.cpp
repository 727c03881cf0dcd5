#include "artwork/KesArtResizing.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtShadow.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KesArtResizing, DesignIntoTargetByBehaviour)
{
    const cg::Rect design(0, 0, 50, 50);
    struct Row {
        long behavior;
        cg::Rect target, expected;
    } rows[] = {
        {0, cg::Rect(0, 0, 100, 50), cg::Rect(25, 0, 50, 50)},
        {1, cg::Rect(0, 0, 100, 50), cg::Rect(0, -25, 100, 100)},
        {2, cg::Rect(0, 0, 100, 50), cg::Rect(0, 0, 100, 50)},
        {3, cg::Rect(0, 0, 100, 50), cg::Rect(25, 0, 50, 50)},
        {7, cg::Rect(0, 0, 100, 50), cg::Rect(0, 0, 100, 50)},
        {-1, cg::Rect(0, 0, 100, 50), cg::Rect(0, 0, 100, 50)},
        {3, cg::Rect(10, 20, 100, 100), cg::Rect(35, 45, 50, 50)},
        {0, cg::Rect(0, 0, 100, 100), cg::Rect(0, 0, 100, 100)},
        // The zero rectangle and the design itself answer the design.
        {0, cg::Rect(0, 0, 0, 0), design},
        {2, cg::Rect(0, 0, 0, 0), design},
        {1, design, design},
        // A target without size: every factor 0 but under centre.
        {0, cg::Rect(10, 10, 0, 0), cg::Rect(10, 10, 0, 0)},
        {1, cg::Rect(10, 10, 0, 0), cg::Rect(10, 10, 0, 0)},
        {2, cg::Rect(10, 10, 0, 0), cg::Rect(10, 10, 0, 0)},
        {3, cg::Rect(10, 10, 0, 0), cg::Rect(-15, -15, 50, 50)},
        // One axis 0: behaviour 1 scales both by the other ratio; 0 collapses; 2 flattens.
        {1, cg::Rect(0, 0, 100, 0), cg::Rect(0, -50, 100, 100)},
        {0, cg::Rect(0, 0, 100, 0), cg::Rect(50, 0, 0, 0)},
        {2, cg::Rect(0, 0, 100, 0), cg::Rect(0, 0, 100, 0)},
        // Negative extents: the absolute factors, centred on the target's own width and height.
        {0, cg::Rect(100, 0, -100, 50), cg::Rect(25, 0, 50, 50)},
    };
    for (const Row &row : rows) {
        const cg::Rect r = KesArtSheetResizingBehaviorApply(row.behavior, design, row.target);
        EXPECT_EQ(r.origin.x, row.expected.origin.x) << row.behavior << " " << row.target.size.width;
        EXPECT_EQ(r.origin.y, row.expected.origin.y) << row.behavior << " " << row.target.size.width;
        EXPECT_EQ(r.size.width, row.expected.size.width) << row.behavior << " " << row.target.size.width;
        EXPECT_EQ(r.size.height, row.expected.size.height) << row.behavior << " " << row.target.size.width;
    }
    // A negative design is standardised before scaling.
    const cg::Rect flippedDesign = KesArtSheetResizingBehaviorApply(2, cg::Rect(0, 0, -50, 50), cg::Rect(0, 0, 100, 50));
    EXPECT_EQ(flippedDesign.size.width, 100);
}

TEST(KesArtResizing, DrawingsScaleTheirShadowsAndLeaveTheStateAsFound)
{
    auto bitmap = cg::Context::createBitmap(200, 200);
    KesArtContext context(*bitmap);
    std::vector<KesArtRecord> records;
    context.setRecorder([&](const KesArtRecord &r) { records.push_back(r); });
    const cg::AffineTransform before = bitmap->getCTM();
    const KesArtShadowPtr shadow = KesArtShadow::shadowWithColor(KesArtColor::black(), cg::Size(0, -3), 6);
    double seenScale = 0;
    // Stretching a 50 × 50 design into 100 × 150: factors (2, 3), shadow scale 2.
    KesArtDrawResizable(context, cg::Rect(0, 0, 50, 50), cg::Rect(0, 0, 100, 150), 2, [&](KesArtContext &art, double s) {
        seenScale = s;
        art.save();
        shadow->set(art, s);
        art.setFill(KesArtColor::white());
        art.fillRect(cg::Rect(0, 0, 50, 50));
        art.restore();
    });
    EXPECT_EQ(seenScale, 2);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].shadowOffset, cg::Size(0, -6));
    EXPECT_EQ(records[0].shadowBlur, 12);
    EXPECT_EQ(records[0].baseBounds.size, cg::Size(100, 150));
    EXPECT_TRUE(bitmap->getCTM() == before);
    // A fixed drawing keeps the shadow's own values.
    records.clear();
    shadow->set(context);
    context.fillRect(cg::Rect(0, 0, 1, 1));
    EXPECT_EQ(records[0].shadowOffset, cg::Size(0, -3));
    EXPECT_EQ(records[0].shadowBlur, 6);
    context.clearShadow();

    // Nothing to paint into, or no number to paint with: nothing is painted.
    records.clear();
    int painted = 0;
    for (const cg::Rect &frame : {cg::Rect(10, 10, 0, 0), cg::Rect(0, 0, 100, 0), cg::Rect(0, 0, std::nan(""), 10),
                                  cg::Rect(0, 0, INFINITY, 10)})
        KesArtDrawResizable(context, cg::Rect(0, 0, 50, 50), frame, 0, [&](KesArtContext &, double) { ++painted; });
    EXPECT_EQ(painted, 0);
    // The zero rectangle draws at design size.
    KesArtDrawResizable(context, cg::Rect(0, 0, 50, 50), cg::Rect(0, 0, 0, 0), 0, [&](KesArtContext &, double s) {
        ++painted;
        EXPECT_EQ(s, 1);
    });
    EXPECT_EQ(painted, 1);
}
