#include "KesTestTransformer.h"
#include "foundation/CGPath+KestorAdditions.h"

#include <gtest/gtest.h>

// A camera of zoom 2 shifted by (10, -4): rectangles map corner by corner,
// the view's size is that of the shown model rectangle, paths go through the
// view rectangle of the unit square.
TEST(KesInteractionSpaceTransformer, MapsRectanglesPathsAndItsSizeThroughItsPoints)
{
    const KesTestTransformer camera(2, {10, -4}, cg::Rect(-5, 0, 50, 25));
    const cg::Rect view = camera.viewRectForModelRect(cg::Rect(1, 2, 3, 4));
    EXPECT_EQ(view.origin.x, 12);
    EXPECT_EQ(view.origin.y, 0);
    EXPECT_EQ(view.size.width, 6);
    EXPECT_EQ(view.size.height, 8);
    const cg::Rect back = camera.modelRectForViewRect(view);
    EXPECT_DOUBLE_EQ(back.origin.x, 1);
    EXPECT_DOUBLE_EQ(back.size.height, 4);
    const KesPoint2D model = camera.modelPoint2DForViewPoint({12, 0});
    EXPECT_DOUBLE_EQ(model.x, 1);
    EXPECT_DOUBLE_EQ(model.y, 2);
    EXPECT_EQ(camera.size().width, 100);
    EXPECT_EQ(camera.size().height, 50);

    // A mirrored rectangle keeps its negative size rather than being normalised.
    const KesTestTransformer mirror(-1);
    EXPECT_EQ(mirror.viewRectForModelRect(cg::Rect(0, 0, 2, 3)).size.width, -2);

    const cg::PathRef unit = cg::Path::makeRect(cg::Rect(0, 0, 1, 1));
    const cg::Rect mapped = KesCGPathGetBoundingBox(camera.viewPathByMappingUnitSquare(unit));
    EXPECT_EQ(mapped.origin.x, 10);
    EXPECT_EQ(mapped.origin.y, -4);
    EXPECT_EQ(mapped.size.width, 2);
    const cg::Rect unmapped = KesCGPathGetBoundingBox(camera.modelPathByMappingUnitSquare(camera.viewPathByMappingUnitSquare(unit)));
    EXPECT_DOUBLE_EQ(unmapped.origin.x, 0);
    EXPECT_DOUBLE_EQ(unmapped.size.height, 1);
}
