/*
 * Draws buttons, the cog wheel and whole canvases of the inspector sheet into small bitmaps and
 * checks them through pixels and drawing records. Expected colours are worked out from the sheet's
 * own colours with the blend formulas, so they follow a change of palette. The tests of canvases
 * one and four also compare placement, scale and flipping with figures computed here. The picture
 * test changes a resource directory shared by later drawings and therefore points it elsewhere at
 * the end.
 */
#include "artwork/KesInspectorArtSheet.h"

#include "KesArtRecording.h"

#include "artwork/KesArtPicture.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

namespace {
using Kind = KesArtRecord::Kind;
}

TEST(KesInspectorArtSheetCanvases, TheMediaFillButtonInEachState)
{
    const cg::RGBA primary = KesInspectorArtSheet::primaryColor()->rgba(), accent = KesInspectorArtSheet::accentColor()->rgba();
    const cg::RGBA one = KesInspectorArtSheet::p_one()->rgba(), two = KesInspectorArtSheet::p_two()->rgba();
    // The overlay blend of source s over backdrop d, per channel. A source of 0.5 leaves the
    // backdrop as it is: d 0.25 gives 2 * 0.5 * 0.25 = 0.25, and d 0.75 gives 1 - 2 * 0.5 * 0.25 =
    // 0.75.
    const auto overlay = [](double s, double d) { return d <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d); };
    // Averaging the plain face with its overlay result stands for an accent overlay at half
    // strength.
    const cg::RGBA tinted{(one.r + overlay(accent.r, one.r)) / 2, (one.g + overlay(accent.g, one.g)) / 2, (one.b + overlay(accent.b, one.b)) / 2, 1};
    // Multiplying by grey 0.5 at strength 0.6 keeps 0.4 of the colour and adds 0.6 * 0.5 of it,
    // which makes 0.7.
    const auto darkened = [](cg::RGBA c) { return cg::RGBA{c.r * 0.7, c.g * 0.7, c.b * 0.7, 1}; }; // grey 0.5 at 0.6 under multiply
    struct Row {
        bool selected, highlighted;
        cg::RGBA frame, face;
    } rows[] = {
        {false, false, primary, one},
        {true, false, accent, tinted},
        {false, true, darkened(primary), darkened(one)},
        {true, true, darkened(accent), darkened(tinted)},
    };
    for (const Row &row : rows) {
        const std::string name = std::to_string(row.selected) + std::to_string(row.highlighted);
        KesArtRecording r(24, 24);
        KesInspectorArtSheet::drawMediaFillButton(*r.context, row.selected, row.highlighted);
        kesExpectColor(r.at(2, 12), row.frame, name + " frame", 0.03);
        kesExpectColor(r.at(4, 4), row.face, name + " face", 0.03);
        kesExpectColor(r.at(10, 12), two, name + ": the play symbol is never darkened", 0.03);
        // Columns 1 and 22 lie outside the frame and must stay fully transparent, also when the
        // highlight is drawn.
        EXPECT_EQ(r.at(1, 12).a, 0) << name;
        EXPECT_EQ(r.at(22, 12).a, 0) << name;
    }
}

TEST(KesInspectorArtSheetCanvases, TheCogWheelStretchesWithItsHole)
{
    struct Row {
        cg::Rect frame;
        // Stretching from 23 to 46 wide doubles the horizontal figures only: x 2.5 becomes 5 and
        // width 17 becomes 34, while y and height stay the same.
        long resizing;
        cg::Rect gear; // the gear's painted extent before the 1-wide stroke
    } rows[] = {
        {{0, 0, 23, 23}, KesArtSheetResizingBehaviorAspectFit, {2.5, 2.5, 17, 17}},
        {{0, 0, 46, 23}, KesArtSheetResizingBehaviorStretch, {5, 2.5, 34, 17}},
    };
    for (const Row &row : rows) {
        const std::string name = std::to_string(row.frame.size.width);
        KesArtRecording r(50, 25);
        KesInspectorArtSheet::drawCogWheel(*r.context, row.frame, row.resizing);
        const auto fills = r.of(Kind::Fill);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color, KesInspectorArtSheet::primaryColor()->rgba());
        const double sx = row.frame.size.width / 23;
        // The tolerance grows with the horizontal scale because the overshoot of the curve handles
        // is stretched too.
        kesExpectRect(fills[0].baseBounds, row.gear, name + ": the arcs' handles reach a little beyond them", 0.1 * sx);
        // The hole (radius 3.5) stays open at the centre; the body between the hole and the roots is painted.
        EXPECT_EQ(r.at(int(11 * sx), 11).a, 0) << name;
        EXPECT_EQ(r.at(int(12 * sx), 11).a, 0) << name;
        kesExpectColor(r.at(int(11 * sx), 15), KesInspectorArtSheet::primaryColor()->rgba(), name + " above the hole");
        kesExpectColor(r.at(int(16 * sx), 11), KesInspectorArtSheet::primaryColor()->rgba(), name + " right of the hole");
        // Eight teeth: on the circle of radius 7 the outline alternates between tooth and gap.
        int changes = 0;
        bool last = r.at(int(11 * sx), 18).a > 0.5;
        // Walks once round the gear clockwise in 720 steps of half a degree, starting at the top.
        // The x coordinate is multiplied by sx, so the path becomes an ellipse that follows the
        // stretched gear.
        for (int step = 1; step <= 720; ++step) {
            const double a = M_PI / 2 - step * M_PI / 360;
            const bool on = r.at(int(sx * (11 + 7.25 * std::cos(a))), int(11 + 7.25 * std::sin(a))).a > 0.5;
            changes += on != last;
            last = on;
        }
        // Each tooth has two edges, so eight teeth give 16 changes. The walk ends where it began,
        // so no edge is missed or counted twice.
        EXPECT_EQ(changes, 16) << name;
    }
}

TEST(KesInspectorArtSheetCanvases, CanvasOneLaysAFaintCogWheelOverAnUpsideDownPopover)
{
    KesArtRecording r(263, 506);
    KesInspectorArtSheet::drawCanvas1(*r.context);
    ASSERT_FALSE(r.records.empty());
    const KesArtRecord cog = r.records[1];
    ASSERT_EQ(cog.kind, Kind::Fill);
    EXPECT_EQ(cog.color, KesInspectorArtSheet::primaryColor()->rgba());
    EXPECT_EQ(r.records[0].kind, Kind::BeginLayer);
    EXPECT_NEAR(r.records[0].alpha, 0.7, 1e-12);
    // k is about 1.304, so the cog's box starts 3.26 beyond (180, 181) and is about 22.2 wide and
    // high.
    const double k = 0.7 * 42.86 / 23; // the design 23 wide drawn about 30 wide
    kesExpectRect(cog.baseBounds, cg::Rect(180 + 2.5 * k, 181 + 2.5 * k, 17 * k, 17 * k), "cog", 0.15);
    // Everything after the cog belongs to the popover, inside its clip.
    std::size_t popover = 0;
    for (std::size_t i = 4; i < r.records.size(); ++i) {
        // Records without bounds have no place to test against the clip and are not counted.
        if (r.records[i].baseBounds.isNull()) continue;
        ++popover;
        const cg::Rect clipped = r.records[i].baseBounds.intersection(cg::Rect(0, 120, 210, 210));
        EXPECT_FALSE(clipped.isNull()) << i;
    }
    EXPECT_GE(popover, 3u);
    int painted = 0;
    for (int y = 120; y < 330; y += 3)
        for (int x = 0; x < 210; x += 3) painted += r.at(x, y).a > 0.1;
    // The loop takes every third pixel of a 210 by 210 area, 4900 samples in all, so roughly a
    // tenth of them must be painted.
    EXPECT_GT(painted, 500);
    for (int x = 0; x < 263; x += 7) {
        // The clip covers y 120 to 330; these rows lie just outside it and catch paint that leaks
        // past either edge.
        EXPECT_EQ(r.at(x, 119).a, 0) << x;
        EXPECT_EQ(r.at(x, 331).a, 0) << x;
    }
}

TEST(KesInspectorArtSheetCanvases, CanvasThreeDrawsItsPictureWhenTheApplicationHasOne)
{
    const auto outsideTheLabelIsBlank = [](const KesArtRecording &r) {
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                if ((x < 106 || x >= 166 || y < 190 || y >= 200) && r.at(x, y).a > 0) return false;
        return true;
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The directory is a static setting rather than part of the context, so it has to be set
    // before the canvas is drawn and stays in force after this test.
    KesArtPicture::setResourceDirectory(folder.path());
    {
        KesArtRecording r(256, 313);
        KesInspectorArtSheet::drawCanvas3(*r.context);
        EXPECT_TRUE(outsideTheLabelIsBlank(r)) << "no picture: the label only";
        EXPECT_FALSE(r.of(Kind::Text).empty());
    }
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(qRgb(255, 0, 0));
    // The file is saved into the same directory after a drawing that found nothing there, so the
    // next drawing passes only if the earlier miss is not remembered.
    ASSERT_TRUE(picture.save(QDir(folder.path()).filePath(QStringLiteral("image2.png"))));
    {
        KesArtRecording r(256, 313);
        KesInspectorArtSheet::drawCanvas3(*r.context);
        EXPECT_FALSE(outsideTheLabelIsBlank(r));
        kesExpectColor(r.at(1, 1), {1, 0, 0, 1}, "the picture at its own size from the origin");
        kesExpectColor(r.at(39, 29), {1, 0, 0, 1}, "its last pixel");
        // The picture is 40 by 30, so column 40 and row 30 are the first ones past it; a scaled
        // picture would fail here.
        EXPECT_EQ(r.at(40, 10).a, 0);
        EXPECT_EQ(r.at(10, 30).a, 0);
    }
    // This subfolder is never created, so drawings in later tests find no picture and do not
    // depend on the temporary folder.
    KesArtPicture::setResourceDirectory(QDir(folder.path()).filePath(QStringLiteral("none")));
}

TEST(KesInspectorArtSheetCanvases, CanvasFourDrawsTheFillKindFacesUpsideDownWithOnlyTheSolidFillSelected)
{
    using Face = void (*)(KesArtContext &, const cg::Rect &, long, bool, bool);
    struct Row {
        int x;
        // The pointer type selects the overload that takes a frame and a resizing mode;
        // drawMediaFillButton can also be called with just the two flags.
        Face face;
        bool selected;
    } rows[] = {
        {212, &KesInspectorArtSheet::drawMediaFillButton, false},
        {182, &KesInspectorArtSheet::drawImageFillButton, false},
        {92, &KesInspectorArtSheet::drawGradientButton, false},
        {122, &KesInspectorArtSheet::drawRadialGradientButton, false},
        {62, &KesInspectorArtSheet::drawSolidFillButton, true},
    };
    KesArtRecording canvas(293, 452);
    KesInspectorArtSheet::drawCanvas4(*canvas.context);
    kesExpectColor(canvas.at(60, 314), {0, 0, 0, 1}, "left band");
    kesExpectColor(canvas.at(246, 344), {0, 0, 0, 1}, "right band");
    EXPECT_EQ(canvas.at(165, 330).a, 0) << "between the bands";
    for (const Row &row : rows) {
        // The face alone, upside down over black, at the canvas's scale.
        KesArtRecording face(24, 24);
        // The canvas has black bands behind its faces, so the reference needs the same backdrop
        // for its translucent edges to blend to equal colours.
        face.context->setFill(KesArtColor::black());
        face.context->fillRect(cg::Rect(0, 0, 24, 24));
        // Together the two transforms map y to 24 - y, so a point at y 4 lands at y 20. Without
        // the translation the flipped face would fall below the bitmap.
        face.context->translate(0, 24);
        face.context->scale(1, -1);
        row.face(*face.context, cg::Rect(0, 0, 24, 24), KesArtSheetResizingBehaviorStretch, row.selected, false);
        double worst = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const cg::RGBA a = canvas.at(row.x + x, 317 + y), b = face.at(x, y);
                worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a)});
            }
        // The largest difference of any channel over all 576 pixels counts, so one misplaced pixel
        // is enough to fail; 0.02 allows about 5 steps of 255.
        EXPECT_LT(worst, 0.02) << row.x;
    }
}
