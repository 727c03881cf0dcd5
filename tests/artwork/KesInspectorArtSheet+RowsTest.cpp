#include "artwork/KesInspectorArtSheet.h"

#include "KesArtRecording.h"

#include <cmath>

using KIS = KesInspectorArtSheet;
using Kind = KesArtRecord::Kind;

TEST(KesInspectorArtSheetRows, LabelsAndValueTitles)
{
    // The value title draws nothing when selected, and straight into (x, maxY − 23, w, 19) otherwise.
    KesArtRecording selected;
    KIS::drawAttrTitle(*selected.context, cg::Rect(5, 5, 80, 30), QStringLiteral("12"), true);
    EXPECT_TRUE(selected.records.empty());
    KesArtRecording title;
    KIS::drawAttrTitle(*title.context, cg::Rect(5, 5, 80, 30), QStringLiteral("12"), false);
    ASSERT_EQ(title.of(Kind::Text).size(), 1u);
    kesExpectRect(title.of(Kind::Text)[0].textRect, 5, 12, 80, 19, "title rect");
    EXPECT_EQ(title.of(Kind::Text)[0].text->runs()[0].color, KIS::accentColor()->rgba());

    // A label frame 9.5 high measures in a box 10 high (the half rounds up); 9.4 gives 9.
    struct Case {
        double h, box;
        bool mouseOver;
    } cases[] = {{9.5, 10, false}, {9.4, 9, true}, {12, 12, false}};
    for (const Case &c : cases) {
        KesArtRecording r;
        KIS::drawLabel(*r.context, cg::Rect(2, 3, 50, c.h), QStringLiteral("Width"), c.mouseOver);
        ASSERT_EQ(r.of(Kind::Text).size(), 1u);
        const KesArtRecord text = r.of(Kind::Text)[0];
        kesExpectRect(text.bounds, 2, 3, 50, c.box, "label box " + std::to_string(c.h));
        // Hung from the box's top.
        EXPECT_NEAR(text.textRect.maxY(), 3 + c.box, 1e-9);
        EXPECT_EQ(text.text->runs()[0].color, (c.mouseOver ? KIS::accentColor() : KIS::p_two())->rgba());
        EXPECT_NEAR(text.text->runs()[0].font->size(), 8, 1e-9);
    }
    // A nil name draws nothing.
    KesArtRecording none;
    KIS::drawLabel(*none.context, cg::Rect(0, 0, 50, 10), std::nullopt, false);
    EXPECT_TRUE(none.of(Kind::Text).empty());
}

TEST(KesInspectorArtSheetRows, AttributeRowsPaintOnlyTheirBackgroundsForEmptyTexts)
{
    struct Case {
        bool inlineRow, selected;
        double width;
        cg::Rect focus; // null: no background
    } cases[] = {
        {false, true, 120, cg::Rect(3, 20, 112, 17)},  {false, false, 120, cg::Rect::null()},
        {true, true, 120, cg::Rect(68, 17, 42, 17)},   {true, true, 300, cg::Rect(248, 17, 42, 17)},
        {true, false, 300, cg::Rect::null()},
    };
    for (const Case &c : cases) {
        const std::string name = std::to_string(c.inlineRow) + std::to_string(c.selected) + " " + std::to_string(c.width);
        KesArtRecording r(320, 60);
        const cg::Rect frame(0, 0, c.width, 40);
        if (c.inlineRow) KIS::drawInlineAttribute(*r.context, frame, QString(), QString(), c.selected, false);
        else KIS::drawAttribute(*r.context, frame, QString(), QString(), c.selected, false);
        const auto fills = r.of(Kind::Fill);
        if (c.focus.isNull()) {
            EXPECT_TRUE(fills.empty()) << name;
        } else {
            ASSERT_EQ(fills.size(), 1u) << name;
            kesExpectRect(fills[0].bounds, c.focus.origin.x, c.focus.origin.y, c.focus.size.width, c.focus.size.height, name);
            EXPECT_EQ(fills[0].color, KIS::textFieldFocus()->rgba()) << name;
        }
    }
}

TEST(KesInspectorArtSheetRows, TextPlacesOfTheRows)
{
    // The inline row's value area is 40 wide at maxX − 50 in frames 120 and 300 wide.
    for (double w : {120.0, 300.0}) {
        KesArtRecording r(320, 60);
        KIS::drawInlineAttribute(*r.context, cg::Rect(0, 0, w, 40), QStringLiteral("10"), QStringLiteral("Opacity"), false, true);
        const auto texts = r.of(Kind::Text);
        ASSERT_EQ(texts.size(), 2u);
        kesExpectRect(texts[0].baseBounds, w - 50, 17 - 2, 40, 19, "value " + std::to_string(w));
        // The label: half the width right of x + 30, seven eighths of the height above y + 6, centred and 1.5 down.
        const KesArtRecord &label = texts[1];
        kesExpectRect(label.bounds, 30, 6, std::floor((w - 30) * 0.5 + 0.5), 30, "label " + std::to_string(w));
        EXPECT_NEAR(label.textRect.midY(), 6 + 15 - 1.5, 1e-6);
        EXPECT_EQ(label.text->runs()[0].color, KIS::accentColor()->rgba());
    }
    // The labelled row: the label in (x + 5, y + 5, w − 5, 10), the title at the top, shown when selected.
    KesArtRecording a(200, 60);
    KIS::drawAttribute(*a.context, cg::Rect(10, 0, 100, 40), QStringLiteral("5"), QStringLiteral("X"), true, false);
    const auto texts = a.of(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    kesExpectRect(texts[0].baseBounds, 15, 5, 95, 10, "label");
    kesExpectRect(texts[1].baseBounds, 15, 20 - 2, 95, 19, "title");

    // The name field: background, then the title hung in (x + 5, y + floor((h − 30)/2 + 0.5) + 3, w − 10, 24); selected: focus only.
    KesArtRecording name(200, 60);
    KIS::drawName(*name.context, cg::Rect(0, 0, 150, 35), QStringLiteral("Layer"), false);
    ASSERT_EQ(name.records.size(), 2u);
    kesExpectRect(name.records[0].bounds, 2, 10, 146, 20, "field");
    EXPECT_EQ(name.records[0].color, KIS::textFieldBackgroundColor()->rgba());
    kesExpectRect(name.records[1].bounds, 5, 6, 140, 24, "name box");
    KesArtRecording editing(200, 60);
    KIS::drawName(*editing.context, cg::Rect(0, 0, 150, 35), QStringLiteral("Layer"), true);
    ASSERT_EQ(editing.records.size(), 1u);
    EXPECT_EQ(editing.records[0].color, KIS::textFieldFocus()->rgba());
}

TEST(KesInspectorArtSheetRows, TheEventButtonsTitleLiesUnderItsTranslucentBackground)
{
    KesArtRecording r(200, 30);
    KIS::drawEventButton(*r.context, cg::Rect(0, 0, 160, 26), QStringLiteral("Tap"));
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].kind, Kind::Text);
    kesExpectRect(r.records[0].bounds, 35, 4, 100, 18, "title box");
    EXPECT_EQ(r.records[1].kind, Kind::Fill);
    kesExpectRect(r.records[1].bounds, 25, 0, 135, 26, "background");
    // Where no text is the background shows at its own alpha over nothing.
    EXPECT_NEAR(r.at(150, 2).a, KIS::textFieldBackgroundColor()->alpha(), 0.02);
}
