/*
 * Covers what a page takes from its XObject and ExtGState resources: forms, images, graphics state
 * dictionaries and soft masks. Helpers build the streams as numbered objects and draw them through
 * a scan, after which the tests read layers, pixels, the graphics state or the issues noted on the
 * page. The image tests go down to single decoded pixels, so their sample bytes are chosen to be
 * worked out by hand. Input that is damaged or not supported has to leave a usable content object
 * with no layers.
 */
#include "PDF/Content/VVPDFContent.h"

#include "KesLogCapture.h"
#include "platform/imageio/CGImage.h"
#include "platform/core/NSScalars.h"
#include "VVPDFOperatorFixtures.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <gtest/gtest.h>

namespace {

// Given inline to `BDC`, so everything drawn up to the matching `EMC` carries this shadow.
const QByteArray xoKShadowStyle = "<< /Type /PropertyList /Style << /Type /Style /Subtype /Shadow /ColorSpace /DeviceGray "
                                "/Color [0.5] /Radius 4 /Offset [2 -2] >> >>";

// An image XObject of hexadecimal samples.
QByteArray xoImageStream(const QByteArray &entries, const QByteArray &samples)
{
    // Written as hexadecimal digits so that any sample byte can stand in the page text; the ">" is
    // the filter's end-of-data mark. Size, colour space and depth have to come in through
    // `entries`.
    return kesTestPDFStream("/Type /XObject /Subtype /Image /Filter /ASCIIHexDecode " + entries, samples.toHex() + ">");
}

QByteArray xoJpegOf(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // The highest quality and a single colour keep the loss of the encoding small.
    writer.setQuality(100);
    writer.write(image);
    return data;
}

// The layer's picture, not premultiplied.
QImage xoPixelsOf(const VVPDFImageLayerPtr &layer)
{
    // Falls through to null when the layer, its image or the picture is missing, and the caller
    // then sees a null QImage.
    const cg::ImagePtr picture = layer && layer->image() ? layer->image()->CGImageForScale(1) : nullptr;
    return picture ? picture->qImage().convertToFormat(QImage::Format_RGBA8888) : QImage();
}

// One page drawing /Im1 (object 1) with the given state first.
VVPDFScan xoDrawImage(const QByteArray &image, const QByteArray &before = "", std::vector<QByteArray> more = {})
{
    // The image is object 1, so the streams in `more` start at object 2; a mask passed there is
    // referred to as `2 0 R`.
    std::vector<QByteArray> objects{image};
    objects.insert(objects.end(), more.begin(), more.end());
    // `before` runs inside the `q` and `Q` pair and ahead of the `cm`, so its colours apply to the
    // image and are undone afterwards.
    return vvScan("q " + before + " 10 0 0 10 0 0 cm /Im1 Do Q", "<< /XObject << /Im1 1 0 R >> >>", objects);
}

QByteArray xoBytes(std::initializer_list<int> values)
{
    QByteArray data;
    // The cast is needed because values above 127 do not fit a signed char as written.
    for (int v : values) data.append(char(v));
    return data;
}

} // namespace

TEST(VVPDFContentXObjectsTest, FormsDissolveOrStayOneGroup)
{
    // The form has no resources of its own, and in the self-drawing case below the name Fm1 is
    // found in these.
    const QByteArray resources = "<< /XObject << /Fm1 1 0 R >> /ExtGState << /Half << /ca 0.5 >> >> >>";
    struct Case {
        const char *name;
        QByteArray group;
        QByteArray before;
        // Two for a plain form, whose rectangles land directly in the root, and one when a group
        // keeps them together.
        std::size_t rootLayers;
        bool isGroup;
        // Read just for the cases that make a group.
        double groupOpacity;
        const char *issue;
    } cases[] = {
        {"a plain form adds its layers", "", "", 2, false, 1, nullptr},
        {"a plain form keeps its layers' opacity", "", "/Half gs", 2, false, 1, nullptr},
        {"a transparency group stays one group", "/Group << /S /Transparency >>", "/Half gs", 1, true, 0.5, nullptr},
        {"a knockout group is drawn as one group", "/Group << /S /Transparency /K true >>", "", 1, true, 1,
         "Knockout Attribute on page 1 is not supported."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The box is 5 × 5 while the rectangles reach to x = 30, so clipping to the box would be
        // visible in the result.
        const QByteArray form = kesTestPDFStream("/Type /XObject /Subtype /Form /BBox [0 0 5 5] " + c.group,
                                                 "0 0 10 10 re f 20 0 10 10 re f");
        const VVPDFScan scan = vvScan("/AAPL:Style " + xoKShadowStyle + " BDC " + c.before + " /Fm1 Do EMC", resources, {form});
        ASSERT_NE(scan.content, nullptr);
        const VVPDFGroupLayerPtr &root = scan.root();
        ASSERT_EQ(root->sublayers()->size(), c.rootLayers);
        const auto group = std::dynamic_pointer_cast<VVPDFGroupLayer>(root->sublayers()->at(0));
        EXPECT_EQ(group != nullptr, c.isGroup);
        const auto rectangles = vvLeavesOf<VVPDFBezierLayer>(root);
        ASSERT_EQ(rectangles.size(), 2u);
        if (group) {
            // The opacity of 0.5 belongs to the group as a whole, so the fills inside have to be
            // back at 1. If both carried it, the rectangles would come out at 0.25.
            EXPECT_EQ(group->opacity(), c.groupOpacity);
            EXPECT_EQ(group->clip(), nullptr); // a form is not clipped to its box
            EXPECT_TRUE(group->shadow().has_value());
            EXPECT_EQ(rectangles[0]->fill()->opacity(), 1);
        } else {
            // Every layer of a plain form carries the shadow itself.
            EXPECT_TRUE(rectangles[1]->shadow().has_value());
            // Without a group, the opacity set by `/Half gs` has to sit on the fills themselves.
            EXPECT_EQ(rectangles[1]->fill()->opacity(), std::string(c.before.constData()).empty() ? 1 : 0.5);
        }
        // The second rectangle lies wholly outside the 5 × 5 box and still keeps its full size.
        EXPECT_EQ(rectangles[1]->path()->bounds(), cg::Rect(20, 0, 10, 10));
        if (c.issue)
            EXPECT_TRUE(vvHasIssue(scan.page.page, VVPDFIssueTypeUnsupportedFeature, QString::fromUtf8(c.issue)));
        else
            EXPECT_TRUE(scan.page.page->internalIssues().empty());
    }

    // A form drawing itself stops at a fixed depth instead of recursing without end.
    KesLogCapture log;
    // Each level draws one rectangle before it calls the form again, so the number of leaves
    // equals the depth reached.
    const VVPDFScan itself = vvScan("/Fm1 Do", resources, {kesTestPDFStream("/Type /XObject /Subtype /Form /BBox [0 0 5 5]", "0 0 1 1 re f /Fm1 Do")});
    ASSERT_NE(itself.content, nullptr);
    // The rectangles drawn before the limit are kept; just the call beyond it is refused, with a
    // message in the log.
    EXPECT_EQ(vvLeaves(itself.root()).size(), 32u);
    EXPECT_TRUE(log.contains("nest deeper than 32 levels"));
}

TEST(VVPDFContentXObjectsTest, ImagesDecodeFromTheirSamples)
{
    // One byte per sample: 100 · 50 = 5000 bytes, the exact length the stream declares.
    QByteArray wide(100 * 50, char(0x80));
    const VVPDFScan placed = vvScan("q 100 0 0 50 10 10 cm /Im1 Do Q", "<< /XObject << /Im1 1 0 R >> >>",
                                    {xoImageStream("/Width 100 /Height 50 /ColorSpace /DeviceGray /BitsPerComponent 8", wide)});
    ASSERT_NE(placed.content, nullptr);
    const auto images = vvLeavesOf<VVPDFImageLayer>(placed.root());
    ASSERT_EQ(images.size(), 1u);
    // The picture's pixels fill the unit square, which the transform puts at (10, 10)–(110, 60).
    EXPECT_EQ(images[0]->transform().apply({0, 0}), cg::Point(10, 10));
    // The layer measures in pixels, not in the unit square. The `cm` scales by 100 and 50, the
    // picture has 100 × 50 pixels, so one pixel is one point and (100, 50) lands on (110, 60).
    EXPECT_EQ(images[0]->transform().apply({100, 50}), cg::Point(110, 60));
    EXPECT_EQ(images[0]->frame(), cg::Rect(10, 10, 100, 50));
    // The samples were not stored as a JPEG, so there are no original bytes to keep.
    EXPECT_FALSE(images[0]->JPEGData().has_value());

    struct Pixel {
        int x, y;
        QColor color;
    };
    const std::vector<QByteArray> indexedSpace = {"[/Indexed /DeviceRGB 2 <FF0000 00FF00 0000FF>]"};
    // In the indexed case the bytes 2, 0, 1 pick blue, red and green from the table. A 16-bit
    // sample takes two bytes, so 00 00 FF FF 00 00 is one green pixel. Rows start on a byte
    // boundary: 10 pixels of 1 bit take two bytes, and 80 40 sets pixels 0 and 9 to white. A
    // colour key lists a low and a high value per component, so (255, 0, 0) falls inside 250–255,
    // 0–5, 0–5 and turns clear, while blue stays.
    struct Case {
        const char *name;
        QByteArray stream;
        // State set ahead of the image. A stencil takes its colour from here: bits of 0 paint and
        // bits of 1 stay clear, so 0x50, with the leading bits 0101, paints pixels 0 and 2. The
        // /Decode [1 0] swaps the two.
        QByteArray before;
        // A sample of the picture is enough; a pixel not listed is not checked.
        std::vector<Pixel> pixels;
    } cases[] = {
        {"8-bit indexed", xoImageStream("/Width 3 /Height 1 /ColorSpace [/Indexed /DeviceRGB 2 <FF000000FF000000FF>] /BitsPerComponent 8",
                                      xoBytes({2, 0, 1})),
         "", {{0, 0, Qt::blue}, {1, 0, Qt::red}, {2, 0, Qt::green}}},
        {"16-bit RGB", xoImageStream("/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 16", xoBytes({0, 0, 0xFF, 0xFF, 0, 0})),
         "", {{0, 0, Qt::green}}},
        {"1-bit gray, two xoBytes a row", xoImageStream("/Width 10 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1", xoBytes({0x80, 0x40, 0x00, 0x40})),
         "", {{0, 0, Qt::white}, {1, 0, Qt::black}, {9, 0, Qt::white}, {0, 1, Qt::black}, {9, 1, Qt::white}}},
        {"a stencil paints the fill colour", xoImageStream("/Width 4 /Height 1 /ImageMask true", xoBytes({0x50})),
         "1 0 0 rg", {{0, 0, Qt::red}, {1, 0, Qt::transparent}, {2, 0, Qt::red}, {3, 0, Qt::transparent}}},
        {"a stencil with a reversed decode", xoImageStream("/Width 4 /Height 1 /ImageMask true /Decode [1 0]", xoBytes({0x50})),
         "0 0 1 rg", {{0, 0, Qt::transparent}, {1, 0, Qt::blue}}},
        {"a stencil under a pattern is black", xoImageStream("/Width 2 /Height 1 /ImageMask true", xoBytes({0x40})),
         "/Pattern cs", {{0, 0, Qt::black}, {1, 0, Qt::transparent}}},
        {"a colour key makes the keyed colour clear",
         xoImageStream("/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [250 255 0 5 0 5]", xoBytes({255, 0, 0, 0, 0, 255})),
         "", {{0, 0, Qt::transparent}, {1, 0, Qt::blue}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VVPDFScan scan = xoDrawImage(c.stream, c.before);
        ASSERT_NE(scan.content, nullptr);
        const auto layers = vvLeavesOf<VVPDFImageLayer>(scan.root());
        ASSERT_EQ(layers.size(), 1u);
        // Straight alpha matters here, as the colours are compared without being multiplied by it.
        const QImage pixels = xoPixelsOf(layers[0]);
        ASSERT_FALSE(pixels.isNull());
        for (const Pixel &p : c.pixels) {
            const QColor got = pixels.pixelColor(p.x, p.y);
            EXPECT_EQ(got.alpha(), p.color.alpha()) << p.x << "," << p.y;
            // A clear pixel has no colour that can be seen, so its red, green and blue are left
            // unchecked.
            if (p.color.alpha() != 0) EXPECT_EQ(got.rgb(), p.color.rgb()) << p.x << "," << p.y;
        }
    }
}

TEST(VVPDFContentXObjectsTest, JPEGImagesKeepTheirBytesUnlessMasked)
{
    // Encoded once and reused, so that the bytes can be compared with the very ones put into the
    // stream.
    const QByteArray jpeg = xoJpegOf(4, 4, Qt::white);
    const QByteArray entries = "/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode";
    const VVPDFScan plain = xoDrawImage(kesTestPDFStream(entries, jpeg));
    ASSERT_NE(plain.content, nullptr);
    auto layers = vvLeavesOf<VVPDFImageLayer>(plain.root());
    ASSERT_EQ(layers.size(), 1u);
    ASSERT_TRUE(layers[0]->JPEGData().has_value());
    // Equal byte for byte, which rules out that the picture was decoded and encoded again.
    EXPECT_EQ(*layers[0]->JPEGData(), jpeg);

    // A soft mask of 2 × 1: the left half opaque, the right clear.
    const VVPDFScan masked = xoDrawImage(kesTestPDFStream(entries + " /SMask 2 0 R", jpeg), "",
                                       {xoImageStream("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", xoBytes({255, 0}))});
    ASSERT_NE(masked.content, nullptr);
    layers = vvLeavesOf<VVPDFImageLayer>(masked.root());
    ASSERT_EQ(layers.size(), 1u);
    // A JPEG has no alpha channel, so the original bytes can no longer stand for the masked
    // picture.
    EXPECT_FALSE(layers[0]->JPEGData().has_value());
    const QImage pixels = xoPixelsOf(layers[0]);
    // The mask has two samples for four columns, so one sample covers two. The outermost columns
    // are tested because they are farthest from the edge between the two samples.
    EXPECT_EQ(pixels.pixelColor(0, 0).alpha(), 255);
    EXPECT_EQ(pixels.pixelColor(3, 0).alpha(), 0);

    // A filter may be a name or an array with one name, and JPXDecode counts here too. In a chain
    // that starts with ASCIIHexDecode the raw stream holds hexadecimal digits, not JPEG bytes, so
    // the answer is no.
    EXPECT_TRUE(VVPDFContent::isJPEGFilter(ns::String::string(QStringLiteral("DCTDecode"))));
    EXPECT_TRUE(VVPDFContent::isJPEGFilter(ns::Array::arrayWithObjects({ns::String::string(QStringLiteral("JPXDecode"))})));
    EXPECT_FALSE(VVPDFContent::isJPEGFilter(
        ns::Array::arrayWithObjects({ns::String::string(QStringLiteral("ASCIIHexDecode")), ns::String::string(QStringLiteral("DCTDecode"))})));
    EXPECT_FALSE(VVPDFContent::isJPEGFilter(ns::String::string(QStringLiteral("FlateDecode"))));
}

TEST(VVPDFContentXObjectsTest, DamagedHostileAndUnsupportedImagesDrawNothing)
{
    // One byte per pixel, which makes the length a case needs simply width times height.
    const QByteArray gray = "/ColorSpace /DeviceGray /BitsPerComponent 8";
    // A 10 × 10 gray image needs 100 bytes and gets 99, one short. At 100,000 a side the image
    // would take 10,000,000,000 bytes, more than 32 bits can count; its data is short as well, yet
    // the size is what must be reported.
    struct Case {
        const char *name;
        QByteArray stream;
        QString issueType;
        // Null means that the case makes no demand on issues; the empty layer tree is still
        // required.
        const char *issue;
    } cases[] = {
        {"data shorter than declared", xoImageStream("/Width 10 /Height 10 " + gray, QByteArray(99, 'a')), QString(), nullptr},
        {"width 0", xoImageStream("/Width 0 /Height 10 " + gray, QByteArray(10, 'a')), QString(), nullptr},
        {"no size at all", xoImageStream(gray, QByteArray(10, 'a')), QString(), nullptr},
        {"100,000 a side", xoImageStream("/Width 100000 /Height 100000 " + gray, QByteArray(10, 'a')), VVPDFIssueTypeLimitedSupport,
         "Some Large Images on page 1 are not supported."},
        {"a JPEG that does not decode",
         kesTestPDFStream("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                          "\xFF\xD8\xFF garbage"),
         QString(), nullptr},
        {"CCITT", kesTestPDFStream("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true /Filter /CCITTFaxDecode", "xxxx"),
         VVPDFIssueTypeUnsupportedFeature, "CCITT Image on page 1 is not supported."},
        {"JBIG2", kesTestPDFStream("/Type /XObject /Subtype /Image /Width 8 /Height 8 " + gray + " /Filter /JBIG2Decode", "xxxx"),
         VVPDFIssueTypeUnsupportedFeature, "JBIG2 Image on page 1 is not supported."},
        {"JPEG 2000", kesTestPDFStream("/Type /XObject /Subtype /Image /Width 8 /Height 8 " + gray + " /Filter /JPXDecode", "xxxx"),
         VVPDFIssueTypeUnsupportedFeature, "JPEG 2000 Image on page 1 is not supported."},
        {"another subtype", kesTestPDFStream("/Type /XObject /Subtype /PS", "xxxx"), QString(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VVPDFScan scan = xoDrawImage(c.stream);
        ASSERT_NE(scan.content, nullptr);
        // Checked for all cases, the unsupported filters included: an issue must not come with a
        // half-made layer.
        EXPECT_TRUE(vvLeaves(scan.root()).empty());
        if (c.issue) EXPECT_TRUE(vvHasIssue(scan.page.page, c.issueType, QString::fromUtf8(c.issue)));
    }
    // The name is not in the resources, so the operator has nothing to draw and the scan goes on.
    const VVPDFScan missing = vvScan("/Nothing Do", "<< /XObject << >> >>");
    ASSERT_NE(missing.content, nullptr);
    EXPECT_TRUE(vvLeaves(missing.root()).empty());
}

TEST(VVPDFContentXObjectsTest, ExternalGraphicsStatesSetTheState)
{
    struct Case {
        const char *name;
        QByteArray state;
        // Receives the state after loading. Values that a dictionary does not mention keep their
        // starting values, such as a line width of 1.
        std::function<void(const VVPDFGraphicsState &)> check;
        // The text that loading returns, listing what was applied in a fixed order. Ignored values
        // leave no trace, so a state made up of wrong types gives an empty string.
        QString trace;
    } cases[] = {
        {"line style", "/LW 3 /LC 1 /LJ 2 /ML 4 /D [[1 2] 0.5] /FL 0.25 /SM 0.1",
         [](const VVPDFGraphicsState &s) {
             EXPECT_EQ(s.lineWidth(), 3);
             EXPECT_EQ(s.lineCap(), 1u);
             EXPECT_EQ(s.lineJoin(), 2u);
             EXPECT_EQ(s.miterLimit(), 4);
             // The /D entry nests the dash array and its phase: [[1 2] 0.5] is split into the
             // pattern 1, 2 and the start 0.5.
             EXPECT_EQ(s.dashPattern(), (std::vector<double>{1, 2}));
             EXPECT_EQ(s.dashPhase(), 0.5);
             EXPECT_EQ(s.flatness(), 0.25);
             EXPECT_EQ(s.smoothness(), 0.1);
         },
         "Line Width: 3, Line Cap: Round, Line Join: Bevel, Miter Limit: 4, [1, 2] from 0.5, Flatness: 0.25, Smoothness: 0.1"},
        {"a cap out of range", "/LC 7", [](const VVPDFGraphicsState &s) { EXPECT_EQ(s.lineCap(), 0u); }, "Line Cap: Butt"},
        {"opacities", "/CA 0.25 /ca 0.75",
         [](const VVPDFGraphicsState &s) {
             EXPECT_EQ(s.stroke()->opacity(), 0.25);
             EXPECT_EQ(s.fill()->opacity(), 0.75);
         },
         "Stroke Alpha: 0.25, Fill Alpha: 0.75"},
        {"a blend mode", "/BM /Multiply", [](const VVPDFGraphicsState &s) { EXPECT_EQ(s.blendMode(), 1); }, "Blend Mode: Multiply"},
        {"the first known blend mode", "/BM [/Foo /Multiply]", [](const VVPDFGraphicsState &s) { EXPECT_EQ(s.blendMode(), 1); },
         "Blend Mode: Multiply"},
        {"no known blend mode", "/BM [/Foo /Bar]", [](const VVPDFGraphicsState &s) { EXPECT_EQ(s.blendMode(), 0); }, ""},
        {"values of the wrong type are ignored", "/LW /Thick /CA (x) /BM 3",
         [](const VVPDFGraphicsState &s) {
             // The name /Thick is no number, so the width stays at 1, and the string given for /CA
             // leaves the opacity at 1.
             EXPECT_EQ(s.lineWidth(), 1);
             EXPECT_EQ(s.stroke()->opacity(), 1);
         },
         ""},
    };
    // A fresh content per case, so that no setting carries over from the one before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VVPDFScan scan = vvScan("");
        ASSERT_NE(scan.content, nullptr);
        // A state without "BM" leaves the blend mode as it was.
        scan.content->graphicsState()->setBlendMode(5);
        // The dictionary is written into a page's resources and read back, which puts it through
        // the real parser instead of building it by hand.
        const KesObjectPtr parsed = vvTestPage("", "<< /ExtGState << /E << " + c.state + " >> >> >>").page->resources();
        const auto states = kes_cast<ns::Dictionary>(kes_cast<ns::Dictionary>(parsed)->objectForKey(QStringLiteral("ExtGState")));
        // Called directly, without a `gs` in a stream, because the returned text is part of what
        // is tested.
        const QString trace = scan.content->loadExternalGraphicsState(kes_cast<ns::Dictionary>(states->objectForKey(QStringLiteral("E"))));
        // The 5 is a value that no case asks for. It would be lost if loading reset the blend
        // mode, whereas a list without a known mode does set it to 0.
        if (!c.state.contains("/BM")) EXPECT_EQ(scan.content->graphicsState()->blendMode(), 5);
        c.check(*scan.content->graphicsState());
        EXPECT_EQ(trace, c.trace);
    }

    // A font through the state goes to the font code with its size.
    const VVPDFTestPage font = vvTestPage("", "<< /ExtGState << /GF << /Font [1 0 R 12] >> >> >>",
                                          {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    ASSERT_NE(font.page, nullptr);
    // Nothing is scanned, so the font found in the text state afterwards can come just from the
    // dictionary.
    const VVPDFContentPtr content = VVPDFContent::contentWithPage(font.page);
    const auto states = kes_cast<ns::Dictionary>(font.page->resources()->objectForKey(QStringLiteral("ExtGState")));
    const QString trace = content->loadExternalGraphicsState(kes_cast<ns::Dictionary>(states->objectForKey(QStringLiteral("GF"))));
    // The start is enough here, as the rest depends on how the font describes itself.
    EXPECT_TRUE(trace.startsWith(QStringLiteral("Font: "))) << trace.toStdString();
    ASSERT_NE(content->graphicsState()->text()->font, nullptr);
    // The /Font entry is an array of a font reference and a size, here 12.
    EXPECT_EQ(content->graphicsState()->text()->font->size(), 12);
}

TEST(VVPDFContentXObjectsTest, SoftMasksMakeMaskGroups)
{
    // /M and /T differ in one entry: /M names the transfer function /Identity, /T has none. /L
    // takes its mask from luminosity instead of alpha, and /N ends masking with /None.
    const QByteArray resources = "<< /ExtGState << /M << /SMask << /S /Alpha /G 1 0 R /TR /Identity >> >> /N << /SMask /None >>"
                                 " /T << /SMask << /S /Alpha /G 1 0 R >> >> /L << /SMask << /S /Luminosity /G 1 0 R >> >> >> >>";
    // The mask's shape is a form with a transparency group that paints one rectangle.
    const std::vector<QByteArray> objects = {
        kesTestPDFStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >>", "0 0 50 50 re f")};

    const VVPDFScan scan = vvScan("/M gs 0 0 10 10 re f /N gs 20 0 10 10 re f", resources, objects);
    ASSERT_NE(scan.content, nullptr);
    const VVPDFGroupLayerPtr &root = scan.root();
    // Both rectangles are under the one masked group, although `/N gs` came before the second.
    ASSERT_EQ(root->sublayers()->size(), 1u);
    const auto masked = std::dynamic_pointer_cast<VVPDFGroupLayer>(root->sublayers()->at(0));
    ASSERT_NE(masked, nullptr);
    ASSERT_NE(masked->mask(), nullptr);
    // The mask is a layer tree of its own, holding the rectangle of the form.
    EXPECT_EQ(vvLeaves(masked->mask()).size(), 1u);
    // First the rectangle drawn under the mask, then the group opened by `/N gs`.
    ASSERT_EQ(masked->sublayers()->size(), 2u);
    // The unmasked group lies inside the masked one: the outer mask still applies.
    const auto unmasked = std::dynamic_pointer_cast<VVPDFGroupLayer>(masked->sublayers()->at(1));
    ASSERT_NE(unmasked, nullptr);
    EXPECT_EQ(unmasked->mask(), nullptr);
    // The second rectangle went into the inner group and not next to the first.
    EXPECT_EQ(unmasked->sublayers()->size(), 1u);
    EXPECT_TRUE(scan.page.page->internalIssues().empty());

    // Both are reported as limited, with the same message, but they differ in whether a mask is
    // made.
    for (const char *name : {"T", "L"}) {
        SCOPED_TRACE(name);
        const VVPDFScan limited = vvScan(QByteArray("/") + name + " gs 0 0 10 10 re f", resources, objects);
        ASSERT_NE(limited.content, nullptr);
        EXPECT_TRUE(vvHasIssue(limited.page.page, VVPDFIssueTypeLimitedSupport, QStringLiteral("Some Soft Masks on page 1 are not supported.")));
        const auto group = std::dynamic_pointer_cast<VVPDFGroupLayer>(limited.root()->sublayers()->at(0));
        // An alpha mask is applied all the same; a luminosity mask is not.
        EXPECT_EQ(group != nullptr && group->mask() != nullptr, QByteArray(name) == "T");
    }
}
