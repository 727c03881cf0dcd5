/*
 * Checks the video paint in its two kinds: the automatic one derives its video time from the scene
 * time using speed, delay, trims and looping, and the manual one carries a time that can be
 * animated. The tests cover the time arithmetic, the attributes of each kind, edits and switches
 * between kinds, and the stored form. Most paints come from one helper with a ten second movie, so
 * expected figures can be worked out from its arguments. Edits that change nothing answer the same
 * paint, which the pointer checks rely on.
 */
#include "KesStylesTestSupport.h"
#include "KesTestSupport.h"

#include "styles/KesPaintVideo.h"

#include "animation/KesValueProvider_SceneTime.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesImage.h"
#include "values/KesNumber.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

using namespace kes_styles_test;

namespace {

// The duration is simply what is passed in; the bytes are no real movie, so nothing here measures
// one.
KesImagePtr movieOfDuration(double seconds)
{
    QImage frame(16, 16, QImage::Format_RGBA8888_Premultiplied);
    frame.fill(Qt::red);
    return KesImage::imageWithResource(std::make_shared<const KesImageResource>(QStringLiteral("public.mpeg-4"), QByteArray("movie"), 1,
                                                                                 KesSize2D{16, 16}, std::make_shared<const cg::Image>(frame), seconds));
}

// Delay and trims are in seconds, and trimEnd is the amount cut from the end, not a position. The
// time provider is left unset, for the paint to supply its own.
KesPaintVideoAutomaticPtr automatic(double speed, double delay, double trimStart, double trimEnd, bool looping,
                                    const QString &prefix = QStringLiteral("fill_"), double duration = 10)
{
    return KesPaintVideoAutomatic::paintVideoWithVideo(
        movieOfDuration(duration), KesPaintFitMode_AspectFit,
        {.volume = KesNumber::numberWithValue(1), .speed = speed, .delay = delay, .trimStart = trimStart, .trimEnd = trimEnd, .isLooping = looping}, prefix);
}

} // namespace

TEST(KesPaintVideo, TrimmedDurationAndTimeInterval)
{
    struct Case { double trimStart, trimEnd, expected; };
    // The length is duration minus both trims and never below zero: 10 - 2 - 3 = 5, while 10 - 2 -
    // 20 gives 0. A negative trim is not clamped, so -1 lengthens the result to 11.
    for (const Case &c : {Case{2, 3, 5}, Case{12, 0, 0}, Case{2, 20, 0}, Case{0, 0, 10}, Case{-1, 0, 11}})
        EXPECT_DOUBLE_EQ(automatic(1, 0, c.trimStart, c.trimEnd, false)->videoDurationAfterApplyingTrimming(), c.expected)
            << c.trimStart << " " << c.trimEnd;
    EXPECT_EQ(automatic(1, 0, 0, 0, false, QStringLiteral("fill_"), 0)->videoDurationAfterApplyingTrimming(), 0);

    // Five trimmed seconds at double speed last 2.5, and the delay of 1 moves the end to 3.5. The
    // interval still begins at 0, not at the delay.
    const KesTimeInterval once = automatic(2, 1, 2, 3, false)->videoTimeInterval();
    EXPECT_DOUBLE_EQ(once.min, 0);
    EXPECT_DOUBLE_EQ(once.max, 3.5);
    // Looping with the same settings keeps the paint active for longer, up to 8.5.
    EXPECT_DOUBLE_EQ(automatic(2, 1, 2, 3, true)->videoTimeInterval().max, 8.5);
    // At speed 0 no playing time can be worked out by division, so the interval is empty, even
    // with looping.
    const KesTimeInterval stopped = automatic(0, 1, 2, 3, true)->videoTimeInterval();
    EXPECT_EQ(stopped.min, 0);
    EXPECT_EQ(stopped.max, 0);

    // A movie provider that is no movie value has no time range to claim.
    const auto other = automatic(1, 0, 0, 0, false)->changingAttributes(*changes({{QStringLiteral("fill_video"), KesColor::red()}}));
    EXPECT_KES_ASSERTION(std::static_pointer_cast<const KesPaintVideoAutomatic>(other)->videoTimeInterval(), "KesImage");
}

TEST(KesPaintVideo, VideoTimesForSceneTimes)
{
    struct Case { bool looping; double scene, unclamped, clamped; };
    // The figures follow trimStart + (scene - delay) * speed, so scene 5 gives 2 + 4 * 2 = 10.
    // Without looping this is clamped to 2..7, the movie less its trims. With looping it wraps
    // over those 5 seconds: 10 becomes 5, and scene 0, which gives 0, also wraps forward to 5.
    const Case cases[] = {{false, 3, 6, 6}, {false, 5, 10, 7}, {false, 0, 0, 2}, {true, 5, 5, 5}, {true, 0, 5, 5}, {true, 3, 6, 6}};
    for (const Case &c : cases) {
        const auto paint = automatic(2, 1, 2, 3, c.looping);
        EXPECT_NEAR(paint->unclampedEffectiveVideoTimeForTime(c.scene), c.unclamped, 1e-5) << c.looping << " " << c.scene;
        EXPECT_NEAR(paint->effectiveVideoTimeForTime(c.scene), c.clamped, 1e-5) << c.looping << " " << c.scene;
    }
    // The way back undoes the same steps: (6 - 2) / 2 + 1 = 3.
    EXPECT_DOUBLE_EQ(automatic(2, 1, 2, 3, false)->timeForEffectiveVideoTime(6), 3);
    // Speed 0 has no way back, so the answer is 0 rather than a division by zero.
    EXPECT_EQ(automatic(0, 1, 2, 3, false)->timeForEffectiveVideoTime(6), 0);
    // Trimming 12 seconds off a 10 second movie leaves nothing to play or to wrap over, and both
    // directions answer 0.
    EXPECT_EQ(automatic(2, 1, 12, 0, true)->timeForEffectiveVideoTime(6), 0);
    EXPECT_EQ(automatic(2, 1, 12, 0, true)->unclampedEffectiveVideoTimeForTime(4), 0);
}

TEST(KesPaintVideo, AttributesByPrefixAndKind)
{
    const auto fill = automatic(1, 0, 0, 0, false);
    const auto attributes = fill->attributes();
    EXPECT_EQ(names(attributes),
              (std::vector<QString>{"fill_video", "fill_fitMode", "fill_videoTime", "fill_videoVolume", "fill_videoSpeed", "fill_videoDelay",
                                    "fill_videoTrimStart", "fill_videoTrimEnd", "fill_videoIsLooping"}));
    // These flags and the kinds below follow the order of the names above. Of the automatic
    // paint's attributes only the volume can be animated; its time is listed but follows the
    // scene.
    const bool animated[] = {false, false, false, true, false, false, false, false, false};
    const KesAttributeKind kinds[] = {KesAttributeKind_Other, KesAttributeKind_Other, KesAttributeKind_Scale, KesAttributeKind_Scale,
                                      KesAttributeKind_Scale, KesAttributeKind_Time,  KesAttributeKind_Time,  KesAttributeKind_Time,
                                      KesAttributeKind_Other};
    for (size_t i = 0; i < attributes.size(); ++i) {
        EXPECT_EQ(attributes[i]->group(), KesAttributeGroup_Fill) << i;
        EXPECT_EQ(attributes[i]->isAnimated(), animated[i]) << i;
        EXPECT_EQ(attributes[i]->kind(), kinds[i]) << i;
    }
    for (const auto &attribute : automatic(1, 0, 0, 0, false, QStringLiteral("stroke_"))->attributes())
        EXPECT_EQ(attribute->group(), KesAttributeGroup_Stroke) << attribute->name().toStdString();

    const auto manual = fill->changingVideoKind(KesVideoKind_Manual);
    const auto manualAttributes = manual->attributes();
    // The manual kind has no volume, speed, delay, trims or looping, and here the time can be
    // animated.
    EXPECT_EQ(names(manualAttributes), (std::vector<QString>{"fill_video", "fill_fitMode", "fill_videoTime"}));
    EXPECT_TRUE(manualAttributes[2]->isAnimated());

    EXPECT_EQ(fill->attributeValueForName(QStringLiteral("fill_videoTime")).get(), fill->time().get());
    // Plain settings are boxed as ns::Number when looked up by name, while the time above is
    // handed out as the provider itself.
    EXPECT_EQ(kes_cast<ns::Number>(fill->attributeValueForName(QStringLiteral("fill_fitMode")))->integerValue(), 2);
    EXPECT_FALSE(kes_cast<ns::Number>(fill->attributeValueForName(QStringLiteral("fill_videoIsLooping")))->boolValue());
    EXPECT_EQ(fill->attributeValueForName(QStringLiteral("stroke_video")), nullptr);
    EXPECT_EQ(fill->paintKind(), KesPaintKind_Video);
    EXPECT_FALSE(fill->hasAnimatableContent());
}

TEST(KesPaintVideo, ChangesAndKinds)
{
    const auto paint = automatic(1, 0, 0, 0, false);
    // The automatic kind knows the time attribute but ignores attempts to set it, as its time
    // comes from the scene.
    EXPECT_EQ(paint->changingAttributes(*changes({{QStringLiteral("fill_videoTime"), ns::Number::numberWithDouble(4)}})).get(), paint.get());
    // Speeds are compared with a tolerance, so 1.00001 counts as the current 1 and no clone is
    // made.
    EXPECT_EQ(paint->changingAttributes(*changes({{QStringLiteral("fill_videoSpeed"), ns::Number::numberWithDouble(1.00001)}})).get(), paint.get());

    // Six settings change in one call, and time and video, which are not named, keep their
    // objects.
    const auto changed = std::dynamic_pointer_cast<const KesPaintVideoAutomatic>(paint->changingAttributes(
        *changes({{QStringLiteral("fill_videoSpeed"), ns::Number::numberWithDouble(2)}, {QStringLiteral("fill_videoDelay"), ns::Number::numberWithDouble(1)},
                  {QStringLiteral("fill_videoTrimStart"), ns::Number::numberWithDouble(0.5)},
                  {QStringLiteral("fill_videoTrimEnd"), ns::Number::numberWithDouble(0.25)},
                  {QStringLiteral("fill_videoIsLooping"), ns::Number::numberWithBool(true)},
                  {QStringLiteral("fill_fitMode"), ns::Number::numberWithInteger(3)}})));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->speed(), 2);
    EXPECT_EQ(changed->delay(), 1);
    EXPECT_EQ(changed->trimStart(), 0.5);
    EXPECT_EQ(changed->trimEnd(), 0.25);
    EXPECT_TRUE(changed->isLooping());
    EXPECT_EQ(changed->mode(), KesPaintFitMode_AspectFill);
    EXPECT_EQ(changed->time().get(), paint->time().get());
    EXPECT_EQ(changed->video().get(), paint->video().get());

    EXPECT_KES_ASSERTION(paint->changingAttributes(*changes({{QStringLiteral("fill_videoSpeed"), KesColor::red()}})), "Object must be of class");
    // The volume can be animated and so needs a value provider. A bare ns::Number is refused here,
    // although it is the right type for the speed.
    EXPECT_KES_ASSERTION(paint->changingAttributes(*changes({{QStringLiteral("fill_videoVolume"), ns::Number::numberWithDouble(1)}})), "");
    // An automatic paint must get its time from the scene, so a constant number as time is refused
    // on construction.
    EXPECT_KES_ASSERTION(KesPaintVideoAutomatic(movieOfDuration(1), 2, {.time = KesNumber::numberWithValue(0), .volume = KesNumber::numberWithValue(1)},
                                                QStringLiteral("fill_")),
                         "KesValueProvider_SceneTime");

    EXPECT_EQ(paint->changingVideoKind(KesVideoKind_Automatic).get(), paint.get());
    const auto manual = std::dynamic_pointer_cast<const KesPaintVideoManual>(changed->changingVideoKind(KesVideoKind_Manual));
    ASSERT_TRUE(manual);
    // A new manual paint starts at time 0, whatever the speed or trims were.
    EXPECT_EQ(kes_cast<KesNumber>(manual->time())->doubleValue(), 0);
    EXPECT_EQ(manual->mode(), KesPaintFitMode_AspectFill);
    // Switching the kind gives the new paint its own video object, unlike an attribute change,
    // while the fit mode carries over.
    EXPECT_NE(manual->video().get(), changed->video().get());
    EXPECT_EQ(manual->changingVideoKind(KesVideoKind_Manual).get(), manual.get());
    const auto back = std::dynamic_pointer_cast<const KesPaintVideoAutomatic>(manual->changingVideoKind(KesVideoKind_Automatic));
    ASSERT_TRUE(back);
    // The manual kind does not remember the playback settings, so switching back gives the
    // defaults: the speed of 2 is now 1, and trims and looping are gone.
    EXPECT_EQ(back->speed(), 1);
    EXPECT_EQ(kes_cast<KesNumber>(back->volume())->doubleValue(), 1);
    EXPECT_EQ(back->trimStart(), 0);
    EXPECT_EQ(back->trimEnd(), 0);
    EXPECT_FALSE(back->isLooping());

    const auto time = KesNumber::numberWithValue(0.5);
    const auto moved = std::dynamic_pointer_cast<const KesPaintVideoManual>(manual->changingAttributes(*changes({{QStringLiteral("fill_videoTime"), time}})));
    ASSERT_TRUE(moved);
    // The manual kind takes the time it is given and keeps that very provider.
    EXPECT_EQ(moved->time().get(), time.get());

    // Replacing the video or mode with the current one answers the same paint, where an image
    // paint's replacingMode makes a new one.
    EXPECT_EQ(paint->replacingVideo(paint->video()).get(), paint.get());
    EXPECT_EQ(paint->replacingMode(paint->mode()).get(), paint.get());
    EXPECT_NE(paint->replacingMode(0).get(), paint.get());
    EXPECT_TRUE(paint->description().contains(QStringLiteral("Not Looping")));
    EXPECT_TRUE(changed->description().contains(QStringLiteral("Speed: 2.000000")));
}

TEST(KesPaintVideo, StoredForms)
{
    const auto paint = KesPaintVideo::defaultPaintWithAttributePrefix(QStringLiteral("fill_"));
    const auto texts = encode(paint);
    ASSERT_EQ(texts.size(), 1u);
    // Trims of zero are left out of the text and read back as 0. The time is left out as well,
    // since an automatic paint gets a new scene time provider when it is read.
    EXPECT_FALSE(texts[0].contains("trimStart")) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains("\"time\"")) << texts[0].toStdString();
    KesError error;
    const auto back = std::dynamic_pointer_cast<const KesPaintVideoAutomatic>(decode(texts, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_TRUE(kes_cast<KesValueProvider_SceneTime>(back->time()));
    EXPECT_EQ(back->trimStart(), 0);
    EXPECT_EQ(back->trimEnd(), 0);
    EXPECT_EQ(encode(back), texts);

    // Uses values away from the defaults, so trims and looping have to survive in the text and
    // cannot simply be filled in on reading.
    const auto trimmed = KesPaintVideoAutomatic::paintVideoWithVideo(
        KesImage::zero(), KesPaintFitMode_Center,
        {.volume = KesNumber::numberWithValue(0.5), .speed = 2, .delay = 1, .trimStart = 0.5, .trimEnd = 0.25, .isLooping = true}, QStringLiteral("stroke_"));
    const auto trimmedTexts = encode(trimmed);
    const auto trimmedBack = std::dynamic_pointer_cast<const KesPaintVideoAutomatic>(decode(trimmedTexts, &error));
    ASSERT_TRUE(trimmedBack) << error.message.toStdString();
    EXPECT_EQ(trimmedBack->trimStart(), 0.5);
    EXPECT_TRUE(trimmedBack->isLooping());
    EXPECT_EQ(encode(trimmedBack), trimmedTexts);

    // The factory answers a plain paint pointer, and the cast is needed to reach
    // changingVideoKind.
    const auto manual = std::static_pointer_cast<const KesPaintVideo>(paint)->changingVideoKind(KesVideoKind_Manual);
    const auto manualTexts = encode(manual);
    const auto manualBack = std::dynamic_pointer_cast<const KesPaintVideoManual>(decode(manualTexts, &error));
    ASSERT_TRUE(manualBack) << error.message.toStdString();
    EXPECT_EQ(encode(manualBack), manualTexts);

    // Damaged forms are refused; a fit mode out of range reads AspectFit.
    QByteArray text = texts[0];
    QByteArray noVolume = text;
    // Renaming the key keeps the JSON valid while hiding the volume, which has no default when
    // read.
    noVolume.replace("\"volume\"", "\"volumeX\"");
    EXPECT_EQ(decode({noVolume}, &error), nullptr);
    EXPECT_FALSE(error.message.isEmpty());
    QByteArray badMode = text;
    badMode.replace("\"mode\":2", "\"mode\":9");
    // Proves that the replacement hit something. Otherwise the untouched mode 2 would read as
    // AspectFit and the check below would pass without testing anything.
    ASSERT_NE(badMode, text);
    const auto clamped = std::dynamic_pointer_cast<const KesPaintVideoAutomatic>(decode({badMode}, &error));
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->mode(), KesPaintFitMode_AspectFit);
}
