// Bitmaps: a rectangle filled with the picture of the archive or of
// embedded data, read once per path, and what happens without a picture.

#include "sketch/SketchBitmap.h"
#include "sketch/SketchFileReference.h"

#include "geometry/KesGeometryShapes.h"
#include "platform/archive/KesZipArchive.h"
#include "styles/KesPaintImage.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"

#include "KesLogCapture.h"
#include "KesTestSketchConversion.h"
#include "KesTestZip.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

namespace {

// Encodes a plain picture in memory, so the tests need no image files on disk. QBuffer writes
// straight into the array it is given, which therefore holds the whole PNG once save returns.
QByteArray pngOf(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An importer reading from an archive of these files, as a file import does.
std::shared_ptr<KesZipArchive> useArchive(SketchImporter &importer, std::vector<KesTestZipEntry> files)
{
    QString failure;
    std::shared_ptr<KesZipArchive> archive = KesZipArchive::openData(KesTestZip(files), &failure);
    importer.setTemporaryFileURL(archive);
    // Handed back so that a test can ask the archive how many bytes were read from it.
    return archive;
}

// Gives null for a missing layer, a layer without a fill and a fill of another paint, so one check
// tells whether a layer shows a picture.
KesPaintImagePtr imagePaintOf(const KesLayerPtr &layer)
{
    return layer && layer->fill() ? std::dynamic_pointer_cast<const KesPaintImage>(layer->fill()->paint()) : nullptr;
}

// A missing paint and an image without resources both count as 0. Tests that need to tell them
// apart assert the paint first.
std::size_t resourceCount(const KesPaintImagePtr &paint)
{
    const auto image = paint ? std::dynamic_pointer_cast<const KesImage>(paint->image()) : nullptr;
    return image ? image->resources().size() : 0;
}

// Replaces the whole style of the bitmap; an empty list leaves the picture as the sole fill.
SketchJSON bitmapWithStyle(SketchJSON bitmap, std::vector<SketchJSON> fills)
{
    bitmap["style"] = sketchStyleWith(fills);
    return bitmap;
}

// Three ways in which the picture and the style's fills combine: the picture alone, the picture as
// a layer of its own under the fill, and the fill alone when fillReplacesImage is set.
TEST(SketchBitmaps, ARectangleFilledWithThePictureBeneathTheStylesFills)
{
    KesLogCapture quiet;
    const QByteArray png = pngOf(4, 2, Qt::red);
    // No fill of its own: one rectangle, the picture fitted by aspect.
    {
        SketchImporter importer;
        useArchive(importer, {{"images/a.png", png}});
        const KesLayerPtr layer = sketchOnlyLayer(bitmapWithStyle(sketchBitmap("B", sketchFileReference("images/a.png")), {}), importer, {5, 7});
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->kind(), KesLayerKind_Rectangle);
        const auto rect = std::dynamic_pointer_cast<const KesGeometryRoundRect>(layer->geometry());
        ASSERT_TRUE(rect);
        EXPECT_EQ(sketchValue(rect->cornerRadius()), 0);
        // 15 has the bits of all four corners set, even though the radius is 0.
        EXPECT_EQ(rect->roundedCorners(), 15u);
        EXPECT_EQ(rect->cornerKind(), 1);
        EXPECT_EQ(sketchPositionOf(rect), cg::Point(5, 7));
        // The size comes from the bitmap's frame and not from the picture, which is 4 by 2 pixels.
        EXPECT_EQ(sketchSizeOf(rect), cg::Size(200, 100));
        const KesPaintImagePtr paint = imagePaintOf(layer);
        ASSERT_TRUE(paint);
        EXPECT_EQ(paint->mode(), 2);
        EXPECT_TRUE(layer->fill()->isVisible());
        EXPECT_EQ(resourceCount(paint), 1u);
    }
    // With a fill of its style: the picture lowest, the style's fill above.
    {
        SketchImporter importer;
        useArchive(importer, {{"images/a.png", png}});
        const SketchConversion converted = sketchConvert(bitmapWithStyle(sketchBitmap("B", sketchFileReference("images/a.png")), {sketchFill(0, 0, 1)}), importer);
        // The picture and the fill become separate layers. The list runs from the bottom up, so
        // index 0 is the picture and index 1 the blue fill.
        ASSERT_EQ(converted.layers.size(), 2u);
        EXPECT_TRUE(imagePaintOf(converted.layers[0]));
        EXPECT_EQ(sketchFillColor(converted.layers[1]->fill()), 0x0000ffffu);
    }
    // fillReplacesImage: the style's fills only.
    {
        SketchImporter importer;
        useArchive(importer, {{"images/a.png", png}});
        SketchJSON bitmap = bitmapWithStyle(sketchBitmap("B", sketchFileReference("images/a.png")), {sketchFill(0, 0, 1)});
        bitmap["fillReplacesImage"] = true;
        const KesLayerPtr layer = sketchOnlyLayer(bitmap, importer);
        ASSERT_TRUE(layer);
        EXPECT_FALSE(imagePaintOf(layer));
        EXPECT_EQ(sketchFillColor(layer->fill()), 0x0000ffffu);
    }
}

// Checks sharing within one importer, then the references that yield no picture. Those still give
// a layer with an image paint, whose image has no resources, so a damaged picture does not stop an
// import.
TEST(SketchBitmaps, OnePathIsReadOnceAndAMissingPictureIsNoError)
{
    KesLogCapture quiet;
    const QByteArray png = pngOf(4, 2, Qt::red);
    {
        SketchImporter importer;
        const auto archive = useArchive(importer, {{"images/a.png", png}});
        const KesLayerPtr first = sketchOnlyLayer(bitmapWithStyle(sketchBitmap("B1", sketchFileReference("images/a.png")), {}), importer);
        const KesLayerPtr second = sketchOnlyLayer(bitmapWithStyle(sketchBitmap("B2", sketchFileReference("images/a.png")), {}), importer);
        const auto image = [](const KesLayerPtr &layer) { return std::dynamic_pointer_cast<const KesImage>(imagePaintOf(layer)->image()); };
        ASSERT_EQ(image(first)->resources().size(), 1u);
        ASSERT_EQ(image(second)->resources().size(), 1u);
        // Compares the resources themselves, not their contents: both bitmaps must hold the same
        // object.
        EXPECT_EQ(image(first)->resources()[0], image(second)->resources()[0]);
        // A second read of the path would bring the count to twice the size of the PNG.
        EXPECT_EQ(archive->bytesRead(), png.size());
    }
    const struct {
        const char *name;
        SketchJSON reference;
    } empties[] = {
        {"a missing file", sketchFileReference("images/missing.png")},
        {"an empty file", sketchFileReference("images/empty.png")},
        {"an unreadable file", sketchFileReference("images/garbage.png")},
        {"embedded data of no bytes", [] { auto r = sketchFileReference("images/x.png"); r["data"] = {{"_data", ""}}; return r; }()},
    };
    for (const auto &e : empties) {
        SCOPED_TRACE(e.name);
        // A new importer for each case, so that nothing remembered for one path can answer for
        // another.
        SketchImporter importer;
        useArchive(importer, {{"images/empty.png", QByteArray()}, {"images/garbage.png", QByteArray("not a picture")}});
        const KesLayerPtr layer = sketchOnlyLayer(bitmapWithStyle(sketchBitmap("B", e.reference), {}), importer);
        ASSERT_TRUE(layer);
        const KesPaintImagePtr paint = imagePaintOf(layer);
        ASSERT_TRUE(paint);
        EXPECT_EQ(resourceCount(paint), 0u);
    }
}

// No archive is set here, as placement, constraints and the required image key do not depend on
// the picture being found.
TEST(SketchBitmaps, PlacementAndResizing)
{
    KesLogCapture quiet;
    SketchImporter importer;
    SketchJSON turned = bitmapWithStyle(sketchBitmap("B", sketchFileReference("images/a.png"), sketchRect(0, 0, 200, 100)), {});
    turned["rotation"] = 90;
    turned["resizingConstraint"] = 9;
    const KesLayerPtr layer = sketchOnlyLayer(turned, importer, {3, 4});
    ASSERT_TRUE(layer);
    // A turned layer is placed by its centre: the frame of 200 by 100 has its centre at (100, 50),
    // and the origin (3, 4) moves it to (103, 54).
    EXPECT_EQ(sketchPositionOf(layer->geometry()), cg::Point(103, 54));

    const SketchJSON plain = bitmapWithStyle(sketchBitmap("B", sketchFileReference("images/a.png")), {});
    // The two calls differ in their last argument alone. With true the record ends up with 9, with
    // false with 63, which has all six low bits set.
    EXPECT_EQ(sketchConvert(plain, importer, {0, 0}, {0, 0}, {}, true).record->resizingConstraint, 9u);
    EXPECT_EQ(sketchConvert(plain, importer, {0, 0}, {0, 0}, {}, false).record->resizingConstraint, 63u);

    SketchJSON noImage = plain;
    noImage.erase("image");
    // Uses sketchConvert, which hands back the error, since no layer can be expected here.
    const SketchConversion failed = sketchConvert(noImage, importer);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->info(), "Expecting key image in: SketchBitmap");
}

} // namespace

namespace {

// A PDF of one page with the media box given, written by hand.
QByteArray handWrittenPDF(const char *mediaBox)
{
    // Builds the file front to back, because the cross-reference table needs the byte offset of
    // each object. The header takes 9 bytes, so the first object is listed at 0000000009.
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    // The offset is noted before the object is written, and the length of the list then gives its
    // number, from 1 upwards. The references such as 2 0 R in the bodies are fixed text, so the
    // order of the calls below must not change.
    const auto object = [&](const QByteArray &body) {
        offsets << pdf.size();
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object(QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [") + mediaBox + "] /Contents 4 0 R >>");
    object("<< /Length 0 >>\nstream\n\nendstream");
    // Taken before the table is appended, since startxref must point at the word xref.
    const qsizetype xref = pdf.size();
    // Five entries: the free entry 0 and the four objects. Another object would need this count
    // and /Size in the trailer raised together.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    // A table entry must be exactly 20 bytes long: ten digits of offset, then ten characters
    // including the space before the line break.
    for (qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A page of 100000 by 100 points is refused with a log line that gives its size, whereas data that
// is no PDF simply gives null. In a bitmap, the refusal costs the picture but not the layer.
TEST(SketchBitmaps, APDFImageTooLargeToDrawIsLeftOutWithALogLine)
{
    KesLogCapture log;
    EXPECT_EQ(SketchImporter::CGImageFromPDFData(handWrittenPDF("0 0 100000 100")), nullptr);
    EXPECT_TRUE(log.contains("PDF image of 100000 × 100 points is too large; it is left out.")) << log.lines.join("\n").toStdString();
    EXPECT_EQ(SketchImporter::CGImageFromPDFData("not a PDF"), nullptr);
    // The layer is still made, without a picture.
    SketchImporter importer;
    useArchive(importer, {{"images/huge.pdf", handWrittenPDF("0 0 100000 100")}});
    const KesLayerPtr layer = sketchOnlyLayer(bitmapWithStyle(sketchBitmap("B", sketchFileReference("images/huge.pdf")), {}), importer);
    ASSERT_TRUE(layer);
    EXPECT_EQ(resourceCount(imagePaintOf(layer)), 0u);
}

} // namespace
