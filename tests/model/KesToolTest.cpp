/*
 * Pins the number, name, predicates and layer kind of each tool in one table, then tries the
 * numbers just outside it.
 */
#include "model/KesTool.h"

#include "KesTestSupport.h"

TEST(KesTool, NamesPredicatesAndKinds)
{
    struct Row {
        long tool;
        const char *name;
        bool creating;
        bool viewing;
        long kind; // -1: no kind
    };
    // Tool and kind numbers follow different orders (Bezier is tool 3 but kind 4), so neither can
    // be computed from the other. Scene and EventTarget are neither creating nor viewing, so the
    // predicates are not opposites.
    const Row rows[] = {
        {0, "Select", false, true, -1},   {1, "Rectangle", true, false, 0}, {2, "Oval", true, false, 1},
        {3, "Bezier", true, false, 4},    {4, "Text", true, false, 5},      {5, "Polygon", true, false, 3},
        {6, "Star", true, false, 2},      {7, "Scroll", true, false, 7},    {8, "Scene", false, false, -1},
        {9, "Zoom", false, true, -1},     {10, "Symbol", true, false, 9},   {11, "EventTarget", false, false, -1},
    };
    for (const Row &r : rows) {
        const auto tool = static_cast<KesTool>(r.tool);
        EXPECT_EQ(NSStringFromKesTool(tool), QString::fromLatin1(r.name));
        EXPECT_EQ(KesToolIsCreatingLayers(tool), r.creating) << r.name;
        EXPECT_EQ(KesToolIsViewing(tool), r.viewing) << r.name;
        if (r.kind >= 0) {
            EXPECT_EQ(KesLayerKindFromTool(tool), r.kind) << r.name;
        } else {
            EXPECT_KES_ASSERTION(KesLayerKindFromTool(tool), "This tool does not have a corresponding layer kind");
        }
    }
    // These sit directly below and above the range 0 to 11. Only the name function tolerates them,
    // with a placeholder; the others assert.
    for (long bad : {-1L, 12L}) {
        const auto tool = static_cast<KesTool>(bad);
        EXPECT_EQ(NSStringFromKesTool(tool), QStringLiteral("<tool?>"));
        EXPECT_KES_ASSERTION(KesToolIsCreatingLayers(tool), "tool: Unexpected enum KesTool value of");
        EXPECT_KES_ASSERTION(KesToolIsViewing(tool), "tool: Unexpected enum KesTool value of");
        EXPECT_KES_ASSERTION(KesLayerKindFromTool(tool), "tool: Unexpected enum KesTool value of");
    }
}
