/*
 * Pins down how colour paints and fills behave as values: the attributes they expose, when a
 * change answers the receiver and when a new object, and how they are written to and read from
 * JSON texts. A fill wraps a paint and adds a visibility flag; colour lookups and colour changes
 * on the fill reach through to that paint. Many checks compare raw pointers, because object
 * identity is part of what is being tested: an unchanged result must be the same object, a clone
 * shares its contents, and a duplicate gets new ones. The last two tests cover decoding, first of
 * sound texts and then of damaged ones.
 */
#include "KesStylesTestSupport.h"

#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"

#include "foundation/KesValidator.h"
#include "platform/core/NSScalars.h"
#include "KesTestSupport.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

using namespace kes_styles_test;

namespace {

// Takes the prefix first so that the colour can be left out where a test does not care about it.
KesPaintColorPtr colorPaint(const QString &prefix, KesColorPtr color = KesColor::red())
{
    return KesPaintColor::paintColorWithColor(color, prefix);
}

QString str(const QByteArray &b) { return QString::fromUtf8(b); }

} // namespace

// The prefix decides both the attribute's full name, "fill_" + "color", and the group it is listed
// under.
TEST(KesPaintColor, AttributesFollowThePrefixAndItsGroup)
{
    const auto fillPaint = colorPaint(QStringLiteral("fill_"));
    const auto attributes = fillPaint->attributes();
    // An assertion rather than an expectation, since the lines below index into the list.
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes[0]->name(), QStringLiteral("fill_color"));
    EXPECT_EQ(attributes[0]->group(), KesAttributeGroup_Fill);
    EXPECT_TRUE(attributes[0]->isAnimated());
    EXPECT_EQ(attributes[0]->value().get(), fillPaint->color().get());

    const auto strokePaint = fillPaint->replacingAttributePrefix(QStringLiteral("stroke_"));
    EXPECT_EQ(strokePaint->attributes()[0]->name(), QStringLiteral("stroke_color"));
    EXPECT_EQ(strokePaint->attributes()[0]->group(), KesAttributeGroup_Stroke);
    // Re-prefixing duplicates: the provider gets a fresh identity.
    const auto reprefixed = std::dynamic_pointer_cast<const KesPaintColor>(strokePaint);
    ASSERT_TRUE(reprefixed);
    EXPECT_NE(reprefixed->color().get(), fillPaint->color().get());
    // Asking for the prefix the paint already has answers the receiver, without the duplication
    // seen above.
    EXPECT_EQ(fillPaint->replacingAttributePrefix(QString(QStringLiteral("fill_"))).get(), fillPaint.get());

    EXPECT_EQ(fillPaint->attributeValueForName(QStringLiteral("fill_color")).get(), fillPaint->color().get());
    EXPECT_EQ(fillPaint->attributeValueForName(QStringLiteral("stroke_color")), nullptr);
    // The bare name is not enough; a lookup needs the prefix too.
    EXPECT_EQ(fillPaint->attributeValueForName(QStringLiteral("color")), nullptr);
}

TEST(KesPaintColor, ChangingAttributesAnswersTheReceiverOrOneClone)
{
    const auto paint = colorPaint(QStringLiteral("fill_"));
    // Three ways of changing nothing: no entries, an entry under another prefix, and the very
    // provider the paint already holds.
    EXPECT_EQ(paint->changingAttributes(*ns::Dictionary::dictionary()).get(), paint.get());
    EXPECT_EQ(paint->changingAttributes(*changes({{QStringLiteral("stroke_color"), KesColor::blue()}})).get(), paint.get());
    EXPECT_EQ(paint->changingAttributes(*changes({{QStringLiteral("fill_color"), paint->color()}})).get(), paint.get());

    // An equal colour that is another object is a change.
    const auto equalRed = KesColor::colorWithRed(1, 0, 0, 1);
    const auto changed = std::dynamic_pointer_cast<const KesPaintColor>(paint->changingAttributes(*changes({{QStringLiteral("fill_color"), equalRed}})));
    ASSERT_TRUE(changed);
    EXPECT_NE(changed.get(), paint.get());
    // The new paint holds the object that was passed in, not a copy of it.
    EXPECT_EQ(changed->color().get(), equalRed.get());
    EXPECT_EQ(changed->attributePrefix(), QStringLiteral("fill_"));

    // A value of the wrong kind under a matching name raises an assertion; it is not skipped like
    // a foreign name.
    EXPECT_KES_ASSERTION(paint->changingAttributes(*changes({{QStringLiteral("fill_color"), ns::String::string(QStringLiteral("red"))}})),
                         "KesIsValueProvider(provider)");
}

TEST(KesPaintColor, DefaultsKindsAndMapping)
{
    const auto paint = std::dynamic_pointer_cast<const KesPaintColor>(KesPaint::defaultPaintWithAttributePrefix(QStringLiteral("stroke_")));
    ASSERT_TRUE(paint);
    EXPECT_TRUE(KesColorOf(std::static_pointer_cast<const KesValue>(paint->color()))->isBlack());
    EXPECT_EQ(paint->paintKind(), KesPaintKind_Color);
    EXPECT_EQ(paint->content().get(), paint->color().get());
    // A flat colour looks the same after a flip, so there is nothing to change. The answer is an
    // empty dictionary, not null.
    EXPECT_TRUE(paint->attributesForFlippingAboutAxis(KesAxis_X, nullptr)->isEmpty());
    EXPECT_TRUE(paint->attributesForFlippingAboutAxis(KesAxis_Y, nullptr)->isEmpty());

    const auto gradient = KesPaint::defaultGradient();
    ASSERT_EQ(gradient->colors().size(), 2u);
    EXPECT_TRUE(gradient->colors()[0]->isBlack());
    EXPECT_TRUE(gradient->colors()[1]->isWhite());

    const auto blue = KesColor::blue();
    // Swapping the content keeps the prefix, so the new paint still answers to "stroke_color".
    const auto replaced = std::dynamic_pointer_cast<const KesPaintColor>(paint->replacingContent(blue));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->color().get(), blue.get());
    EXPECT_EQ(replaced->attributePrefix(), QStringLiteral("stroke_"));

    // The prune function answers true for objects that the mapping has to leave alone.
    const KesTransitivePrune noPrune = [](const KesObjectPtr &) { return false; };
    // The second argument is the original object; handing it back means no replacement.
    const KesTransitiveMapping identity = [](const KesObjectPtr &, const KesObjectPtr &original) { return original; };
    // With nothing replaced the paint itself comes back, so callers can detect a change by
    // comparing pointers.
    EXPECT_EQ(paint->replacingObjectsByTransitiveMapping(identity, noPrune).get(), paint.get());
    const KesTransitiveMapping toBlue = [&](const KesObjectPtr &, const KesObjectPtr &) -> KesObjectPtr { return blue; };
    const auto mapped = std::dynamic_pointer_cast<const KesPaintColor>(paint->replacingObjectsByTransitiveMapping(toBlue, noPrune));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->color().get(), blue.get());
    const KesTransitivePrune pruneAll = [](const KesObjectPtr &) { return true; };
    // Pruning wins over the mapping: toBlue would replace the colour, yet the receiver comes back.
    EXPECT_EQ(paint->replacingObjectsByTransitiveMapping(toBlue, pruneAll).get(), paint.get());

    // A clone shares the colour provider, while a duplicate gets one with an identity of its own.
    const auto cloned = std::dynamic_pointer_cast<const KesPaintColor>(paint->clone());
    EXPECT_EQ(cloned->color().get(), paint->color().get());
    const auto duplicated = std::dynamic_pointer_cast<const KesPaintColor>(paint->duplicatePaint());
    EXPECT_NE(duplicated->color().get(), paint->color().get());
    // A number is a value provider as well, so being a provider is not enough: the type must be
    // colour, and this is checked when the paint is made.
    EXPECT_KES_ASSERTION(KesPaintColor::paintColorWithColor(KesNumber::numberWithValue(1), QStringLiteral("fill_")), "KesTypeColor");
}

TEST(KesFill, DefaultsPerLayerKind)
{
    struct Case { const char *name; KesFillPtr fill; bool visible; double hue, saturation, brightness; };
    // The empty and the bezier fill start hidden but carry the same colour as the default fill, so
    // a fill that is made visible later already has a paint to show.
    const Case cases[] = {
        {"default", KesFill::defaultFill(), true, 0.6, 0.1, 0.7},      {"empty", KesFill::emptyFill(), false, 0.6, 0.1, 0.7},
        {"bezier", KesFill::defaultBezierFill(), false, 0.6, 0.1, 0.7}, {"scene", KesFill::defaultSceneFill(), true, 0, 0, 1},
        {"text", KesFill::defaultTextFill(), true, 0, 0, 0},            {"scroll", KesFill::defaultScrollLayerFill(), true, 0.6, 0.06, 0.5},
    };
    for (const Case &c : cases) {
        // Names the row in failure messages, as the rows share the same checks.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.fill->isVisible(), c.visible);
        EXPECT_EQ(c.fill->attributePrefix(), QStringLiteral("fill_"));
        const auto paint = std::dynamic_pointer_cast<const KesPaintColor>(c.fill->paint());
        // A failure here ends the whole test, not just this row, because the paint is dereferenced
        // below.
        ASSERT_TRUE(paint);
        EXPECT_EQ(paint->attributePrefix(), QStringLiteral("fill_"));
        const auto color = KesColorOf(std::static_pointer_cast<const KesValue>(paint->color()));
        EXPECT_DOUBLE_EQ(color->hue(), c.hue);
        EXPECT_DOUBLE_EQ(color->saturation(), c.saturation);
        EXPECT_DOUBLE_EQ(color->brightness(), c.brightness);
        EXPECT_DOUBLE_EQ(color->alpha(), 1);
        // A hidden fill reports no paint kind even though its paint is still a colour.
        EXPECT_EQ(c.fill->visiblePaintKind(), c.visible ? KesPaintKind_Color : KesPaintKind_None);
    }
    // Two calls give two objects, so default fills must not be told apart or matched by pointer.
    EXPECT_NE(KesFill::defaultFill().get(), KesFill::defaultFill().get());
}

TEST(KesFill, AttributesAndChanges)
{
    const auto fill = KesFill::defaultFill();
    // The paint's attributes come first and the visibility follows; the index 1 below relies on
    // this order.
    EXPECT_EQ(names(fill->attributes()), (std::vector<QString>{QStringLiteral("fill_color"), QStringLiteral("fill_isVisible")}));
    const auto visibility = fill->attributes()[1];
    EXPECT_EQ(visibility->group(), KesAttributeGroup_Fill);
    // Unlike the colour, the visibility cannot be animated.
    EXPECT_FALSE(visibility->isAnimated());
    EXPECT_TRUE(kes_cast<ns::Number>(visibility->value())->boolValue());
    EXPECT_TRUE(kes_cast<ns::Number>(fill->attributeValueForName(QStringLiteral("fill_isVisible")))->boolValue());
    // The fill holds no colour of its own and answers with the provider inside its paint.
    EXPECT_EQ(fill->attributeValueForName(QStringLiteral("fill_color")).get(), fill->paint()->content().get());
    EXPECT_EQ(fill->attributeValueForName(QStringLiteral("stroke_color")), nullptr);

    // No entries, an unknown name, and a true for a fill that is already visible all leave the
    // receiver as it is.
    EXPECT_EQ(fill->changingAttributes(*ns::Dictionary::dictionary()).get(), fill.get());
    EXPECT_EQ(fill->changingAttributes(*changes({{QStringLiteral("other"), KesColor::red()}})).get(), fill.get());
    EXPECT_EQ(fill->changingAttributes(*changes({{QStringLiteral("fill_isVisible"), ns::Number::numberWithBool(true)}})).get(), fill.get());

    const auto hidden = fill->changingAttributes(*changes({{QStringLiteral("fill_isVisible"), ns::Number::numberWithBool(false)}}));
    EXPECT_FALSE(hidden->isVisible());
    // Hiding touches the flag alone, so the new fill shares the paint object with the old one.
    EXPECT_EQ(hidden->paint().get(), fill->paint().get());
    EXPECT_EQ(hidden->visiblePaintKind(), KesPaintKind_None);

    const auto red = KesColor::red();
    // Both changes land in a single call. Any number will do for the visibility here: the integer
    // 0 reads as false.
    const auto both = fill->changingAttributes(
        *changes({{QStringLiteral("fill_isVisible"), ns::Number::numberWithInteger(0)}, {QStringLiteral("fill_color"), red}}));
    EXPECT_FALSE(both->isVisible());
    EXPECT_EQ(both->paint()->content().get(), red.get());

    // The visibility must be a number object, so a colour under its name raises an assertion.
    EXPECT_KES_ASSERTION(fill->changingAttributes(*changes({{QStringLiteral("fill_isVisible"), KesColor::red()}})), "Object must be of class");

    // Replacing a part with what is already there answers the receiver, for the flag, the paint
    // and the prefix alike.
    EXPECT_EQ(fill->replacingIsVisible(true).get(), fill.get());
    EXPECT_EQ(fill->makingVisible(false)->isVisible(), false);
    EXPECT_EQ(fill->replacingPaint(fill->paint()).get(), fill.get());
    EXPECT_EQ(fill->replacingAttributePrefix(QStringLiteral("fill_")).get(), fill.get());
    // A paint can move to another prefix, but a fill is tied to "fill_" and refuses any other.
    EXPECT_KES_ASSERTION(fill->replacingAttributePrefix(QStringLiteral("stroke_")), "KesAttributeFillPrefix");
    // A fill without a paint cannot be made; a fill that shows nothing is expressed by the
    // visibility flag instead.
    EXPECT_KES_ASSERTION(KesFill::fillWithPaint(nullptr, true, QStringLiteral("fill_")), "Nil paints are no longer supported");

    // Duplicating reaches down to the colour inside the paint, whereas cloning keeps the same
    // paint object.
    EXPECT_NE(kes_cast<KesFill>(fill->duplicate())->paint()->content().get(), fill->paint()->content().get());
    EXPECT_EQ(fill->clone()->paint().get(), fill->paint().get());

    KesValidator validator;
    validator.validateChild(fill);
    // The collected messages are joined into the failure output, so a broken rule can be read
    // straight from the log.
    EXPECT_TRUE(validator.isValid()) << validator.errorMessages().join(QStringLiteral("; ")).toStdString();
}

TEST(KesStylesCoding, PaintsAndFillsRoundTripByteExact)
{
    // Hue, saturation, brightness and alpha are fractions that binary floating point holds
    // exactly, so the comparison of texts below does not hinge on rounding.
    const auto visible = KesFill::fillWithPaint(colorPaint(QStringLiteral("fill_"), KesColor::colorWithHue(0.25, 0.5, 0.75, 0.5)), true,
                                                QStringLiteral("fill_"));
    // The fill and its paint become separate texts, the fill first, linked by the "#r" ids; the
    // colour is written inside the paint's text.
    const auto texts = encode(visible);
    ASSERT_EQ(texts.size(), 2u);
    // There is no "isVisible" key: true is what a reader assumes when the key is absent, so it is
    // left out.
    EXPECT_EQ(str(texts[0]), QStringLiteral(R"({"#c":"KesFill","#r":"id0","paint":{"#r":"id1"},"attributePrefix":"fill_"})"));
    // Just the beginning is compared, which leaves the spelling of the colour's numbers open.
    EXPECT_TRUE(texts[1].startsWith(R"x({"#c":"KesPaintColor","#r":"id1","attributePrefix":"fill_","color":{"#c":"KesColor")x")) << texts[1].toStdString();

    KesError error;
    const auto back = kes_cast<KesFill>(decode(texts, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_TRUE(back->isVisible());
    // Encoding the decoded fill must give the same bytes, ids included.
    EXPECT_EQ(encode(back), texts);
    // A second encoding of the same object starts again at id0, so the output does not depend on
    // earlier calls.
    EXPECT_EQ(encode(visible), texts);

    const auto hiddenTexts = encode(visible->replacingIsVisible(false));
    // False differs from the assumed value and therefore has to be written.
    EXPECT_TRUE(hiddenTexts[0].contains(R"("isVisible":false)")) << hiddenTexts[0].toStdString();
    const auto hidden = kes_cast<KesFill>(decode(hiddenTexts, &error));
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->isVisible());
}

// Each row is a set of texts with one thing wrong. Decoding must answer null and explain itself
// through the error, without raising an assertion as the factories do.
TEST(KesStylesCoding, DamagedInputIsAnError)
{
    // Its id "p" is what the fills and strokes below refer to, so rows that need a sound paint
    // append this text.
    const char *paint = R"({"#c":"KesPaintColor","#r":"p","attributePrefix":"fill_","color":{"#c":"KesColor","hue":0,"saturation":0,"brightness":0,"alpha":1}})";
    // Differs from the text above in the prefix alone, to be paired with an owner of the other
    // kind.
    const char *strokePaint = R"({"#c":"KesPaintColor","#r":"p","attributePrefix":"stroke_","color":{"#c":"KesColor","hue":0,"saturation":0,"brightness":0,"alpha":1}})";
    // The pattern's text is handed in beside the stroke's when it has one.
    const auto stroke = [](const char *prefix, const char *pattern = "") {
        // The pattern is pasted in directly after the paint, so its text has to bring its own
        // leading comma; left empty, the JSON stays well formed.
        return std::string(R"({"#c":"KesStroke","#r":"s","attributePrefix":")") + prefix + R"(","paint":{"#r":"p"})" + pattern +
               R"(,"width":2,"miterLimit":10,"placement":1,"join":0,"cap":0,"isVisible":true})";
    };
    // The message is a fragment that the error has to contain, so some rows name just the
    // offending key.
    struct Case { const char *name; std::vector<std::string> texts; const char *message; };
    const Case cases[] = {
        {"no prefix", {R"({"#c":"KesPaintColor","#r":"p","color":{"#c":"KesColor","hue":0,"saturation":0,"brightness":0,"alpha":1}})"},
         "No JSON object for key: attributePrefix"},
        {"no colour", {R"({"#c":"KesPaintColor","#r":"p","attributePrefix":"fill_"})"}, "No JSON object for key: color"},
        {"prefix not a string", {R"({"#c":"KesPaintColor","#r":"p","attributePrefix":3,"color":1})"}, "attributePrefix"},
        {"colour of another type", {R"({"#c":"KesPaintColor","#r":"p","attributePrefix":"fill_","color":1})"}, "color"},
        {"fill without paint", {R"({"#c":"KesFill","#r":"f","attributePrefix":"fill_"})"}, "No JSON object for key: paint"},
        {"fill with a colour as paint", {R"({"#c":"KesFill","#r":"f","paint":{"#c":"KesColor","hue":0,"saturation":0,"brightness":0,"alpha":1},"attributePrefix":"fill_"})"}, "paint"},
        {"fill without prefix", {R"({"#c":"KesFill","#r":"f","paint":{"#r":"p"}})", paint}, "No JSON object for key: attributePrefix"},
        {"visibility not a number", {R"({"#c":"KesFill","#r":"f","paint":{"#r":"p"},"isVisible":"yes","attributePrefix":"fill_"})", paint}, "isVisible"},
        // A style under another prefix than its own would give its layer two
        // attributes of one name ("width" of the layer and of the stroke).
        {"fill under the stroke's prefix", {R"({"#c":"KesFill","#r":"f","paint":{"#r":"p"},"attributePrefix":"stroke_"})", paint},
         R"(The attribute prefix of a fill must be "fill_" (is "stroke_"))"},
        {"fill whose paint has another prefix", {R"({"#c":"KesFill","#r":"f","paint":{"#r":"p"},"attributePrefix":"fill_"})", strokePaint},
         R"(The paint of a fill must have the prefix "fill_" (has "stroke_"))"},
        {"stroke without its prefix", {stroke(""), strokePaint}, R"(The attribute prefix of a stroke must be "stroke_" (is ""))"},
        {"stroke whose paint has another prefix", {stroke("stroke_"), paint}, R"(The paint of a stroke must have the prefix "stroke_" (has "fill_"))"},
        {"stroke whose pattern has another prefix",
         {stroke("stroke_", R"(,"pattern":{"#r":"d"})"), strokePaint, R"({"#c":"KesStrokePatternDashed","#r":"d","attributePrefix":"","dash":10,"gap":10,"phase":0})"},
         R"(The pattern of a stroke must have the prefix "stroke_" (has ""))"},
        {"shadow container under another prefix",
         {R"({"#c":"KesShadowContainer","#r":"s","shadow":{"#c":"KesShadow","color":{"#c":"KesColor","hue":0,"saturation":0,"brightness":0,"alpha":1},"offsetX":0,"offsetY":1,"blurRadius":2},"isVisible":true,"attributePrefix":"shadow_"})"},
         R"(The attribute prefix of a shadow container must be "outerShadow_" or "innerShadow_" (is "shadow_"))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QByteArray> texts;
        for (const std::string &t : c.texts) texts.push_back(QByteArray::fromStdString(t));
        // Made anew for each row, so a message left by an earlier row cannot satisfy the check.
        KesError error;
        // Both halves matter: the result is null and, below, the error names the cause.
        EXPECT_EQ(decode(texts, &error), nullptr);
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message))) << error.message.toStdString();
    }
    // A stored fill without the visibility reads as visible.
    KesError error;
    // The counterpart of the encoder leaving out a true visibility: the missing key is accepted
    // here, while a missing paint or prefix is an error above.
    const auto fill = kes_cast<KesFill>(decode({R"({"#c":"KesFill","#r":"f","paint":{"#r":"p"},"attributePrefix":"fill_"})", paint}, &error));
    ASSERT_TRUE(fill) << error.message.toStdString();
    EXPECT_TRUE(fill->isVisible());
    EXPECT_EQ(fill->paint()->paintKind(), KesPaintKind_Color);
}
