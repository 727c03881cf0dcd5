// One scene of converted Sketch layers drawn by the offscreen rasterizer:
// a stacked rectangle with a border and a shadow, an oval, a star, a
// triangle, a shape group with a hole, a text and a group with a polygon
// and a turned rectangle. The picture is written next to the test's other
// image output for a look, and probed where each shape must have painted.

#include "Orvo/Device/OrvoRasterizer.h"

#include "KesContextTestModels.h"
#include "KesLogCapture.h"
#include "KesTestGPU.h"
#include "KesTestImageComparison.h"
#include "KesTestSketchConversion.h"
#include "KesTestSupport.h"

#include <QtCore/QDir>
#include <QtGui/QImage>

namespace {

class SketchRenderTest : public KesGPUTest {};

// Replaces the layer's whole style, so anything the helper had set there is gone.
SketchJSON styled(SketchJSON layer, SketchJSON style)
{
    layer["style"] = std::move(style);
    return layer;
}

TEST_F(SketchRenderTest, ConvertedLayersDrawWhereTheDocumentPutThem)
{
    // Without a device there is nothing to draw with, and the test ends here without a failure.
    if (!device) return;
    KesLogCapture quiet;
    SketchImporter importer;
    // The group puts its 80 by 80 square at 110, 100. The second square is cut out of it and
    // covers 130 to 170 across and 120 to 160 down, which is why the probes below take 120, 140
    // for the ring and 150, 140 for the hole.
    SketchJSON ring = sketchGroupLayer("SG", "Ring", {sketchShape("rectangle", "A", "A", sketchRect(0, 0, 80, 80)),
                                                      [] {
                                                          SketchJSON hole = sketchShape("rectangle", "B", "B", sketchRect(20, 20, 40, 40));
                                                          hole["booleanOperation"] = 1;
                                                          return hole;
                                                      }()},
                                       sketchRect(110, 100, 80, 80), "shapeGroup");
    SketchJSON text = sketchTextLayer("T", "Sketch", sketchRect(200, 100, 40, 30));
    text["style"] = sketchStyle();
    text["style"]["textStyle"] = sketchTextStyle(sketchEncodedAttributes("Helvetica", 24));
    // In the group at 200, 150 the square's centre lies at 200 + 50 + 15 = 265 and 150 + 5 + 15 =
    // 170. Turning about the centre leaves that point covered at any angle, so the probe there is
    // a steady one.
    SketchJSON turned = styled(sketchShape("rectangle", "Q", "Q", sketchRect(50, 5, 30, 30)), sketchStyleWith({sketchFill(0.5, 0, 0.5)}));
    turned["rotation"] = 45;
    const std::vector<SketchJSON> layers = {
        styled(sketchShape("rectangle", "R", "Card", sketchRect(10, 10, 120, 70), sketchCornerPoints(12, 12, 12, 12)),
               sketchStyleWith({sketchFill(1, 0, 0), sketchFill(0, 0.8, 0)}, {sketchBorder(0, 0, 0, 4)}, {sketchShadow(4, 0.6)})),
        styled(sketchShape("oval", "O", "Oval", sketchRect(150, 10, 60, 60)), sketchStyleWith({sketchFill(0, 0, 1)})),
        styled(sketchShape("star", "S", "Star", sketchRect(220, 10, 70, 70)), sketchStyleWith({sketchFill(1, 0.8, 0)})),
        styled(sketchShape("triangle", "Tr", "Triangle", sketchRect(10, 100, 80, 80)), sketchStyleWith({sketchFill(1, 0, 1)})),
        styled(ring, sketchStyleWith({sketchFill(0, 0.8, 0.8)})),
        text,
        sketchGroupLayer("G", "Group",
                         {styled(sketchShape("polygon", "P", "P", sketchRect(0, 0, 40, 40)), sketchStyleWith({sketchFill(1, 0.5, 0)})), turned},
                         sketchRect(200, 150, 90, 45)),
    };
    KesLayerArray converted;
    for (const SketchJSON &json : layers) {
        const SketchConversion c = sketchConvert(json, importer, {0, 0}, {300, 200});
        ASSERT_EQ(c.error, nullptr) << (c.error ? c.error->info().toStdString() : "");
        for (const auto &layer : c.layers) converted.push_back(layer);
    }
    const KesScenePtr scene = kesScene("Imported", converted, {300, 200});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(kesModel({scene}));
    // Drawn at two pixels per scene unit, so the picture is 600 by 400 and every probe has to
    // double its coordinates.
    const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerForSceneSize({300, 200}, 2);
    ASSERT_TRUE(rasterizer);
    const cg::ImagePtr image = rasterizer->imageOfScene(context->model()->scenes().front(), *context);
    ASSERT_TRUE(image);
    // A QImage made around foreign memory does not own it. The copy gives the picture its own
    // pixels, so it no longer depends on the rasterizer's image.
    const QImage picture = QImage(reinterpret_cast<const uchar *>(image->data().constData()), int(image->width()), int(image->height()),
                                  QImage::Format_ARGB32_Premultiplied)
                               .copy();
    // Saving does not create folders, so this comes first. The picture is written before the
    // probes, so it is there to look at when one of them fails.
    QDir().mkpath(kesImageComparisonFolder());
    picture.save(QDir(kesImageComparisonFolder()).filePath("rendered.png"));
    std::printf("picture: %s\n", qPrintable(QDir(kesImageComparisonFolder()).filePath("rendered.png")));

    // Takes scene coordinates, doubles them and cuts off the fraction, so 11.5 reads pixel 23. The
    // mask drops the alpha and leaves the colour to compare.
    const auto at = [&](double x, double y) { return picture.pixel(int(x * 2), int(y * 2)) & 0xffffff; };
    // The card has two fills, red and then green, and the later one lies on top. Its green of 0.8
    // is 204, or cc.
    EXPECT_EQ(at(70, 45), 0x00cc00u) << "the top fill of the card";
    EXPECT_EQ(at(11.5, 45), 0x000000u) << "the card's border";
    EXPECT_EQ(at(180, 40), 0x0000ffu) << "the oval";
    // The point is inside the oval's frame but 25 units from the centre both ways, about 35 in
    // all, beyond the radius of 30.
    EXPECT_EQ(at(155, 15), 0xffffffu) << "outside the oval's curve";
    EXPECT_EQ(at(255, 45), 0xffcc00u) << "the star's middle";
    EXPECT_EQ(at(50, 170), 0xff00ffu) << "the triangle's base";
    EXPECT_EQ(at(15, 105), 0xffffffu) << "beside the triangle's apex";
    EXPECT_EQ(at(120, 140), 0x00ccccu) << "the ring";
    EXPECT_EQ(at(150, 140), 0xffffffu) << "the ring's hole";
    EXPECT_EQ(at(220, 170), 0xff8000u) << "the polygon in the group";
    EXPECT_EQ(at(265, 170), 0x800080u) << "the turned square in the group";
    // Glyph edges are smoothed and their exact pixels are not predictable, so this counts dark
    // samples, one per scene unit. No other layer's frame reaches into this area, so what is dark
    // here comes from the text.
    int dark = 0;
    for (int y = 100; y < 130; ++y)
        for (int x = 200; x < 290; ++x) dark += qGray(picture.pixel(x * 2, y * 2)) < 100;
    EXPECT_GT(dark, 40) << "the text's glyphs";
}

} // namespace
