/*
 * Checks which gizmo is hit at a point: the list's order decides an overlap, and no hit gives
 * null.
 */
#include "KesEditorTestSupport.h"

#include "editor/KesGizmoUtilities.h"

TEST(KesGizmoUtilities, FirstHitInListOrder)
{
    const KesTestTransformer transformer;
    const auto big = KesTestGizmo::make(cg::Rect(0, 0, 100, 100));
    const auto small = KesTestGizmo::make(cg::Rect(10, 10, 5, 5));
    EXPECT_EQ(KesGizmoUtilities::gizmoAtPoint({12, 12, 0}, {}, &transformer, nullptr), nullptr);
    // (12, 12) lies inside both, as small spans 10 to 15, so swapping the list swaps the answer.
    EXPECT_EQ(KesGizmoUtilities::gizmoAtPoint({12, 12, 0}, {small, big}, &transformer, nullptr), small);
    EXPECT_EQ(KesGizmoUtilities::gizmoAtPoint({12, 12, 0}, {big, small}, &transformer, nullptr), big);
    EXPECT_EQ(KesGizmoUtilities::gizmoAtPoint({50, 50, 0}, {small, big}, &transformer, nullptr), big);
    EXPECT_EQ(KesGizmoUtilities::gizmoAtPoint({500, 50, 0}, {small, big}, &transformer, nullptr), nullptr);
}
