// The auxiliary tables: their artwork's colours, the rows' text colours and
// selection, emphasized or not, and the highlight style "none".
#include "artwork/KesArtContext.h"
#include "controls/containers/VVArtSheet.h"
#include "controls/containers/VVAuxiliaryTableRowView.h"
#include "controls/containers/VVAuxiliaryTableView.h"
#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"

#include "KesControlsTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <gtest/gtest.h>

namespace {

TEST(KesAuxiliaryTablesTest, TheArtSheetsColours)
{
    struct Case {
        const char *name;
        const KesArtColorPtr &color;
        double r, g, b, a;
    };
    const Case cases[] = {
        {"lightSeparatorColor", VVArtSheet::lightSeparatorColor(), 0.757, 0.757, 0.757, 1},
        {"staticTextColor", VVArtSheet::staticTextColor(), 0.306, 0.306, 0.306, 1},
        {"tableTextColorSelected", VVArtSheet::tableTextColorSelected(), 1, 1, 1, 1},
        {"tableSelectionColorTop", VVArtSheet::tableSelectionColorTop(), 0.411, 0.693, 0.982, 1},
        {"darkHighlightOverlay", VVArtSheet::darkHighlightOverlay(), 0, 0, 0, 0.158},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.color->red(), c.r, 1e-9);
        EXPECT_NEAR(c.color->green(), c.g, 1e-9);
        EXPECT_NEAR(c.color->blue(), c.b, 1e-9);
        EXPECT_NEAR(c.color->alpha(), c.a, 1e-9);
    }
    // Compares addresses, so the table's text colour has to be the very object that
    // staticTextColor() hands out; a second colour with equal components would fail here.
    EXPECT_EQ(VVArtSheet::tableTextColor().get(), VVArtSheet::staticTextColor().get());
    const KesArtColorPtr &top = VVArtSheet::tableSelectionColorTop(), &bottom = VVArtSheet::tableSelectionColorBottom();
    // The bottom colour is checked through hue, saturation and brightness because it shares two of
    // the three with the top. The top's own saturation is (0.982 − 0.411) / 0.982, about 0.58, so
    // the two ends of the gradient differ in saturation alone.
    EXPECT_NEAR(bottom->saturation(), 0.935, 1e-6);
    EXPECT_NEAR(bottom->hue(), top->hue(), 1e-6);
    EXPECT_NEAR(bottom->brightness(), top->brightness(), 1e-6);
    EXPECT_EQ(VVArtSheet::tableSelectionGradient()->numberOfColorStops(), 2u);
}

TEST(KesAuxiliaryTablesTest, TextColoursBySelectionAndHighlightStyle)
{
    EXPECT_EQ(VVAuxiliaryTableRowView::textColor(true, VVTableHighlightStyleRegular).get(), VVArtSheet::tableTextColorSelected().get());
    EXPECT_EQ(VVAuxiliaryTableRowView::textColor(false, VVTableHighlightStyleRegular).get(), VVArtSheet::tableTextColor().get());
    EXPECT_EQ(VVAuxiliaryTableRowView::textColor(true, VVTableHighlightStyleNone).get(), VVArtSheet::tableTextColor().get());
}

// The alpha of the selection drawn in a 20 × 10 row, at its middle.
int kesSelectionAlpha(bool active)
{
    const auto context = cg::Context::createBitmap(20, 10);
    KesArtContext art(*context);
    // Nothing else is drawn into the bitmap, so the alpha read back is that of the highlight
    // itself.
    VVAuxiliaryTableRowView::drawHighlightInRect(art, cg::Rect(0, 0, 20, 10), active);
    return qAlpha(context->createImage()->qImage().pixel(10, 5));
}

TEST(KesAuxiliaryTablesTest, AnInactiveSelectionDrawsAtFortyPercent)
{
    EXPECT_EQ(kesSelectionAlpha(true), 255);
    EXPECT_NEAR(kesSelectionAlpha(false), 0.4 * 255, 1.5);
}

// A plain header drawn as a flipped view draws it, 120 × 20.
QImage kesPlainHeader(bool topLine, bool bottomLine)
{
    const auto context = cg::Context::createBitmap(120, 20);
    // The two calls together send y to 20 − y, so y 0 falls on the image's top row. Their order
    // matters: scaled first, the shift would be flipped too and y would go to −(y + 20), outside
    // the bitmap.
    context->translateCTM(0, 20);
    context->scaleCTM(1, -1);
    KesArtContext art(*context, true);
    VVArtSheet::drawPlainHeaderWithFrame(art, cg::Rect(0, 0, 120, 20), QStringLiteral("Devices"), topLine, bottomLine);
    return context->createImage()->qImage();
}

TEST(KesAuxiliaryTablesTest, APlainHeaderHasItsLinesWhereAskedAndItsTitleInside)
{
    const QImage both = kesPlainHeader(true, true), neither = kesPlainHeader(false, false);
    const QColor separator = QColor::fromRgbF(0.757f, 0.757f, 0.757f);
    for (const int row : {0, 19}) {
        SCOPED_TRACE(row);
        // Column 110 is near the right end, clear of the short title. The comparison with the
        // header drawn without lines shows that this colour comes from the flags and not from the
        // background.
        const QColor line = both.pixelColor(110, row);
        EXPECT_NEAR(line.red(), separator.red(), 3);
        EXPECT_NE(neither.pixelColor(110, row), line);
    }
    // The title's dark glyphs sit inside the 5-point inset, vertically centred.
    int dark = 0, outside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) {
            const QColor c = both.pixelColor(x, y);
            // A separator pixel has a grey of about 193, above 128, so the lines in rows 0 and 19
            // don't count as dark and can't spoil the check for ink outside.
            if (c.alpha() > 128 && qGray(c.rgb()) < 128) (x < 5 || y < 2 || y > 17 ? outside : dark)++;
        }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(outside, 0);
}

TEST(KesAuxiliaryTablesTest, ATableDrawsItsSelectedRowWithTheArtworkUnlessItsStyleIsNone)
{
    KesTestWidgetApplication();
    QStandardItemModel model(2, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("iPhone")));
    model.setItem(1, 0, new QStandardItem(QStringLiteral("iPad")));
    VVAuxiliaryTableView table;
    table.setModel(&model);
    table.resize(200, 80);
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    // Makes the single column fill the 200-point table; without it the sample taken at x 190 could
    // miss the row.
    table.horizontalHeader()->setStretchLastSection(true);
    EXPECT_FALSE(table.showGrid());
    table.selectRow(0);
    table.show();
    // Paints the viewport afresh at each call, so a change of focus or style shows without waiting
    // for a repaint.
    const auto rowColor = [&table] { return kesPainted(*table.viewport()).pixelColor(190, table.rowViewportPosition(0) + 2); };
    // Emphasis depends on focus, as clearFocus() shows below, and activation arrives through
    // events, so they are processed before the check.
    table.activateWindow();
    table.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(table.isEmphasized());
    const QColor emphasized = rowColor();
    EXPECT_GT(emphasized.blue(), emphasized.red());
    // The gradient's red runs from 0.411 × 255, about 105, down to about 16 at the bottom colour,
    // so an opaque selection stays under 140.
    EXPECT_LT(emphasized.red(), 140);
    table.clearFocus();
    EXPECT_FALSE(table.isEmphasized());
    const QColor selected = rowColor();
    // The same selection at 40 % over the white base (the table has no focus).
    EXPECT_GT(selected.blue(), selected.red());
    // At 40 % over white, a red of 105 becomes 0.4 × 105 + 0.6 × 255 = 195. The bounds tell this
    // from the full-strength selection on one side and a bare white row on the other.
    EXPECT_GT(selected.red(), 160);
    EXPECT_LT(selected.red(), 235);
    table.setSelectionHighlightStyle(VVTableHighlightStyleNone);
    // Qt's own selection: the palette's highlight, and the normal text colour.
    const QColor plain = rowColor();
    EXPECT_EQ(plain.alpha(), 255);
    EXPECT_EQ(plain.rgb(), table.palette().color(QPalette::Inactive, QPalette::Highlight).rgb());
}

} // namespace
