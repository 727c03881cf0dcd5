// Artboards and pages into scenes: positions, names, background colours,
// the scene of loose layers and the failures that end a page.

#include "sketch/SketchArtboard.h"
#include "sketch/SketchColor.h"
#include "sketch/SketchPage.h"

#include "model/KesLayer.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

#include "KesLogCapture.h"
#include "KesTestSketchConversion.h"

#include <cmath>

namespace {

// Pairs the scenes of one conversion with its error, so that a test can check both. A null error
// means that neither reading nor conversion reported one; when a child fails, the tests expect the
// error to be set and the scenes to be empty.
struct SketchPageResult {
    KesSceneArray scenes;
    SketchErrorPtr error;
};

// Takes a page through two stages that share one error: the JSON is read into a record, then the
// record is turned into scenes placed from the given origin. tirratizeResizingConstraints runs
// between them, on the complete record and before any scene is made. A record that can't be read
// is reported with EXPECT and an early return, because gtest's ASSERT macros don't compile in a
// function that returns a value.
SketchPageResult convertSketchPage(const SketchJSON &pageJSON, SketchImporter &importer, cg::Point origin = {0, 0})
{
    SketchPageResult result;
    SketchLayerPtr record = SketchLayer::newWithJSON(sketchTree(pageJSON), importer, &result.error);
    EXPECT_TRUE(record) << (result.error ? result.error->info().toStdString() : "");
    if (!record) return result;
    record->tirratizeResizingConstraints();
    // The cast is unchecked, so pageJSON must describe a page. The test of a missing
    // backgroundColor reads its bare artboard through SketchLayer::newWithJSON for that reason.
    result.scenes = std::static_pointer_cast<SketchPage>(record)->KesScenesWithOrigin(origin, importer, &result.error);
    return result;
}

// The id serves as the name too, and the green fill gives the shape something to draw.
SketchJSON artboardRectangle(const std::string &id, SketchJSON frame)
{
    SketchJSON shape = sketchShape("rectangle", id, id, std::move(frame));
    shape["style"] = sketchStyleWith({sketchFill(0, 1, 0)});
    return shape;
}

// The background is read back from the fill of the scene's root layer, as a packed number with red
// in the highest byte and alpha in the lowest: opaque red is 0xff0000ff.
std::uint32_t artboardBackgroundOf(const KesScenePtr &scene)
{
    const KesLayerPtr root = KesSceneNavigator::navigatorWithScene(scene, nullptr)->navigatorToRootLayer()->layer();
    return sketchFillColor(root->fill());
}

// A height of 0 makes the frame empty although it is 300 wide, which is the case where loose
// layers yield no scene.
SketchJSON artboardLine() { return artboardRectangle("Line", sketchRect(0, 0, 300, 0)); }

// Artboards keep their distances from one another, but their common top left corner moves to the
// origin: with corners at (100, 200) and (1500, 200), the second lands at 1500 − 100 = 1400. Loose
// layers share one more scene named after the page, 50 to the right of the artboards: 1400 + 375 +
// 50 = 1825. With no artboards the gap counts from the origin, 600 + 50 = 650.
TEST(SketchArtboards, PagesBecomeScenesAtTheirPositions)
{
    KesLogCapture quiet;
    const SketchJSON home = sketchArtboard("A1", "Home", sketchRect(100, 200, 375, 667), {artboardRectangle("R", sketchRect(10, 20, 30, 40))});
    const SketchJSON settings = sketchArtboard("A2", "Settings", sketchRect(1500, 200, 375, 667));
    const struct {
        const char *name;
        std::vector<SketchJSON> layers;
        cg::Point origin;
        // The expected names and frames, in the order in which the page must return its scenes.
        std::vector<std::pair<QString, cg::Rect>> scenes;
    } cases[] = {
        {"two artboards", {home, settings}, {0, 0}, {{"Home", {0, 0, 375, 667}}, {"Settings", {1400, 0, 375, 667}}}},
        {"and a loose rectangle",
         {home, settings, artboardRectangle("Loose", sketchRect(3000, 0, 100, 50))},
         {0, 0},
         {{"Home", {0, 0, 375, 667}}, {"Settings", {1400, 0, 375, 667}}, {"Page P", {1825, 0, 100, 50}}}},
        {"at another origin", {home}, {700, 0}, {{"Home", {700, 0, 375, 667}}}},
        {"a lone line of no height", {artboardLine()}, {0, 0}, {}},
        {"loose layers only", {artboardRectangle("Loose", sketchRect(30, 40, 100, 50))}, {600, 0}, {{"Page P", {650, 0, 100, 50}}}},
        {"a symbol master", {sketchSymbolMaster("S", "Button", {artboardRectangle("R", sketchRect(0, 0, 10, 10))}, sketchRect(0, 0, 100, 40))},
         {0, 0}, {{"Button", {0, 0, 100, 40}}}},
        {"nothing", {}, {0, 0}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new importer for each case keeps the names taken by one case from changing those of
        // the next, since "Home" comes up repeatedly.
        SketchImporter importer;
        const SketchPageResult result = convertSketchPage(sketchPage("P", c.layers), importer, c.origin);
        ASSERT_EQ(result.error, nullptr);
        // The sizes must agree before the loop below indexes both lists.
        ASSERT_EQ(result.scenes.size(), c.scenes.size());
        for (std::size_t i = 0; i < c.scenes.size(); ++i) {
            EXPECT_EQ(result.scenes[i]->name(), c.scenes[i].first);
            EXPECT_EQ(result.scenes[i]->frameWithoutContext(), c.scenes[i].second);
        }
    }
}

// Layers in an artboard keep their own coordinates, while loose layers are measured from the
// corner of their common bounds. Here these run from (3000, 10) to (3100, 80), so the second layer
// goes to (3050 − 3000, 30 − 10) = (50, 20) and the scene is 100 by 70.
TEST(SketchArtboards, LayersKeepTheirPlacesInsideTheirScene)
{
    KesLogCapture quiet;
    SketchImporter importer;
    const SketchPageResult result =
        convertSketchPage(sketchPage("P", {sketchArtboard("A1", "Home", sketchRect(100, 200, 375, 667), {artboardRectangle("R", sketchRect(10, 20, 30, 40))}),
                                     artboardRectangle("Loose", sketchRect(3000, 10, 100, 50)), artboardRectangle("Other", sketchRect(3050, 30, 50, 50))}),
                    importer);
    ASSERT_EQ(result.scenes.size(), 2u);
    ASSERT_EQ(result.scenes[0]->rootLayer()->sublayers().size(), 1u);
    EXPECT_EQ(sketchPositionOf(result.scenes[0]->rootLayer()->sublayers()[0]->geometry()), cg::Point(10, 20));
    const KesLayerArray &loose = result.scenes[1]->rootLayer()->sublayers();
    ASSERT_EQ(loose.size(), 2u);
    EXPECT_EQ(sketchPositionOf(loose[0]->geometry()), cg::Point(0, 0));
    EXPECT_EQ(sketchPositionOf(loose[1]->geometry()), cg::Point(50, 20));
    EXPECT_EQ(result.scenes[1]->frameWithoutContext(), cg::Rect(375 + 50, 0, 100, 70));
}

TEST(SketchArtboards, BackgroundsNamesAndFailures)
{
    KesLogCapture quiet;
    // The colour whatever hasBackgroundColor says.
    {
        SketchImporter importer;
        SketchJSON artboard = sketchArtboard("A", "Home", sketchRect(0, 0, 10, 10), {}, sketchColor(1, 0, 0));
        artboard["hasBackgroundColor"] = false;
        const SketchPageResult result = convertSketchPage(sketchPage("P", {artboard}), importer);
        ASSERT_EQ(result.scenes.size(), 1u);
        EXPECT_EQ(artboardBackgroundOf(result.scenes[0]), 0xff0000ffu);
    }
    // Two artboards "Home" on two pages of one import: two names.
    {
        // Both pages must go through the same importer, as the names already used are remembered
        // across pages there.
        SketchImporter importer;
        const SketchJSON home = sketchArtboard("A", "Home", sketchRect(0, 0, 10, 10));
        const SketchPageResult first = convertSketchPage(sketchPage("P1", {home}), importer);
        const SketchPageResult second = convertSketchPage(sketchPage("P2", {home}), importer);
        ASSERT_EQ(first.scenes.size(), 1u);
        ASSERT_EQ(second.scenes.size(), 1u);
        EXPECT_EQ(first.scenes[0]->name(), "Home");
        EXPECT_NE(second.scenes[0]->name(), "Home");
    }
    // Records that fail.
    {
        SketchImporter importer;
        SketchJSON artboard = sketchArtboard("A", "Home", sketchRect(0, 0, 10, 10));
        artboard.erase("backgroundColor");
        SketchErrorPtr error;
        // Reading itself must fail, before any conversion, and the message names the key and the
        // record's class.
        EXPECT_EQ(SketchLayer::newWithJSON(sketchTree(artboard), importer, &error), nullptr);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->info(), "Expecting key backgroundColor in: SketchArtboard");
    }
    // A child that fails in conversion: no scenes, its error.
    {
        SketchImporter importer;
        SketchErrorPtr error;
        // More layers than an import may expand into stand for any failure of a child.
        importer.countConvertedLayers(SketchImporter::kMaxLayers, &error);
        const SketchPageResult result = convertSketchPage(sketchPage("P", {sketchArtboard("A", "Home", sketchRect(0, 0, 10, 10), {artboardRectangle("R", sketchRect(0, 0, 5, 5))})}),
                                              importer);
        EXPECT_TRUE(result.scenes.empty());
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->info(), "Sketch document expands into more than 250,000 layers.");
    }
}

// The origin is checked even for a page without layers, and an infinite coordinate is refused like
// NaN. The summary stays empty when nothing is thrown, so a missing assertion fails the comparison
// too.
TEST(SketchArtboards, ANaNOriginIsAProgrammingError)
{
    KesLogCapture quiet;
    SketchImporter importer;
    SketchErrorPtr error;
    const auto page = std::static_pointer_cast<SketchPage>(SketchLayer::newWithJSON(sketchTree(sketchPage("P")), importer, &error));
    for (const cg::Point origin : {cg::Point(NAN, 0), cg::Point(0, INFINITY)}) {
        QString summary;
        try {
            page->KesScenesWithOrigin(origin, importer, &error);
        } catch (const KesAssertionError &e) {
            summary = e.failure.summary;
        }
        EXPECT_TRUE(summary.contains("KesIsReal(pageOrigin.x) && KesIsReal(pageOrigin.y)")) << summary.toStdString();
    }
}

} // namespace
