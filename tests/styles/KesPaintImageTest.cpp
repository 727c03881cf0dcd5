/*
 * Checks the image paint: how it lists and changes its image and fit mode, how each fit mode
 * places a picture, and how the paint is written and read. The fit mode travels as a boxed integer
 * in attribute dictionaries and as a plain number in the stored text. Making a paint in memory
 * does not check the mode's range, whereas reading one from text does, and the tests hold both
 * sides to that.
 */
#include "KesLogCapture.h"
#include "KesStylesTestSupport.h"
#include "KesTestSupport.h"

#include "styles/KesPaintImage.h"

#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesImage.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

using namespace kes_styles_test;

TEST(KesPaintImage, AttributesChangesAndReplacements)
{
    const auto paint = std::dynamic_pointer_cast<const KesPaintImage>(KesPaintImage::defaultPaintWithAttributePrefix(QStringLiteral("stroke_")));
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->mode(), KesPaintFitMode_AspectFit);
    EXPECT_EQ(paint->paintKind(), KesPaintKind_Image);
    // The default paint holds an image value without resources rather than no image.
    EXPECT_TRUE(kes_cast<KesImage>(paint->image())->resources().empty());

    const auto attributes = paint->attributes();
    EXPECT_EQ(names(attributes), (std::vector<QString>{QStringLiteral("stroke_image"), QStringLiteral("stroke_fitMode")}));
    EXPECT_TRUE(attributes[0]->isAnimated());
    // The image can be animated, but the fit mode is a plain setting and cannot.
    EXPECT_FALSE(attributes[1]->isAnimated());
    EXPECT_EQ(attributes[1]->group(), KesAttributeGroup_Stroke);
    EXPECT_EQ(kes_cast<ns::Number>(paint->attributeValueForName(QStringLiteral("stroke_fitMode")))->integerValue(), 2);
    // The attribute is called fitMode although the getter and the stored key say mode, so this
    // name finds nothing.
    EXPECT_EQ(paint->attributeValueForName(QStringLiteral("stroke_mode")), nullptr);

    // The fit mode is compared by value: a newly boxed 2 equals the current AspectFit, and the
    // paint answers itself.
    EXPECT_EQ(paint->changingAttributes(*changes({{QStringLiteral("stroke_fitMode"), ns::Number::numberWithInteger(2)}})).get(), paint.get());
    const auto image = KesImage::zero();
    const auto both = std::dynamic_pointer_cast<const KesPaintImage>(paint->changingAttributes(
        *changes({{QStringLiteral("stroke_image"), image}, {QStringLiteral("stroke_fitMode"), ns::Number::numberWithInteger(3)}})));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->image().get(), image.get());
    EXPECT_EQ(both->mode(), KesPaintFitMode_AspectFill);
    EXPECT_KES_ASSERTION(paint->changingAttributes(*changes({{QStringLiteral("stroke_fitMode"), KesColor::red()}})), "Object must be of class");

    const auto sameMode = paint->replacingMode(paint->mode());
    // Unlike an attribute change, replacingMode makes a new paint even for an equal mode, sharing
    // the image.
    EXPECT_NE(sameMode.get(), paint.get());
    EXPECT_EQ(sameMode->image().get(), paint->image().get());
    EXPECT_EQ(NSStringFromKesPaintFitMode(7), QStringLiteral("Mode?"));
    // A mode of 7 is accepted here, and the description must cope with it by using the fallback
    // name.
    EXPECT_TRUE(paint->replacingMode(7)->description().contains(QStringLiteral("Mode?")));
    EXPECT_KES_ASSERTION(KesPaintImage::paintImageWithImage(KesColor::red(), 2, QStringLiteral("fill_")), "KesTypeImage");

    const auto resources = paint->allTransitiveResourcesWithMode(KesResourceSetMode_Identity);
    // Without resources the answer may be null or an empty set, so callers have to allow for both.
    EXPECT_TRUE(!resources || resources->count() == 0);
    // Even an empty set of resources to reuse yields a new paint.
    EXPECT_NE(paint->reusingTransitiveResources(*ns::Set::set()).get(), paint.get());
}

TEST(KesPaintImage, FitModesPlacePictures)
{
    struct Case { long mode; cg::Rect expected; };
    // A 100 by 50 picture goes into a 200 by 200 box. Center leaves (200 - 100) / 2 = 50 and (200
    // - 50) / 2 = 75. AspectFit scales by the smaller ratio, 2, and AspectFill by the larger, 4,
    // so the filled picture is 400 wide and starts at (200 - 400) / 2 = -100.
    const Case cases[] = {{KesPaintFitMode_Center, {{50, 75}, {100, 50}}},
                          {KesPaintFitMode_Stretch, {{0, 0}, {200, 200}}},
                          {KesPaintFitMode_AspectFit, {{0, 50}, {200, 100}}},
                          {KesPaintFitMode_AspectFill, {{-100, 0}, {400, 200}}}};
    for (const Case &c : cases) {
        const cg::Rect r = KesPaintFitModeApply(c.mode, cg::Size{100, 50}, cg::Rect{{0, 0}, {200, 200}});
        EXPECT_EQ(r.origin.x, c.expected.origin.x) << c.mode;
        EXPECT_EQ(r.origin.y, c.expected.origin.y) << c.mode;
        EXPECT_EQ(r.size.width, c.expected.size.width) << c.mode;
        EXPECT_EQ(r.size.height, c.expected.size.height) << c.mode;
    }
}

TEST(KesPaintImage, StoredForms)
{
    const auto paint = KesPaintImage::paintImageWithImage(KesImage::zero(), KesPaintFitMode_Center, QStringLiteral("fill_"));
    const auto texts = encode(paint);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].contains(R"("mode":0)")) << texts[0].toStdString();
    KesError error;
    const auto back = std::dynamic_pointer_cast<const KesPaintImage>(decode(texts, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(back->mode(), KesPaintFitMode_Center);
    EXPECT_EQ(encode(back), texts);

    // A mode beyond the range from a damaged document is reported and read as the default.
    QByteArray damaged = texts[0];
    damaged.replace(R"("mode":0)", R"("mode":9)");
    // The capture has to exist before decoding starts, or the report would be missed.
    const KesLogCapture capture;
    const auto clamped = std::dynamic_pointer_cast<const KesPaintImage>(decode(std::vector<QByteArray>{damaged}, &error));
    ASSERT_TRUE(clamped) << error.message.toStdString();
    EXPECT_EQ(clamped->mode(), KesPaintFitMode_AspectFit);
    EXPECT_TRUE(capture.text().contains(QStringLiteral("Unexpected enum"))) << capture.text().toStdString();

    QByteArray noMode = texts[0];
    // The comma goes with the key so that the text stays valid JSON. A missing mode is refused,
    // while one out of range is only replaced.
    noMode.replace(R"(,"mode":0)", "");
    EXPECT_EQ(decode(std::vector<QByteArray>{noMode}, &error), nullptr);
    EXPECT_TRUE(error.message.contains(QStringLiteral("No JSON object for key: mode"))) << error.message.toStdString();
    // The mode is valid here, so the number standing in for the image is what makes decoding fail.
    EXPECT_EQ(decode({R"({"#c":"KesPaintImage","#r":"i","attributePrefix":"fill_","image":1,"mode":2})"}, &error), nullptr);
    EXPECT_TRUE(error.message.contains(QStringLiteral("image"))) << error.message.toStdString();
}
