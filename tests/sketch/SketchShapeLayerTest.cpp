// Shape layers: the stack of model layers a Sketch style becomes, and the
// simple shapes whose geometry follows from the frame.

#include "sketch/SketchImporter.h"

#include "geometry/KesGeometryShapes.h"
#include "styles/KesBlur.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesShadow.h"

#include "KesLogCapture.h"
#include "KesTestSketchConversion.h"
#include "KesTestSupport.h"

#include <set>
#include <string>

namespace {

// One layer of a stack as "fill / stroke / shadow / blur": colours as
// hex, "default" for the default fill, "empty" for an invisible fill or
// stroke (a hidden copy of a colour fill is "hidden" and its colour), a
// shadow by its y offset or "none" for the hidden default, a blur by its kind.
std::string describeLayer(const KesLayerPtr &layer)
{
    // Always eight digits, padded with zeros, in the order red, green, blue, alpha: opaque red
    // reads "ff0000ff" and opaque green "00ff00ff". The buffer has room for them and the closing
    // zero.
    const auto hex = [](std::uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", v);
        return std::string(text);
    };
    const KesFillPtr &f = layer->fill();
    // Fills are told apart by colour alone, so a test's own colour must differ from those of the
    // default and the empty fill, or it would be described as one of them.
    const std::uint32_t color = sketchFillColor(f);
    std::string fill;
    if (f->isVisible()) fill = color == sketchFillColor(KesFill::defaultFill()) ? "default" : hex(color);
    else fill = color == sketchFillColor(KesFill::emptyFill()) ? "empty" : "hidden " + hex(color);
    // The width is cut to a whole number, so borders in these tests need whole widths to be told
    // apart: 2 gives "border w2".
    std::string stroke = layer->stroke()->isVisible() ? "border w" + std::to_string(int(sketchValue(layer->stroke()->width()))) : "empty";
    std::string shadow = "none";
    // The offset is read only from a visible shadow. Its y value serves as a label, so two shadows
    // in one style need different ones, such as 3 and 7.
    if (layer->outerShadow()->isVisible())
        shadow = "s" + std::to_string(int(std::dynamic_pointer_cast<const KesShadow>(layer->outerShadow()->shadow())->offset().y));
    // Any kind but 0 is called a background blur, which is enough for the types 0 and 3 used here.
    // A layer without a blur has a null pointer, hence the check first.
    std::string blur = layer->blur() ? (layer->blur()->kind() == 0 ? "layer blur" : "background blur") : "no blur";
    return fill + " / " + stroke + " / " + shadow + " / " + blur;
}

// Keeps the order of the array, so the first line is the bottom layer.
std::vector<std::string> describeStack(const KesLayerArray &layers)
{
    std::vector<std::string> lines;
    for (const auto &layer : layers) lines.push_back(describeLayer(layer));
    return lines;
}

SketchJSON rectangleWith(SketchJSON style)
{
    SketchJSON json = sketchShape("rectangle", "R1", "R", sketchRect(10, 20, 100, 50));
    json["style"] = std::move(style);
    return json;
}

TEST(SketchShapeLayerStacking, EachStyleBecomesItsStackBottomFirst)
{
    KesLogCapture quiet;
    const SketchJSON red = sketchFill(1, 0, 0), green = sketchFill(0, 1, 0), blue = sketchFill(0, 0, 1);
    // Type 3 blurs what lies behind and needs a layer of its own at the bottom. Type 0 below
    // belongs to the shape, so it is repeated on the layers the fills make.
    SketchJSON backgroundBlurred = sketchStyleWith({red});
    backgroundBlurred["blur"] = sketchBlur(3);
    SketchJSON layerBlurred = sketchStyleWith({red, green, blue});
    layerBlurred["blur"] = sketchBlur(0);
    SketchJSON hiddenOnly = sketchStyleWith({red});
    // A disabled entry stays in its list but counts as absent, so this style must give the same
    // single empty layer as no style at all.
    hiddenOnly["fills"][0]["isEnabled"] = false;
    hiddenOnly["borders"] = SketchJSON::array({sketchBorder()});
    hiddenOnly["borders"][0]["isEnabled"] = false;
    // Shadows before the last go on hidden copies of the first fill, underneath. The last shadow
    // goes with the lowest visible fill, the first border with the top fill, and further borders
    // lie above it on layers with an empty fill. In the last case that gives hidden red with s3,
    // red with s7, green, blue with w2, then an empty fill with w5.
    const struct {
        const char *name;
        SketchJSON style;
        std::vector<std::string> stack;
    } cases[] = {
        {"one fill, border and shadow", sketchStyleWith({red}, {sketchBorder()}, {sketchShadow(3)}), {"ff0000ff / border w2 / s3 / no blur"}},
        {"nothing visible", hiddenOnly, {"empty / empty / none / no blur"}},
        {"no style at all", nullptr, {"empty / empty / none / no blur"}},
        {"three fills, no border",
         sketchStyleWith({red, green, blue}, SketchJSON::array(), {sketchShadow(3)}),
         {"ff0000ff / empty / s3 / no blur", "00ff00ff / empty / none / no blur", "0000ffff / empty / none / no blur"}},
        {"two shadows, one fill",
         sketchStyleWith({red}, SketchJSON::array(), {sketchShadow(3), sketchShadow(7)}),
         {"hidden ff0000ff / empty / s3 / no blur", "ff0000ff / empty / s7 / no blur"}},
        {"two borders, one fill",
         sketchStyleWith({red}, {sketchBorder(0, 0, 0, 2), sketchBorder(0, 0, 0, 5)}),
         {"ff0000ff / border w2 / none / no blur", "empty / border w5 / none / no blur"}},
        {"a background blur", backgroundBlurred, {"default / empty / none / background blur", "ff0000ff / empty / none / no blur"}},
        {"a layer blur over three fills",
         layerBlurred,
         {"ff0000ff / empty / none / layer blur", "00ff00ff / empty / none / layer blur", "0000ffff / empty / none / layer blur"}},
        {"3 fills, 2 borders, 2 shadows",
         sketchStyleWith({red, green, blue}, {sketchBorder(0, 0, 0, 2), sketchBorder(0, 0, 0, 5)}, {sketchShadow(3), sketchShadow(7)}),
         {"hidden ff0000ff / empty / s3 / no blur", "ff0000ff / empty / s7 / no blur", "00ff00ff / empty / none / no blur",
          "0000ffff / border w2 / none / no blur", "empty / border w5 / none / no blur"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SketchImporter importer;
        SketchJSON json = sketchShape("oval", "O1", "O");
        // A null style stands for the case without one, so the key is not set then.
        if (!c.style.is_null()) json["style"] = c.style;
        const SketchConversion converted = sketchConvert(json, importer);
        ASSERT_EQ(converted.error, nullptr);
        EXPECT_EQ(describeStack(converted.layers), c.stack);
        // b + (S − 1) + (F − 1) + K, each count at least 1.
        const auto count = [&](const char *key) {
            std::size_t n = 0;
            // A null style has no keys to ask for, so it is tested first. An entry without
            // "isEnabled" counts as enabled.
            if (!c.style.is_null() && c.style.contains(key))
                for (const auto &entry : c.style[key]) n += entry.value("isEnabled", true);
            // Even without a visible entry of a kind the shape still has one layer. A count of 0
            // would take one away in the sum below, which is unsigned.
            return std::max<std::size_t>(n, 1);
        };
        // True adds one to the sum: only a blur of type 3 brings an extra layer.
        const std::size_t b = !c.style.is_null() && c.style.contains("blur") && c.style["blur"]["type"] == 3;
        // Three fills, two borders and two shadows give 0 + 1 + 2 + 2 = 5 layers. A background
        // blur over one fill gives 1 + 0 + 0 + 1 = 2.
        EXPECT_EQ(converted.layers.size(), b + (count("shadows") - 1) + (count("fills") - 1) + count("borders"));
        // Every layer owns its styles.
        std::set<const void *> fills, strokes, shadows, blurs;
        for (const auto &layer : converted.layers) {
            // The sets hold addresses, so an object shared by two layers would be counted once and
            // leave the set smaller than the stack. The layers stay alive throughout, so no
            // address can be used twice.
            fills.insert(layer->fill().get());
            strokes.insert(layer->stroke().get());
            shadows.insert(layer->outerShadow().get());
            // Only some stacks have blurs, and with type 3 just the bottom layer does. The count
            // is therefore compared with the stack for type 0 alone.
            if (layer->blur()) blurs.insert(layer->blur().get());
            EXPECT_EQ(layer->kind(), KesLayerKind_Oval);
        }
        EXPECT_EQ(fills.size(), converted.layers.size());
        EXPECT_EQ(strokes.size(), converted.layers.size());
        EXPECT_EQ(shadows.size(), converted.layers.size());
        if (c.style.is_object() && c.style.contains("blur") && c.style["blur"]["type"] == 0) {
            EXPECT_EQ(blurs.size(), converted.layers.size());
        }
    }
}

TEST(SketchShapeLayerStacking, TheFiveLayersOfARoundedRectangleShareOneGeometryKind)
{
    KesLogCapture quiet;
    SketchImporter importer;
    SketchJSON json = rectangleWith(sketchStyleWith({sketchFill(1, 0, 0), sketchFill(0, 1, 0), sketchFill(0, 0, 1)},
                                                    {sketchBorder(0, 0, 0, 2), sketchBorder(0, 0, 0, 5)}, {sketchShadow(3), sketchShadow(7)}));
    // The second and fourth values are rounded by 10. The flags checked below are 6, that is 2 +
    // 4, and not the 2 + 8 = 10 that counting in the order of the values would give. The two
    // orders differ.
    json["points"] = sketchCornerPoints(0, 10, 0, 10);
    const SketchConversion converted = sketchConvert(json, importer);
    ASSERT_EQ(converted.layers.size(), 5u);
    std::vector<QString> names;
    for (const auto &layer : converted.layers) {
        names.push_back(layer->name());
        EXPECT_EQ(layer->kind(), KesLayerKind_Rectangle);
        // Null for any other geometry, so this also shows that the layers added for shadows and
        // borders carry the rounded rectangle and not a plain copy.
        const auto rect = std::dynamic_pointer_cast<const KesGeometryRoundRect>(layer->geometry());
        ASSERT_TRUE(rect);
        EXPECT_EQ(sketchValue(rect->cornerRadius()), 10);
        EXPECT_EQ(rect->roundedCorners(), 6u);
        EXPECT_EQ(sketchPositionOf(rect), cg::Point(10, 20));
        EXPECT_EQ(sketchSizeOf(rect), cg::Size(100, 50));
    }
    // The bottom layer keeps the plain name and the numbers rise towards the top. The outer
    // parentheses are needed because the macro would otherwise split its arguments at the commas
    // inside the braces.
    EXPECT_EQ(names, (std::vector<QString>{"R", "R 2", "R 3", "R 4", "R 5"}));
    // The layers at 3 and 4 are the two that carry borders, the top fill with width 2 and the
    // empty one with width 5.
    EXPECT_EQ(sketchValue(converted.layers[3]->stroke()->miterLimit()), 1000);
    EXPECT_EQ(sketchValue(converted.layers[4]->stroke()->miterLimit()), 1000);
}

TEST(SketchShapeLayerStacking, AnOutlineMaskIsItsOutlineInTheDefaultFill)
{
    SketchImporter importer;
    SketchJSON json = rectangleWith(sketchStyleWith({sketchFill(1, 0, 0)}, {sketchBorder()}));
    json["hasClippingMask"] = true;
    // With mode 0 only the outline matters, so both the red fill and the border set above must be
    // gone from the result.
    json["clippingMaskMode"] = 0;
    const KesLayerPtr layer = sketchOnlyLayer(json, importer);
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->isMask());
    EXPECT_EQ(describeLayer(layer), "default / empty / none / no blur");
    // A mask without fills is filled by default; one of mode 1 keeps its look.
    json["clippingMaskMode"] = 1;
    // Without the mask flag a style that has no fills would give an empty fill, as the stacking
    // cases show. The border is there to prove that mode 1 drops nothing.
    json["style"] = sketchStyleWith(SketchJSON::array(), {sketchBorder()});
    EXPECT_EQ(describeLayer(sketchOnlyLayer(json, importer)), "default / border w2 / none / no blur");
}

TEST(SketchShapeLayerStacking, WarnsOfMarkersAndBrokenMaskChainsOnce)
{
    SketchImporter importer;
    SketchJSON style = sketchStyleWith({sketchFill()});
    style["startMarkerType"] = 1;
    SketchJSON json = rectangleWith(style);
    json["shouldBreakMaskChain"] = true;
    // Two runs with one importer: both meet the markers and the broken chain, yet each text may
    // stand in the list only once. The list is compared in order, so the marker warning has to
    // come first.
    sketchConvert(json, importer);
    sketchConvert(json, importer);
    EXPECT_EQ(importer.warnings(), (QStringList{"Line Start and End markers are not supported.", "Breaking mask chain is not supported"}));
}

TEST(SketchSimpleShapes, OvalsStarsPolygonsAndTrianglesFollowTheFrame)
{
    SketchImporter importer;
    const KesLayerPtr oval = sketchOnlyLayer(sketchShape("oval", "O", "O", sketchRect(10, 20, 100, 50)), importer, {5, 6});
    EXPECT_EQ(oval->kind(), KesLayerKind_Oval);
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesGeometryOval>(oval->geometry()));
    // The frame's origin plus the offset passed in: 10 + 5 and 20 + 6.
    EXPECT_EQ(sketchPositionOf(oval->geometry()), cg::Point(15, 26));
    EXPECT_EQ(sketchSizeOf(oval->geometry()), cg::Size(100, 50));

    SketchJSON starJSON = sketchShape("star", "S", "S", sketchRect(10, 20, 100, 50));
    starJSON["numberOfPoints"] = 7;
    // Comes through unchanged as the ratio of the inner radius, not as a length that depends on
    // the frame.
    starJSON["radius"] = 0.25;
    const KesLayerPtr star = sketchOnlyLayer(starJSON, importer);
    const auto starGeometry = std::dynamic_pointer_cast<const KesGeometryStar>(star->geometry());
    ASSERT_TRUE(starGeometry);
    EXPECT_EQ(star->kind(), KesLayerKind_Star);
    EXPECT_EQ(starGeometry->numberOfSides(), 7u);
    EXPECT_EQ(sketchValue(starGeometry->innerRadiusRatio()), 0.25);

    // Rotated: at the frame's centre plus the offset, turned the other way.
    starJSON["rotation"] = 30;
    const KesLayerPtr turned = sketchOnlyLayer(starJSON, importer, {5, 6});
    // Half the size is added to the origin, giving the centre (10 + 50, 20 + 25) = (60, 45), and
    // the offset (5, 6) then makes it (65, 51). Without a rotation the position would be the
    // frame's origin plus the offset.
    EXPECT_EQ(sketchPositionOf(turned->geometry()), cg::Point(65, 51));
    EXPECT_EQ(sketchRotationZOf(turned->geometry()), -30);

    const KesLayerPtr polygon = sketchOnlyLayer(sketchShape("polygon", "P", "P"), importer);
    EXPECT_EQ(polygon->kind(), KesLayerKind_Polygon);
    EXPECT_EQ(std::dynamic_pointer_cast<const KesGeometryPolygon>(polygon->geometry())->numberOfSides(), 6u);

    // The two rotations cover the two ways of placing a path: measured from the frame's origin
    // when it is not turned, and from its centre when it is.
    for (const double rotation : {0.0, 90.0}) {
        SketchJSON triangleJSON = sketchShape("triangle", "T", "T", sketchRect(10, 20, 100, 50));
        triangleJSON["rotation"] = rotation;
        triangleJSON["isFlippedHorizontal"] = true; // not read
        const KesLayerPtr triangle = sketchOnlyLayer(triangleJSON, importer);
        EXPECT_EQ(triangle->kind(), KesLayerKind_Bezier);
        const KesPathPtr path = sketchPathOf(triangle->geometry());
        ASSERT_TRUE(path);
        ASSERT_EQ(path->contours().size(), 1u);
        EXPECT_TRUE(path->contours()[0]->isClosed());
        std::vector<cg::Point> corners;
        for (const auto &point : path->contours()[0]->points()) corners.emplace_back(point->position().x, point->position().y);
        // Moves the expected corners by half the frame, 50 and 25, when the triangle is turned.
        // They become (0, -25), (-50, 25) and (50, 25), still upright: the points do not contain
        // the rotation themselves.
        const double shift = rotation == 0 ? 0 : 1;
        EXPECT_EQ(corners, (std::vector<cg::Point>{{50 - 50 * shift, 0 - 25 * shift}, {0 - 50 * shift, 50 - 25 * shift}, {100 - 50 * shift, 50 - 25 * shift}}));
        // The position makes up for that shift. The turned path starts from the centre (10 + 50,
        // 20 + 25), so the outline stays about the same place.
        EXPECT_EQ(sketchPositionOf(triangle->geometry()), rotation == 0 ? cg::Point(10, 20) : cg::Point(60, 45));
    }
}

} // namespace
