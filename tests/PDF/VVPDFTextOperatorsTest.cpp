/*
 * Scans text streams set in one font and checks the text state, the layers made from runs and the
 * baseline transform. Showing operators add to the current run, and the run becomes one layer when
 * it ends. Setting a new position, or a mode that starts clipping, ends it, while a plain line
 * break only adds a newline. A run that clips is found as the clip of a group, so the tests look
 * for it apart from the painted layers.
 */
#include "PDF/Operators/VVPDFOperator.h"

#include "VVPDFOperatorFixtures.h"

#include <gtest/gtest.h>

namespace {

// F1 refers to object 1, the only entry in the list below.
const QByteArray toFont = "<< /Font << /F1 1 0 R >> >>";
const std::vector<QByteArray> toFontObjects = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};

VVPDFScan toScan(const QByteArray &stream) { return vvScan(stream, toFont, toFontObjects); }

// Returns only the text painted as leaves; a run used as a clip is not among them.
std::vector<VVPDFTextLayerPtr> toTextLayers(const VVPDFScan &scan) { return vvLeavesOf<VVPDFTextLayer>(scan.root()); }

} // namespace

TEST(VVPDFTextOperatorsTest, TextStateOperatorsSetTheirFields)
{
    struct Case {
        const char *name;
        QByteArray stream;
        // Tz is a percentage, so 50 is stored as 0.5. Character spacing of 2 or -0.6 is refused
        // and stays 0, while 0.3 is kept. The double quote takes word spacing first and character
        // spacing second, and refusing the second leaves the first in force. TD stores its
        // vertical move with the sign turned, so -14 gives a leading of 14.
        double characterSpacing, wordSpacing, horizontalScale, leading, rise;
        // The operand is cut to a whole number, so 2.9 selects mode 2.
        int mode;
    } cases[] = {
        {"Tc 0.3", "0.3 Tc", 0.3, 0, 1, 0, 0, 0},
        {"Tc 2 is too wide", "2 Tc", 0, 0, 1, 0, 0, 0},
        {"Tc -0.6 is too wide", "-0.6 Tc", 0, 0, 1, 0, 0, 0},
        {"Tz 50", "50 Tz", 0, 0, 0.5, 0, 0, 0},
        {"Tw, TL, Ts and Tr", "3 Tw 12 TL 2 Ts 2.9 Tr", 0, 3, 1, 12, 2, 2},
        {"TD sets the leading", "BT 0 -14 TD ET", 0, 0, 1, 14, 0, 0},
        {"the double quote with aw 2, ac 0.3", "BT 2 0.3 (x) \" ET", 0.3, 2, 1, 0, 0, 0},
        {"the double quote with ac 1", "BT 2 1 (x) \" ET", 0, 2, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VVPDFScan scan = toScan(c.stream);
        ASSERT_NE(scan.content, nullptr);
        const VVPDFTextState &text = *scan.content->graphicsState()->text();
        EXPECT_DOUBLE_EQ(text.characterSpacing, c.characterSpacing);
        EXPECT_DOUBLE_EQ(text.wordSpacing, c.wordSpacing);
        EXPECT_DOUBLE_EQ(text.horizontalScale, c.horizontalScale);
        EXPECT_DOUBLE_EQ(text.leading, c.leading);
        EXPECT_DOUBLE_EQ(text.rise, c.rise);
        EXPECT_EQ(text.renderingMode, c.mode);
    }
}

TEST(VVPDFTextOperatorsTest, RunsBecomeTextLayersAtTheirBaselines)
{
    struct Case {
        const char *name;
        QByteArray stream;
        // Painted runs come first and clipping runs after them, whatever their order in the
        // stream. The clipping case matches because its clipping run is also the last one shown.
        std::vector<QString> texts;
    } cases[] = {
        {"T* continues the run", "BT /F1 12 Tf 14 TL 10 700 Td (One) Tj T* (Two) Tj ET", {QStringLiteral("One\nTwo")}},
        {"the apostrophe continues it too", "BT /F1 12 Tf 14 TL 10 700 Td (One) Tj (Two) ' ET", {QStringLiteral("One\nTwo")}},
        {"Td starts another", "BT /F1 12 Tf 10 700 Td (One) Tj 0 -14 Td (Two) Tj ET", {QStringLiteral("One"), QStringLiteral("Two")}},
        {"TD starts another", "BT /F1 12 Tf 10 700 Td (One) Tj 0 -14 TD (Two) Tj ET", {QStringLiteral("One"), QStringLiteral("Two")}},
        {"Tm starts another", "BT /F1 12 Tf 1 0 0 1 10 700 Tm (One) Tj 1 0 0 1 10 600 Tm (Two) Tj ET",
         {QStringLiteral("One"), QStringLiteral("Two")}},
        {"a mode that starts clipping starts another run", "BT /F1 12 Tf (One) Tj 7 Tr (Two) Tj ET",
         {QStringLiteral("One"), QStringLiteral("Two")}},
        {"a mode that does not clip keeps the run", "BT /F1 12 Tf (One) Tj 1 Tr (Two) Tj ET", {QStringLiteral("OneTwo")}},
        {"TJ shows its strings", "BT /F1 12 Tf [(A) -120 (V) 0.4 (W)] TJ ET", {QStringLiteral("AVW")}},
        {"a TJ that is no array shows nothing", "BT /F1 12 Tf (A) TJ ET", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VVPDFScan scan = toScan(c.stream);
        ASSERT_NE(scan.content, nullptr);
        const auto layers = toTextLayers(scan);
        std::vector<QString> texts;
        for (const VVPDFTextLayerPtr &layer : layers) texts.push_back(layer->text()->string());
        // A clipping run makes a clip group rather than a layer of its own.
        for (const VVPDFLayerPtr &layer : *scan.root()->sublayers())
            if (auto group = std::dynamic_pointer_cast<VVPDFGroupLayer>(layer))
                if (auto clip = std::dynamic_pointer_cast<VVPDFTextLayer>(group->clip())) texts.push_back(clip->text()->string());
        // The root can carry a clip as well, and the loop above looks only at the groups directly
        // below it.
        if (auto clip = std::dynamic_pointer_cast<VVPDFTextLayer>(scan.root()->clip())) texts.push_back(clip->text()->string());
        EXPECT_EQ(texts, c.texts);
    }

    // TD 0 −14 moves the baseline 14 units down.
    const VVPDFScan moved = toScan("BT /F1 12 Tf 10 700 Td (One) Tj 0 -14 TD (Two) Tj ET");
    const auto layers = toTextLayers(moved);
    ASSERT_EQ(layers.size(), 2u);
    // With y pointing up, the lower line has the smaller value: 700 less 686 is 14.
    EXPECT_DOUBLE_EQ(layers[0]->transform().ty - layers[1]->transform().ty, 14);
    // The move counts from the start of the line, not from where the shown text ended, so both
    // runs share one x.
    EXPECT_DOUBLE_EQ(layers[0]->transform().tx, layers[1]->transform().tx);
}

TEST(VVPDFTextOperatorsTest, TJAdjustmentsBecomeSpaces)
{
    struct Case {
        const char *name;
        QByteArray adjustment;
        // Adjustments are thousandths with the sign turned: -120 gives 0.12, or 1.44 points at
        // size 12, and 250 gives -0.25, or 3 points closer. If 0.4 were applied, the width would
        // change by 0.0048 points, well above the tolerance used below.
        double space; // after "H", in units of the scale width
    } cases[] = {
        {"a negative adjustment widens", "-120", 0.12},
        {"a small one is ignored", "0.4", 0},
        {"a positive one kerns closer", "250", -0.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Letters the font does not kern as a pair: the space is all that differs.
        const VVPDFScan plain = toScan("BT /F1 12 Tf [(HI)] TJ ET");
        const VVPDFScan spaced = toScan("BT /F1 12 Tf [(H) " + c.adjustment + " (I)] TJ ET");
        const auto a = toTextLayers(plain), b = toTextLayers(spaced);
        // Both streams must give a single run, or the widths compared below would not cover the
        // same letters.
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        // The space shows in the measured width: 12 points of scale width.
        EXPECT_NEAR(b[0]->text()->boundingRect().size.width - a[0]->text()->boundingRect().size.width, c.space * 12, 1e-6);
    }
}

TEST(VVPDFTextOperatorsTest, TextObjectsSetAndClearTheBaselineTransform)
{
    // There is no ET, so the state is read as it stands inside the text object.
    const VVPDFScan inside = toScan("BT 2 0 0 2 5 5 Tm");
    ASSERT_NE(inside.content, nullptr);
    ASSERT_TRUE(inside.content->graphicsState()->text()->baselineTransform.has_value());
    EXPECT_EQ(inside.content->graphicsState()->text()->baselineTransform->tx, 5);
    const VVPDFScan opened = toScan("BT 2 0 0 2 5 5 Tm ET BT");
    ASSERT_TRUE(opened.content->graphicsState()->text()->baselineTransform.has_value());
    // The second BT starts from the identity, not from the matrix that Tm set in the text object
    // before it.
    EXPECT_TRUE(opened.content->graphicsState()->text()->baselineTransform->isIdentity());
    const VVPDFScan closed = toScan("BT ET");
    // Outside a text object there is no baseline transform at all, which is different from an
    // identity one.
    EXPECT_FALSE(closed.content->graphicsState()->text()->baselineTransform.has_value());
}
