/*
 * Checks the operators for inline images, marked content and compatibility sections. One test
 * calls the abbreviation lookups directly; the others scan short content streams with vvScan and
 * inspect the layers that come out, through vvLeavesOf. The layer counts matter as much as the
 * contents, since some input must produce no layer at all.
 */
#include "PDF/Operators/VVPDFOperator.h"

#include "KesLogCapture.h"
#include "VVPDFOperatorFixtures.h"

#include <gtest/gtest.h>

TEST(VVPDFOtherOperatorsTest, InlineImageAbbreviationsExpand)
{
    struct Case {
        const char *abbreviation;
        // A value left out means that the abbreviation has no meaning as a value and comes back
        // unchanged.
        QString key, value;
    } cases[] = {
        {"BPC", QStringLiteral("BitsPerComponent"), QString()}, {"CS", QStringLiteral("ColorSpace"), QString()},
        {"D", QStringLiteral("Decode"), QString()},            {"DP", QStringLiteral("DecodeParms"), QString()},
        {"F", QStringLiteral("Filter"), QString()},            {"H", QStringLiteral("Height"), QString()},
        {"IM", QStringLiteral("ImageMask"), QString()},        {"I", QStringLiteral("Interpolate"), QStringLiteral("Indexed")},
        {"W", QStringLiteral("Width"), QString()},             {"G", QStringLiteral("G"), QStringLiteral("DeviceGray")},
        {"RGB", QStringLiteral("RGB"), QStringLiteral("DeviceRGB")}, {"CMYK", QStringLiteral("CMYK"), QStringLiteral("DeviceCMYK")},
        {"AHx", QStringLiteral("AHx"), QStringLiteral("ASCIIHexDecode")}, {"A85", QStringLiteral("A85"), QStringLiteral("ASCII85Decode")},
        {"LZW", QStringLiteral("LZW"), QStringLiteral("LZWDecode")}, {"Fl", QStringLiteral("Fl"), QStringLiteral("FlateDecode")},
        {"RL", QStringLiteral("RL"), QStringLiteral("RunLengthDecode")}, {"CCF", QStringLiteral("CCF"), QStringLiteral("CCITTFaxDecode")},
        {"DCT", QStringLiteral("DCT"), QStringLiteral("DCTDecode")}, {"Width", QStringLiteral("Width"), QStringLiteral("Width")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.abbreviation);
        const QString abbreviation = QString::fromLatin1(c.abbreviation);
        EXPECT_EQ(VVPDFOperator::keyFromInlineImageKeyAbbreviation(abbreviation), c.key);
        EXPECT_EQ(VVPDFOperator::valueFromInlineImageValueAbbreviation(abbreviation), c.value.isEmpty() ? abbreviation : c.value);
    }
}

TEST(VVPDFOtherOperatorsTest, InlineImagesBecomeImageLayers)
{
    struct Case {
        const char *name;
        QByteArray stream;
        std::size_t images;
        // The gray case starts with the sample FF, which is white. The stencil byte 7F is 01111111
        // in bits; its first bit is 0, and a zero bit in an image mask paints, so the pixel takes
        // the green fill colour. A 4 by 4 gray image needs 16 bytes, so a single byte yields no
        // layer.
        QColor firstPixel;
    } cases[] = {
        {"gray, abbreviated", "q 2 0 0 1 0 0 cm BI /W 2 /H 1 /CS /G /BPC 8 ID \xFF\x80\nEI Q", 1, Qt::white},
        {"a hex filter named by its abbreviation", "BI /W 1 /H 1 /CS /RGB /BPC 8 /F /AHx ID FF0000> EI", 1, Qt::red},
        {"a filter array stays as it is", "BI /W 1 /H 1 /CS /RGB /BPC 8 /F [/AHx] ID 0000FF> EI", 1, Qt::blue},
        {"a stencil in the fill colour", "0 1 0 rg BI /W 1 /H 1 /IM true ID \x7F\nEI", 1, Qt::green},
        {"data too short", "BI /W 4 /H 4 /CS /G /BPC 8 ID \x01\nEI", 0, QColor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VVPDFScan scan = vvScan(c.stream);
        ASSERT_NE(scan.content, nullptr);
        const auto images = vvLeavesOf<VVPDFImageLayer>(scan.root());
        ASSERT_EQ(images.size(), c.images);
        if (images.empty()) continue;
        // None of these images is stored as JPEG, so no JPEG data may be attached.
        EXPECT_FALSE(images[0]->JPEGData().has_value());
        // Converted to one fixed format, so the comparison does not depend on how each image
        // stores its pixels.
        const QImage pixels = images[0]->image()->CGImageForScale(1)->qImage().convertToFormat(QImage::Format_RGBA8888);
        EXPECT_EQ(pixels.pixelColor(0, 0).rgba(), c.firstPixel.rgba());
    }
}

TEST(VVPDFOtherOperatorsTest, MarkedContentAndCompatibilitySections)
{
    const QByteArray style = "<< /Type /PropertyList /Style << /Type /Style /Subtype /Shadow /ColorSpace /DeviceGray "
                             "/Color [0.5] /Radius 4 /Offset [2 -2] >> >>";
    KesLogCapture log;
    // Four rectangles are filled, but the 99 by 99 one lies inside /AAPL:StyleContent and must not
    // become a layer. The stream opens two sections and has three EMC operators; the surplus one
    // must leave the mark stack empty and record no issue.
    const VVPDFScan scan = vvScan("/Tag MP /Tag << /A 1 >> DP /AAPL:Style " + style
                                      + " BDC 0 0 10 10 re f EMC 20 0 10 10 re f /AAPL:StyleContent BMC 0 0 99 99 re f EMC"
                                        " BX 1 2 unknownop /x frob EX 40 0 10 10 re f EMC",
                                  "");
    ASSERT_NE(scan.content, nullptr);
    const auto layers = vvLeavesOf<VVPDFBezierLayer>(scan.root());
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_TRUE(layers[0]->shadow().has_value());
    // This rectangle comes after the EMC that closes the style section, so the shadow must have
    // ended with it.
    EXPECT_FALSE(layers[1]->shadow().has_value());
    // The shadow's drawn imitation is left out; operators outside the table are skipped.
    EXPECT_EQ(layers[2]->path()->bounds(), cg::Rect(40, 0, 10, 10));
    EXPECT_TRUE(scan.content->marks().empty());
    EXPECT_TRUE(scan.page.page->internalIssues().empty());
}
