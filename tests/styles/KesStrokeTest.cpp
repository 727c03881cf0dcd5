/*
 * Checks strokes and their dash patterns, from the numbers that reach a drawing context to the
 * text they are stored as. A stroke holds a paint, provider values such as the width, and integer
 * choices such as the cap; an optional pattern adds its own attributes and supplies the dashes.
 * Names carry the stroke_ prefix, and a change that alters nothing returns the same object. Most
 * geometry is measured on one straight line of length 100, so the expected figures can be worked
 * out by hand. Encoded strokes refer to paint and pattern by identifier, so decoding needs those
 * texts as well.
 */
#include "KesLogCapture.h"
#include "KesStylesTestSupport.h"
#include "KesTestSupport.h"

#include "styles/KesPaintColor.h"
#include "styles/KesStroke.h"
#include "styles/KesStrokePattern.h"

#include "platform/core/NSScalars.h"
#include "platform/graphics/CGContext.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

using namespace kes_styles_test;

namespace {

// Wraps a double as a value provider, which widths, dashes and gaps require. A bare ns::Number in
// those slots trips the provider assertion, as the tests below show.
KesValueProviderPtr num(double v) { return KesNumber::numberWithValue(v); }
// The object must be a plain number value; anything that is not a KesValue turns to null in the
// cast before KesNumberOf receives it.
double valueOf(const KesObjectPtr &object) { return KesNumberOf(std::dynamic_pointer_cast<const KesValue>(object)).doubleValue(); }

cg::PathRef line100()
{
    cg::MutablePath path;
    path.moveTo({0, 0});
    path.lineTo({100, 0});
    return path.copy();
}

} // namespace

TEST(KesStrokePattern, PartialDashes)
{
    // Start and end are fractions of the path's length; dash, gap and phase are lengths along it.
    struct Case { double start, end, dash, gap, phase; };
    // A negative phase moves the first dash forward. For 0.25 to 0.75 a dash of 50 starts at 25
    // and ends at 75, and the gap of 100 runs past the end. For 0.8 to 0.2 the range wraps: the
    // period is 160, so phase -80 puts the path's start 80 into a dash with 20 left, the gap
    // covers 20 to 80, and the next dash runs from 80 off the end. Equal fractions give a dash of
    // 0.
    const Case cases[] = {{0, 1, 100, 100, 0}, {0.25, 0.75, 50, 100, -25}, {0.8, 0.2, 100, 60, -80}, {0.5, 0.5, 0, 100, -50}};
    const auto path = line100();
    for (const Case &c : cases) {
        const auto pattern = KesStrokePatternPartial::patternWithStart(num(c.start), num(c.end), "stroke_");
        const KesStrokeDash dash = pattern->dashForPath(*path, nullptr);
        // The fractions are not all exact in binary, so the products are compared with a small
        // tolerance.
        EXPECT_NEAR(dash.dash, c.dash, 1e-6) << c.start << "…" << c.end;
        EXPECT_NEAR(dash.gap, c.gap, 1e-6) << c.start << "…" << c.end;
        EXPECT_NEAR(dash.phase, c.phase, 1e-6) << c.start << "…" << c.end;
    }
    const auto dashed = std::dynamic_pointer_cast<const KesStrokePatternDashed>(KesStrokePatternDashed::defaultPattern());
    const KesStrokeDash d = dashed->dashForPath(*path, nullptr);
    EXPECT_EQ(d.dash, 10);
    EXPECT_EQ(d.gap, 10);
    EXPECT_EQ(d.phase, 0);
    // Dash 10 and gap 10 repeat every 20, which fits five times into 100.
    const auto cut = dashed->dashedPathFromPath(*path, nullptr);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->elementCount(), 10u); // five dashes, a move and a line each

    // Nothing is drawn, so a tiny bitmap will do; the test only reads back the dash lengths set on
    // the context.
    auto context = cg::Context::createBitmap(4, 4);
    KesStrokePatternPartial::defaultPattern()->applyPatternSettingsWithPath(*path, *context, nullptr);
    EXPECT_EQ(context->lineDashLengths(), (std::vector<double>{85, 100}));
}

// Both pattern kinds share the rules for changes, but they differ in what their stored text may
// leave out.
TEST(KesStrokePattern, AttributesChangesAndStoredForms)
{
    const auto dashed = KesStrokePatternDashed::defaultPattern();
    EXPECT_EQ(dashed->kind(), KesStrokePatternKind_Dashed);
    const auto attributes = dashed->attributes();
    EXPECT_EQ(names(attributes), (std::vector<QString>{"stroke_dash", "stroke_gap", "stroke_phase"}));
    // The attribute kinds separate a length (dash), a place along the path (phase) and a fraction
    // of the path (start, further down).
    EXPECT_EQ(attributes[0]->kind(), KesAttributeKind_Magnitude);
    EXPECT_EQ(attributes[2]->kind(), KesAttributeKind_Position);
    EXPECT_EQ(attributes[0]->effect(), 1ul);
    EXPECT_EQ(attributes[0]->group(), KesAttributeGroup_Stroke);
    const auto partial = KesStrokePatternPartial::defaultPattern();
    EXPECT_EQ(names(partial->attributes()), (std::vector<QString>{"stroke_start", "stroke_end"}));
    EXPECT_EQ(partial->attributes()[0]->kind(), KesAttributeKind_Ratio);

    const auto dash = dashed->attributeValueForName("stroke_dash");
    EXPECT_EQ(dashed->changingAttributes(*changes({{"stroke_dash", dash}})).get(), dashed.get());
    // Two keys take effect together. The third has a foreign prefix and is ignored, so the gap
    // keeps its provider, pointer and all.
    const auto changed = dashed->changingAttributes(*changes({{"stroke_dash", num(3)}, {"stroke_phase", num(1)}, {"fill_gap", num(9)}}));
    EXPECT_EQ(valueOf(changed->attributeValueForName("stroke_dash")), 3);
    EXPECT_EQ(valueOf(changed->attributeValueForName("stroke_phase")), 1);
    EXPECT_EQ(changed->attributeValueForName("stroke_gap").get(), dashed->attributeValueForName("stroke_gap").get());
    EXPECT_KES_ASSERTION(dashed->changingAttributes(*changes({{"stroke_gap", ns::Number::numberWithInteger(2)}})), "KesIsValueProvider(provider)");
    // A duplicate gets providers of its own, where a change shares the ones it did not touch.
    // Index 0 is the dash.
    EXPECT_NE(kes_cast<KesStrokePattern>(dashed->duplicate())->providers()[0].get(), dash.get());
    EXPECT_EQ(dashed->evaluateInContext(nullptr)->providers()[0].get(), dash.get()); // a plain value is its own value

    const auto written = encode(partial);
    // A start of 0 is left out of the text and comes back as 0 when read. The long figure for the
    // end is 0.85 rounded to single precision and then written as a double.
    EXPECT_EQ(QString::fromUtf8(written.at(0)), QStringLiteral(R"({"#c":"KesStrokePatternPartial","#r":"id0","attributePrefix":"stroke_","end":0.8500000238418579})"));
    KesError error;
    const auto back = kes_cast<KesStrokePatternPartial>(decode(written, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(valueOf(back->start()), 0);
    EXPECT_EQ(encode(back), written);
    const auto dashedTexts = encode(dashed);
    // The dashed pattern writes its phase even when it is 0, unlike the start of a partial
    // pattern.
    EXPECT_EQ(dashedTexts.at(0).toStdString(),
              std::string(R"({"#c":"KesStrokePatternDashed","#r":"id0","attributePrefix":"stroke_","dash":10.0,"gap":10.0,"phase":0.0})"));
    // Neither a gap nor an end has a fallback, so a text lacking one is refused and the error
    // names the key.
    EXPECT_EQ(decode({R"({"#c":"KesStrokePatternDashed","#r":"d","attributePrefix":"stroke_","dash":10,"phase":0})"}, &error), nullptr);
    EXPECT_TRUE(error.message.contains("No JSON object for key: gap")) << error.message.toStdString();
    EXPECT_EQ(decode({R"({"#c":"KesStrokePatternPartial","#r":"d","attributePrefix":"stroke_"})"}, &error), nullptr);
    EXPECT_TRUE(error.message.contains("No JSON object for key: end")) << error.message.toStdString();
}

// The two default strokes differ in placement and visibility and agree on the rest, which the loop
// checks for both.
TEST(KesStroke, DefaultsAndAttributes)
{
    const auto stroke = KesStroke::defaultStroke();
    const auto bezier = KesStroke::defaultBezierStroke();
    EXPECT_FALSE(stroke->isVisible());
    EXPECT_EQ(stroke->placement(), KesStrokePlacement_Inside);
    EXPECT_FALSE(KesStroke::emptyStroke()->isVisible());
    EXPECT_TRUE(bezier->isVisible());
    EXPECT_EQ(bezier->placement(), KesStrokePlacement_Center);
    for (const auto &s : {stroke, bezier}) {
        // No evaluation context is needed here, because the default width and miter limit can be
        // read without one.
        EXPECT_EQ(s->widthInContext(nullptr), 2);
        EXPECT_EQ(s->miterLimitInContext(nullptr), 10);
        EXPECT_EQ(s->join(), KesStrokeJoin_Miter);
        EXPECT_EQ(s->cap(), KesStrokeCap_Butt);
        EXPECT_EQ(s->pattern(), nullptr);
        EXPECT_DOUBLE_EQ(KesColorOf(std::static_pointer_cast<const KesValue>(s->paint()->content()))->brightness(), 0.1);
    }
    EXPECT_EQ(names(stroke->attributes()), (std::vector<QString>{"stroke_color", "stroke_width", "stroke_miterLimit", "stroke_placement", "stroke_join",
                                                                 "stroke_cap", "stroke_isVisible"}));
    // With a pattern set, its attributes follow the stroke's own, so the last three names are the
    // pattern's.
    const auto dashed = stroke->replacingPattern(KesStrokePatternDashed::defaultPattern());
    const auto dashedNames = names(dashed->attributes());
    EXPECT_EQ(std::vector<QString>(dashedNames.end() - 3, dashedNames.end()), (std::vector<QString>{"stroke_dash", "stroke_gap", "stroke_phase"}));
    // The stroke passes names it does not own on to its pattern and returns the pattern's very
    // provider; without a pattern the same name gives nil.
    EXPECT_EQ(dashed->attributeValueForName("stroke_dash").get(), dashed->pattern()->attributeValueForName("stroke_dash").get());
    EXPECT_EQ(stroke->attributeValueForName("stroke_dash"), nullptr);
    EXPECT_EQ(kes_cast<ns::Number>(stroke->attributeValueForName("stroke_placement"))->integerValue(), 1);
    // The default stroke does have a paint, but while hidden it reports no paint kind.
    EXPECT_EQ(stroke->visiblePaintKind(), KesPaintKind_None);
    EXPECT_EQ(bezier->visiblePaintKind(), KesPaintKind_Color);

    EXPECT_EQ(stroke->replacingJoin(KesStrokeJoin_Miter).get(), stroke.get());
    const auto round = stroke->replacingJoin(KesStrokeJoin_Round);
    EXPECT_EQ(round->join(), KesStrokeJoin_Round);
    EXPECT_EQ(round->paint().get(), stroke->paint().get());
    EXPECT_EQ(round->width().get(), stroke->width().get());
    // A stroke accepts no prefix but its own; a fill's prefix trips an assertion when the stroke
    // is built.
    EXPECT_KES_ASSERTION(KesStroke::strokeWithPaint(
                             {.paint = stroke->paint(), .width = num(1), .miterLimit = num(1), .isVisible = true, .attributePrefix = "fill_"}), "KesAttributeStrokePrefix");

    // Collects messages instead of stopping at the first, so a failure prints all that was found
    // in the stroke.
    KesValidator validator;
    validator.validateChild(dashed);
    EXPECT_TRUE(validator.isValid()) << validator.errorMessages().join("; ").toStdString();
}

TEST(KesStroke, ChangesAndGeometry)
{
    const auto stroke = KesStroke::defaultBezierStroke();
    EXPECT_EQ(stroke->changingAttributes(*changes({{"stroke_width", stroke->width()}})).get(), stroke.get());
    // Cap 0 is the butt cap the stroke already has. Integer choices are therefore compared by
    // value, and an equal one makes no new stroke.
    EXPECT_EQ(stroke->changingAttributes(*changes({{"stroke_cap", ns::Number::numberWithInteger(0)}})).get(), stroke.get());
    const auto width = num(4);
    const auto red = KesColor::red();
    // The colour is not a field of the stroke itself: changing it leads to a paint whose content
    // is the new colour object.
    const auto changed = stroke->changingAttributes(*changes({{"stroke_width", width}, {"stroke_cap", ns::Number::numberWithInteger(1)}, {"stroke_color", red}}));
    EXPECT_EQ(changed->width().get(), width.get());
    EXPECT_EQ(changed->cap(), KesStrokeCap_Round);
    EXPECT_EQ(changed->paint()->content().get(), red.get());
    EXPECT_KES_ASSERTION(stroke->changingAttributes(*changes({{"stroke_join", red}})), "Object must be of class");
    EXPECT_KES_ASSERTION(stroke->changingAttributes(*changes({{"stroke_miterLimit", ns::Number::numberWithInteger(3)}})), "KesIsValueProvider(provider)");

    // A negative width is read as 0, so drawing code never receives -3.
    EXPECT_EQ(stroke->replacingWidth(num(-3))->widthInContext(nullptr), 0);

    // Off centre the outline is built twice as wide (the caller keeps one side).
    const auto path = line100();
    EXPECT_EQ(stroke->strokePathFromPath(nullptr, nullptr), nullptr);
    for (const long placement : {KesStrokePlacement_Center, KesStrokePlacement_Inside, KesStrokePlacement_Outside}) {
        const auto outline = stroke->strokePathFromPath(path, 4, placement, nullptr, nullptr);
        ASSERT_TRUE(outline);
        // The line has no height of its own, so the box shows the outline's full thickness: 4 when
        // centred, 8 for inside and outside.
        EXPECT_NEAR(outline->pathBoundingBox().size.height, placement == KesStrokePlacement_Center ? 4 : 8, 1e-6) << placement;
    }
    // Dashing cuts the line into separate pieces, each with an outline of its own, hence more path
    // elements than the solid stroke.
    const auto dashedOutline = stroke->replacingPattern(KesStrokePatternDashed::defaultPattern())->strokePathFromPath(path, nullptr);
    ASSERT_TRUE(dashedOutline);
    EXPECT_GT(dashedOutline->elementCount(), stroke->strokePathFromPath(path, nullptr)->elementCount());

    auto context = cg::Context::createBitmap(4, 4);
    // The default width of 2 is doubled to 4 for the outside placement, the same rule as for
    // outlines. With no pattern the dash list stays empty.
    stroke->replacingPlacement(KesStrokePlacement_Outside)->applyStrokeSettingWithPath(*path, *context, nullptr);
    EXPECT_EQ(context->lineWidth(), 4);
    EXPECT_TRUE(context->lineDashLengths().empty());
}

TEST(KesStroke, StoredForms)
{
    const auto stroke = KesStroke::defaultStroke()->replacingPattern(KesStrokePatternPartial::defaultPattern());
    const auto texts = encode(stroke);
    // One text each for the stroke, its paint and its pattern. The root comes first and names the
    // other two by identifier.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].toStdString(),
              std::string(R"({"#c":"KesStroke","#r":"id0","attributePrefix":"stroke_","paint":{"#r":"id1"},"pattern":{"#r":"id2"},"width":2.0,)"
                          R"("miterLimit":10.0,"placement":1,"join":0,"cap":0,"isVisible":false})"));
    KesError error;
    const auto back = kes_cast<KesStroke>(decode(texts, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(back->pattern()->kind(), KesStrokePatternKind_Partial);
    EXPECT_EQ(encode(back), texts);

    // Encoded alone, the paint is given the identifier id0. It is renamed to p so that the
    // hand-written strokes below can refer to it.
    const QByteArray paint = encode(KesStroke::defaultPaint()).at(0).replace(R"("#r":"id0")", R"("#r":"p")");
    // Completes a stroke from the given fields and adds the paint's text, so a refusal comes from
    // the fields and not from a reference that leads nowhere.
    const auto stored = [&](const char *fields) { return std::vector<QByteArray>{QByteArray(R"({"#c":"KesStroke","#r":"s",)") + fields + "}", paint}; };

    // Out-of-range enumerations from a document are reported and read as the defaults.
    const KesLogCapture capture;
    // The three choices are out of range on both sides, 7 and 3 above and -1 below. A null pattern
    // is valid and means none.
    const auto clamped = kes_cast<KesStroke>(decode(
        stored(R"("attributePrefix":"stroke_","paint":{"#r":"p"},"pattern":null,"width":1,"miterLimit":4,"placement":7,"join":-1,"cap":3,"isVisible":true)"),
        &error));
    ASSERT_TRUE(clamped) << error.message.toStdString();
    EXPECT_EQ(clamped->placement(), KesStrokePlacement_Inside);
    EXPECT_EQ(clamped->join(), KesStrokeJoin_Miter);
    EXPECT_EQ(clamped->cap(), KesStrokeCap_Butt);
    EXPECT_EQ(clamped->pattern(), nullptr);
    EXPECT_TRUE(capture.text().contains("Unexpected enum")) << capture.text().toStdString();

    struct Case { const char *name; const char *fields; const char *message; };
    // Each row pairs faulty fields with a fragment the error must contain. The first three also
    // lack placement, join and cap, yet the message has to concern the paint, the width or the
    // pattern. The colour is a well-formed object, but of the wrong class for a pattern.
    const Case cases[] = {
        {"no paint", R"("attributePrefix":"stroke_","width":1,"miterLimit":4)", "No JSON object for key: paint"},
        {"no width", R"("attributePrefix":"stroke_","paint":{"#r":"p"},"miterLimit":4)", "No JSON object for key: width"},
        {"a colour as pattern", R"("attributePrefix":"stroke_","paint":{"#r":"p"},"pattern":{"#c":"KesColor","hue":0,"saturation":0,"brightness":0,"alpha":1},"width":1,"miterLimit":4)", "pattern"},
        {"a string as cap", R"("attributePrefix":"stroke_","paint":{"#r":"p"},"width":1,"miterLimit":4,"placement":0,"join":0,"cap":"round")", "cap"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh error for each row keeps an earlier message from satisfying a later check.
        KesError failure;
        EXPECT_EQ(decode(stored(c.fields), &failure), nullptr);
        EXPECT_TRUE(failure.message.contains(QString::fromUtf8(c.message))) << failure.message.toStdString();
    }
}
