// The paint editor's decisions without a widget: the conversions of a paint
// to another button's class (what each keeps), the lists of a kind change, a
// content edit and a fit-mode change, and the assertions of broken calls.
#include "editors/core/KesPaintConversion.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "values/KesImage.h"
#include "values/KesNumber.h"
#include "values/KesPaintFitMode.h"

#include "KesTestEvaluationContext.h"
#include "KesTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Paints and conversions in these tests share this prefix, so a converted paint can be checked for
// having kept it.
const QString kesFill = QStringLiteral("fill_");

KesPaintPtr kesColorPaint(const KesColorPtr &color) { return KesPaintColor::paintColorWithColor(color, kesFill); }

// Builds a gradient paint with the default geometry of its class by asking a conversion for the
// default paint and then swapping in the given gradient. paintClass must be one of the gradient
// classes.
KesPaintPtr kesGradientPaint(long paintClass, const KesGradientPtr &gradient)
{
    // An empty list and no context are enough here, because a default paint of a given class needs
    // nothing from other paints.
    KesPaintConversion none({}, nullptr, kesFill);
    return none.defaultPaintForClass(paintClass, nullptr)->replacingContent(gradient);
}

KesGradientPtr kesGradient(std::initializer_list<KesColorPtr> colors) { return KesGradient::gradientWithColors(KesColorArray(colors)); }

// Evaluates without a context, so it suits constant contents; the test with a keyframed colour
// passes its own context instead.
KesValuePtr kesContentValue(const KesPaintPtr &paint) { return paint->content()->valueInContext(nullptr); }
// Gives null when the content is not a colour. kesHSB and kesSame both turn that null into a
// failed check instead of dereferencing it.
KesColorPtr kesContentColor(const KesPaintPtr &paint) { return std::dynamic_pointer_cast<const KesColor>(paint->content()->valueInContext(nullptr)); }
// Also null for another kind of content, but the callers dereference the result, so the paint must
// be known to hold a gradient.
KesGradientPtr kesContentGradient(const KesPaintPtr &paint)
{
    return std::dynamic_pointer_cast<const KesGradient>(paint->content()->valueInContext(nullptr));
}

::testing::AssertionResult kesHSB(const KesColorPtr &color, double h, double s, double b)
{
    if (!color) return ::testing::AssertionFailure() << "no colour";
    // Compares hue, saturation and brightness, not alpha. The message carries the actual
    // components, since the expected ones stand in the calling line.
    if (std::fabs(color->hue() - h) > 1e-9 || std::fabs(color->saturation() - s) > 1e-9 || std::fabs(color->brightness() - b) > 1e-9)
        return ::testing::AssertionFailure() << "HSB (" << color->hue() << ", " << color->saturation() << ", " << color->brightness() << ")";
    return ::testing::AssertionSuccess();
}

// Equal as values (isEqual also compares the objects' identities).
bool kesSame(const KesValuePtr &a, const KesValuePtr &b) { return a && b && a->isEqualForAnimationTo(b.get()); }

double kesNumber(const KesValueProviderPtr &provider) { return provider->doubleValueInContext(nullptr); }

} // namespace

// Three mappings must agree for each button: class to name, name to class, and paint to class. A
// new class needs a row here, with a default paint of its own.
TEST(KesPaintConversionTest, TheButtonClassesByNameAndByPaint)
{
    const struct {
        KesPaintClass paintClass;
        const char *name;
        KesPaintPtr paint;
    } cases[] = {
        {KesPaintClass_Color, "KesPaintColor", KesPaintColor::defaultPaintWithAttributePrefix(kesFill)},
        {KesPaintClass_GradientAxial, "KesPaintGradientAxial", KesPaintGradientAxial::defaultPaintWithAttributePrefix(kesFill)},
        {KesPaintClass_GradientRadial, "KesPaintGradientRadial", KesPaintGradientRadial::defaultPaintWithAttributePrefix(kesFill)},
        {KesPaintClass_GradientAngular, "KesPaintGradientAngular", KesPaintGradientAngular::defaultPaintWithAttributePrefix(kesFill)},
        {KesPaintClass_Image, "KesPaintImage", KesPaintImage::defaultPaintWithAttributePrefix(kesFill)},
        {KesPaintClass_Video, "KesPaintVideo", KesPaintVideo::defaultPaintWithAttributePrefix(kesFill)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KesPaintClassName(c.paintClass), QString::fromUtf8(c.name));
        EXPECT_EQ(KesPaintClassFromName(QString::fromUtf8(c.name)), c.paintClass);
        EXPECT_EQ(KesPaintClassOfPaint(c.paint), c.paintClass);
    }
    // The video class stands for both playback kinds.
    const KesPaintPtr manual = std::static_pointer_cast<const KesPaintVideo>(KesPaintVideo::defaultPaintWithAttributePrefix(kesFill))
                                   ->changingVideoKind(KesVideoKind_Manual);
    // Changing the playback kind must not change the class, or a manual video would match no
    // button.
    EXPECT_EQ(KesPaintClassOfPaint(manual), KesPaintClass_Video);
    // The base class has no button, so its name gives -1. convertPaint answers that same value
    // with null further down.
    EXPECT_EQ(KesPaintClassFromName(QStringLiteral("KesPaint")), -1);
}

// Each case converts the first paint of its list and hands the result to its own check. The lists
// hold a single paint, so no other paint can lend a colour or a gradient; borrowing is tested
// separately below.
TEST(KesPaintConversionTest, EachConversionKeepsWhatCanBeKept)
{
    const double h = 0.6;
    const KesColorPtr blueish = KesColor::colorWithHue(h, 0.5, 0.8, 1);
    // Three stops, one more than a gradient made from a colour has, so a gradient that was rebuilt
    // instead of kept would show.
    const KesGradientPtr stops = kesGradient({KesColor::red(), KesColor::green(), KesColor::blue()});
    const KesPaintPtr radial = kesGradientPaint(KesPaintClass_GradientRadial, stops);
    const KesPaintPtr image = KesPaintImage::defaultPaintWithAttributePrefix(kesFill);
    const KesPaintPtr video = KesPaintVideo::defaultPaintWithAttributePrefix(kesFill);

    struct Case {
        const char *name;
        std::vector<KesPaintPtr> list;
        long target;
        std::function<void(const KesPaintPtr &)> check;
    };
    // The checks capture the locals above by reference, which holds because they run within this
    // same test. An ASSERT_ inside a check leaves that lambda only, and the loop goes on with the
    // next case.
    const std::vector<Case> cases = {
        {"colour to axial: the colour and its partner", {kesColorPaint(blueish)}, KesPaintClass_GradientAxial,
         [&](const KesPaintPtr &p) {
             const auto axial = std::dynamic_pointer_cast<const KesPaintGradientAxial>(p);
             ASSERT_TRUE(axial);
             const KesGradientPtr g = kesContentGradient(p);
             ASSERT_EQ(g->count(), 2u);
             EXPECT_TRUE(kesHSB(g->colors()[0], h, 0.5, 0.8));
             // The partner keeps the hue while saturation goes from 0.5 up to 0.8 and brightness
             // from 0.8 down to 0.4.
             EXPECT_TRUE(kesHSB(g->colors()[1], h, 0.8, 0.4));
             EXPECT_DOUBLE_EQ(g->locationAtIndex(0), 0);
             EXPECT_DOUBLE_EQ(g->locationAtIndex(1), 1);
             // The default axis is vertical in unit coordinates, from (0.5, 0) to (0.5, 1); a
             // colour has no geometry that could be kept.
             EXPECT_DOUBLE_EQ(kesNumber(axial->startPointX()), 0.5);
             EXPECT_DOUBLE_EQ(kesNumber(axial->startPointY()), 0);
             EXPECT_DOUBLE_EQ(kesNumber(axial->endPointX()), 0.5);
             EXPECT_DOUBLE_EQ(kesNumber(axial->endPointY()), 1);
         }},
        {"white to radial", {kesColorPaint(KesColor::white())}, KesPaintClass_GradientRadial,
         [&](const KesPaintPtr &p) {
             const KesGradientPtr g = kesContentGradient(p);
             EXPECT_TRUE(kesHSB(g->colors()[0], KesColor::white()->hue(), 0, 1));
             // White has no room to become lighter, so its partner is darker by 0.3. The
             // saturation must stay 0, or a tint would appear in a grey gradient.
             EXPECT_TRUE(kesHSB(g->colors()[1], KesColor::white()->hue(), 0, 0.7));
         }},
        {"black to radial", {kesColorPaint(KesColor::black())}, KesPaintClass_GradientRadial,
         [&](const KesPaintPtr &p) {
             const KesGradientPtr g = kesContentGradient(p);
             EXPECT_TRUE(kesHSB(g->colors()[0], KesColor::black()->hue(), 0, 0));
             // Black goes the other way, from 0 up to 0.3, as a darker partner would be black
             // again and the gradient invisible.
             EXPECT_TRUE(kesHSB(g->colors()[1], KesColor::black()->hue(), 0, 0.3));
         }},
        {"radial to angular: the same stops, centred", {radial}, KesPaintClass_GradientAngular,
         [&](const KesPaintPtr &p) {
             const auto angular = std::dynamic_pointer_cast<const KesPaintGradientAngular>(p);
             ASSERT_TRUE(angular);
             EXPECT_EQ(kesContentGradient(p).get(), stops.get()); // that gradient itself
             EXPECT_DOUBLE_EQ(kesNumber(angular->centerPointX()), 0.5);
             EXPECT_DOUBLE_EQ(kesNumber(angular->centerPointY()), 0.5);
         }},
        {"image to colour, nothing to borrow: black", {image}, KesPaintClass_Color,
         [&](const KesPaintPtr &p) { EXPECT_TRUE(kesSame(kesContentColor(p), KesColor::black())); }},
        {"gradient to colour: its first stop", {radial}, KesPaintClass_Color,
         [&](const KesPaintPtr &p) { EXPECT_TRUE(kesSame(kesContentColor(p), KesColor::red())); }},
        {"colour to image: the empty image, aspect fit", {kesColorPaint(blueish)}, KesPaintClass_Image,
         [&](const KesPaintPtr &p) {
             const auto paint = std::dynamic_pointer_cast<const KesPaintImage>(p);
             ASSERT_TRUE(paint);
             EXPECT_EQ(paint->mode(), KesPaintFitMode_AspectFit);
             // The colour is not drawn into an image: the new paint has an image value that holds
             // no resources.
             EXPECT_TRUE(std::dynamic_pointer_cast<const KesImage>(kesContentValue(p))->resources().empty());
         }},
        {"gradient to image", {radial}, KesPaintClass_Image,
         [&](const KesPaintPtr &p) { EXPECT_EQ(std::dynamic_pointer_cast<const KesPaintImage>(p)->mode(), KesPaintFitMode_AspectFit); }},
        {"video to image", {video}, KesPaintClass_Image,
         [&](const KesPaintPtr &p) { EXPECT_TRUE(std::dynamic_pointer_cast<const KesPaintImage>(p)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context for each case, so that no case depends on what an earlier one did with
        // it.
        KesTestContext context;
        const KesPaintConversion conversion(c.list, &context, kesFill);
        const KesPaintPtr converted = conversion.convertPaint(c.list.front(), c.target);
        // Stops the whole test on null, because the lines below and the checks dereference the
        // paint.
        ASSERT_TRUE(converted);
        EXPECT_EQ(converted->attributePrefix(), kesFill);
        c.check(converted);
    }
}

// A kind change converts every paint of the list, borrowing from the others.
TEST(KesPaintConversionTest, AKindChangeConvertsEveryPaintOfTheList)
{
    KesTestContext context;
    const KesGradientPtr stops = kesGradient({KesColor::red(), KesColor::blue()});
    const KesPaintPtr gradient = kesGradientPaint(KesPaintClass_GradientRadial, stops);
    const KesColorPtr green = KesColor::green();
    const KesPaintPtr color = kesColorPaint(green);
    // The order matters: the first paint is the visible one. Here the gradient is visible and the
    // colour paint comes second, so each can borrow from the other in turn.
    const KesPaintConversion conversion({gradient, color}, &context, kesFill);

    // The colour button: the gradient becomes a duplicate of the other paint's colour.
    const std::vector<KesPaintPtr> toColor = conversion.paintsForKindChange(KesPaintClass_Color);
    ASSERT_EQ(toColor.size(), 2u);
    EXPECT_TRUE(kesSame(kesContentColor(toColor[0]), green));
    // Equal in value but another object: a borrowed colour is duplicated, so the two paints don't
    // share one.
    EXPECT_NE(kesContentColor(toColor[0]).get(), green.get());
    // A paint that already has the wanted class comes back as the very same object, not as an
    // equal copy.
    EXPECT_EQ(toColor[1].get(), color.get());

    // The axial button: the colour paint borrows a copy of the visible gradient, with axial geometry.
    const std::vector<KesPaintPtr> toAxial = conversion.paintsForKindChange(KesPaintClass_GradientAxial);
    // Neither paint was axial before, so both must change class. The second gets its stops from
    // the first, and both get the axial default end point.
    for (const KesPaintPtr &p : toAxial) {
        const auto axial = std::dynamic_pointer_cast<const KesPaintGradientAxial>(p);
        ASSERT_TRUE(axial);
        EXPECT_TRUE(kesSame(kesContentGradient(p), stops));
        EXPECT_DOUBLE_EQ(kesNumber(axial->endPointY()), 1);
    }
    // The first paint keeps its own gradient object through the class change, while the borrowing
    // paint gets a copy. The pair of checks tells keeping from lending.
    EXPECT_EQ(kesContentGradient(toAxial[0]).get(), stops.get());
    EXPECT_NE(kesContentGradient(toAxial[1]).get(), stops.get());

    // Without a colour in the list the gradient editor's last colour comes next.
    const KesColorPtr last = KesColor::colorWithHue(0.1, 0.2, 0.3, 1);
    const KesPaintConversion withLast({gradient}, &context, kesFill, last);
    EXPECT_TRUE(kesSame(withLast.colorInspiredByPaint(gradient), last));
    // The last colour is lent as a duplicate too, just like a colour from another paint.
    EXPECT_NE(withLast.colorInspiredByPaint(gradient).get(), last.get());

    // The own class gives the paint itself; no class gives nil.
    EXPECT_EQ(conversion.convertPaint(gradient, KesPaintClass_GradientRadial).get(), gradient.get());
    EXPECT_EQ(conversion.convertPaint(gradient, -1), nullptr);
}

// The class covers both playback kinds, so a change to the video class has nothing to convert in a
// list of videos. A fit-mode change does convert: paints of other classes become videos first and
// then take the mode.
TEST(KesPaintConversionTest, VideoPaintsKeepTheirKindAndTheirFitModeSpreads)
{
    KesTestContext context;
    const KesPaintPtr automatic = KesPaintVideo::defaultPaintWithAttributePrefix(kesFill);
    // Made from the automatic paint, so the two differ in playback kind and share the rest of
    // their defaults.
    const KesPaintPtr manual = std::static_pointer_cast<const KesPaintVideo>(automatic)->changingVideoKind(KesVideoKind_Manual);
    const KesPaintPtr color = kesColorPaint(KesColor::red());

    const KesPaintConversion videos({manual, automatic}, &context, kesFill);
    const std::vector<KesPaintPtr> same = videos.paintsForKindChange(KesPaintClass_Video);
    // Identity is checked, not equality: choosing the video button again must not reset the manual
    // kind to the default one.
    EXPECT_EQ(same[0].get(), manual.get());
    EXPECT_EQ(same[1].get(), automatic.get());

    const KesPaintConversion mixed({manual, color}, &context, kesFill);
    const std::vector<KesPaintPtr> filled = mixed.paintsForVideoMode(KesPaintFitMode_Stretch);
    ASSERT_EQ(filled.size(), 2u);
    for (const KesPaintPtr &p : filled) EXPECT_EQ(std::dynamic_pointer_cast<const KesPaintVideo>(p)->mode(), KesPaintFitMode_Stretch);
    // The manual video keeps its kind when the mode changes. The former colour paint becomes an
    // automatic video, so it takes the default kind and does not borrow the manual one next to it.
    EXPECT_EQ(std::dynamic_pointer_cast<const KesPaintVideo>(filled[0])->videoKind(), KesVideoKind_Manual);
    EXPECT_EQ(std::dynamic_pointer_cast<const KesPaintVideo>(filled[1])->videoKind(), KesVideoKind_Automatic);

    // Neither paint is an image, and both have to become one before the mode can be set. Center is
    // accepted for images, while the last test shows that videos refuse it.
    const KesPaintConversion images({color, automatic}, &context, kesFill);
    for (const KesPaintPtr &p : images.paintsForImageMode(KesPaintFitMode_Center))
        EXPECT_EQ(std::dynamic_pointer_cast<const KesPaintImage>(p)->mode(), KesPaintFitMode_Center);
}

// A content edit gives every paint the visible kind and the new value; an
// animated colour is adjusted through its provider and stays animated.
TEST(KesPaintConversionTest, AContentEditKeepsAnAnimatedColourAnimated)
{
    KesTestContext context;
    // Halfway between the keyframes at 0 and 1, where the colour is interpolated and matches
    // neither keyframe.
    context.time = 0.5;
    // Two values at two times have one interval between them, hence a single timing function.
    const auto animated = KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
        {KesColor::red(), KesColor::blue()}, {0, 1}, {KesTimingFunction_Linear::timingFunction()});
    const KesPaintPtr animatedPaint = KesPaintColor::paintColorWithColor(animated, kesFill);
    const KesPaintPtr image = KesPaintImage::defaultPaintWithAttributePrefix(kesFill);
    const KesColorPtr picked = KesColor::green();

    // The animated colour paint is first and so sets the kind: the image paint next to it has to
    // turn into a colour paint.
    const KesPaintConversion conversion({animatedPaint, image}, &context, kesFill);
    const std::vector<KesPaintPtr> edited = conversion.paintsForContentEdit(picked);
    ASSERT_EQ(edited.size(), 2u);
    for (const KesPaintPtr &p : edited) {
        ASSERT_TRUE(std::dynamic_pointer_cast<const KesPaintColor>(p));
        // The context is passed because the first content is still animated; it has to give the
        // picked colour at time 0.5, the moment of the edit.
        EXPECT_TRUE(kesSame(p->content()->valueInContext(&context), picked));
    }
    // Storing the picked colour directly would pass the value check above but lose the animation,
    // so the provider's type is checked as well.
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesValueProvider_Keyframed>(edited[0]->content()));
    EXPECT_NE(edited[1]->content().get(), picked.get()); // a duplicate of the new value

    // A video content is the new value's duplicate, never adjusted.
    const KesPaintPtr video = KesPaintVideo::defaultPaintWithAttributePrefix(kesFill);
    const KesImagePtr movie = KesImage::zero();
    // With the video first, the image paint becomes a video paint. An image value is accepted as
    // the new content, so it passes the type comparison that rejects a number in the next test.
    const std::vector<KesPaintPtr> movies = KesPaintConversion({video, image}, &context, kesFill).paintsForContentEdit(movie);
    for (const KesPaintPtr &p : movies) EXPECT_TRUE(std::dynamic_pointer_cast<const KesPaintVideo>(p));
}

// Each broken call must fail with exactly the given text, so rewording an assertion means changing
// it here too.
TEST(KesPaintConversionTest, BrokenCallsFailTheirAssertions)
{
    KesTestContext context;
    const KesPaintPtr color = kesColorPaint(KesColor::red());
    const KesPaintConversion conversion({color}, &context, kesFill);
    EXPECT_KES_ASSERTION(conversion.defaultPaintForClass(6, color), "Unsupported KesPaint class: 6");
    // The visible paint holds a colour, so a number is refused before it can become a content of
    // the wrong type.
    EXPECT_KES_ASSERTION(conversion.paintsForContentEdit(KesNumber::numberWithValue(1)), "self.visiblePaint.content.type == provider.type");
    // 4 lies above the highest mode, and both mode changes reject it by the same range check.
    EXPECT_KES_ASSERTION(conversion.paintsForImageMode(4), "mode <= KesPaintFitMode_AspectFill");
    EXPECT_KES_ASSERTION(conversion.paintsForVideoMode(4), "mode <= KesPaintFitMode_AspectFill");
    // Center passes the range check, as the different message shows, and fails later because no
    // video paint can be made with that mode.
    EXPECT_KES_ASSERTION(conversion.paintsForVideoMode(KesPaintFitMode_Center), "desiredVideoPaint != nil");
}
