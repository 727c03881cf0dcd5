#include "values/KesPaintFitMode.h"

#include "KesLogCapture.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

TEST(KesPaintFitMode, PlacesThePictureByTheFourModes)
{
    const cg::Size picture(100, 50);
    const cg::Rect target(0, 0, 200, 200);
    struct Case {
        long mode;
        cg::Rect expected;
        const char *name;
    } cases[] = {
        {KesPaintFitMode_Center, cg::Rect(50, 75, 100, 50), "Center"},
        {KesPaintFitMode_Stretch, cg::Rect(0, 0, 200, 200), "Stretch"},
        {KesPaintFitMode_AspectFit, cg::Rect(0, 50, 200, 100), "AspectFit"},
        {KesPaintFitMode_AspectFill, cg::Rect(-100, 0, 400, 200), "AspectFill"},
    };
    for (const Case &k : cases) {
        EXPECT_TRUE(KesPaintFitModeApply(k.mode, picture, target).equalTo(k.expected)) << k.name;
        EXPECT_EQ(NSStringFromKesPaintFitMode(k.mode), QString::fromLatin1(k.name));
        // The picture's own rectangle, or the zero rectangle, leaves it as it is.
        EXPECT_TRUE(KesPaintFitModeApply(k.mode, picture, cg::Rect(0, 0, 100, 50)).equalTo(cg::Rect(0, 0, 100, 50)));
        EXPECT_TRUE(KesPaintFitModeApply(k.mode, picture, cg::Rect::zero()).equalTo(cg::Rect(0, 0, 100, 50)));
    }
    EXPECT_EQ(NSStringFromKesPaintFitMode(7), QStringLiteral("Mode?"));
}

TEST(KesPaintFitMode, AModeOutOfRangeIsReportedAndPlacedAsAspectFit)
{
    const KesLogCapture capture;
    EXPECT_TRUE(KesPaintFitModeApply(7, cg::Size(100, 50), cg::Rect(0, 0, 200, 200)).equalTo(cg::Rect(0, 50, 200, 100)));
    EXPECT_EQ(KesPaintFitModeFromStoredValue(-1), KesPaintFitMode_AspectFit);
    EXPECT_EQ(KesPaintFitModeFromStoredValue(3), KesPaintFitMode_AspectFill);
    ASSERT_EQ(capture.lines.size(), 2);
    EXPECT_TRUE(capture.lines[0].contains(QStringLiteral("mode: Unexpected enum KesPaintFitMode value of 7.")));
}
