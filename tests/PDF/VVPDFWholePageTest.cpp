/*
 * Draws a whole page with the PDF context, reads the bytes back as a document, scans the page into
 * layers and compares the optimised tree with an expected outline. The outline is plain text with
 * rounded numbers, so one comparison covers kinds, order, nesting, frames and paints; finer values
 * such as gradient ends and pixels are checked on the leaves. A second test overwrites part of the
 * page's content stream and expects the layers before the damage to survive. In both, scan has to
 * run before the root group is read and optimised.
 */
#include "PDF/Content/VVPDFContent.h"

#include "KesTestPDF.h"
#include "PDF/VVPDFDocument.h"
#include "VVPDFOperatorFixtures.h"
#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGPDFContext.h"
#include "platform/imageio/CGImage.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/text/CTAttributedString.h"
#include "platform/text/CTFont.h"

#include <QtCore/QBuffer>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

namespace {

// Rounding to whole points hides the small errors of writing coordinates to a PDF and reading them
// back, so the outline can be compared as exact text.
QString wpNumber(double v) { return QString::number(std::lround(v)); }

QString wpFrame(const cg::Rect &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(wpNumber(r.minX()), wpNumber(r.minY()), wpNumber(r.width()), wpNumber(r.height()));
}

// A missing paint gives a dash. Gradients and patterns are named by kind alone, which is why the
// gradients' ends need their own checks in the test.
QString wpPaint(const VVPDFPaintPtr &paint)
{
    if (!paint) return QStringLiteral("-");
    if (paint->isGradient()) return paint->gradientStart()->isAxial() ? QStringLiteral("linear") : QStringLiteral("radial");
    if (paint->isPattern()) return QStringLiteral("pattern");
    return paint->description();
}

// One line per layer: its kind, frame and paints, children indented.
void wpOutline(const VVPDFLayerPtr &layer, int depth, QStringList &lines)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    // Opacity is written only when it differs from 1, so an unexpected opacity shows up as extra
    // text in the comparison.
    const QString opacity = layer->opacity() != 1 ? QStringLiteral(" @") + QString::number(layer->opacity()) : QString();
    if (auto group = std::dynamic_pointer_cast<VVPDFGroupLayer>(layer)) {
        QString line = indent + QStringLiteral("group") + opacity;
        // Only the clip's bounding box is shown; its exact shape does not reach the outline.
        if (group->clip()) line += QStringLiteral(" clip ") + wpFrame(group->clip()->bounds());
        lines << line;
        for (const VVPDFLayerPtr &child : *group->sublayers()) wpOutline(child, depth + 1, lines);
    } else if (auto bezier = std::dynamic_pointer_cast<VVPDFBezierLayer>(layer)) {
        lines << indent + QStringLiteral("bezier ") + wpFrame(bezier->bounds()) + QStringLiteral(" fill ") + wpPaint(bezier->fill())
                     + QStringLiteral(" stroke ") + wpPaint(bezier->stroke()) + opacity;
    } else if (auto text = std::dynamic_pointer_cast<VVPDFTextLayer>(layer)) {
        // The translation of the text's transform is where its baseline starts, which should match
        // the point given to wpShowText.
        lines << indent + QStringLiteral("text \"") + text->text()->string() + QStringLiteral("\" at ")
                     + wpNumber(text->transform().tx) + QLatin1Char(' ') + wpNumber(text->transform().ty) + opacity;
    } else if (auto image = std::dynamic_pointer_cast<VVPDFImageLayer>(layer)) {
        lines << indent + QStringLiteral("image ") + wpFrame(image->frame()) + opacity;
    } else {
        // An unexpected kind of layer still gets a line, so it breaks the comparison instead of
        // going unnoticed.
        lines << indent + QStringLiteral("?");
    }
}

QString wpTree(const VVPDFGroupLayerPtr &root)
{
    QStringList lines;
    wpOutline(root, 0, lines);
    return lines.join(QLatin1Char('\n'));
}

// A line of text shown as text (glyphs of its embedded face), its baseline starting at the point.
void wpShowText(cg::Context &context, const QString &string, cg::Point baseline)
{
    const ct::AttributedString text(string);
    // Infinite width rules out wrapping, so a string without line breaks stays on one baseline.
    for (const ct::AttributedLine &line : ct::AttributedStringLayout(text, std::numeric_limits<double>::infinity()))
        for (const ct::AttributedGlyphRun &run : line.runs) {
            cg::Context::GlyphRun glyphs;
            glyphs.fontFile = run.font->member().file;
            glyphs.faceIndex = run.font->member().faceIndex;
            glyphs.fontSize = run.font->size();
            glyphs.text = string;
            cg::MutablePath outlines;
            for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                // Run positions are relative to the line's start, so the baseline point is added
                // to bring them into page space. The same point places both the glyph and its
                // outline.
                const cg::Point p(baseline.x + run.positions[i].x, baseline.y + run.positions[i].y);
                glyphs.glyphs.push_back(run.glyphs[i]);
                glyphs.positions.push_back(p);
                const cg::AffineTransform place = cg::AffineTransform::makeTranslation(p.x, p.y);
                // A glyph may come back without a path, as a space can; it adds no outline, but
                // its glyph and position are already recorded, so both lists stay equally long.
                if (const cg::PathRef glyph = run.font->createPathForGlyph(run.glyphs[i], &place)) outlines.addPath(*glyph);
            }
            glyphs.outlines = outlines.copy();
            // Black is set here because the fill colour left by the circle, purple, would
            // otherwise carry over into the text.
            context.setRGBFillColor(0, 0, 0, 1);
            context.fillGlyphs(glyphs);
        }
}

cg::ImagePtr wpPNGPicture()
{
    // Red grows by 8 per column and green by 16 per row, reaching 248 and 240, so pixels differ by
    // position and a flipped or shifted picture can be told apart.
    QImage picture(32, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) picture.setPixelColor(x, y, QColor(x * 8, y * 16, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    KesError error;
    const auto source = imageio::ImageSource::create(png, QString(), &error);
    // Null when the PNG could not be read back.
    return source ? source->createImageAtIndex(0, &error) : nullptr;
}

QByteArray wpDrawnPage()
{
    // The drawing order below is the order of the layers in the expected outline, and the test
    // picks leaves by index, so a shape added or moved here changes both.
    auto pdf = cg::PDFContext::create(cg::Rect(0, 0, 400, 300));
    pdf->beginPage();
    // Four rectangles, two of them overlapping.
    pdf->setRGBFillColor(1, 0, 0, 1);
    pdf->fillRect(cg::Rect(10, 10, 50, 40));
    pdf->setRGBFillColor(0, 1, 0, 1);
    // Overlaps the red rectangle from 40 to 60 across and 30 to 50 up; both must still come back
    // whole, as separate layers.
    pdf->fillRect(cg::Rect(40, 30, 50, 40));
    pdf->setRGBFillColor(0, 0, 1, 1);
    pdf->fillRect(cg::Rect(120, 10, 40, 40));
    pdf->setRGBFillColor(1, 1, 0, 1);
    pdf->fillRect(cg::Rect(180, 10, 40, 40));
    // A circle.
    pdf->setRGBFillColor(0.5, 0, 0.5, 1);
    cg::MutablePath circle;
    circle.addEllipseInRect(cg::Rect(240, 10, 40, 40));
    pdf->addPath(*circle.copy());
    pdf->fillPath();
    // A stroked five-pointed star.
    cg::MutablePath star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36° apart from the top, alternate between radius 20 and 8. The outer ones
        // reach 330 ± 19.02 across and 13.82 to 50 up, which rounds to the expected frame 311 14
        // 38 36; the line width is not part of it.
        const double angle = M_PI / 2 + i * M_PI / 5, radius = i % 2 ? 8 : 20;
        const cg::Point p(330 + radius * std::cos(angle), 30 + radius * std::sin(angle));
        if (i == 0) star.moveTo(p);
        else star.lineTo(p);
    }
    star.closeSubpath();
    pdf->setRGBStrokeColor(0, 0, 0, 1);
    pdf->setLineWidth(2);
    pdf->addPath(*star.copy());
    pdf->strokePath();
    // A linear and a radial gradient, each in its own clip.
    const auto ramp = cg::DrawingGradient::create({cg::RGBA{1, 0, 0, 1}, cg::RGBA{0, 0, 1, 1}});
    // A clip can only be narrowed until the state is restored. Without the restore, the second
    // gradient would be clipped to the overlap of two separate rectangles, which is empty, and the
    // drawing after it would be lost too.
    pdf->saveGState();
    pdf->clipToRect(cg::Rect(10, 100, 100, 50));
    // The axis lies at y = 0, below the clip, but the colour varies only along x, so its height
    // makes no difference.
    pdf->drawLinearGradient(*ramp, cg::Point(10, 0), cg::Point(110, 0), 0);
    pdf->restoreGState();
    pdf->saveGState();
    pdf->clipToRect(cg::Rect(130, 90, 80, 80));
    // Centred in its clip, the circle of radius 40 just touches the four sides of the 80 × 80
    // square.
    pdf->drawRadialGradient(*ramp, cg::Point(170, 130), 0, cg::Point(170, 130), 40, 0);
    pdf->restoreGState();
    // Two lines of text in the system face (Inter).
    wpShowText(*pdf, QStringLiteral("First line"), cg::Point(10, 260));
    wpShowText(*pdf, QStringLiteral("Second line"), cg::Point(10, 230));
    // A PNG picture.
    pdf->drawImage(cg::Rect(250, 100, 64, 32), wpPNGPicture());
    // A group at half opacity.
    pdf->setAlpha(0.5);
    // The alpha is set before the layer begins, so it applies to the group as a whole: the overlap
    // of the two squares is no darker, and the squares themselves come back at full opacity.
    pdf->beginTransparencyLayer();
    pdf->setRGBFillColor(0, 0, 0, 1);
    pdf->fillRect(cg::Rect(300, 200, 40, 40));
    pdf->fillRect(cg::Rect(320, 220, 40, 40));
    pdf->endTransparencyLayer();
    pdf->endPage();
    return pdf->close();
}

} // namespace

TEST(VVPDFWholePageTest, ADrawnPageScansIntoItsTreeAndOptimises)
{
    const QByteArray bytes = wpDrawnPage();
    const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(bytes);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->pages().size(), 1u);
    const VVPDFPagePtr page = document->pages()[0];
    const VVPDFContentPtr content = VVPDFContent::contentWithPage(page);
    content->scan();
    const VVPDFGroupLayerPtr root = content->rootGroupLayer();
    root->optimizeForDocumentSize(page->frame().size);
    // The page's own clip goes, and so do the clips around the gradients,
    // which fill the clips' own rectangles.
    const char *expected = "group\n"
                           "  bezier 10 10 50 40 fill red stroke -\n"
                           "  bezier 40 30 50 40 fill green stroke -\n"
                           "  bezier 120 10 40 40 fill blue stroke -\n"
                           "  bezier 180 10 40 40 fill yellow stroke -\n"
                           "  bezier 240 10 40 40 fill purple stroke -\n"
                           "  bezier 311 14 38 36 fill - stroke black\n"
                           "  bezier 10 100 100 50 fill linear stroke -\n"
                           "  bezier 130 90 80 80 fill radial stroke -\n"
                           "  text \"First line\" at 10 260\n"
                           "  text \"Second line\" at 10 230\n"
                           "  image 250 100 64 32\n"
                           "  group @0.5\n"
                           "    bezier 300 200 40 40 fill black stroke -\n"
                           "    bezier 320 220 40 40 fill black stroke -";
    // Two gradients, two texts and the picture each come back as a single layer, in the order they
    // were drawn.
    EXPECT_EQ(wpTree(root), QString::fromUtf8(expected));
    EXPECT_TRUE(page->internalIssues().empty());

    const auto leaves = vvLeaves(root);
    // Groups are not counted: six shapes, two gradients, two texts, one picture and the two
    // squares in the group make 13. That puts the gradients at 6 and 7, the first text at 8 and
    // the picture at 10.
    ASSERT_EQ(leaves.size(), 13u);
    // The gradients' ends in page space.
    const auto linear = std::dynamic_pointer_cast<VVPDFBezierLayer>(leaves[6]);
    ASSERT_NE(linear, nullptr);
    EXPECT_NEAR(linear->fill()->gradientStart()->point().x, 10, 0.01);
    EXPECT_NEAR(linear->fill()->gradientEnd()->point().x, 110, 0.01);
    const auto radial = std::dynamic_pointer_cast<VVPDFBezierLayer>(leaves[7]);
    ASSERT_NE(radial, nullptr);
    EXPECT_NEAR(radial->fill()->gradientEnd()->radius(), 40, 0.01);
    EXPECT_NEAR(radial->fill()->gradientEnd()->point().y, 130, 0.01);
    // Text is one layer per baseline in the drawn face.
    const auto first = std::dynamic_pointer_cast<VVPDFTextLayer>(leaves[8]);
    ASSERT_NE(first, nullptr);
    const ct::FontRef &face = first->text()->attributesAtIndex(0).font;
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->member().familyName, QStringLiteral("Inter"));
    // The picture's corner pixel is the drawn one.
    const auto image = std::dynamic_pointer_cast<VVPDFImageLayer>(leaves[10]);
    ASSERT_NE(image, nullptr);
    const QImage pixels = image->image()->CGImageForScale(1)->qImage().convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(pixels.size(), QSize(32, 16));
    // Column 31 was drawn with red 31 × 8 = 248; a mirrored picture would have 0 here.
    EXPECT_NEAR(pixels.pixelColor(31, 0).red(), 248, 2);
}

TEST(VVPDFWholePageTest, ADamagedStreamKeepsWhatCameBeforeTheDamage)
{
    if (!kesTestPDFToolsAvailable()) GTEST_SKIP() << "qpdf is not installed";
    // The page uncompressed (qpdf's QDF form), then everything after the
    // fourth rectangle overwritten, the length kept, with a stray ")" first.
    QByteArray damaged = kesTestPDFContent(wpDrawnPage()).toLatin1();
    // This is the comment that qpdf's QDF form puts before a page's content, so the search lands
    // on the right stream.
    const qsizetype contents = damaged.indexOf("%% Contents for page 1");
    ASSERT_GE(contents, 0);
    // The 7 steps over the word and its newline to the first content byte; below, the 1 leaves out
    // the newline before endstream.
    const qsizetype begin = damaged.indexOf("stream\n", contents) + 7;
    const qsizetype end = damaged.indexOf("endstream", begin) - 1;
    qsizetype cut = begin;
    // Each pass starts after the previous match, so the fourth leaves cut just behind the fourth
    // rectangle's fill operator.
    for (int i = 0; i < 4; ++i) cut = damaged.indexOf("re f", cut) + 4;
    // If the last search fails, cut becomes -1 + 4 = 3, which lies before the stream and stops the
    // test here.
    ASSERT_GT(cut, begin);
    ASSERT_LT(cut, end);
    // The opening parenthesis begins a string that is not closed, so the padding after it cannot
    // be read as operators.
    QByteArray garbage = ") (never ends";
    // The padding fills exactly the bytes replaced, so the stream's length and the offsets of
    // later objects still hold, and the damage stays within the page content.
    garbage += QByteArray(end - cut - garbage.size(), 'x');
    damaged.replace(cut, end - cut, garbage);

    const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(damaged);
    ASSERT_NE(document, nullptr);
    const VVPDFPagePtr page = document->pages().at(0);
    const VVPDFContentPtr content = VVPDFContent::contentWithPage(page);
    content->scan();
    const VVPDFGroupLayerPtr root = content->rootGroupLayer();
    root->optimizeForDocumentSize(page->frame().size);
    EXPECT_EQ(wpTree(root), QStringLiteral("group\n"
                                           "  bezier 10 10 50 40 fill red stroke -\n"
                                           "  bezier 40 30 50 40 fill green stroke -\n"
                                           "  bezier 120 10 40 40 fill blue stroke -\n"
                                           "  bezier 180 10 40 40 fill yellow stroke -"));
    // The failure is recorded as an issue of the page, while the document still opens and the scan
    // still delivers its layers.
    EXPECT_TRUE(vvHasIssue(page, VVPDFIssueTypeParseFailure, QStringLiteral("Failed to parse page 1.")));
}
